// Reading result files and sequences into the state: the sections' keys and
// defaults, the records, the list of a sequence, and hostile files that must
// neither crash nor write past a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "address_sanitizer.h"
#include "bmp_file.h"
#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "editor/data_file_reader.h"
#include "data_file_text.h"
#include "grey_bmp.h"
#include "results/field_sampling.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"
#include "text_routines.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;
using vqtest::SyntheticResult;

// A small valid result with extra head lines, loaded; the sections handed back.
ResultSections LoadWithHead(const std::string& dirName, const std::vector<std::string>& head,
                            std::vector<std::string>* status = nullptr) {
  // Writes a default synthetic result with the given head lines into its own folder, resets the
  // state to that file and lists it; the sections are returned even when LecRes fails, and status
  // texts are gathered only when a vector is passed.
  SyntheticResult r;
  r.extraHead = head;
  const fs::path p = vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", dirName), "h.res", r);
  vqtest::FreshAnalysisState(p);
  // LecRes(1, ...) reads entry 1 of the list LecSeq builds, so the listing must come first; its
  // result is not checked here.
  LecSeq();
  ResultSections out;
  EXPECT_TRUE(LecRes(1, 0, [&](const std::string& t) { if (status) status->push_back(t); }, &out));
  return out;
}

TEST(ResultSectionsRead, UnitsCalibrationAndMaterial) {
  LoadWithHead("units", {"[UNIT]", "  UnitNameX=MM", "  UnitNameY=Mm", "  UnitPX=0,05", "  UnitPY=0.1",
                         "[MATERIAL]", "  YOUNG=70000", "  POISSON=0,33"});
  const WorkbenchState& s = State();
  // Unit names are lower-cased, so MM and Mm both read as mm.
  EXPECT_EQ(s.UnitNameX, "mm");
  EXPECT_EQ(s.UnitNameY, "mm");
  // A decimal comma is taken like a point: 0,05 reads as 0.05.
  EXPECT_DOUBLE_EQ(s.UnitPX, 0.05);
  EXPECT_DOUBLE_EQ(s.UnitPY, 0.1);
  EXPECT_EQ(s.QuantityUnit[CodeU], "mm");
  // Quantity units follow the unit names: a displacement takes mm, the norm sqr(mm x mm).
  EXPECT_EQ(s.QuantityUnit[CodeNorm], "sqr(mm x mm)");
  EXPECT_DOUBLE_EQ(s.YoungModulus, 70000);
  EXPECT_DOUBLE_EQ(s.PoissonRatio, 0.33);

  // A head without these sections brings back the defaults, so nothing of the previous load
  // survives.
  LoadWithHead("no_units", {});
  EXPECT_EQ(State().UnitNameX, "pixel");
  EXPECT_EQ(State().UnitNameY, "pixel");
  EXPECT_DOUBLE_EQ(State().UnitPX, 1.0);
  EXPECT_DOUBLE_EQ(State().YoungModulus, 210000);
  EXPECT_DOUBLE_EQ(State().PoissonRatio, 0.3);
}

TEST(ResultSectionsRead, AnUnusableCalibrationIsTakenAsOneWithANote) {
  // Zero, a negative value, nan and text each fall back to 1 with exactly one note, the other key
  // keeps its own value, and the last status line names the key.
  for (const char* value : {"0", "-0.5", "nan", "abc"}) {
    SCOPED_TRACE(value);
    std::vector<std::string> status;
    const ResultSections out =
        LoadWithHead("calibration", {"[UNIT]", std::string("  UnitPX=") + value, "  UnitPY=0.2"}, &status);
    EXPECT_DOUBLE_EQ(State().UnitPX, 1.0);
    EXPECT_DOUBLE_EQ(State().UnitPY, 0.2);
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(status.back().find("UnitPX"), std::string::npos);
  }
}

