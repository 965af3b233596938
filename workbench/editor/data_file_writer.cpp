/*
 * Builds the text lines of a data file, an area-of-interest file or the edited-data block from the
 * shared WorkbenchState, the gauge slots and the extra values, and writes the data file of one
 * member of the current set. Each Add helper appends one section in a fixed layout. DataFileLines
 * orders them release, pictures, parameters, gauges, outlines, start points, extras, unit and
 * material, forming limit and crack, bad patterns, and closes with the results comments.
 * SauveDonArea first checks the member index and the picture names. It then handles a rename typed
 * by the user through the hooks, builds every line, and writes them in one atomic step. The set's
 * names change only after that write succeeds.
 */
#include "editor/data_file_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/shared_routines.h"
#include "lower_cased_name.h"
#include "number_format.h"
#include "text_file.h"
#include "text_routines.h"
#include "user_names.h"

namespace vq::wb {

namespace {

std::string Pat(double v, const char* pattern) { return vq::FormatPattern(v, pattern); }

// The result is an indented key with its number and equals sign: Key("x", 3) gives "  x3=".
std::string Key(const std::string& prefix, long long index) { return "  " + prefix + std::to_string(index) + "="; }

void AddPictures(const WorkbenchState& s, std::vector<std::string>& l) {
  // Picture names are written in lower case. For that reason LowerCasedPictureRefusal refuses the
  // write when a lower-cased name could match another file in the folder.
  l.insert(l.end(), {"[PICTURES]", "; PicRef= filename of the reference picture",
                     "  PicRef=" + vq::ToLower(s.PicRefName), "; PicDef= filename of the deformed picture",
                     "  PicDef=" + vq::ToLower(s.PicDefName), "; Lima= width of the picture",
                     "  Lima =" + Pat(s.Lima, "00000"), "; Hima= height of the picture",
                     "  Hima =" + Pat(s.Hima, "00000")});
}

void AddParameters(const WorkbenchState& s, std::vector<std::string>& l) {
  // Each value line follows the comment lines that explain it. The reader takes this section back
  // through ReadCorrelationParameters.
  l.insert(l.end(),
           {"[PARAMETERS]", "; LpatMin= width and height in pixel of one pattern", "  LpatMin=" + Pat(s.LpatMin, "00  "),
            "; LpatMax= width and height in pixel of one pattern which",
            ";          used if there is no valid solution with LpatMin value", "  LpatMax=" + Pat(s.LpatMax, "00  "),
            "; Lgrid= step in pixel which is used to displace one pattern in the work area",
            "  Lgrid=" + Pat(s.Lgrid, "00  "), "; Interpolation=0 for bilinear interpolation ",
            "; Interpolation=1 for spline interpolation ", "  Interpolation=" + Pat(s.Interpolation, "00  "),
            "; Dazeveation=0 for square dazeveation coefficient", "; Dazeveation=1 for crossed dazeveation coefficient",
            "  Dazeveation=" + Pat(s.Dazeveation, "00  "), "; LargeStrain=0 if strain are lower than 50 %",
            "; LargeStrain=1 if strain are greater than 50 %", "  LargeStrain=" + Pat(s.LargeStrain, "00  "),
            "; Precision=the inverse displacement calulation accuracy in pixel (between 1 and 100)",
            "  Precision=" + Pat(s.Precision, "0000  ")});
}

void AddGauges(const std::vector<GaugeSlot>& gauges, std::vector<std::string>& l) {
  // With no gauges there is no [GAGES] section at all, which the reader takes as Number 0.
  if (gauges.empty()) return;
  // Number counts every slot, disabled ones included.
  l.insert(l.end(), {"[GAGES]", "; This section describes the strain gage",
                     "  Number=" + Pat(static_cast<double>(gauges.size()), "00  ")});
  for (std::size_t k = 0; k < gauges.size(); ++k) {
    const GaugeSlot& g = gauges[k];
    // Only enabled slots get lines, and each keeps its slot position as its index. Three slots
    // with the second disabled write Number=03 and lines for 1 and 3 only; the reader then skips
    // the incomplete gauge 2.
    if (!g.enabled) continue;
    const long long i = static_cast<long long>(k) + 1;
    l.push_back(Key("name", i) + g.name);
    l.push_back(Key("type", i) + Pat(g.type, "0000"));
    l.push_back(Key("xdep", i) + Pat(g.xdep, "0000"));
    l.push_back(Key("ydep", i) + Pat(g.ydep, "0000"));
    l.push_back(Key("xarr", i) + Pat(g.xarr, "0000"));
    l.push_back(Key("yarr", i) + Pat(g.yarr, "0000"));
  }
}

void AddOutlines(const WorkbenchState& s, std::vector<std::string>& l) {
  // n is one less than NbOutline, held to 0..kMaxOutline. NbOutline 3 writes outlines 1 and 2, and
  // NbOutline 0 writes Number=00. The section itself is always written.
  const int32_t n = std::clamp(s.NbOutline - 1, 0, kMaxOutline);
  l.insert(l.end(), {"[OUTLINES]", "; This section describes the bounding box of the work area",
                     "  Number=" + Pat(n, "00  ")});
  for (int32_t i = 1; i <= n; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    // TagBox is written only when it is not 0. The reader takes a missing tag as an ordinary
    // outline.
    if (s.TagBox[ui] != 0) l.push_back(Key("TagBox", i) + Pat(s.TagBox[ui], " 00 "));
    // The point count is held to 0..kMaxOutlinePoint, so the loop never reads past the point
    // tables.
    const int32_t points = std::clamp(s.Nbox[ui], 0, kMaxOutlinePoint);
    l.push_back(Key("Nbox", i) + Pat(points, " 00 "));
    for (int32_t j = 1; j <= points; ++j) {
      const std::string ij = std::to_string(i) + "-" + std::to_string(j) + "=";
      l.push_back("  x" + ij + Pat(s.OutlineX[ui][static_cast<std::size_t>(j)], "0000"));
      l.push_back("  y" + ij + Pat(s.OutlineY[ui][static_cast<std::size_t>(j)], "0000"));
    }
  }
}

void AddStartPoints(const WorkbenchState& s, std::vector<std::string>& l) {
  // The count is clamped the same way, so the Number written always matches the entries that
  // follow.
  const int32_t n = std::clamp(s.NbStart, 0, kMaxStart);
  l.insert(l.end(), {"[STARTPOINTS]", "; This section describes the startpoint for initial solution",
                     "  Number=" + Pat(n, "00  ")});
  for (int32_t k = 1; k <= n; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    l.push_back(Key("x", k) + Pat(s.StartX[uk], "0000  "));
    l.push_back(Key("y", k) + Pat(s.StartY[uk], "0000  "));
    // StartSolved must be exactly -1 for du and dv to be written. The reader marks a point solved
    // only when both come back.
    if (s.StartSolved[uk] != -1) continue;  // no displacement known: none written
    l.push_back(Key("du", k) + Pat(s.StartDu[uk], "0000  ;-000  "));
    l.push_back(Key("dv", k) + Pat(s.StartDv[uk], "0000  ;-000  "));
  }
}

void AddExtra(const ExtraValueList& extras, std::vector<std::string>& l) {
  l.push_back("[EXTRA]");
  // [EXTRA] is always written. With no values it has no Number line, and the reader then leaves
  // the editor's own list in place.
  if (extras.Count() == 0) return;
  l.push_back("  Number=" + vq::PlainNumberText(extras.Count()));
  for (int i = 0; i < extras.Count(); ++i) {
    // Keys start at 0 here, unlike the 1-based gauge, outline and start point keys. The reader's
    // [EXTRA] loop counts from 0 to match.
    l.push_back(Key("name", i) + extras.names[static_cast<std::size_t>(i)]);
    l.push_back(Key("value", i) + extras.ValueAt(i));
  }
}

void AddUnitAndMaterial(const WorkbenchState& s, std::vector<std::string>& l) {
  l.insert(l.end(), {"[UNIT]", "  UnitNameX=" + s.UnitNameX, "  UnitPX=" + vq::PlainNumberText(s.UnitPX),
                     "  UnitNameY=" + s.UnitNameY, "  UnitPY=" + vq::PlainNumberText(s.UnitPY), "[MATERIAL]",
                     "  YOUNG=" + vq::PlainNumberText(s.YoungModulus), "  POISSON=" + vq::PlainNumberText(s.PoissonRatio)});
}

void AddFormingLimitAndCrack(const WorkbenchState& s, std::vector<std::string>& l) {
  // Each of these sections is written only when its flag is not 0. The reader marks a group
  // defined only when all of its keys are present.
  if (s.FlcDefined != 0)
    l.insert(l.end(), {"[CLF]", "; This section is reserved for CLF application", "  xstrict=" + Pat(s.xstrict, "0000  "),
                       "  ystrict=" + Pat(s.ystrict, "0000  ")});
  if (s.FissureDefined != 0)
    l.insert(l.end(), {"[FISSURE]", "; This section is reserved for KI determination",
                       "  XFissureDep=" + Pat(s.XFissureDep, "0000  "), "  YFissureDep=" + Pat(s.YFissureDep, "0000  "),
                       "  XFissureArr=" + Pat(s.XFissureArr, "0000  "), "  YFissureArr=" + Pat(s.YFissureArr, "0000  "),
                       "  RayonFissure=" + Pat(s.RayonFissure, "0000  ")});
}

void AddBadPatterns(const WorkbenchState& s, std::vector<std::string>& l) {
  if (s.BadPatCount == 0) return;
  l.insert(l.end(), {"[BADPATTERN]", "; This section gives a list of pattern which are considered as wrong",
                     "; due to their grey level uniformity"});
  // Index 0 of BadPatList is unused, so at most size() - 1 entries are read. An empty list makes n
  // negative, and no lines are written.
  const int32_t n = std::min<int32_t>(s.BadPatCount, static_cast<int32_t>(s.BadPatList.size()) - 1);
  long long c = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t p = s.BadPatList[static_cast<std::size_t>(i)];
    // Entries outside PatternParent, or with parent 0, are skipped. c numbers only the kept
    // entries, so the keys run Bad1..Badc with no gaps. Entries 5 and 9 with parent 0 for 9 give
    // Bad1=5 and NbPatBad=1.
    if (p < 0 || static_cast<std::size_t>(p) >= s.PatternParent.size()) continue;
    if (s.PatternParent[static_cast<std::size_t>(p)] == 0) continue;
    ++c;
    l.push_back(Key("Bad", c) + Pat(p, "0000  "));
  }
  // The count follows the list because it is known only once the skips are done.
  l.push_back("  NbPatBad=" + Pat(static_cast<double>(c), "000000  "));
}

}  // namespace

