// Reading back an existing set (one data file or a sequence file) for the
// input-data window: the set list, the pictures named by each data file, the
// mode the set was written in, and the summary shown beside the tree.
#pragma once

#include <string>
#include <vector>

namespace vq::jobs {

struct DataFileSummary {
  bool ok = false;  // [RELEASE] name present
  // When a text value (Version, PicRef, PicDef) is longer than any path
  // (kMaxPathBytes): why the file is refused; the rest is then empty.
  std::string refused;
  std::string picRef, picDef;  // empty when missing
  std::string text;            // the summary lines (CR LF separated)
};

// Reads the head, pictures and parameters of one data file. Its text values
// are read as the engine reads them (FindDataFileText): never held whole,
// one longer than any path refuses the file.
DataFileSummary ReadDataFileSummary(const std::string& path);

struct ExistingSet {
  enum class Outcome { Read, BadFile, EmptySequence, OverCapacity, TooLongValue };
  Outcome outcome = Outcome::BadFile;
  std::string failedPath;  // the file that could not be read
  std::string refused;     // TooLongValue: why (DataFileSummary::refused)

  bool sequence = false;
  std::vector<std::string> seqNames, seqPaths;  // the set list
  // The pictures named by the data files, resolved to the user's own files
  // (found without regard to letter case), so that writing the set again
  // rewrites the user's files and makes no new ones beside them.
  std::vector<std::string> defNames, defPaths;  // the deformed picture of each data file
  std::string picRefName, picRefPath, picDefName;  // from the first data file
  int mode = 0;              // the derived sequence mode
  std::string summary;       // what the window shows
};

// Opens `file` (full path) from `folder`. A ".seq" ending (any letter case)
// makes it a sequence file; anything else is one data file. `priorMode` is
// the mode in force before the opening.
ExistingSet ReadExistingSet(const std::string& file, const std::string& title, const std::string& folder,
                            int priorMode);

// The text shown for a file that cannot be read as a data file.
std::string NotRightFormatted(const std::string& path);
// The text shown for a data file refused for a value too long (`why`).
std::string RefusedDataFile(const std::string& path, const std::string& why);

}  // namespace vq::jobs
