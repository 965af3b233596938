// The files of a picture set: the sequence file that chains the data files of
// a set, the skeleton data files written for each picture pair, and the job
// list handed to the engine. Plain C++ without Qt, so that the writers can be
// tested byte for byte.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/sequence_file.h"

namespace vq::jobs {

// Capacity of a set (data files of a sequence, deformed pictures).
inline constexpr int kMaxSetFiles = 2048;

// The text without its last four characters (the ".bmp" of a picture name,
// whatever the real extension is); empty when the text is shorter.
std::string Stem(std::string_view name);

// Folder part of a path: the text before its last "/" (empty for "/a.bmp",
// the root folder). A path without "/" has the empty folder.
std::string FolderOf(std::string_view path);
// File name part of a path: the text after its last "/".
std::string NameOf(std::string_view path);
// folder & "/" & name; a name that is already absolute (begins with "/") is
// returned as it stands.
std::string JoinFolder(std::string_view folder, std::string_view name);

// True when `path` ends in `ending` (".seq", ".don") without regard to case.
bool HasEnding(std::string_view path, std::string_view ending);

// The ending of a sequence file's name that tells the mode of its lines:
// "-S.seq" sequential (mode 0), "-I.seq" incremental (any other mode).
std::string_view SequenceEnding(int mode);

// `name` with the ending of `mode` in place of the other mode's ending
// (exact letter case); any other name is returned as it stands.
std::string WithSequenceEnding(std::string name, int mode);

// One picture of a set: its file name (tree text) and full path (tree tag).
struct SetPicture {
  std::string name;
  std::string path;
};

// A data file of a set, ready to be written.
struct PlannedDataFile {
  std::string path;                // full path
  std::string name;                // file name (a line of the sequence file)
  std::vector<std::string> lines;  // without line ends
};

// Everything a set becomes on disk.
struct SetPlan {
  std::string setFile;                    // the sequence file, or the single data file
  bool isSequence = false;                // false: one pair, no sequence file
  std::vector<std::string> sequenceLines; // names of the data files, in pair order
  std::vector<PlannedDataFile> dataFiles;
};

// The skeleton of one data file: the release head, then [PICTURES] and, when
// `previousResult` is not empty, the lines of an incremental pair. Values are
// lower-cased here.
std::vector<std::string> SkeletonLines(const std::vector<std::string>& releaseHead,
                                       std::string_view refName, std::string_view defName,
                                       std::string_view firstPictureName = {},
                                       std::string_view previousResult = {});

// The files of a set of pairs. `setFile` is the name formed when the
// pictures were chosen (full path); `reference` the first picture; `deformed`
// the other pictures in pair order (at least one). `mode` 0 is sequential,
// any other value incremental (ignored for a single pair).
SetPlan PlanSet(const std::string& setFile, const SetPicture& reference,
                const std::vector<SetPicture>& deformed, int mode,
                const std::vector<std::string>& releaseHead);

// The first file of the plan whose name its folder cannot hold (longer than
// the longest name the folder's file system takes, 255 bytes on the usual
// ones), the data files first, then the sequence file; empty when every name
// fits. `longest` (when given) receives the folder's limit.
std::string NameTooLongForFolder(const SetPlan& plan, std::size_t* longest = nullptr);

// True when the file exists and holds more than a skeleton: an [OUTLINES]
// or [STARTPOINTS] section. A file that is there but cannot be read (no
// permission, not a regular file) counts as prepared too, and `unreadable`
// (when given) tells it apart.
bool HoldsPreparedData(const std::string& path, bool* unreadable = nullptr);

// Why the set cannot be written because a line of one of its files would
// hold a line end or a NUL (a picture name that holds one, line_values.h):
// "<UnwritableLines>: <path of that file>", the data files first, then the
// sequence file. Empty when every line can be written.
std::string UnwritableSetLine(const SetPlan& plan);

// Writes the set: every data file, then the sequence file (so that a written
// sequence never names a data file that is not there). Data files whose path
// is in `keep` are left as they are. Each file is written whole or not at all;
// on the first failure the writing stops and `error` names the file. A set
// of which a line cannot be written (UnwritableSetLine) writes no file at all.
bool WriteSet(const SetPlan& plan, const std::set<std::string>& keep, std::string* error);

// Sequence files are told and read by the one reader of the workbench.
using wb::IsSequenceFile;
using wb::ReadSequenceFile;
using wb::SequenceRead;

// The job-list entry of a data file: its bare name when it lies in the jobs
// folder, its full path otherwise, so that the engine finds every job.
std::string JobListEntry(const std::string& jobsFolder, const std::string& dataFilePath);

// The path of the job list in a jobs folder.
std::string JobListPath(const std::string& jobsFolder);

}  // namespace vq::jobs