// Every line starts with ';', so the block adds explanation but no keys.
std::vector<std::string> ResultsCommentBlock() {
  return {";[RESULTS] This section gives the displacement field between PicRef and PicDef",
          ";          The displacement field has the following description :",
          ";          d1=au.x+bu.y+cu.xy+du",
          ";          d2=av.x+bv.y+cv.xy+dv",
          ";under [RESULTS] section, each pattern has four lines as shown in this example :",
          "; -1 48 49 3.035839 0.707151",
          ";  1.481084 9.320356 -7.751096 -0.427107",
          ";  0.828280 2.993636 -1.123822 -0.922852",
          ";  1 8 0",
          ";The first line gives a flag equal to -1 if the calculation is good and equal to 0 if not",
          ";then, the X, Y coordinates of the center of the pattern are given followed by the displacement d1 and d2 "
          "for this point",
          ";then, the au bu cu du coefficients",
          ";then, the av bv cv dv coefficients",
          ";the fourth line is reserved for Velquin"};
}

std::vector<std::string> DataFileLines(const WorkbenchState& s, const std::vector<GaugeSlot>& gauges,
                                       const ExtraValueList& extras, const std::string& date) {
  std::vector<std::string> l;
  // The release section comes first, dated with the text given; SauveDonArea passes hooks.date or
  // today's date.
  WriteReleaseSection(l, date);
  AddPictures(s, l);
  AddParameters(s, l);
  AddGauges(gauges, l);
  AddOutlines(s, l);
  AddStartPoints(s, l);
  AddExtra(extras, l);
  AddUnitAndMaterial(s, l);
  AddFormingLimitAndCrack(s, l);
  AddBadPatterns(s, l);
  for (std::string& line : ResultsCommentBlock()) l.push_back(std::move(line));
  return l;
}