TEST(ResultSectionsRead, FormingLimitAndCrackNeedEveryKey) {
  // One key of the forming limit alone leaves it undefined; both define it and switch the display
  // to it.
  LoadWithHead("clf_half", {"[CLF]", "  xstrict=120"});
  EXPECT_EQ(State().FlcDefined, 0);
  LoadWithHead("clf", {"[CLF]", "  xstrict=120", "  ystrict=80"});
  EXPECT_EQ(State().FlcDefined, -1);
  EXPECT_EQ(State().DisplayCode, CodeFlcDetermination);
  // A start ordinate of -1 counts as missing, so the crack stays undefined.
  LoadWithHead("crack_minus_one", {"[FISSURE]", "  XfissureDep=10", "  YfissureDep=-1", "  XfissureArr=50",
                                   "  YfissureArr=60", "  RayonFissure=20"});
  EXPECT_EQ(State().FissureDefined, 0);
  EXPECT_DOUBLE_EQ(State().RayonFissure, 20);  // every key is read even after a missing one
  LoadWithHead("crack", {"[FISSURE]", "  XfissureDep=10", "  YfissureDep=12", "  XfissureArr=50",
                         "  YfissureArr=60", "  RayonFissure=20"});
  EXPECT_EQ(State().FissureDefined, -1);
  EXPECT_DOUBLE_EQ(State().XFissureArr, 50);
}

TEST(ResultSectionsRead, GaugesAndExtraValuesAreHandedToTheWindow) {
  const ResultSections out =
      LoadWithHead("gauges", {"[GAGES]", "  Number=3", "  name1=J1", "  type1=0", "  xdep1=50", "  ydep1=50",
                              "  xarr1=90", "  yarr1=50", "  name2=R2", "  type2=1", "  xdep2=60",
                              "  ydep2=60", "  xarr2=80", "  name3=D3", "  type3=2", "  xdep3=40", "  ydep3=40",
                              "  xarr3=70", "  yarr3=40", "[EXTRA]", "  number=2", "  name0=Force",
                              "  value0=12.5", "  name1=Time"});
  // The declared count comes back as written, while only complete gauges are listed, in file
  // order.
  EXPECT_EQ(out.gaugeCount, 3);
  ASSERT_EQ(out.gauges.size(), 2u);  // the second lacks yarr2
  EXPECT_EQ(out.gauges[0].name, "J1");
  EXPECT_EQ(out.gauges[1].name, "D3");
  EXPECT_EQ(out.gauges[1].type, 2);
  EXPECT_EQ(out.gauges[1].xarr, 70);
  EXPECT_TRUE(out.extraPresent);
  EXPECT_EQ(out.extraNames, (std::vector<std::string>{"Force", "Time"}));
  // Two extra values are declared; name1 has no value1, so its value comes back empty.
  EXPECT_EQ(out.extraValues, (std::vector<std::string>{"12.5", ""}));
}

TEST(ResultSectionsRead, OutlinesAndTheirPointMarkers) {
  // With no head lines the single outline of five points comes from the synthetic result itself,
  // read into tables indexed from 1.
  LoadWithHead("outlines", {});
  const WorkbenchState& s = State();
  ASSERT_EQ(s.NbOutline, 1);
  EXPECT_EQ(s.Nbox[1], 5);
  EXPECT_EQ(s.OutlineX[1][2], 160);
  EXPECT_EQ(s.OutlineY[1][3], 120);
}

TEST(ResultRecordsRead, FlagsCountsMeansAndTheStatusLine) {
  SyntheticResult r;
  r.field = vqtest::AffineField(0, 0, 0, 0, 0.5, -0.25);
  r.badCentres = {{50, 50}, {60, 50}};
  std::vector<std::string> status;
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "records"), "r.res", r), &status));
  const WorkbenchState& s = State();
  // The default grid has 13 by 9 pattern centres, 117 in all.
  EXPECT_EQ(s.NbPat, 13 * 9);
  EXPECT_EQ(s.NbBadPat, 2);
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status.front(), "Read results file ... Please wait");
  EXPECT_EQ(status.back(), "Number of patterns :  117 includes  2 bad pattern(s)");
  int bad = 0;
  // Counts records whose size is not 16 or whose start point is not 1; none should be.
  for (int32_t i = 1; i <= s.NbPat; ++i) bad += s.PatSize[i] == 16 && s.PatStartPoint[i] == 1 ? 0 : 1;
  EXPECT_EQ(bad, 0);
  // The means of a pure translation are the translation itself.
  EXPECT_DOUBLE_EQ(s.MeanU, 0.5);
  EXPECT_DOUBLE_EQ(s.MeanV, -0.25);
  EXPECT_EQ(s.ResultXMax, 160);
  EXPECT_DOUBLE_EQ(s.FieldWidth, 160);  // the minima stay 0
  EXPECT_DOUBLE_EQ(s.ViewZoom, 0.8);
  // Two bad patterns whose nodes their good neighbours cover become valid.
  const int32_t badCell = s.ElemTab[GridIndexAt(50, 50)].Pattern;
  ASSERT_NE(badCell, 0);
  EXPECT_EQ(s.PatValid[badCell], -1);
}

