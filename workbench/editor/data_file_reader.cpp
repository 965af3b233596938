/*
 * Reads a data file or an area-set file through the profile reader into a freshly reset
 * DataFileContent, and builds the editor's file set from CurrentFile. ReadDataFile and
 * ReadAreaSetFile both hand the loaded profile to ReadSections. ReadSections fills the head, then
 * extras, material, outlines, gauges and start points, and stops at the first count that the state
 * tables or the fixed limits refuse. Missing keys fall back to defaults or 0, and flags record
 * which groups were complete. LecSeq fills the shared state's 1-based SeqFileName and SeqFilePath
 * tables, sizes fileWritten to match, and sets SequenceMode from the members' reference picture
 * names.
 */
#include "editor/data_file_reader.h"

#include <algorithm>

#include "core/sequence_file.h"
#include "core/workbench_state.h"
#include "data_file_text.h"
#include "profile.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

std::string Num(long long i) { return std::to_string(i); }

std::optional<int32_t> Whole(const vq::Profile& p, const char* section, const std::string& key) {
  return p.FindInt32(section, key);
}

int32_t WholeOr(const vq::Profile& p, const char* section, const std::string& key, int32_t def) {
  return Whole(p, section, key).value_or(def);
}

// The text is parsed with ParseNumber, so a value that does not parse gives the same nullopt as a
// missing key, and the caller's default applies.
std::optional<double> Real(const vq::Profile& p, const char* section, const std::string& key) {
  const std::optional<std::string> v = vq::FindTextValue(p, section, key);
  if (!v) return std::nullopt;
  return vq::ParseNumber(std::string_view(*v));
}

// The table size comes from CheckTableCount. On a refusal the message is the path followed by the
// reason it gives; a null message pointer only skips the text.
bool Fits(const WorkbenchState& s, StateTable table, long long count, const std::string& path,
          std::string* message) {
  std::string why;
  if (CheckTableCount(s, table, count, &why)) return true;
  if (message) *message = "The file " + path + " " + why + ".";
  return false;
}

// A count equal to the limit still fits: 256 gauges pass and 257 are refused.
bool FitsLimit(long long count, long long limit, const char* what, const std::string& path, std::string* message) {
  if (count <= limit) return true;
  if (message)
    *message = "The file " + path + " holds " + Num(count) + " " + what + ", more than the " + Num(limit) +
               " that can be kept.";
  return false;
}

void ReadHead(const vq::Profile& p, DataFileHead& h) {
  h.releaseDate = WholeOr(p, "RELEASE", "date", -1);
  h.parameters = vq::ReadCorrelationParameters(p);
  h.unitNameX = vq::FindTextValue(p, "UNIT", "UnitNameX").value_or(kDefaultUnitName);
  h.unitNameY = vq::FindTextValue(p, "UNIT", "UnitNameY").value_or(kDefaultUnitName);
  h.unitPX = Real(p, "UNIT", "UnitPX").value_or(kDefaultUnitPerPixel);
  h.unitPY = Real(p, "UNIT", "UnitPY").value_or(kDefaultUnitPerPixel);
}

// Keys are zero-based (name0, value0, ...), as the writer numbers them. A count of 0 or below
// leaves extras empty, so the editor keeps its own list. A positive count sets extras even when no
// name is found.
bool ReadExtras(const vq::Profile& p, DataFileHead& h, const std::string& path, std::string* message) {
  const int32_t n = WholeOr(p, "EXTRA", "number", 0);
  if (n <= 0) return true;
  if (!FitsLimit(n, kMaxExtraValues, "extra values", path, message)) return false;
  ExtraValueList list;
  for (int32_t i = 0; i < n; ++i) {
    const std::optional<std::string> name = vq::FindTextValue(p, "EXTRA", "name" + Num(i));
    // A missing name drops the pair, so later names close up. A missing value reads as an empty
    // text.
    if (!name) continue;
    list.names.push_back(*name);
    list.values.push_back(vq::FindTextValue(p, "EXTRA", "value" + Num(i)).value_or(""));
  }
  h.extras = std::move(list);
  return true;
}

void ReadMaterialFlcCrack(const vq::Profile& p, DataFileBody& b) {
  b.youngModulus = Real(p, "MATERIAL", "YOUNG").value_or(kDefaultYoungModulus);
  b.poissonRatio = Real(p, "MATERIAL", "POISSON").value_or(kDefaultPoissonRatio);
  const std::optional<int32_t> xs = Whole(p, "CLF", "xstrict"), ys = Whole(p, "CLF", "ystrict");
  // The forming-limit area is defined only when both limits are present; a missing one is stored
  // as 0.
  b.flcDefined = xs && ys;
  b.xstrict = xs.value_or(0);
  b.ystrict = ys.value_or(0);
  const char* keys[] = {"XfissureDep", "YfissureDep", "XfissureArr", "YfissureArr", "RayonFissure"};
  double* values[] = {&b.xFissureDep, &b.yFissureDep, &b.xFissureArr, &b.yFissureArr, &b.rayonFissure};
  b.fissureDefined = true;
  // Crack coordinates are read as whole numbers into doubles. If any of the five is missing, the
  // crack is undefined, but the others are still read.
  for (int k = 0; k < 5; ++k) {
    const std::optional<int32_t> v = Whole(p, "FISSURE", keys[k]);
    *values[k] = v.value_or(0);
    if (!v) b.fissureDefined = false;
  }
}