// There is no release, pictures, parameters, bad pattern or results section here. Outlines are
// added only when NbOutline is above 1, and start points only when NbStart is not 0, so an empty
// set leaves those sections out instead of writing Number=00.
std::vector<std::string> AoiFileLines(const WorkbenchState& s, const std::vector<GaugeSlot>& gauges,
                                      const ExtraValueList& extras) {
  std::vector<std::string> l;
  AddGauges(gauges, l);
  if (s.NbOutline > 1) AddOutlines(s, l);
  if (s.NbStart != 0) AddStartPoints(s, l);
  AddExtra(extras, l);
  AddUnitAndMaterial(s, l);
  AddFormingLimitAndCrack(s, l);
  return l;
}

// The parameters come first, then exactly the lines of the area-of-interest file.
std::vector<std::string> EditedDataLines(const WorkbenchState& s, const std::vector<GaugeSlot>& gauges,
                                         const ExtraValueList& extras) {
  std::vector<std::string> l;
  AddParameters(s, l);
  for (std::string& line : AoiFileLines(s, gauges, extras)) l.push_back(std::move(line));
  return l;
}

// PicRef is checked, then PicDef, each in LastDir. The message returned is for the first name that
// differs from another file only by letter case; an empty text means neither clashes.
std::string LowerCasedPictureRefusal(const WorkbenchState& s, const std::string& dataFileName) {
  for (const std::string* name : {&s.PicRefName, &s.PicDefName}) {
    const vq::LetterCaseClash clash = vq::LetterCaseClashOf(s.LastDir + "/" + *name);
    if (!clash) continue;
    namespace fs = std::filesystem;
    const std::string picture = fs::path(clash.named).filename().string();
    const std::string other = fs::path(clash.other).filename().string();
    return "The data file " + dataFileName + " is not written: the picture " + picture + " and the file " + other +
           " of the same folder differ only in letter case, and the data file names its pictures in lower case, "
           "so it could use " + other + " in its place.\nRename one of the two files, then write the data file "
           "again.";
  }
  return std::string();
}