TEST(ResultRecordsRead, PictureSizeFromTheFileThePictureOr2048) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "picture_size");
  SyntheticResult r;
  // A picture width of 0 in the file leaves the size to the reference picture, or to 2048 each way
  // while no picture can be read.
  r.lima = 0;
  const fs::path p = vqtest::WriteSyntheticResult(dir, "p.res", r);
  ASSERT_TRUE(vqtest::LoadResult(p));
  EXPECT_EQ(State().Lima, 2048);
  EXPECT_EQ(State().Hima, 2048);
  vq::GreyPicture pic;
  pic.width = 100;
  pic.height = 768;
  pic.pixels.assign(100 * 768, 128);
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "REF.bmp").string(), pic));  // named in another letter case
  // Loading the same file again now takes the size from the picture.
  ASSERT_TRUE(vqtest::LoadResult(p));
  EXPECT_EQ(State().Lima, 100);  // a real 100-pixel picture keeps its size
  EXPECT_EQ(State().Hima, 768);
}

TEST(ResultRecordsRead, LaterFilesKeepTheFirstFilesParameters) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "sequence");
  SyntheticResult a, b;
  // The second file differs in grid step, pattern size, region and picture size.
  b.lgrid = 20;
  b.lpatMin = b.lpatMax = 24;
  b.x0 = b.y0 = 40;
  b.x1 = 160;
  b.y1 = 120;
  b.lima = 400;  // needs larger tables
  b.hima = 300;
  vqtest::WriteSyntheticResult(dir, "step1.res", a);
  vqtest::WriteSyntheticResult(dir, "step2.res", b);
  // Entries are trimmed, the blank line is skipped and x, with no .don ending, is left out, so two
  // files are listed.
  vq::WriteTextLinesAtomic((dir / "Set.seq").string(), {"  Step1.don  ", "", "Step2.don", "x"});
  vqtest::FreshAnalysisState(dir / "Set.seq");
  ASSERT_TRUE(LecSeq());
  WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 2);
  // Each data file name is turned into its result name, keeping the letter case of the entry.
  EXPECT_EQ(s.SeqFileName[1], "Step1.res");
  EXPECT_EQ(s.SeqFilePath[2], (dir / "Step2.res").string());
  ASSERT_TRUE(LecRes(1, 0));
  EXPECT_EQ(s.Lgrid, 10);
  const int32_t firstPatterns = s.NbPat;
  ASSERT_TRUE(LecRes(2, 0));  // found although the engine wrote it in lower case
  // The grid step and pattern size of the first file hold for the whole sequence, while the
  // picture size comes from the file being read.
  EXPECT_EQ(s.Lgrid, 10);
  EXPECT_EQ(s.LpatMin, 16);
  EXPECT_EQ(s.Lima, 400);
  // Centres 40..160 by 40..120 at 20 px give 7 by 5 patterns.
  EXPECT_EQ(s.NbPat, 7 * 5);  // on every other cell of the first file's grid
  // Back to the first file: nothing of the second survives.
  ASSERT_TRUE(LecRes(1, 0));
  EXPECT_EQ(s.NbPat, firstPatterns);
  // Every pattern slot past the count is cleared, up to MaxPat.
  for (int32_t i = s.NbPat + 1; i <= s.MaxPat; ++i) ASSERT_EQ(s.PatX[i], 0);
}

TEST(ResultSequence, ASingleFileAndAnEmptySequence) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "single");
  vqtest::FreshAnalysisState(dir / "result.res");
  // A name that is not a sequence is a list of one: itself.
  ASSERT_TRUE(LecSeq());
  EXPECT_EQ(State().SeqCount, 1);
  EXPECT_EQ(State().SeqFileName[1], "result.res");
  vq::WriteTextLinesAtomic((dir / "empty.seq").string(), {});
  vqtest::FreshAnalysisState(dir / "empty.seq");
  // An empty sequence lists nothing, and reading its first entry then fails.
  EXPECT_FALSE(LecSeq());
  EXPECT_FALSE(LecRes(1, 0));
}

