/*
 * Turns a chosen picture set into files. PlanSet builds in memory the skeleton lines of each data
 * file and, for more than one pair, the sequence file's list of their names. NameTooLongForFolder
 * and UnwritableSetLine check that plan, and WriteSet writes it, data files first.
 * HoldsPreparedData tells whether an existing data file holds more than a skeleton, and
 * JobListEntry and JobListPath give what goes into entre.dat.
 */
#include "jobs/set_files.h"

#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "core/workbench_state.h"
#include "line_values.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::jobs {

// The one sequence reader refuses a set beyond the state's list.
static_assert(kMaxSetFiles == wb::kMaxSeq, "one capacity of a set");

// Example: "img12.bmp" gives "img12"; a name of four characters or fewer, such as ".bmp", gives
// the empty text.
std::string Stem(std::string_view name) {
  if (name.size() <= 4) return {};
  return std::string(name.substr(0, name.size() - 4));
}

std::string FolderOf(std::string_view path) {
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash));
}

std::string NameOf(std::string_view path) {
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(slash + 1));
}

std::string JoinFolder(std::string_view folder, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  std::string out(folder);
  out += '/';
  out += name;
  return out;
}

bool HasEnding(std::string_view path, std::string_view ending) {
  if (path.size() < ending.size()) return false;
  return EqualsNoCase(path.substr(path.size() - ending.size()), ending);
}

std::string_view SequenceEnding(int mode) { return mode != 0 ? "-I.seq" : "-S.seq"; }

// Only the other mode's ending is swapped, compared in exact case: "a-S.seq" with mode 1 becomes
// "a-I.seq", while "a-s.seq" or "a.seq" stay as they are.
std::string WithSequenceEnding(std::string name, int mode) {
  const std::string_view other = SequenceEnding(mode != 0 ? 0 : 1);
  if (name.size() >= other.size() && std::string_view(name).substr(name.size() - other.size()) == other)
    name.replace(name.size() - other.size(), other.size(), SequenceEnding(mode));
  return name;
}

std::vector<std::string> SkeletonLines(const std::vector<std::string>& releaseHead,
                                       std::string_view refName, std::string_view defName,
                                       std::string_view firstPictureName,
                                       std::string_view previousResult) {
  std::vector<std::string> lines = releaseHead;
  lines.emplace_back("[PICTURES]");
  lines.emplace_back("; PicRef= filename of the reference picture");
  lines.push_back("  PicRef=" + ToLower(refName));
  lines.emplace_back("; PicDef= filename of the deformed picture");
  lines.push_back("  PicDef=" + ToLower(defName));
  // Only incremental pairs after the first pass a previous result, so a sequential or single pair
  // gets just the two picture lines.
  if (!previousResult.empty()) {
    lines.emplace_back("; PicRefini= filename of the first picture in an incremental sequence");
    lines.push_back("  PicRefini=" + ToLower(firstPictureName));
    lines.emplace_back("[INCREMENTAL]");
    lines.emplace_back("; ResultFrom= filename of the previous result");
    lines.push_back("  ResultFrom=" + ToLower(previousResult));
  }
  return lines;
}

SetPlan PlanSet(const std::string& setFile, const SetPicture& reference,
                const std::vector<SetPicture>& deformed, int mode,
                const std::vector<std::string>& releaseHead) {
  SetPlan plan;
  plan.setFile = setFile;
  if (deformed.size() <= 1) {
    // One pair: the set's file is the data file itself, never incremental.
    PlannedDataFile file;
    file.path = setFile;
    file.name = NameOf(setFile);
    file.lines = SkeletonLines(releaseHead, reference.name, deformed.empty() ? "" : deformed[0].name);
    plan.dataFiles.push_back(std::move(file));
    return plan;
  }
  plan.isSequence = true;
  const bool incremental = mode != 0;
  for (std::size_t i = 0; i < deformed.size(); ++i) {
    // Incremental: each pair after the first takes the previous deformed picture as reference;
    // sequential: every pair takes the first picture. With r.bmp, then a.bmp and b.bmp
    // incremental, this gives r-a.don, then a-b.don naming r-a.res as its previous result.
    const SetPicture& ref = (incremental && i > 0) ? deformed[i - 1] : reference;
    const SetPicture& def = deformed[i];
    PlannedDataFile file;
    file.name = Stem(ref.name) + "-" + Stem(def.name) + ".don";
    // The path keeps the reference picture's folder; the part after the dash comes from the
    // deformed picture's file name only.
    file.path = Stem(ref.path) + "-" + Stem(def.name) + ".don";
    if (incremental && i > 0) {
      // The previous pair's reference is the first picture when i is 1, otherwise the deformed
      // picture two places back, so the .res name matches the previous data file's stem.
      const SetPicture& prevRef = (i > 1) ? deformed[i - 2] : reference;
      std::string previousResult = Stem(prevRef.name) + "-" + Stem(deformed[i - 1].name) + ".res";
      file.lines = SkeletonLines(releaseHead, ref.name, def.name, reference.name, previousResult);
    } else {
      file.lines = SkeletonLines(releaseHead, ref.name, def.name);
    }
    plan.sequenceLines.push_back(file.name);
    plan.dataFiles.push_back(std::move(file));
  }
  return plan;
}

