/*
 * Reads a sequence file into the names it lists and their resolved paths, refusing the whole file
 * when it cannot be read or lists more than kMaxSeq names, and tells whether a path carries the
 * sequence ending.
 */
#include "core/sequence_file.h"

#include "core/workbench_state.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::wb {

SequenceRead ReadSequenceFile(const std::string& path, const std::string& folder) {
  SequenceRead out;
  out.opened = ForEachTextLine(path, [&](std::string_view line) {
    std::string name = Trim(line);
    if (name.empty()) return true;  // a blank line names no file
    // The limit is tested before a name is added, so a file of exactly kMaxSeq names is kept;
    // returning false stops ForEachTextLine at the first name past it.
    if (out.names.size() == static_cast<std::size_t>(kMaxSeq)) {
      out.overCapacity = true;
      return false;
    }
    const std::string entry = NormaliseSeparators(name);
    out.paths.push_back(ResolveCaseInsensitive(entry.front() == '/' ? entry : folder + "/" + entry));
    out.names.push_back(std::move(name));
    return true;
  }, &out.why, kMaxSequenceLine);
  // A refused file keeps neither list, so a caller never works on part of a set.
  if (!out.opened || out.overCapacity) {
    out.names.clear();
    out.paths.clear();
  }
  return out;
}

bool IsSequenceFile(std::string_view path) {
  constexpr std::string_view kEnding = ".seq";
  return path.size() >= kEnding.size() && EqualsNoCase(path.substr(path.size() - kEnding.size()), kEnding);
}

}  // namespace vq::wb