// A sequence file is a set whatever the letter case of its ending, for the
// editor's set reader and the result loading alike, as for the input-data
// window and the job queue that hand it on: each lists the set's two
// members, the editor their data files, the result loading their results.
// A name ending otherwise stays one file.
TEST(ResultSequence, ASequenceEndingInCapitalsIsASetForTheEditorAndTheResults) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "capital_seq");
  for (const char* name : {"ref-a1", "ref-a2"}) {
    // Strips the four-letter prefix, so each data file names its own deformed picture.
    const std::string picture = std::string(name).substr(4);
    vq::WriteTextLinesAtomic((dir / (std::string(name) + ".don")).string(),
                             {"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=" + picture + ".bmp"});
    vqtest::WriteSyntheticResult(dir, std::string(name) + ".res", SyntheticResult{});
  }
  const std::vector<std::string> members = {"ref-a1.don", "ref-a2.don"};
  struct Reader {
    const char* name;
    std::function<std::vector<std::string>()> read;  // the members' file names, as listed
    std::vector<std::string> expected;
  };
  // Reads back the names LecSeq listed, 1..SeqCount.
  const auto listed = [] {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= State().SeqCount; ++n) names.push_back(State().SeqFileName[n]);
    return names;
  };
  const std::vector<Reader> readers = {
      {"editor",
       [&] {
         std::vector<int16_t> written;
         // The overload taking a vector is the editor's reader; it lists the data files as
         // written.
         LecSeq(written);
         return listed();
       },
       {"ref-a1.don", "ref-a2.don"}},
      {"result loading",
       [&] {
         // The result loading lists each member's result file instead.
         EXPECT_TRUE(LecSeq());
         return listed();
       },
       {"ref-a1.res", "ref-a2.res"}},
  };
  for (const char* setName : {"SET.SEQ", "set.Seq"}) {
    vq::WriteTextLinesAtomic((dir / setName).string(), members);
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(setName) + ", " + r.name);
      // Each reader starts from a state freshly pointed at the set, so one reader's list cannot
      // leak into the other's check.
      vqtest::FreshAnalysisState(dir / setName);
      EXPECT_EQ(r.read(), r.expected);
    }
  }
  // A name that only ends in the letters, without the point, is one file.
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    vqtest::FreshAnalysisState(dir / "ref-a1.dseq");
    r.read();
    EXPECT_EQ(State().SeqCount, 1);
    EXPECT_EQ(State().SeqFilePath[1], (dir / "ref-a1.dseq").string());
  }
}

// The entries of a sequence file as the workbench's one reader takes them:
// relative to the sequence's folder or absolute, each the result of a data
// file; an entry that names no data file is given back, not dropped.
TEST(ResultSequence, EntriesAreTheResultsOfTheirDataFiles) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "entries");
  fs::create_directories(dir / "sub");
  const std::string elsewhere = (vq::test::FreshDir("workbench_results", "entries_elsewhere") / "far.don").string();
  struct Entry {
    std::string line;
    std::string path;  // the result's path, empty: left out
    std::string name;  // the name shown
  };
  const std::vector<Entry> entries = {
      {"  a.don  ", (dir / "a.res").string(), "a.res"},
      {elsewhere, elsewhere.substr(0, elsewhere.size() - 4) + ".res", "far.res"},
      {"sub/b.don", (dir / "sub" / "b.res").string(), "b.res"},
      {"sub\\c.don", (dir / "sub" / "c.res").string(), "c.res"},
      {"job12", "", ""},
      {"a.do", "", ""},
      {".don", "", ""},
      {"sub/.don", "", ""},
      {"x.y.don", (dir / "x.y.res").string(), "x.y.res"},
  };
  std::vector<std::string> lines;
  // The sequence file holds the raw lines, spaces included.
  for (const Entry& e : entries) lines.push_back(e.line);
  vq::WriteTextLinesAtomic((dir / "set.seq").string(), lines);
  vqtest::FreshAnalysisState(dir / "set.seq");
  SequenceListing listing;
  std::vector<std::string> status;
  // Lines naming no data file are collected in the listing, trimmed and in file order, while the
  // rest keep their order in the list.
  ASSERT_TRUE(LecSeq([&](const std::string& t) { status.push_back(t); }, &listing));
  const WorkbenchState& s = State();
  int32_t listed = 0;
  std::vector<std::string> leftOut;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.line);
    // Entries expected to be left out are only collected here and compared as a whole after the
    // loop.
    if (e.path.empty()) {
      leftOut.push_back(vq::Trim(e.line));
      continue;
    }
    ++listed;
    ASSERT_LE(listed, s.SeqCount);
    EXPECT_EQ(s.SeqFilePath[listed], e.path);
    EXPECT_EQ(s.SeqFileName[listed], e.name);
  }
  EXPECT_EQ(s.SeqCount, listed);
  EXPECT_EQ(listing.leftOut, leftOut);
  ASSERT_FALSE(status.empty());
  // The text shown for the listing carries each left-out entry at the start of a line.
  const std::string text = LeftOutText((dir / "set.seq").string(), listing);
  for (const std::string& entry : leftOut) EXPECT_NE(text.find("\n" + entry), std::string::npos) << entry;

  // More names than the list holds: refused whole, and said.
  std::vector<std::string> many(kMaxSeq + 1, "m.don");
  vq::WriteTextLinesAtomic((dir / "many.seq").string(), many);
  vqtest::FreshAnalysisState(dir / "many.seq");
  // Over the limit nothing is listed: LecSeq fails and the listing marks the overflow.
  EXPECT_FALSE(LecSeq({}, &listing));
  EXPECT_TRUE(listing.overCapacity);
  EXPECT_NE(LeftOutText((dir / "many.seq").string(), listing).find("more than 2048"), std::string::npos);
}

