#include "jobs/existing_set.h"

#include <cstdlib>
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

std::string TextKey(const Profile& profile, const char* section, const char* key) {
  std::string value = profile.GetString(section, key, kNotFound);
  return value == kNotFound ? std::string() : value;
}

bool PresentKey(const Profile& profile, const char* section, const char* key) {
  return profile.GetString(section, key, kNotFound) != kNotFound;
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

DataFileSummary ReadDataFileSummary(const std::string& path) {
  DataFileSummary out;
  Profile profile;
  if (!profile.Load(ResolveCaseInsensitive(path))) return out;
  if (!PresentKey(profile, "RELEASE", "Name")) return out;
  out.ok = true;
  std::string& t = out.text;
  t += "\n   Date : " + Str(profile.GetInt("RELEASE", "Date", 0)) + ", ";
  if (PresentKey(profile, "RELEASE", "Version")) {
    t += " Version n\xC2\xB0 " + TextKey(profile, "RELEASE", "Version") + "\n";
  } else {
    t += "\n";
  }
  if (PresentKey(profile, "PICTURES", "PicRef")) {
    out.picRef = TextKey(profile, "PICTURES", "PicRef");
    t += "   Reference picture : " + out.picRef + "\n";
  }
  if (PresentKey(profile, "PICTURES", "PicDef")) {
    out.picDef = TextKey(profile, "PICTURES", "PicDef");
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
    if (!s.ok) {
      set.outcome = ExistingSet::Outcome::BadFile;
      set.failedPath = set.seqPaths[i];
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