bool ReadOutlines(const vq::Profile& p, DataFileBody& b, const WorkbenchState& s, const std::string& path,
                  std::string* message) {
  const int32_t n = WholeOr(p, "OUTLINES", "Number", 0);
  // The outline count is checked against the state's table before any point is read. Each
  // outline's point count is then checked as well, so one oversized outline refuses the whole
  // file.
  if (!Fits(s, StateTable::Outlines, n, path, message)) return false;
  for (int32_t i = 1; i <= n; ++i) {
    // A missing TagBox reads as -1 and counts as an ordinary outline, matching the writer, which
    // writes TagBox only when it is not 0.
    const int32_t tag = WholeOr(p, "OUTLINES", "TagBox" + Num(i), -1);
    if (tag != 0 && tag != -1) continue;  // a gauge box: the gauges rebuild it
    ReadOutline o;
    o.nbox = WholeOr(p, "OUTLINES", "Nbox" + Num(i), 0);
    // A negative point count becomes 0, so the outline is kept with no points rather than refused.
    if (o.nbox < 0) o.nbox = 0;
    if (!Fits(s, StateTable::OutlinePoints, o.nbox, path, message)) return false;
    for (int32_t j = 1; j <= o.nbox; ++j) {
      const std::string ij = Num(i) + "-" + Num(j);
      const std::optional<int32_t> x = Whole(p, "OUTLINES", "x" + ij);
      // y is looked up only when x exists. Either one missing stores 0, so the point keeps its
      // place in the list.
      const std::optional<int32_t> y = x ? Whole(p, "OUTLINES", "y" + ij) : std::nullopt;
      o.x.push_back(x.value_or(0));
      o.y.push_back(y.value_or(0));
    }
    b.outlines.push_back(std::move(o));
  }
  return true;
}

bool ReadGauges(const vq::Profile& p, DataFileBody& b, const std::string& path, std::string* message) {
  const int32_t n = WholeOr(p, "GAGES", "Number", 0);
  if (!FitsLimit(n, kMaxGaugeSlots, "gauges", path, message)) return false;
  for (int32_t i = 1; i <= n; ++i) {
    const std::optional<std::string> name = vq::FindTextValue(p, "GAGES", "name" + Num(i));
    const int32_t type = WholeOr(p, "GAGES", "type" + Num(i), -1);
    const std::optional<int32_t> xd = Whole(p, "GAGES", "xdep" + Num(i)), yd = Whole(p, "GAGES", "ydep" + Num(i)),
                                 xa = Whole(p, "GAGES", "xarr" + Num(i)), ya = Whole(p, "GAGES", "yarr" + Num(i));
    // Only complete gauges are kept. A gauge without its name, its type or any of its four ends is
    // skipped, and later gauges move up, so file numbers are not kept as positions.
    if (!name || type == -1 || !xd || !yd || !xa || !ya) continue;
    GaugeSlot g;
    g.enabled = true;
    g.name = *name;
    g.type = type;
    g.xdep = *xd;
    g.ydep = *yd;
    g.xarr = *xa;
    g.yarr = *ya;
    b.gauges.push_back(std::move(g));
  }
  return true;
}

bool ReadStartPoints(const vq::Profile& p, DataFileBody& b, const WorkbenchState& s, const std::string& path,
                     std::string* message) {
  const int32_t n = WholeOr(p, "STARTPOINTS", "Number", 0);
  if (n <= 0) return true;
  if (!Fits(s, StateTable::StartPoints, n, path, message)) return false;
  // Every number from 1 to Number yields an entry, so positions match the file even when
  // coordinates are missing.
  for (int32_t k = 1; k <= n; ++k) {
    ReadStartPoint sp;
    const std::optional<int32_t> x = Whole(p, "STARTPOINTS", "x" + Num(k));
    const std::optional<int32_t> y = x ? Whole(p, "STARTPOINTS", "y" + Num(k)) : std::nullopt;
    // A point is placed only when it has both x and y. Only then are du and dv read, and solved
    // needs both of them.
    if (x && y) {
      sp.placed = true;
      sp.x = *x;
      sp.y = *y;
      const std::optional<int32_t> du = Whole(p, "STARTPOINTS", "du" + Num(k));
      const std::optional<int32_t> dv = Whole(p, "STARTPOINTS", "dv" + Num(k));
      sp.du = du.value_or(0);
      sp.dv = dv.value_or(0);
      sp.solved = du && dv;
    } else {
      // Only x can be present here, because y is looked up only after x. That x is kept, y stays
      // 0, and the point is unplaced.
      sp.x = x.value_or(0);
    }
    b.startPoints.push_back(sp);
  }
  return true;
}