TEST(ResultLoadFailure, MissingPicturesStopTheLoadAndKeepThePreviousMesh) {
  SyntheticResult r;
  const fs::path dir = vq::test::FreshDir("workbench_results", "failure");
  // A good load first, whose node count must survive the failed one.
  ASSERT_TRUE(vqtest::LoadResult(vqtest::WriteSyntheticResult(dir, "good.res", r)));
  const int32_t nodes = State().NbNode;
  std::vector<std::string> lines = vqtest::SyntheticResultLines(r);
  // Drops the deformed picture's key, so the file lacks a required entry.
  std::erase_if(lines, [](const std::string& l) { return l.rfind("  PicDef=", 0) == 0; });
  vq::WriteTextLinesAtomic((dir / "nodef.res").string(), lines);
  // Points entry 1 at the bad file directly, without listing again.
  State().SeqFilePath[1] = (dir / "nodef.res").string();
  std::vector<std::string> status;
  ResultSections out;
  EXPECT_FALSE(LecRes(1, 0, [&](const std::string& t) { status.push_back(t); }, &out));
  const std::string text = "This file :" + (dir / "nodef.res").string() +
                           " is not right formatted, no data could be retrieved from this file";
  EXPECT_EQ(out.failure, text);
  EXPECT_EQ(status.back(), text);
  EXPECT_EQ(State().NbNode, nodes);
  // A file that does not exist also fails.
  State().SeqFilePath[1] = (dir / "missing.res").string();
  EXPECT_FALSE(LecRes(1, 0));
}

TEST(ResultLoadFailure, ALaterFileLoadsWhenTheFirstCouldNotBeRead) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "first_missing");
  vqtest::WriteSyntheticResult(dir, "b.res", SyntheticResult{});
  vq::WriteTextLinesAtomic((dir / "set.seq").string(), {"a.don", "b.don"});
  vqtest::FreshAnalysisState(dir / "set.seq");
  ASSERT_TRUE(LecSeq());
  // a.res was never written, so entry 1 fails, yet entry 2 still loads whole.
  EXPECT_FALSE(LecRes(1, 0));
  ASSERT_TRUE(LecRes(2, 0));
  EXPECT_EQ(State().GridStep, 10);
  EXPECT_EQ(State().NbPat, 117);
}

// Hostile files: each loads or fails cleanly (the sanitizer build checks
// that no table is written past its end) and says what it refused.
struct HostileCase {
  const char* name;
  // Changes either the synthetic result, then rebuilding the lines from it, or the lines directly;
  // the loop writes the lines as they leave it.
  std::function<void(SyntheticResult&, std::vector<std::string>&)> make;
  // Run on the state and sections only after a successful load.
  std::function<void(const WorkbenchState&, const ResultSections&)> check;
};

std::vector<std::string> Lines(const SyntheticResult& r) { return vqtest::SyntheticResultLines(r); }

// Replaces each whole line beginning with prefix; when none does, the lines stay unchanged.
void SetKey(std::vector<std::string>& lines, const std::string& prefix, const std::string& line) {
  for (auto& l : lines)
    if (l.rfind(prefix, 0) == 0) l = line;
}