std::string NameTooLongForFolder(const SetPlan& plan, std::size_t* longest) {
  std::vector<std::string> paths;
  for (const auto& file : plan.dataFiles) paths.push_back(file.path);
  paths.push_back(plan.setFile);
  for (const std::string& path : paths) {
    const std::string folder = FolderOf(path);
    // The folder's own limit when it tells one; the usual one otherwise.
    const long told = ::pathconf(folder.empty() ? "/" : folder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when the folder tells no limit or cannot be asked, and NAME_MAX is used
    // then.
    const std::size_t limit = told > 0 ? static_cast<std::size_t>(told) : std::size_t{NAME_MAX};
    if (NameOf(path).size() > limit) {
      if (longest) *longest = limit;
      return path;
    }
  }
  return {};
}

bool HoldsPreparedData(const std::string& path, bool* unreadable) {
  if (unreadable) *unreadable = false;
  bool prepared = false;
  if (ForEachTextLine(path, [&](std::string_view line) {
        const std::string t = Trim(line);
        // Each line overwrites prepared, and returning false stops the reading, so prepared ends
        // true only when a section head was found.
        prepared = EqualsNoCase(t, "[OUTLINES]") || EqualsNoCase(t, "[STARTPOINTS]");
        return !prepared;
      })) {
    return prepared;
  }
  // Something that is there but cannot be read may hold anything: it is
  // never taken for a skeleton. Only a path where nothing stands is free.
  std::error_code ec;
  // An error while asking counts as there, so a path whose state cannot be learnt is treated as
  // prepared.
  const bool there = std::filesystem::exists(path, ec) || ec;
  if (unreadable) *unreadable = there;
  return there;
}

std::string UnwritableSetLine(const SetPlan& plan) {
  for (const auto& file : plan.dataFiles) {
    if (std::string why = UnwritableLines(file.lines); !why.empty()) return why + ": " + file.path;
  }
  if (plan.isSequence) {
    if (std::string why = UnwritableLines(plan.sequenceLines); !why.empty()) return why + ": " + plan.setFile;
  }
  return {};
}

bool WriteSet(const SetPlan& plan, const std::set<std::string>& keep, std::string* error) {
  // Checked whole before the first file is written: a set is never left
  // written in part for a name that one of its later files cannot hold.
  if (std::string unwritable = UnwritableSetLine(plan); !unwritable.empty()) {
    if (error) *error = std::move(unwritable);
    return false;
  }
  for (const auto& file : plan.dataFiles) {
    // A kept file is not rewritten but is still named in the sequence file, whose lines come from
    // the plan.
    if (keep.count(file.path)) continue;
    if (!WriteTextLinesAtomic(file.path, file.lines, error)) return false;
  }
  if (plan.isSequence && !WriteTextLinesAtomic(plan.setFile, plan.sequenceLines, error)) return false;
  return true;
}

namespace {
std::string CleanFolder(const std::string& folder) {
  if (folder.empty()) return {};
  // Normalising makes "jobs/./" and "jobs" one folder; the root and the empty folder both come out
  // empty, matching FolderOf of "/a.don".
  std::string f = std::filesystem::path(folder).lexically_normal().generic_string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (f == "/") return {};
  return f;
}
}  // namespace

std::string JobListEntry(const std::string& jobsFolder, const std::string& dataFilePath) {
  std::string normal = std::filesystem::path(dataFilePath).lexically_normal().generic_string();
  // Example: jobs folder "/w/jobs/" and data file "/w/jobs/../jobs/a.don" give "a.don"; a file in
  // /w/other gives its full normalised path.
  if (CleanFolder(FolderOf(normal)) == CleanFolder(jobsFolder)) return NameOf(normal);
  return normal;
}

std::string JobListPath(const std::string& jobsFolder) { return JoinFolder(CleanFolder(jobsFolder), "entre.dat"); }

}  // namespace vq::jobs
