#include "results/result_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "bmp_file.h"
#include "correlation_parameters.h"
#include "core/parameter_limits.h"
#include "core/sequence_file.h"
#include "core/workbench_state.h"
#include "data_file_text.h"
#include "job_data.h"
#include "number_format.h"
#include "profile.h"
#include "result_text.h"
#include "results/result_mesh.h"
#include "results/strain_ranges.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

constexpr int32_t kMaxFileGauges = 256;   // the gauge control's table
constexpr int32_t kMaxExtraValues = 1000;  // far beyond any file the editor writes
constexpr int32_t kDefaultPictureSide = 2048;

void Say(const StatusSink& status, const std::string& text) {
  if (status) status(text);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

int32_t Whole(const vq::Profile& p, std::string_view section, std::string_view key, int32_t def) {
  return p.FindInt32(section, key).value_or(def);
}

// Keeps a count read from a file within what can be kept; says so when it
// did not fit. `what` begins the note ("the configuration file", ...).
int32_t WithinCapacity(int32_t count, int32_t capacity, const std::string& what, ResultSections& out) {
  if (count >= 0 && count <= capacity) return count;
  out.notes.push_back(what + (count < 0 ? " gives " + std::to_string(count) + " as a count"
                                        : " holds " + std::to_string(count) + ", only " +
                                              std::to_string(capacity) + " are read"));
  return count < 0 ? 0 : capacity;
}

// The same for a table of the state, in the state's own words.
int32_t WithinTable(const WorkbenchState& s, StateTable table, int32_t count, const std::string& where,
                    ResultSections& out) {
  std::string message;
  if (CheckTableCount(s, table, count, &message)) return count;
  out.notes.push_back(where + " " + message);
  return count < 0 ? 0 : static_cast<int32_t>(TableCapacity(s, table));
}

void ReadFlcSecondaryPoints(WorkbenchState& s, ResultSections& out) {
  vq::Profile ini;
  if (!s.IniPath.empty()) ini.Load(s.IniPath);
  s.FlcPtBounds = kFlcDiagramBounds;
  s.FlcPtCount = WithinTable(s, StateTable::FlcPoints, Whole(ini, "CLFSEC", "NUMBER", 0), "the configuration file", out);
  for (int32_t i = 1; i <= s.FlcPtCount; ++i) {
    s.FlcPtX[i] = Whole(ini, "CLFSEC", "X" + std::to_string(i), 0);
    s.FlcPtBounds.xmax = std::max(s.FlcPtBounds.xmax, s.FlcPtX[i]);
    s.FlcPtBounds.xmin = std::min(s.FlcPtBounds.xmin, s.FlcPtX[i]);
    s.FlcPtY[i] = Whole(ini, "CLFSEC", "Y" + std::to_string(i), 0);
    s.FlcPtBounds.ymax = std::max(s.FlcPtBounds.ymax, s.FlcPtY[i]);
    s.FlcPtBounds.ymin = std::min(s.FlcPtBounds.ymin, s.FlcPtY[i]);
  }
}

// The pictures of [PICTURES]: the reference (the first of a sequence when
// the file names one), the deformed one and their paths in LastDir. The
// names are read as every reader of data and result files reads them
// (FindDataFileText): never held whole, and one longer than any path
// refuses the file.
struct PictureNames {
  std::string refName, refPath, defName, defPath;
  int16_t sequenceMode = 0;
  bool complete = false;  // PicRef and PicDef both given
  std::string refused;    // why a name refuses the file; empty when none does
};

PictureNames ReadPictureNames(const WorkbenchState& s, const vq::Profile& p) {
  PictureNames n;
  const auto ref = vq::FindDataFileText(p, "PICTURES", "PicRef");
  const auto first = vq::FindDataFileText(p, "PICTURES", "PicRefini");
  const auto def = vq::FindDataFileText(p, "PICTURES", "PicDef");
  for (std::string why : {vq::TooLongDataFileText("PICTURES", "PicRef", ref),
                          vq::TooLongDataFileText("PICTURES", "PicRefini", first),
                          vq::TooLongDataFileText("PICTURES", "PicDef", def)}) {
    if (why.empty()) continue;
    n.refused = std::move(why);
    return n;
  }
  n.refName = ref.value_or("");
  n.refPath = ref ? InFolder(s.LastDir, *ref) : "";
  if (first) {
    n.refName = *first;
    n.refPath = InFolder(s.LastDir, *first);
    n.sequenceMode = 1;
  }
  n.defName = def.value_or("");
  n.defPath = def ? InFolder(s.LastDir, *def) : "";
  n.complete = ref && def;
  return n;
}

void SetPictures(WorkbenchState& s, const PictureNames& n) {
  s.PicRefName = n.refName;
  s.PicRefPath = n.refPath;
  s.PicDefName = n.defName;
  s.PicDefPath = n.defPath;
  s.SequenceMode = n.sequenceMode;
}

// The picture size: from the file, else from the reference picture, else
// the size of a picture that could not be read.
void SettlePictureSize(const std::string& refPath, const vq::Profile& p, int32_t& lima, int32_t& hima) {
  lima = Whole(p, "PICTURES", "Lima", 0);
  hima = Whole(p, "PICTURES", "Hima", 0);
  if (lima > 0 && hima > 0) return;
  vq::GreyPicture picture;
  if (vq::ReadGreyBmp(vq::ResolveCaseInsensitive(vq::NormaliseSeparators(refPath)), picture) == vq::BmpStatus::Ok) {
    lima = picture.width;
    hima = picture.height;
  } else {
    lima = hima = kDefaultPictureSide;
  }
}

// The grid spacing [PARAMETERS] gives, in the range the analysis relies on.
int32_t ReadGridSpacing(const vq::Profile& p) { return LimitGrid(vq::ReadCorrelationParameters(p).Lgrid); }

// [PARAMETERS], brought into the ranges the rest of the analysis relies on
// before anything is sized from them.
void ReadParameters(WorkbenchState& s, const vq::Profile& p) {
  const vq::CorrelationParameters read = vq::ReadCorrelationParameters(p);
  s.LpatMin = read.LpatMin;
  s.LpatMax = read.LpatMax;
  s.Lgrid = read.Lgrid;
  s.Interpolation = read.Interpolation;
  s.Dazeveation = read.Dazeveation;
  s.LargeStrain = read.LargeStrain;
  s.Precision = read.Precision;
  SettleParameters(s);
}

// Sizes the tables for this file (first file, or a later one that needs
// more), then empties the mesh and the per-pattern arrays so that nothing of
// an earlier file survives. False (and `error`) when the picture cannot hold
// a grid or memory is short.
bool PrepareTables(WorkbenchState& s, bool firstFile, int32_t lima, int32_t hima, std::string& error) {
  GridSizes sizes;
  if (!ComputeGridSizes(lima, hima, s.GridStep, sizes, &error)) return false;
  s.Lima = lima;
  s.Hima = hima;
  // Tables of the very sizes this file needs are emptied in place rather
  // than made anew: the same state, without the cost of new tables.
  const bool sameSizes = sizes.MaxPat == s.MaxPat && sizes.MaxNode == s.MaxNode && sizes.MaxBadPat == s.MaxBadPat &&
                         s.PatX.size() == static_cast<std::size_t>(s.MaxPat) + 1;
  const bool tooSmall = s.PatX.empty() || sizes.MaxPat > s.MaxPat || sizes.MaxNode > s.MaxNode;
  if ((firstFile && !sameSizes) || tooSmall) {
    if (!AllocateGridNoPictures()) {
      error = "Not enough memory for the pattern grid of this result.";
      return false;
    }
    return true;
  }
  std::fill(s.NodeTab.begin(), s.NodeTab.end(), NodeRecord{});
  std::fill(s.ElemTab.begin(), s.ElemTab.end(), ElementRecord{});
  for (auto* a : {&s.PatX, &s.PatY, &s.PatValid, &s.PatStartPoint, &s.PatSize, &s.CellPattern, &s.PatOutline, &s.BadPatList})
    std::fill(a->begin(), a->end(), 0);
  for (auto* a : {&s.PatU, &s.PatV, &s.PatNorm, &s.PatBadCount}) std::fill(a->begin(), a->end(), 0.0);
  for (auto& coef : s.PatCoef) std::fill(coef.begin(), coef.end(), 0.0);
  s.NbNode = 0;
  return true;
}

void ReadExtra(const vq::Profile& p, ResultSections& out) {
  const int32_t n = WithinCapacity(Whole(p, "EXTRA", "number", 0), kMaxExtraValues, "[EXTRA] number", out);
  if (n <= 0) return;
  out.extraPresent = true;
  for (int32_t i = 0; i < n; ++i) {
    const auto name = vq::FindTextValue(p, "EXTRA", "name" + std::to_string(i));
    if (!name) continue;
    out.extraNames.push_back(*name);
    out.extraValues.push_back(vq::FindTextValue(p, "EXTRA", "value" + std::to_string(i)).value_or(""));
  }
}

void ReadMaterial(WorkbenchState& s, const vq::Profile& p) {
  const auto young = vq::FindTextValue(p, "MATERIAL", "YOUNG");
  s.YoungModulus = young ? vq::ParseNumber(std::string_view(*young)) : kDefaultYoungModulus;
  const auto poisson = vq::FindTextValue(p, "MATERIAL", "POISSON");
  s.PoissonRatio = poisson ? vq::ParseNumber(std::string_view(*poisson)) : kDefaultPoissonRatio;
}

void ReadOutlines(WorkbenchState& s, const vq::Profile& p, ResultSections& out) {
  s.NbOutline = WithinTable(s, StateTable::Outlines, Whole(p, "OUTLINES", "Number", 0), "this file", out);
  for (int32_t i = 1; i <= s.NbOutline; ++i) {
    const std::string n = std::to_string(i);
    s.Nbox[i] = WithinTable(s, StateTable::OutlinePoints, Whole(p, "OUTLINES", "Nbox" + n, 0), "outline " + n, out);
    for (int32_t j = 1; j <= s.Nbox[i]; ++j) {
      const std::string key = n + "-" + std::to_string(j);
      s.OutlineX[i][j] = Whole(p, "OUTLINES", "x" + key, -10000);
      if (s.OutlineX[i][j] == -10000) continue;
      s.OutlineY[i][j] = Whole(p, "OUTLINES", "y" + key, -10000);
    }
  }
}

void ReadFlcAndCrack(WorkbenchState& s, const vq::Profile& p) {
  s.xstrict = Whole(p, "CLF", "xstrict", -1);
  s.ystrict = Whole(p, "CLF", "ystrict", -1);
  s.FlcDefined = (s.xstrict != -1 && s.ystrict != -1) ? -1 : 0;
  bool complete = true;
  auto coordinate = [&](const char* key) {
    const int32_t v = Whole(p, "FISSURE", key, -1);
    if (v == -1) complete = false;
    return static_cast<double>(v);
  };
  s.XFissureDep = coordinate("XfissureDep");
  s.YFissureDep = coordinate("YfissureDep");
  s.XFissureArr = coordinate("XfissureArr");
  s.YFissureArr = coordinate("YfissureArr");
  s.RayonFissure = coordinate("RayonFissure");
  s.FissureDefined = complete ? -1 : 0;
}

// A calibration that is 0, negative or not a number would scale every
// length to nothing: 1 is taken instead.
double Calibration(const vq::Profile& p, const char* key, ResultSections& out) {
  const auto text = vq::FindTextValue(p, "UNIT", key);
  if (!text) return kDefaultUnitPerPixel;
  const double v = vq::ParseNumber(std::string_view(*text));
  if (v > 0.0 && std::isfinite(v)) return v;
  out.notes.push_back(std::string(key) + " = " + *text + " is not a usable calibration: 1 is taken");
  return kDefaultUnitPerPixel;
}

void ReadUnits(WorkbenchState& s, const vq::Profile& p, ResultSections& out) {
  s.UnitNameX = vq::ToLower(vq::FindTextValue(p, "UNIT", "UnitNameX").value_or(kDefaultUnitName));
  s.UnitNameY = vq::ToLower(vq::FindTextValue(p, "UNIT", "UnitNameY").value_or(kDefaultUnitName));
  s.UnitPX = Calibration(p, "UnitPX", out);
  s.UnitPY = Calibration(p, "UnitPY", out);
  s.QuantityUnit[CodeU] = s.UnitNameX;
  s.QuantityUnit[CodeV] = s.UnitNameY;
  s.QuantityUnit[CodeNorm] = "sqr(" + s.UnitNameX + " x " + s.UnitNameY + ")";
}

void ReadGauges(const vq::Profile& p, ResultSections& out) {
  out.gaugeCount = WithinCapacity(Whole(p, "GAGES", "Number", 0), kMaxFileGauges, "[GAGES] Number", out);
  for (int32_t i = 1; i <= out.gaugeCount; ++i) {
    const std::string n = std::to_string(i);
    FileGauge g;
    const auto name = vq::FindTextValue(p, "GAGES", "name" + n);
    if (!name) continue;
    g.name = *name;
    g.type = Whole(p, "GAGES", "type" + n, -1);
    if (g.type == -1) continue;
    int32_t* coords[4] = {&g.xdep, &g.ydep, &g.xarr, &g.yarr};
    const char* keys[4] = {"xdep", "ydep", "xarr", "yarr"};
    bool complete = true;
    for (int k = 0; k < 4 && complete; ++k) {
      *coords[k] = Whole(p, "GAGES", keys[k] + n, -20000);
      complete = *coords[k] != -20000;
    }
    if (complete) out.gauges.push_back(g);
  }
}

bool BlankOrSection(std::string_view line) {
  const std::size_t b = line.find_first_not_of(' ');
  return b == std::string_view::npos || line[b] == '[';
}

// The records of [RESULTS], from line `first` on, into the per-pattern
// arrays: "[" lines and blank lines are passed over and not counted; a
// record whose centre lies outside the grid box, a record beyond the
// tables, and lines that are not a record are left out and counted.
void ReadRecords(WorkbenchState& s, const dz::RecordLines& lines, std::size_t first, ResultSections& out) {
  GridBox box;
  const bool haveBox = MeshGridBox(s.Lima, s.Hima, s.GridStep, box);
  int32_t n = 0;
  long long outside = 0, beyond = 0, unreadable = 0;
  s.NbBadPat = 0;
  for (std::size_t k = first; k < lines.size();) {
    dz::PatternRecord r;
    if (!dz::ParsePatternRecord(lines, k, r)) {
      if (!BlankOrSection(lines[k])) ++unreadable;
      ++k;
      continue;
    }
    k += 4;
    if (!haveBox || r.x < box.xmin || r.x > box.xmax || r.y < box.ymin || r.y > box.ymax) {
      ++outside;
      continue;
    }
    if (n >= s.MaxPat) {
      ++beyond;
      continue;
    }
    const int32_t i = ++n;
    s.PatValid[i] = r.flag == -1 ? -1 : 1;
    if (r.flag != -1) ++s.NbBadPat;
    s.PatX[i] = r.x;
    s.PatY[i] = r.y;
    s.PatU[i] = r.d1;
    s.PatV[i] = r.d2;
    s.PatNorm[i] = std::sqrt(r.d1 * r.d1 + r.d2 * r.d2);
    const dz::BilinearField& f = r.field;
    const double coef[8] = {f.au, f.bu, f.cu, f.du, f.av, f.bv, f.cv, f.dv};
    for (int c = 0; c < 8; ++c) s.PatCoef[c][i] = coef[c];
    s.PatStartPoint[i] = r.startPoint;
    s.PatSize[i] = r.size;
    s.PatBadCount[i] = r.badCount;
    s.PatXMax = std::max<double>(s.PatXMax, r.x);
    s.PatXMin = std::min<double>(s.PatXMin, r.x);
    s.PatYMax = std::max<double>(s.PatYMax, r.y);
    s.PatYMin = std::min<double>(s.PatYMin, r.y);
  }
  s.NbPat = n;
  if (outside > 0) out.notes.push_back(std::to_string(outside) + " pattern(s) outside the picture left out");
  if (beyond > 0)
    out.notes.push_back(std::to_string(beyond) + " pattern(s) beyond the " + std::to_string(s.MaxPat) +
                        " this picture holds left out");
  if (unreadable > 0) out.notes.push_back(std::to_string(unreadable) + " unreadable line(s) left out");
}

void SetMeans(WorkbenchState& s) {
  double su = 0.0, sv = 0.0;
  long long count = 0;
  s.MeanPatterns.clear();
  for (int32_t i = 1; i <= s.NbPat; ++i) {
    if (s.PatValid[i] != -1) continue;
    su += s.PatU[i];
    sv += s.PatV[i];
    ++count;
    s.MeanPatterns.push_back(i);
  }
  const double d = count > 0 ? static_cast<double>(count) : 1.0;
  s.MeanU = su / d;
  s.MeanV = sv / d;
}

}  // namespace