TEST(HostileResultFiles, LoadWithoutHarm) {
  const std::vector<HostileCase> cases = {
      {"grid_step_0", [](SyntheticResult&, std::vector<std::string>& l) { SetKey(l, "  Lgrid=", "  Lgrid=0"); },
       [](const WorkbenchState& s, const ResultSections&) { EXPECT_EQ(s.GridStep, 2); }},
      {"grid_step_1", [](SyntheticResult&, std::vector<std::string>& l) { SetKey(l, "  Lgrid=", "  Lgrid=1"); },
       [](const WorkbenchState& s, const ResultSections&) { EXPECT_EQ(s.GridStep, 2); }},
      {"grid_step_40",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         r.lgrid = 40;
         r.x0 = r.y0 = 40;
         r.x1 = 160;
         r.y1 = 120;
         l = Lines(r);
       },
       [](const WorkbenchState& s, const ResultSections&) {
         EXPECT_EQ(s.GridStep, 20);  // held to the largest step; patterns two cells apart stay invalid
         // Centres 40..160 by 40..120 at 40 px: 4 by 3 patterns.
         EXPECT_EQ(s.NbPat, 12);
       }},
      {"calibration_0",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         r.extraHead = {"[UNIT]", "  UnitPX=0", "  UnitPY=0"};
         l = Lines(r);
       },
       [](const WorkbenchState& s, const ResultSections& o) {
         EXPECT_EQ(s.UnitPX, 1.0);
         EXPECT_EQ(s.UnitPY, 1.0);
         // One note for each refused calibration.
         EXPECT_EQ(o.notes.size(), 2u);
       }},
      {"outlines_25",
       [](SyntheticResult&, std::vector<std::string>& l) { SetKey(l, "  Number=", "  Number=25"); },
       [](const WorkbenchState& s, const ResultSections& o) {
         // 25 outlines are cut to 20, with a note.
         EXPECT_EQ(s.NbOutline, 20);
         EXPECT_FALSE(o.notes.empty());
       }},
      {"points_80",
       [](SyntheticResult&, std::vector<std::string>& l) { SetKey(l, "  Nbox1=", "  Nbox1=80"); },
       [](const WorkbenchState& s, const ResultSections& o) {
         // 80 points of an outline are cut to 50, with a note.
         EXPECT_EQ(s.Nbox[1], 50);
         EXPECT_FALSE(o.notes.empty());
       }},
      {"more_records_than_patterns",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         l = Lines(r);
         const std::vector<std::string> copy(l.begin() + static_cast<std::ptrdiff_t>(l.size() - 4), l.end());
         for (int k = 0; k < 800; ++k) l.insert(l.end(), copy.begin(), copy.end());
       },
       [](const WorkbenchState& s, const ResultSections& o) {
         // The table fills to MaxPat and the rest is refused with a note.
         EXPECT_EQ(s.NbPat, s.MaxPat);
         EXPECT_FALSE(o.notes.empty());
       }},
      {"centre_outside_the_picture",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         // Three of the five centres are refused as outside the picture, 0,0 among them; a single
         // note counts them.
         r.centres = {{100, 80}, {110, 80}, {5000, 80}, {100, -300}, {0, 0}};
         l = Lines(r);
       },
       [](const WorkbenchState& s, const ResultSections& o) {
         EXPECT_EQ(s.NbPat, 2);
         ASSERT_EQ(o.notes.size(), 1u);
         EXPECT_EQ(o.notes[0].rfind("3 pattern(s) outside", 0), 0u);
       }},
      {"bracket_lines_among_records",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         l = Lines(r);
         // Puts bracket lines nine lines after the section header, among the records, and another
         // at the end; they are passed over without a note.
         auto at = std::find(l.begin(), l.end(), std::string("[RESULTS]")) + 9;
         l.insert(at, {"[SOMETHING]", "   [x"});
         l.push_back("[END]");
       },
       [](const WorkbenchState& s, const ResultSections& o) {
         EXPECT_EQ(s.NbPat, 117);
         EXPECT_TRUE(o.notes.empty());
         for (int32_t i = 1; i <= s.NbPat; ++i) ASSERT_NE(s.PatX[i], 0);
       }},
      {"no_results_section",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         l = Lines(r);
         // Cuts the file from [MODULE] on, which removes the records.
         l.erase(std::find(l.begin(), l.end(), std::string("[MODULE]")), l.end());
       },
       [](const WorkbenchState& s, const ResultSections&) {
         EXPECT_EQ(s.NbPat, 0);
         // With no records the U maximum stays at its starting value, -999999.
         EXPECT_EQ(s.MinMaxTable[MinMaxPairOf(CodeU)].Max, -999999.0);
       }},
      {"head_of_10000_lines",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         // Ten thousand comment lines in the head are passed over.
         for (int k = 0; k < 10000; ++k) r.extraHead.push_back("; comment line " + std::to_string(k));
         l = Lines(r);
       },
       [](const WorkbenchState& s, const ResultSections&) { EXPECT_EQ(s.NbPat, 117); }},
      {"short_and_cut_records",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         l = Lines(r);
         // Three records cut short: each is refused with a note and the 117 full ones stay.
         l.push_back("-1 50 50");
         l.push_back("-1 60 60 0.1 0.2");
         l.push_back("1 2");
       },
       [](const WorkbenchState& s, const ResultSections& o) {
         EXPECT_EQ(s.NbPat, 117);
         EXPECT_FALSE(o.notes.empty());
       }},
      {"huge_counts",
       [](SyntheticResult& r, std::vector<std::string>& l) {
         // Counts of two billion and a picture width of 99999999 must be refused whole.
         r.extraHead = {"[GAGES]", "  Number=2000000000", "[EXTRA]", "  number=2000000000"};
         l = Lines(r);
         SetKey(l, "  Lima=", "  Lima=99999999");
       },
       [](const WorkbenchState&, const ResultSections&) {}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticResult r;
    std::vector<std::string> lines = Lines(r);
    c.make(r, lines);
    const fs::path p = vq::test::FreshDir("workbench_results", std::string("hostile_") + c.name) / "h.res";
    vq::WriteTextLinesAtomic(p.string(), lines);
    vqtest::FreshAnalysisState(p);
    LecSeq();
    ResultSections out;
    const bool loaded = LecRes(1, 0, {}, &out);
    // huge_counts is expected to fail, so its empty check is skipped.
    if (std::string(c.name) == "huge_counts") {
      EXPECT_FALSE(loaded);
      EXPECT_NE(out.failure.find("too large"), std::string::npos);
      continue;
    }
    // Every other case must load; the failure text explains one that does not.
    ASSERT_TRUE(loaded) << out.failure;
    c.check(State(), out);
  }
}