bool SauveDonArea(int index, const std::string& typedName, const std::vector<GaugeSlot>& gauges,
                  const ExtraValueList& extras, const DataFileSaveHooks& hooks) {
  WorkbenchState& s = State();
  auto tell = [&](const std::string& text) {
    if (hooks.tell) hooks.tell(text);
  };
  // Without an ask hook every question answers no. A typed rename is then never taken, and no
  // existing file is replaced.
  auto ask = [&](const std::string& question) { return hooks.ask ? hooks.ask(question) : false; };
  // index is 1-based into the set and bounded by both SeqCount and kMaxSeq, so it stays inside the
  // name and path tables.
  if (index < 1 || index > std::min(s.SeqCount, kMaxSeq)) {
    tell("There is no data file number " + std::to_string(index) + " in this set.");
    return false;
  }
  const auto ui = static_cast<std::size_t>(index);
  // The picture refusal goes to refusePictures when that hook is set, otherwise to tell, and
  // nothing is written.
  if (const std::string refusal = LowerCasedPictureRefusal(s, s.SeqFileName[ui]); !refusal.empty()) {
    if (hooks.refusePictures)
      hooks.refusePictures(refusal);
    else
      tell(refusal);
    return false;
  }

  // 1. A new name typed in the name box.
  std::string path = s.SeqFilePath[ui];
  std::string name = s.SeqFileName[ui];
  const std::string typed = vq::Trim(typedName);
  bool renamed = false;
  // A typed name equal to the stored one, or a declined question, keeps the member's current name
  // and path.
  if (typed != s.SeqFileName[ui] && ask("Do you really want to change the name of the data file ?")) {
    const vq::NameCheck check = vq::CheckUserName(typed);
    if (!check.accepted) {
      if (hooks.refuseName)
        hooks.refuseName(check.message);
      else
        tell(check.message);
      return false;
    }
    name = typed;
    // The .don ending is compared without regard to letter case and added when missing. "test"
    // becomes "test.don", while "A.DON" is kept.
    if (vq::ToLower(name.size() >= 4 ? name.substr(name.size() - 4) : name) != ".don") name += ".don";
    path = s.LastDir + "/" + name;
    bool clash = false;
    // A clash is another member with the same name, ignoring case, or with the same path. The
    // member being saved is not compared with itself.
    for (int j = 1; j <= std::min(s.SeqCount, kMaxSeq); ++j)
      if (j != index && (vq::EqualsNoCase(s.SeqFileName[static_cast<std::size_t>(j)], name) ||
                         s.SeqFilePath[static_cast<std::size_t>(j)] == path))
        clash = true;
    std::error_code ec;
    // The error_code form keeps a failing check from throwing. On an error exists returns false,
    // and no clash is counted.
    if (std::filesystem::exists(path, ec)) clash = true;
    if (clash && !ask("The file " + name + " already exists or belongs to this set. Do you want to replace it ?"))
      return false;
    renamed = true;
  }

  // 2. The parameters as the parameters window shows them.
  if (hooks.readParams) hooks.readParams();

  // 3. The whole file, or nothing.
  const std::vector<std::string> lines =
      DataFileLines(s, gauges, extras, hooks.date.empty() ? TodayYyyymmdd() : hooks.date);
  // Every line is built before anything is written. A failed atomic write is reported and returns
  // false, with the set's names untouched.
  std::string error;
  if (!vq::WriteTextLinesAtomic(path, lines, &error)) {
    tell("The data file " + path + " could not be written: " + error);
    return false;
  }
  // The new name and path enter the set only once the file under that name exists.
  if (renamed) {
    s.SeqFilePath[ui] = path;
    s.SeqFileName[ui] = name;
  }
  // DataFilePath always names the file just written, renamed or not, and the status hook reports
  // that same path.
  s.DataFilePath = path;
  if (hooks.status) hooks.status(s.DataFilePath + " successfully written");
  return true;
}

}  // namespace vq::wb