std::string NotRightFormattedText(const std::string& path) {
  return "This file :" + path + " is not right formatted, no data could be retrieved from this file";
}

namespace {

// The result of a data-file entry: the same name with ".res" in place of its
// 4-character extension; nullopt when the name part has no such extension
// (or nothing before it).
std::optional<std::string> ResultOf(const std::string& dataFile) {
  const std::size_t slash = dataFile.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t nameLength = dataFile.size() - nameStart;
  if (nameLength <= 4 || dataFile[dataFile.size() - 4] != '.') return std::nullopt;
  return dataFile.substr(0, dataFile.size() - 4) + ".res";
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool LecSeq(const StatusSink& status, SequenceListing* listing) {
  WorkbenchState& s = State();
  SequenceListing local;
  SequenceListing& out = listing ? *listing : local;
  out = SequenceListing{};
  s.SeqCount = 0;
  const std::string& chosen = s.CurrentFile;
  if (!IsSequenceFile(chosen)) {
    s.SeqCount = 1;
    s.SeqFilePath[1] = chosen;
    s.SeqFileName[1] = s.CurrentFileTitle;
    return true;
  }
  const SequenceRead seq = ReadSequenceFile(vq::ResolveCaseInsensitive(vq::NormaliseSeparators(chosen)), s.LastDir);
  out.unreadable = !seq.opened;
  out.overCapacity = seq.overCapacity;
  for (std::size_t k = 0; k < seq.names.size(); ++k) {
    const std::optional<std::string> result = ResultOf(seq.paths[k]);
    if (!result || !ResultOf(vq::NormaliseSeparators(seq.names[k]))) {
      out.leftOut.push_back(seq.names[k]);
      continue;
    }
    ++s.SeqCount;
    s.SeqFilePath[s.SeqCount] = *result;
    s.SeqFileName[s.SeqCount] = NamePart(*result);
  }
  if (!out.leftOut.empty())
    Say(status, std::to_string(out.leftOut.size()) + " entr" + (out.leftOut.size() == 1 ? "y" : "ies") +
                    " of the sequence left out: no data file named");
  return s.SeqCount > 0;
}

std::string LeftOutText(const std::string& sequencePath, const SequenceListing& listing) {
  if (listing.overCapacity)
    return "This file :" + sequencePath + " names more than " + std::to_string(kMaxSeq) +
           " files, no data could be retrieved from this file";
  if (listing.leftOut.empty()) return {};
  // A long list is cut: the message stays readable, the count says the rest.
  constexpr std::size_t kNamed = 10;
  std::string text = "These entries of " + sequencePath +
                     " name no data file (a name with a 4-character extension such as \".don\") and are left out:";
  for (std::size_t k = 0; k < listing.leftOut.size() && k < kNamed; ++k) text += "\n" + listing.leftOut[k];
  if (listing.leftOut.size() > kNamed)
    text += "\n... and " + std::to_string(listing.leftOut.size() - kNamed) + " more";
  return text;
}

void ForgetResult() {
  WorkbenchState& s = State();
  s.DataFilePath.clear();
  s.ViewSpanX = s.ViewSpanY = 0.0;
  s.PatXMin = s.PatXMax = s.PatYMin = s.PatYMax = 0.0;
  s.NbPat = 0;
  s.NbBadPat = 0;
  s.NbNode = 0;
  s.MeanU = s.MeanV = 0.0;
  s.MeanPatterns.clear();
  std::fill(s.NodeTab.begin(), s.NodeTab.end(), NodeRecord{});
  std::fill(s.ElemTab.begin(), s.ElemTab.end(), ElementRecord{});
  // No forming-limit determination, so that a first profile with "Keep
  // Min-Max between sequence" is taken whole and its limit lines stand at
  // its own ends. The side is "All", as the new window's box shows it.
  ForgetFlcProfile(s);
  s.FlcSide = 0;
}

void ForgetFlcProfile(WorkbenchState& s) {
  s.FlcProfile = FlcProfileSamples{};
  s.FlcProfileCount = 0;
  s.FlcFitCoef = {};
  s.FlcGraphBounds = FlcStrainBounds{};
  s.FlcCutLength = s.FlcBandLength = s.FlcBandCentre = 0.0;
  s.FlcMarkLine = RealSegment{};
  s.FlcPickedSample = 0;
  s.FlcProfileDone = 0;
}

bool LecRes(int32_t index, int16_t keepView, const StatusSink& status, ResultSections* sections) {
  WorkbenchState& s = State();
  ResultSections local;
  ResultSections& out = sections ? *sections : local;
  out = ResultSections{};
  Say(status, "Read results file ... Please wait");
  auto fail = [&](const std::string& text) {
    out.failure = text;
    Say(status, text);
    return false;
  };
  if (index < 1 || index > s.SeqCount || index > kMaxSeq) return fail(NotRightFormattedText(""));
  // The engine writes result names in lower case; the sequence keeps the user's.
  const std::string path = vq::ResolveCaseInsensitive(vq::NormaliseSeparators(s.SeqFilePath[index]));

  // The whole head is checked before anything of the state changes: a file
  // refused here leaves the result shown (its mesh, its values, its grid
  // step and its pictures) exactly as it was.
  dz::ResultText text;
  std::string why;
  // A file that cannot be read has no keys either; one refused for its size says so.
  if (dz::ReadResultText(path, text, &why) == dz::ResultTextRead::Refused) return fail(path + " " + why);
  const vq::Profile head(std::move(text.head));
  const PictureNames pictures = ReadPictureNames(s, head);
  if (!pictures.refused.empty()) return fail(vq::RefusedDataFileText("result file", path, pictures.refused));
  if (!pictures.complete) return fail(NotRightFormattedText(path));
  int32_t lima = 0, hima = 0;
  SettlePictureSize(pictures.refPath, head, lima, hima);
  // Later files reuse the first file's parameters, unless no file of the
  // list has given any yet (the first one could not be read).
  const bool firstFile = index == 1;
  const bool readParameters = firstFile || s.GridStep < 2;
  GridSizes sizes;
  std::string error;
  if (!ComputeGridSizes(lima, hima, readParameters ? GridStepOf(ReadGridSpacing(head)) : s.GridStep, sizes, &error))
    return fail(error);

  s.DataFilePath = path;
  ReadFlcSecondaryPoints(s, out);
  SetPictures(s, pictures);
  if (readParameters) ReadParameters(s, head);
  // Only a shortage of memory fails here (the sizes were checked above).
  if (!PrepareTables(s, firstFile, lima, hima, error)) return fail(error);

  ReadExtra(head, out);
  ReadMaterial(s, head);
  ReadOutlines(s, head, out);
  ReadFlcAndCrack(s, head);
  ReadUnits(s, head, out);
  ReadGauges(head, out);
  if (!text.hasResults) {
    s.NbPat = 0;
    s.NbBadPat = 0;
    out.notes.push_back("no [RESULTS] section");
  } else {
    ReadRecords(s, text.records, 0, out);
  }
  SetMeans(s);

  if (keepView == 0) {
    // The window sets its scale from the span at zoom 1, then shows it at 0.8.
    s.ViewZoom = 0.8;
    s.ViewSpanX = s.PatXMax - s.PatXMin;
    s.ViewSpanY = s.PatYMax - s.PatYMin;
  }
  std::string line = "Number of patterns : " + vq::Str(s.NbPat) + " includes " + vq::Str(s.NbBadPat) +
                     " bad pattern(s)";
  for (std::size_t k = 0; k < out.notes.size(); ++k) line += (k == 0 ? " - " : "; ") + out.notes[k];
  Say(status, line);

  BuildMesh();
  ValidateElements();
  MinMaxDeplacement();
  MinMaxDeformation();
  if (s.FlcDefined != 0) s.DisplayCode = CodeFlcDetermination;
  return true;
}

}  // namespace vq::wb