// A file whose grid the tables cannot hold (a fine grid over a huge picture)
// is refused before anything changes: the result shown keeps its grid step,
// its pictures and every value read on it.
TEST(ResultLoadFailure, ARefusedFileKeepsTheResultShown) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "refused_head");
  SyntheticResult r;
  r.field = vqtest::AffineField(0.01, 0, 0, -0.005, 0.5, 0, 100, 80);
  ASSERT_TRUE(vqtest::LoadResult(vqtest::WriteSyntheticResult(dir, "good.res", r)));
  // Samples U, V, E1 and E2 on a 7 px lattice over the field, for comparing the whole shown result
  // before and after.
  const auto sample = [] {
    std::vector<double> values;
    for (int32_t code : {CodeU, CodeV, CodeE1, CodeE2})
      for (double x = 20; x <= 180; x += 7)
        for (double y = 20; y <= 140; y += 7) values.push_back(DonneIso(x, y, code));
    return values;
  };
  const std::vector<double> before = sample();
  // At least one sample must be a value, or the comparison would prove nothing.
  ASSERT_NE(std::count(before.begin(), before.end(), kNoValue), static_cast<std::ptrdiff_t>(before.size()));
  const WorkbenchState& s = State();
  const int32_t gridStep = s.GridStep, lgrid = s.Lgrid, lima = s.Lima;
  const std::string picRef = s.PicRefName, dataFile = s.DataFilePath;

  std::vector<std::string> lines = vqtest::SyntheticResultLines(r);
  // A 4 px step over a picture of 100000 by 100000 is too much for the tables; the size lines go
  // right after PicDef.
  SetKey(lines, "  Lgrid=", "  Lgrid=4");
  SetKey(lines, "  PicRef=", "  PicRef=huge.bmp");
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("  PicDef=", 0) == 0) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, {"  Lima=100000", "  Hima=100000"});
      break;
    }
  vq::WriteTextLinesAtomic((dir / "huge.res").string(), lines);
  State().SeqFilePath[1] = (dir / "huge.res").string();
  ResultSections out;
  // Refused in the head: the grid, picture size, picture name, data file and every sampled value
  // stay as they were.
  EXPECT_FALSE(LecRes(1, 0, {}, &out));
  EXPECT_NE(out.failure.find("too large"), std::string::npos) << out.failure;
  EXPECT_EQ(s.GridStep, gridStep);
  EXPECT_EQ(s.Lgrid, lgrid);
  EXPECT_EQ(s.Lima, lima);
  EXPECT_EQ(s.PicRefName, picRef);
  EXPECT_EQ(s.DataFilePath, dataFile);
  EXPECT_EQ(sample(), before);
}