// The head is filled before any count check, so its fields are already set when a later check
// returns BeyondCapacity. The checks run in the order extras, outlines, gauges, start points, and
// the message left is that of the first refusal.
DataFileRead ReadSections(const vq::Profile& p, const std::string& path, DataFileContent& content,
                          std::string* message) {
  ReadHead(p, content.head);
  const WorkbenchState& s = State();
  if (!ReadExtras(p, content.head, path, message)) return DataFileRead::BeyondCapacity;
  ReadMaterialFlcCrack(p, content.body);
  if (!ReadOutlines(p, content.body, s, path, message) || !ReadGauges(p, content.body, path, message) ||
      !ReadStartPoints(p, content.body, s, path, message))
    return DataFileRead::BeyondCapacity;
  return DataFileRead::Ok;
}

}  // namespace

// A file that cannot be loaded gives nullopt, the same as a missing key.
std::optional<std::string> ReadPicRefName(const std::string& path) {
  vq::Profile p;
  if (!p.Load(path)) return std::nullopt;
  return vq::FindDataFileText(p, "PICTURES", "PicRef");
}

DataFileRead ReadDataFile(const std::string& path, DataFileContent& content, std::string* message) {
  // Resetting first means nothing from an earlier read survives any of the returns below.
  content = DataFileContent{};
  vq::Profile p;
  std::optional<std::string> ref, def;
  // A file that does not load leaves both names unset, which ends as NotFormatted below.
  if (p.Load(path)) {
    ref = vq::FindDataFileText(p, "PICTURES", "PicRef");
    def = vq::FindDataFileText(p, "PICTURES", "PicDef");
  }
  // Length is checked before presence, and PicRef before PicDef, so a too-long name is reported
  // even when the other name is missing. The loop returns on the first non-empty reason.
  for (const std::string& why :
       {vq::TooLongDataFileText("PICTURES", "PicRef", ref), vq::TooLongDataFileText("PICTURES", "PicDef", def)}) {
    if (why.empty()) continue;
    if (message) *message = vq::RefusedDataFileText("data file", path, why);
    return DataFileRead::TooLongValue;
  }
  if (!ref || !def) {
    if (message)
      *message = "This file :" + path + " is not right formatted, no data could be retrieved from this file";
    return DataFileRead::NotFormatted;
  }
  content.head.picRef = *ref;
  content.head.picDef = *def;
  return ReadSections(p, path, content, message);
}

DataFileRead ReadAreaSetFile(const std::string& path, DataFileContent& content, std::string* message) {
  content = DataFileContent{};
  vq::Profile p;
  // A file that will not load is read as an empty profile, so every section takes its defaults and
  // the result is Ok.
  if (!p.Load(path)) p = vq::Profile{};
  return ReadSections(p, path, content, message);
}

DataFileSet LecSeq(std::vector<int16_t>& fileWritten) {
  WorkbenchState& s = State();
  DataFileSet result;
  const std::string& file = s.CurrentFile;
  if (IsSequenceFile(file)) {
    // The one sequence reader: blank lines skipped, names found without
    // regard to letter case, a set beyond the state's capacity refused whole.
    const SequenceRead seq = ReadSequenceFile(file, s.LastDir);
    // Each failure only sets the message. The names returned are still copied, and SeqCount may
    // become 0.
    if (!seq.opened)
      result.message = "The sequence file " + file + " cannot be read.";
    else if (seq.overCapacity)
      result.message = "The sequence file " + file + " names more than " + Num(kMaxSeq) + " files: it cannot be opened.";
    else if (seq.names.empty())
      result.message = "The sequence file " + file + " lists no data file.";
    const std::size_t count = seq.names.size();
    s.SeqCount = static_cast<int32_t>(count);
    // The tables are 1-based, so fileWritten gets count + 1 entries with index 0 unused; 3 members
    // give 4 entries.
    fileWritten.assign(count + 1, 0);
    for (std::size_t n = 1; n <= count; ++n) {
      s.SeqFileName[n] = seq.names[n - 1];
      s.SeqFilePath[n] = seq.paths[n - 1];
    }
  } else {
    s.SeqCount = 1;
    s.SeqFilePath[1] = file;
    s.SeqFileName[1] = s.CurrentFileTitle;
    fileWritten.assign(2, 0);
  }
  // The mode is decided only for two or more members. With one member or none, SequenceMode keeps
  // the value already in the state.
  if (s.SeqCount > 1) {
    result.endDataShown = true;
    // The reference picture of each member; a member without one keeps the
    // name of the member before it.
    std::string previous;
    bool same = true;
    for (int32_t n = 1; n <= s.SeqCount; ++n) {
      std::string name = ReadPicRefName(s.SeqFilePath[static_cast<std::size_t>(n)]).value_or(previous);
      // same stays true only when each member's name equals the one before it. A, missing, A reads
      // as A, A, A and gives 0, while A, B gives 1. A missing first name stands as an empty text.
      if (n > 1 && name != previous) same = false;
      previous = std::move(name);
    }
    s.SequenceMode = same ? 0 : 1;
  }
  // An incremental set cuts the count to its first member and hides enddata.
  if (s.SequenceMode == 1) {
    result.endDataShown = false;
    if (s.SeqCount > 1) s.SeqCount = 1;
  }
  return result;
}

}  // namespace vq::wb
