#include "jobs/existing_set.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "correlation_parameters.h"
#include "data_file_text.h"
#include "jobs/set_files.h"
#include "number_format.h"
#include "profile.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::jobs {

namespace {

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
  if (!FindDataFileText(profile, "RELEASE", "Name")) return out;
  // The text values by the engine's rule: one longer than any path refuses
  // the file, the first such value saying why.
  const std::optional<std::string> version = FindDataFileText(profile, "RELEASE", "Version");
  const std::optional<std::string> picRef = FindDataFileText(profile, "PICTURES", "PicRef");
  const std::optional<std::string> picDef = FindDataFileText(profile, "PICTURES", "PicDef");
  for (std::string why : {TooLongDataFileText("RELEASE", "Version", version),
                          TooLongDataFileText("PICTURES", "PicRef", picRef),
                          TooLongDataFileText("PICTURES", "PicDef", picDef)}) {
    if (why.empty()) continue;
    out.outcome = DataFileSummary::Outcome::TooLongValue;
    out.refused = std::move(why);
    return out;
  }
  out.outcome = DataFileSummary::Outcome::Read;
  std::string& t = out.text;
  t += "\n   Date : " + Str(profile.GetInt("RELEASE", "Date", 0)) + ", ";
  if (version) {
    t += " Version n\xC2\xB0 " + *version + "\n";
  } else {
    t += "\n";
  }
  out.picRef = picRef;
  out.picDef = picDef;
  if (picRef) t += "   Reference picture : " + *picRef + "\n";
  if (picDef) t += "   Deformed picture  : " + *picDef + "\n\n";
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
  set.sequence = IsSequenceFile(file);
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
    if (s.outcome != DataFileSummary::Outcome::Read) {
      set.outcome = s.outcome == DataFileSummary::Outcome::TooLongValue ? ExistingSet::Outcome::TooLongValue
                                                                        : ExistingSet::Outcome::BadFile;
      set.failedPath = set.seqPaths[i];
      set.refused = std::move(s.refused);
      return set;
    }
    set.summary = s.text;
    // A file without PicRef counts as naming the reference of the file
    // before it; "PicRef=" names "", which differs from any name.
    std::string ref = s.picRef.value_or(previous);
    const std::string picDef = s.picDef.value_or("");
    std::string defName, defPath;
    ResolvePicture(folder, picDef, defName, defPath);
    if (i == 0) {
      ResolvePicture(folder, s.picRef.value_or(""), set.picRefName, set.picRefPath);
      set.picDefName = defName;
      previous = ref;
    }
    set.defNames.push_back(defName);
    set.defPaths.push_back(defPath);
    writtenDefNames.push_back(picDef);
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
