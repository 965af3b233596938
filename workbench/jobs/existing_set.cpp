#include "jobs/existing_set.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "correlation_parameters.h"
#include "jobs/set_files.h"
#include "number_format.h"
#include "profile.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::jobs {

namespace {

constexpr const char* kNotFound = "not found";

// A text value of the data file, read as the engine reads it
// (FindDataFileText: never more than one byte beyond the longest path);
// nothing when it is missing or "not found".
std::optional<std::string> TextKey(const Profile& profile, const char* section, const char* key) {
  std::optional<std::string> value = FindDataFileText(profile, section, key);
  if (value && *value == kNotFound) return std::nullopt;
  return value;
}

// Whether a key is there (and not "not found"), without copying its value.
bool PresentKey(const Profile& profile, const char* section, const char* key) {
  const std::optional<std::string> head = profile.FindCut(section, key, std::string_view(kNotFound).size() + 1);
  return head && *head != kNotFound;
}

// Why a data file whose text value `value` of `key` is longer than the
// longest path is refused (empty when it is not).
std::string TooLong(const std::optional<std::string>& value, const char* section, const char* key, const char* what,
                    bool path) {
  if (!value || value->size() <= kMaxPathBytes) return {};
  const std::string limit = std::to_string(kMaxPathBytes) + " bytes";
  return std::string(what) + " (" + key + " in [" + section + "]) is longer than " +
         (path ? "any path the system can open (" + limit + ")" : "the " + limit + " a text of a data file may hold");
}

// A picture named in a data file, as the user's own file: the name as
// written when that file exists, else the file of the folder whose name
// matches without regard to letter case (the editor writes the names in
// lower case), else the name as written. Empty stays empty.
void ResolvePicture(const std::string& folder, const std::string& written, std::string& name, std::string& path) {
  if (written.empty()) {
    name.clear();
    path.clear();
    return;
  }
  const std::string asWritten = JoinFolder(folder, written);
  path = ResolveCaseInsensitive(asWritten);
  name = written;
  if (path != asWritten) name.replace(name.size() - NameOf(written).size(), std::string::npos, NameOf(path));
}

}  // namespace

std::string NotRightFormatted(const std::string& path) {
  return "This file :" + path + " is not right formatted, no data could be retrieved from this file";
}

std::string RefusedDataFile(const std::string& path, const std::string& why) {
  return "The data file " + path + " cannot be opened: " + why + ".";
}

DataFileSummary ReadDataFileSummary(const std::string& path) {
  DataFileSummary out;
  Profile profile;
  if (!profile.Load(ResolveCaseInsensitive(path))) return out;
  if (!PresentKey(profile, "RELEASE", "Name")) return out;
  out.ok = true;
  // The text values by the engine's rule: one longer than any path refuses
  // the file, the first such value saying why.
  const std::optional<std::string> version = TextKey(profile, "RELEASE", "Version");
  const std::optional<std::string> picRef = TextKey(profile, "PICTURES", "PicRef");
  const std::optional<std::string> picDef = TextKey(profile, "PICTURES", "PicDef");
  for (std::string why : {TooLong(version, "RELEASE", "Version", "its version", false),
                          TooLong(picRef, "PICTURES", "PicRef", "the name of its reference picture", true),
                          TooLong(picDef, "PICTURES", "PicDef", "the name of its deformed picture", true)}) {
    if (why.empty()) continue;
    out.refused = std::move(why);
    return out;
  }
  std::string& t = out.text;
  t += "\n   Date : " + Str(profile.GetInt("RELEASE", "Date", 0)) + ", ";
  if (version) {
    t += " Version n\xC2\xB0 " + *version + "\n";
  } else {
    t += "\n";
  }
  if (picRef) {
    out.picRef = *picRef;
    t += "   Reference picture : " + out.picRef + "\n";
  }
  if (picDef) {
    out.picDef = *picDef;
    t += "   Deformed picture  : " + out.picDef + "\n\n";
  }
  // A skeleton has no parameters yet: show what the engine would use.
  const CorrelationParameters p = ReadCorrelationParameters(profile);
  const std::pair<const char*, int32_t> shown[] = {
      {"     -> LpatMin=", p.LpatMin},           {"     -> Lgrid=", p.Lgrid},
      {"     -> Interpolation  : ", p.Interpolation}, {"     -> Dazeveation  : ", p.Dazeveation},
      {"     -> LargeStrain  : ", p.LargeStrain},   {"     -> Precision  : ", p.Precision},
  };
  for (const auto& [label, value] : shown) t += label + Str(value) + "\n";
  return out;
}

ExistingSet ReadExistingSet(const std::string& file, const std::string& title, const std::string& folder,
                            int priorMode) {
  ExistingSet set;
  set.sequence = HasEnding(file, ".seq");
  if (set.sequence) {
    SequenceRead seq = ReadSequenceFile(file, folder);
    if (!seq.opened) {
      set.outcome = ExistingSet::Outcome::BadFile;
      set.failedPath = file;
      return set;
    }
    if (seq.overCapacity) {
      set.outcome = ExistingSet::Outcome::OverCapacity;
      set.failedPath = file;
      return set;
    }
    if (seq.names.empty()) {
      set.outcome = ExistingSet::Outcome::EmptySequence;
      set.failedPath = file;
      return set;
    }
    set.seqNames = std::move(seq.names);
    set.seqPaths = std::move(seq.paths);
  } else {
    set.seqNames = {title};
    set.seqPaths = {file};
  }
  const std::size_t count = set.seqPaths.size();

  // Mode accumulator: its sign flips while every file names the reference of
  // the file before it, and it stays 0 once one differs.
  long a = count != 1 ? 1 : priorMode;
  std::string previous;
  std::vector<std::string> writtenDefNames;  // as the data files give them, for the summary
  for (std::size_t i = 0; i < count; ++i) {
    DataFileSummary s = ReadDataFileSummary(set.seqPaths[i]);
    if (!s.ok || !s.refused.empty()) {
      set.outcome = s.ok ? ExistingSet::Outcome::TooLongValue : ExistingSet::Outcome::BadFile;
      set.failedPath = set.seqPaths[i];
      set.refused = std::move(s.refused);
      return set;
    }
    set.summary = s.text;
    std::string ref = s.picRef.empty() ? previous : s.picRef;
    std::string defName, defPath;
    ResolvePicture(folder, s.picDef, defName, defPath);
    if (i == 0) {
      ResolvePicture(folder, s.picRef, set.picRefName, set.picRefPath);
      set.picDefName = defName;
      previous = ref;
    }
    set.defNames.push_back(defName);
    set.defPaths.push_back(defPath);
    writtenDefNames.push_back(s.picDef);
    a = (ref == previous) ? -a : 0;
    previous = ref;
  }
  if (count != 1) {
    set.mode = static_cast<int>(1 - std::labs(a));
    set.summary = " \n";
    for (const auto& name : writtenDefNames) set.summary += "    -> " + name + "\n";
  } else {
    set.mode = static_cast<int>(a);
  }
  set.outcome = ExistingSet::Outcome::Read;
  return set;
}

}  // namespace vq::jobs