// A result that names a picture by a name longer than any path is refused
// with the reason, as the engine and the input-data window refuse such a
// data file: nothing of it is taken, the result shown stays, and the status
// line says why instead of the count of patterns. A name as long as the
// longest path is read whole. (The reader once kept a name of 60 MiB whole
// and copied it many times: seconds and half a gigabyte for one load.)
TEST(ResultLoadFailure, APictureNameLongerThanAnyPathRefusesTheFile) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "long_picture_names");
  SyntheticResult r;
  r.lima = 200;
  r.hima = 160;
  const fs::path good = vqtest::WriteSyntheticResult(dir, "good.res", r);
  // Names up to kMaxPathBytes load and one byte more is refused; the 8 MiB name is left out of
  // sanitizer builds.
  const std::size_t most = vq::kMaxPathBytes;
  std::vector<std::size_t> sizes = {most, most + 1};
#ifndef VQ_UNDER_ADDRESS_SANITIZER
  sizes.push_back(std::size_t{8} << 20);
#endif
  const fs::path file = dir / "long.res";
  for (const char* key : {"PicRef", "PicRefini", "PicDef"}) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::string(key) + ", " + std::to_string(size) + " bytes");
      // Each round starts from the good file, so the refused load is compared with a freshly read
      // state.
      ASSERT_TRUE(vqtest::LoadResult(good));
      const WorkbenchState& s = State();
      const std::string picRef = s.PicRefName, picDef = s.PicDefName, dataFile = s.DataFilePath;
      const int32_t patterns = s.NbPat;
      const std::string name(size, 'n');
      std::vector<std::string> lines = vqtest::SyntheticResultLines(r);
      const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("  PicRef=", 0) == 0;
      });
      ASSERT_NE(at, lines.end());
      // PicRefini is added after PicRef; the other keys are overwritten in place.
      if (std::string(key) == "PicRefini")
        lines.insert(at + 1, "  PicRefini=" + name);
      else
        SetKey(lines, "  " + std::string(key) + "=", "  " + std::string(key) + "=" + name);
      ASSERT_TRUE(vq::WriteTextLinesAtomic(file.string(), lines));
      State().SeqFilePath[1] = file.string();
      std::vector<std::string> status;
      ResultSections out;
      const bool loaded = LecRes(1, 0, [&](const std::string& t) { status.push_back(t); }, &out);
      if (size <= most) {
        ASSERT_TRUE(loaded) << out.failure;
        // A name at the limit is kept whole under its key.
        EXPECT_EQ(std::string(key) == "PicDef" ? s.PicDefName : s.PicRefName, name);
        continue;
      }
      EXPECT_FALSE(loaded);
      // The expected reason is built from a name one byte over the limit, and must state the key,
      // its section and the limit in bytes.
      const std::string why = vq::TooLongDataFileText("PICTURES", key, std::string(most + 1, 'n'));
      EXPECT_NE(why.find(std::string("(") + key + " in [PICTURES]) is longer than any path the system can open (" +
                         std::to_string(most) + " bytes)"),
                std::string::npos)
          << why;
      EXPECT_EQ(out.failure, "The result file " + file.string() + " cannot be opened: " + why + ".");
      ASSERT_FALSE(status.empty());
      EXPECT_EQ(status.back(), out.failure);
      // Nothing of the refused file was taken: names, data file and pattern count are those of the
      // good file.
      EXPECT_EQ(s.PicRefName, picRef);
      EXPECT_EQ(s.PicDefName, picDef);
      EXPECT_EQ(s.DataFilePath, dataFile);
      EXPECT_EQ(s.NbPat, patterns);
    }
  }
}

TEST(HostileResultFiles, LfLineEndsReadLikeCrLf) {
  SyntheticResult r;
  const fs::path dir = vq::test::FreshDir("workbench_results", "lf");
  std::string text;
  // Each line ends in a bare LF; the counts and ranges must match a normal load.
  for (const std::string& l : vqtest::SyntheticResultLines(r)) text += l + "\n";
  ASSERT_TRUE(vq::WriteFileAtomic((dir / "lf.res").string(), text));
  ASSERT_TRUE(vqtest::LoadResult(dir / "lf.res"));
  EXPECT_EQ(State().NbPat, 117);
  EXPECT_NEAR(State().MinMaxTable[MinMaxPairOf(CodeE11)].Min, 0.0, 1e-12);
}

}  // namespace
