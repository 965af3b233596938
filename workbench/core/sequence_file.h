// The one reader of sequence files, for every window that opens a set (the
// input-data window, the job queue, the editor).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vq::wb {

// A sequence file read back. Each line that is not blank names a data file:
// its name as written (trimmed), and its full path, the name itself when it
// begins with "/", otherwise joined to `folder`, found without regard to
// letter case. Blank lines name no file and are skipped. A file of more than
// kMaxSeq names is refused whole (`overCapacity`, no names); so is one that
// cannot be read (`opened` false: missing, unreadable, or not a regular file).
// A line longer than kMaxSequenceLine bytes names no file the system can
// open: the file is refused as one that cannot be read (`opened` false),
// without holding the line.
inline constexpr std::size_t kMaxSequenceLine = 64 * 1024;
struct SequenceRead {
  bool opened = false;
  bool overCapacity = false;  // more than kMaxSeq names
  std::vector<std::string> names;
  std::vector<std::string> paths;
  std::string why;  // when not opened: what is wrong
};
SequenceRead ReadSequenceFile(const std::string& path, const std::string& folder);

// True when `path` names a sequence file: it ends in ".seq" without regard
// to letter case ("SET.SEQ", "set.Seq"). Every window that takes a chosen
// file as a set or as one data or result file asks here.
bool IsSequenceFile(std::string_view path);

}  // namespace vq::wb
