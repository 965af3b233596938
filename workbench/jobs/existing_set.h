// Reading back an existing set (one data file or a sequence file) for the
// input-data window: the set list, the pictures named by each data file, the
// mode the set was written in, and the summary shown beside the tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vq::jobs {

struct DataFileSummary {
  enum class Outcome {
    Read,
    NotRightFormatted,  // no [RELEASE] name, or not a file that can be read
    TooLongValue,       // a text value (Version, PicRef, PicDef) longer than any path
  };
  Outcome outcome = Outcome::NotRightFormatted;
  std::string refused;         // TooLongValue: why; the rest is then empty
  // As written, "" included; nothing when missing (a file without PicRef
  // takes the reference of the file before it, one of "PicRef=" does not).
  std::optional<std::string> picRef, picDef;
  std::string text;            // the summary lines (CR LF separated)
};

// Reads the head, pictures and parameters of one data file. Its text values
// are read as the engine reads them (FindDataFileText): never held whole,
// "not found" missing, one longer than any path refuses the file.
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

}  // namespace vq::jobs
