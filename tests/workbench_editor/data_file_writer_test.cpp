// The data file the editor writes: every literal line with its number
// pattern, a golden file byte for byte, the engine's reader on the same
// file, and the save with its rename, its questions and its failures.
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "editor/aoi_sets.h"
#include "editor/data_file_writer.h"
#include "editor_fixture.h"
#include "job_data.h"
#include "profile.h"
#include "recording_host.h"
#include "line_values.h"
#include "text_file.h"
#include "text_routines.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

// Reads the whole file in binary mode, so CR LF pairs come back as written; a file that cannot be
// opened yields an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An editor state with something in every section.
void FullState() {
  // Every value below is chosen so that a formatting rule shows in the expected lines: mixed-case
  // picture names come out lowercased, small integers come out zero-padded, and signed values keep
  // their sign inside the padded width.
  WorkbenchState& s = State();
  s.PicRefName = "Ref.BMP";
  s.PicDefName = "Def-01.bmp";
  s.Lima = 768;
  s.Hima = 576;
  s.LpatMin = 9;
  s.LpatMax = 16;
  s.Lgrid = 9;
  s.Interpolation = 1;
  s.Dazeveation = 0;
  s.LargeStrain = 1;
  s.Precision = 100;
  s.NbOutline = 1;
  EditorTest::AddRectangle(20, 30, 700, 540);
  EditorTest::AddOutline({{100, 100}, {150, 100}, {125, 140}});
  // The third argument marks this outline with tag 3, which is the source of the single "TagBox3=
  // 03 " line checked in the outline section.
  EditorTest::AddOutline({{412, 300}, {406, 310}}, 3);  // a gauge box, shortened
  EditorTest::AddStart(312, 240, 12, -7);
  EditorTest::AddStart(5, 1000, -123, 0);
  // The fifth argument false makes this start point unsolved; the engine later reads its du as
  // -10000.
  EditorTest::AddStart(400, 401, 0, 0, false);  // not solved
  s.UnitNameX = "mm";
  s.UnitPX = 0.05;
  s.UnitNameY = "Pixel";
  s.UnitPY = 1;
  s.YoungModulus = 210000;
  s.PoissonRatio = 0.3;
  s.FlcDefined = -1;
  s.xstrict = 250;
  s.ystrict = -3;
  s.FissureDefined = -1;
  // XFissureDep 100.5 is written as 0101 and YFissureArr -4.5 as -0005, so a half is rounded away
  // from zero on both sides of zero.
  s.XFissureDep = 100.5;  // halves away from zero
  s.YFissureDep = 200;
  s.XFissureArr = 300.75;
  s.YFissureArr = -4.5;
  s.RayonFissure = 50;
}

std::vector<GaugeSlot> Gauges() {
  // Slot two is inactive and is left out of [GAGES], yet its number is still used: the Rosette
  // keeps index 3. Its ydep 6.6 rounds to 0007 and its xdep 5.4 to 0005.
  return {{true, "J1", 0, 100, 120, 220, 120}, {false, "J2", 0, 1, 2, 3, 4}, {true, "Rosette", 1, 5.4, 6.6, 300, 7}};
}

ExtraValueList Extras() {
  ExtraValueList e;
  e.names = {"Time", "Force"};
  // The second value holds a comma and a space, and it must come back unchanged through both the
  // writer and the profile reader.
  e.values = {"1.0", "12,5 kN"};
  return e;
}

// The lines from `first` on up to the next section (or the end).
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& name) {
  // Matches the whole header line exactly, so a commented ";[RESULTS]" line is never taken for a
  // section. A missing section gives an empty vector.
  auto it = std::find(lines.begin(), lines.end(), name);
  std::vector<std::string> out;
  if (it == lines.end()) return out;
  // Collects from the line after the header and stops at an empty line or at the next line that
  // starts with '['. Comment lines starting with ';' are kept in the result.
  for (++it; it != lines.end() && !it->empty() && (*it)[0] != '['; ++it) out.push_back(*it);
  return out;
}

class WriterTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Every save in these tests goes into this temporary folder. LastDir points there so that a
    // typed bare name resolves inside it.
    ASSERT_TRUE(dir_.isValid());
    State().LastDir = Dir();
  }
  std::string Dir() const { return dir_.path().toStdString(); }
  // A set of two members in the folder.
  void TwoMembers() {
    WorkbenchState& s = State();
    // Members are indexed from 1, so slot 0 of SeqFileName and SeqFilePath is left untouched.
    s.SeqCount = 2;
    s.SeqFileName[1] = "ref-a1.don";
    s.SeqFilePath[1] = Dir() + "/ref-a1.don";
    s.SeqFileName[2] = "ref-a2.don";
    s.SeqFilePath[2] = Dir() + "/ref-a2.don";
  }
  DataFileSaveHooks Hooks() {
    DataFileSaveHooks h;
    // Records each question and answers it with the next queued entry in answers. Once the queue
    // is empty every further question is answered no, so a test that queues too few answers sees a
    // refusal and not a crash.
    h.ask = [this](const std::string& q) {
      questions.push_back(q);
      bool yes = answers.empty() ? false : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return yes;
    };
    h.tell = [this](const std::string& t) { told.push_back(t); };
    h.status = [this](const std::string& t) { statuses.push_back(t); };
    // A fixed date keeps the [RELEASE] date line predictable across runs.
    h.date = "20261214";
    return h;
  }
  QTemporaryDir dir_;
  // Filled by the hooks and read back by the tests. They persist across saves within one test
  // unless a test clears them.
  std::vector<std::string> questions, told, statuses;
  std::vector<bool> answers;
};

}  // namespace

TEST_F(WriterTest, CoreSectionsLineByLine) {
  FullState();
  const auto l = DataFileLines(State(), Gauges(), Extras(), "20261214");
  // "Ref.BMP" becomes "ref.bmp". Image sizes are padded to five digits, as in 00768, while the
  // other parameters are padded to two or four digits and followed by two spaces.
  EXPECT_EQ(Section(l, "[PICTURES]"),
            (std::vector<std::string>{"; PicRef= filename of the reference picture", "  PicRef=ref.bmp",
                                      "; PicDef= filename of the deformed picture", "  PicDef=def-01.bmp",
                                      "; Lima= width of the picture", "  Lima =00768", "; Hima= height of the picture",
                                      "  Hima =00576"}));
  EXPECT_EQ(Section(l, "[PARAMETERS]"),
            (std::vector<std::string>{
                "; LpatMin= width and height in pixel of one pattern", "  LpatMin=09  ",
                "; LpatMax= width and height in pixel of one pattern which",
                ";          used if there is no valid solution with LpatMin value", "  LpatMax=16  ",
                "; Lgrid= step in pixel which is used to displace one pattern in the work area", "  Lgrid=09  ",
                "; Interpolation=0 for bilinear interpolation ", "; Interpolation=1 for spline interpolation ",
                "  Interpolation=01  ", "; Dazeveation=0 for square dazeveation coefficient",
                "; Dazeveation=1 for crossed dazeveation coefficient", "  Dazeveation=00  ",
                "; LargeStrain=0 if strain are lower than 50 %", "; LargeStrain=1 if strain are greater than 50 %",
                "  LargeStrain=01  ",
                "; Precision=the inverse displacement calulation accuracy in pixel (between 1 and 100)",
                "  Precision=0100  "}));
  const auto outlines = Section(l, "[OUTLINES]");
  // The check above allows three lines, yet indexes 3 and 4 are read next.
  ASSERT_GE(outlines.size(), 3u);
  EXPECT_EQ(outlines[0], "; This section describes the bounding box of the work area");
  EXPECT_EQ(outlines[1], "  Number=03  ");
  // The rectangle was given as two corners but writes five points, so Nbox1 is 05 and x1-1=0020 is
  // its first corner.
  EXPECT_EQ(outlines[2], "  Nbox1= 05 ");
  EXPECT_EQ(outlines[3], "  x1-1=0020");
  EXPECT_EQ(outlines[4], "  y1-1=0030");
  auto tag = std::find(outlines.begin(), outlines.end(), "  TagBox3= 03 ");
  ASSERT_NE(tag, outlines.end());
  EXPECT_EQ(*(tag + 1), "  Nbox3= 03 ");
  // Only the tagged outline gets a TagBox line; its TagBox line comes directly before its Nbox
  // line.
  EXPECT_EQ(std::count_if(outlines.begin(), outlines.end(), [](const std::string& t) { return t.find("TagBox") != std::string::npos; }), 1);
  // With a width of four, -7 becomes "-007" and -123 becomes "-123". The unsolved third point
  // writes x and y but no du or dv lines.
  EXPECT_EQ(Section(l, "[STARTPOINTS]"),
            (std::vector<std::string>{"; This section describes the startpoint for initial solution", "  Number=03  ",
                                      "  x1=0312  ", "  y1=0240  ", "  du1=0012  ", "  dv1=-007  ", "  x2=0005  ",
                                      "  y2=1000  ", "  du2=-123  ", "  dv2=0000  ", "  x3=0400  ", "  y3=0401  "}));
}

TEST_F(WriterTest, EditorSectionsLineByLine) {
  FullState();
  State().BadPatCount = 3;
  // BadPatCount 3 with entries at 1..3. Index 0 is not one of them.
  State().BadPatList = {0, 7, 8, 9};
  State().PatternParent = std::vector<int32_t>(10, 0);
  State().PatternParent[7] = 2;
  // Only 7 and 9 have a nonzero parent, and they are the only patterns written as Bad1 and Bad2.
  // Pattern 8, whose parent is 0, is left out, so NbPatBad is 2.
  State().PatternParent[9] = 8;
  const auto l = DataFileLines(State(), Gauges(), Extras(), "20261214");
  // The gauge Number counts all three slots even though slot 2 is skipped.
  EXPECT_EQ(Section(l, "[GAGES]"),
            (std::vector<std::string>{"; This section describes the strain gage", "  Number=03  ", "  name1=J1",
                                      "  type1=0000", "  xdep1=0100", "  ydep1=0120", "  xarr1=0220", "  yarr1=0120",
                                      "  name3=Rosette", "  type3=0001", "  xdep3=0005", "  ydep3=0007",
                                      "  xarr3=0300", "  yarr3=0007"}));
  // Extras are numbered from 0, unlike gauges, which are numbered from 1. Number is padded with a
  // space, not with zeros.
  EXPECT_EQ(Section(l, "[EXTRA]"),
            (std::vector<std::string>{"  Number= 2", "  name0=Time", "  value0=1.0", "  name1=Force",
                                      "  value1=12,5 kN"}));
  // Fractional values drop the leading zero, so 0.05 is written as " .05", while 1 is written as "
  // 1".
  EXPECT_EQ(Section(l, "[UNIT]"), (std::vector<std::string>{"  UnitNameX=mm", "  UnitPX= .05", "  UnitNameY=Pixel",
                                                             "  UnitPY= 1"}));
  EXPECT_EQ(Section(l, "[MATERIAL]"), (std::vector<std::string>{"  YOUNG= 210000", "  POISSON= .3"}));
  EXPECT_EQ(Section(l, "[CLF]"), (std::vector<std::string>{"; This section is reserved for CLF application",
                                                            "  xstrict=0250  ", "  ystrict=-0003  "}));
  EXPECT_EQ(Section(l, "[FISSURE]"),
            (std::vector<std::string>{"; This section is reserved for KI determination", "  XFissureDep=0101  ",
                                      "  YFissureDep=0200  ", "  XFissureArr=0301  ", "  YFissureArr=-0005  ",
                                      "  RayonFissure=0050  "}));
  auto bad = Section(l, "[BADPATTERN]");  // the comment block follows it
  // Cuts the list to five lines, because Section carries on into the trailing ';' comment block
  // until an empty line or the end.
  bad.resize(std::min<std::size_t>(bad.size(), 5));
  EXPECT_EQ(bad,
            (std::vector<std::string>{"; This section gives a list of pattern which are considered as wrong",
                                      "; due to their grey level uniformity", "  Bad1=0007  ", "  Bad2=0009  ",
                                      "  NbPatBad=000002  "}));
  // The file ends with the fixed 14-line results comment block, which is compared whole.
  const auto tail = std::vector<std::string>(l.end() - 14, l.end());
  EXPECT_EQ(tail, ResultsCommentBlock());
  EXPECT_EQ(tail.front(), ";[RESULTS] This section gives the displacement field between PicRef and PicDef");
  EXPECT_EQ(tail.back(), ";the fourth line is reserved for Velquin");
}

TEST_F(WriterTest, SectionsLeftOutOrEmpty) {
  WorkbenchState& s = State();
  // A default state with pixel units on both axes and no outlines, start points, gauges or extras.
  s.UnitNameX = s.UnitNameY = "Pixel";
  s.UnitPX = s.UnitPY = 1;
  const auto l = DataFileLines(s, {}, {}, "20261214");
  // Without gauges, CLF, fissure or bad patterns, those sections are left out entirely. [EXTRA] is
  // still written, with its header only, and [UNIT] and [MATERIAL] are always present.
  const std::vector<std::string> order = {"[RELEASE]", "[PICTURES]", "[PARAMETERS]", "[OUTLINES]", "[STARTPOINTS]",
                                          "[EXTRA]",   "[UNIT]",     "[MATERIAL]"};
  std::vector<std::string> sections;
  for (const auto& line : l)
    if (!line.empty() && line[0] == '[') sections.push_back(line);
  EXPECT_EQ(sections, order);
  EXPECT_EQ(Section(l, "[EXTRA]"), std::vector<std::string>{});
  EXPECT_EQ(Section(l, "[OUTLINES]").back(), "  Number=00  ");
  EXPECT_EQ(Section(l, "[UNIT]"), (std::vector<std::string>{"  UnitNameX=Pixel", "  UnitPX= 1", "  UnitNameY=Pixel",
                                                             "  UnitPY= 1"}));
  // One count per section, headers included: [RELEASE] 13, [PICTURES] 9, [PARAMETERS] 19,
  // [OUTLINES] 3, [STARTPOINTS] 3, [EXTRA] 1, [UNIT] 5, [MATERIAL] 3, plus the 14-line results
  // block, for 70 lines in all.
  EXPECT_EQ(l.size(), 13u + 9 + 19 + 3 + 3 + 1 + 5 + 3 + 14);
}

TEST_F(WriterTest, GoldenFileByteForByteApartFromTheDate) {
  FullState();
  TwoMembers();
  ASSERT_TRUE(SauveDonArea(1, "ref-a1.don", Gauges(), Extras(), Hooks()));
  EXPECT_TRUE(questions.empty());  // the name box shows the member's name
  std::string written = ReadBytes(Dir() + "/ref-a1.don");
  // Keeps a copy of the written bytes in the test output folder so the file can be compared by
  // hand with the golden file.
  vq::WriteFileAtomic(VQ_TEST_OUTPUT_DIR "/editor_full.don", written);  // for review
  std::string golden = ReadBytes(VQ_EDITOR_GOLDEN_DIR "/full.don");
  ASSERT_FALSE(golden.empty());
  const std::string dated = "  date=20261214\r\n";
  auto at = golden.find("  date=");
  ASSERT_NE(at, std::string::npos);
  // Replaces the golden file's date line, up to and including its CR LF, with the date from the
  // hooks. Every other byte must then match, line ends included.
  golden.replace(at, golden.find("\r\n", at) + 2 - at, dated);
  EXPECT_EQ(written, golden);
  // Written twice, the file is the same but for the date.
  DataFileSaveHooks h = Hooks();
  // An empty date lets the writer choose the date itself, so that line is normalised before the
  // comparison below.
  h.date.clear();
  ASSERT_TRUE(SauveDonArea(1, "ref-a1.don", Gauges(), Extras(), h));
  std::string again = ReadBytes(Dir() + "/ref-a1.don");
  at = again.find("  date=");
  again.replace(at, again.find("\r\n", at) + 2 - at, dated);
  EXPECT_EQ(again, written);
  // The status message and DataFilePath are set only after a successful write, as the failure
  // tests below confirm.
  EXPECT_EQ(statuses.back(), Dir() + "/ref-a1.don successfully written");
  EXPECT_EQ(State().DataFilePath, Dir() + "/ref-a1.don");
}

TEST_F(WriterTest, EngineReadsEveryValueBack) {
  FullState();
  TwoMembers();
  ASSERT_TRUE(SauveDonArea(2, "ref-a2.don", Gauges(), Extras(), Hooks()));
  const std::string path = Dir() + "/ref-a2.don";
  dz::test::RecordingHost host;
  dz::JobSettings js;
  // The test takes -1 from the reader as success. On any other value it prints the host's last log
  // line to explain the failure.
  ASSERT_EQ(dz::ReadJobData(path, Dir() + "/", js, host), -1) << (host.log.empty() ? "" : host.log.back());
  const WorkbenchState& s = State();
  EXPECT_EQ(js.PicRef, "ref.bmp");
  EXPECT_EQ(js.PicDef, "def-01.bmp");
  EXPECT_EQ(js.IncrementalJob, 0);
  EXPECT_EQ(js.params.LpatMin, s.LpatMin);
  EXPECT_EQ(js.params.LpatMax, s.LpatMax);
  EXPECT_EQ(js.params.Lgrid, s.Lgrid);
  EXPECT_EQ(js.params.Interpolation, s.Interpolation);
  EXPECT_EQ(js.params.Dazeveation, s.Dazeveation);
  EXPECT_EQ(js.params.LargeStrain, s.LargeStrain);
  EXPECT_EQ(js.params.Precision, s.Precision);
  ASSERT_EQ(js.outlines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& o = js.outlines[i].points;
    // The state's outline arrays are 1-based for both outline and point, while the reader's
    // vectors are 0-based; hence the i + 1 and j + 1.
    ASSERT_EQ(static_cast<int>(o.size()), s.Nbox[i + 1]);
    for (std::size_t j = 0; j < o.size(); ++j) {
      EXPECT_EQ(o[j].x, s.OutlineX[i + 1][j + 1]);
      EXPECT_EQ(o[j].y, s.OutlineY[i + 1][j + 1]);
    }
  }
  ASSERT_EQ(js.startPoints.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(js.startPoints[k].x, s.StartX[k + 1]);
    EXPECT_EQ(js.startPoints[k].y, s.StartY[k + 1]);
  }
  EXPECT_EQ(js.startPoints[0].du, 12);
  EXPECT_EQ(js.startPoints[0].dv, -7);
  EXPECT_EQ(js.startPoints[1].du, -123);
  EXPECT_EQ(js.startPoints[1].dv, 0);
  // An unsolved start point has no du line, and the reader fills in -10000 for it.
  EXPECT_EQ(js.startPoints[2].du, -10000);  // not solved: no displacement, the reader's "missing"
  // The editor's own sections, read with the profile rules.
  vq::Profile p;
  ASSERT_TRUE(p.Load(path));
  EXPECT_EQ(p.GetInt("GAGES", "Number", -1), 3);
  EXPECT_EQ(p.GetString("GAGES", "name3", ""), "Rosette");
  EXPECT_EQ(p.GetInt("GAGES", "type3", -1), 1);
  // The inactive slot 2 left no name2 key behind.
  EXPECT_FALSE(p.Find("GAGES", "name2"));
  EXPECT_EQ(p.GetInt("OUTLINES", "TagBox3", -1), 3);
  EXPECT_EQ(p.GetString("EXTRA", "value1", ""), "12,5 kN");
  EXPECT_EQ(p.GetString("UNIT", "UnitPX", ""), ".05");
  EXPECT_EQ(p.GetString("MATERIAL", "POISSON", ""), ".3");
  EXPECT_EQ(p.GetInt("CLF", "ystrict", 0), -3);
  // The key is spelled "XfissureArr" here but written as "XFissureArr", so this check relies on
  // profile keys matching without regard to case. 300.75 rounds to 301.
  EXPECT_EQ(p.GetInt("FISSURE", "XfissureArr", 0), 301);
  EXPECT_EQ(p.GetInt("PICTURES", "Lima", 0), 768);
}

TEST_F(WriterTest, TypedNameRenamesTheMemberAfterAQuestion) {
  TwoMembers();
  struct Case {
    const char* typed;
    const char* name;
  };
  // The typed name is trimmed of spaces, and ".don" is added unless the name already ends in it,
  // in any case. So "a.b" becomes "a.b.don" and "Part2.DON" keeps its casing.
  const Case cases[] = {{"  part2 ", "part2.don"}, {"Part2.DON", "Part2.DON"}, {"a.b", "a.b.don"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    questions.clear();
    // A single yes answers the one rename question. A second question would be answered no and
    // would make the save fail.
    answers = {true};
    const std::string before = State().SeqFileName[1];
    ASSERT_TRUE(SauveDonArea(1, c.typed, {}, {}, Hooks()));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Do you really want to change the name of the data file ?");
    EXPECT_EQ(State().SeqFileName[1], c.name);
    EXPECT_EQ(State().SeqFilePath[1], Dir() + "/" + c.name);
    EXPECT_EQ(State().DataFilePath, Dir() + "/" + c.name);
    EXPECT_TRUE(std::filesystem::exists(Dir() + "/" + c.name));
    EXPECT_NE(State().SeqFileName[1], before);
  }
}

TEST_F(WriterTest, DeclinedRenameWritesUnderTheOldName) {
  TwoMembers();
  answers = {false};
  ASSERT_TRUE(SauveDonArea(2, "other", {}, {}, Hooks()));
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(State().SeqFileName[2], "ref-a2.don");
  EXPECT_TRUE(std::filesystem::exists(Dir() + "/ref-a2.don"));
  // After a declined rename the typed name is never used: no "other.don" is created.
  EXPECT_FALSE(std::filesystem::exists(Dir() + "/other.don"));
}

TEST_F(WriterTest, NameOfAnotherMemberOrFileAsksBeforeReplacing) {
  TwoMembers();
  // The name of member 2: declined, nothing written, nothing renamed.
  answers = {true, false};
  EXPECT_FALSE(SauveDonArea(1, "REF-A2.don", {}, {}, Hooks()));
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(State().SeqFileName[1], "ref-a1.don");
  // A refusal at the second question leaves no trace: no file, no status and no DataFilePath.
  EXPECT_TRUE(State().DataFilePath.empty());
  EXPECT_TRUE(statuses.empty());
  // An existing file: accepted, replaced.
  vq::WriteFileAtomic(Dir() + "/old.don", "old\r\n");
  questions.clear();
  // Two questions again: the rename, then replacing the existing old.don. With both accepted, its
  // bytes are overwritten.
  answers = {true, true};
  EXPECT_TRUE(SauveDonArea(1, "old", {}, {}, Hooks()));
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_NE(ReadBytes(Dir() + "/old.don"), "old\r\n");
  EXPECT_EQ(State().SeqFileName[1], "old.don");
}

TEST_F(WriterTest, RefusedNameOrFailedWriteChangesNothing) {
  TwoMembers();
  answers = {true};
  // A name that climbs out of the folder is refused with one message to the user, and nothing is
  // written above the folder.
  EXPECT_FALSE(SauveDonArea(1, "../up", {}, {}, Hooks()));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(State().SeqFileName[1], "ref-a1.don");
  EXPECT_FALSE(std::filesystem::exists(Dir() + "/../up.don"));

  // The folder has gone: the user is told, the state is as it was.
  State().SeqFilePath[2] = Dir() + "/gone/ref-a2.don";
  told.clear();
  EXPECT_FALSE(SauveDonArea(2, "ref-a2.don", {}, {}, Hooks()));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("could not be written"), std::string::npos);
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(State().DataFilePath.empty());
  // A renamed member that cannot be written keeps its old name.
  State().LastDir = Dir() + "/gone";
  answers = {true};
  EXPECT_FALSE(SauveDonArea(1, "new", {}, {}, Hooks()));
  EXPECT_EQ(State().SeqFileName[1], "ref-a1.don");
  EXPECT_EQ(State().SeqFilePath[1], Dir() + "/ref-a1.don");
  // A member beyond the set.
  EXPECT_FALSE(SauveDonArea(3, "x", {}, {}, Hooks()));
}

// A gauge name, an extra value's name or value, a unit name or a picture
// name that holds a line end or a NUL (read from a file edited by hand, or
// given by a caller that did not check it) would add lines of its own to
// the data file and to an area set file. Each writer checks its lines again
// and writes nothing: the file on disk keeps every byte, the user is told
// which line cannot be written, and the state says nothing was written.
TEST_F(WriterTest, AValueNoLineCanHoldWritesNeitherTheDataFileNorTheAreaSet) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string value;
    const char* holds;
  } values[] = {
      {"LF", "J\nPicDef=evil.bmp", "a line end (LF)"},
      {"CR LF", "J\r\n[OUTLINES]\r\nNumber=99", "a line end (CR and LF)"},
      {"CR", "J\rK", "a line end (CR)"},
      {"NUL", "J\0K"s, "a NUL character"},
  };
  struct Where {
    const char* name;
    std::function<void(std::vector<GaugeSlot>&, ExtraValueList&, const std::string&)> put;
    std::string key;  // of the line refused
    bool inAreaSet;   // the area set file holds it too
  };
  // Each entry places the bad value in one spot and names the key of the line that will be
  // refused. A picture name appears only in the data file, so the area set save succeeds for it.
  const Where wheres[] = {
      {"a gauge name", [](auto& g, auto&, const std::string& v) { g[2].name = v; }, "  name3=", true},
      {"an extra value's name", [](auto&, auto& e, const std::string& v) { e.names[1] = v; }, "  name1=", true},
      {"an extra value", [](auto&, auto& e, const std::string& v) { e.values[0] = v; }, "  value0=", true},
      {"the unit name of x", [](auto&, auto&, const std::string& v) { State().UnitNameX = v; }, "  UnitNameX=", true},
      {"the unit name of y", [](auto&, auto&, const std::string& v) { State().UnitNameY = v; }, "  UnitNameY=", true},
      {"the reference picture", [](auto&, auto&, const std::string& v) { State().PicRefName = v; }, "  PicRef=", false},
  };
  // Set before the area set path is built, so that file lands in the same temporary folder.
  State().StartDir = Dir();
  const std::string data = Dir() + "/ref-a1.don", areaSet = AoiFilePath("set");
  ASSERT_TRUE(vq::WriteFileAtomic(data, "[PICTURES]\r\n  PicRef=ref.bmp\r\n"));
  ASSERT_TRUE(vq::WriteFileAtomic(areaSet, "[OUTLINES]\r\n  Number=00  \r\n"));
  // Both files hold known bytes, so the test can prove that a refused save leaves them byte for
  // byte unchanged.
  const std::string dataBefore = ReadBytes(data), areaSetBefore = ReadBytes(areaSet);
  FullState();
  TwoMembers();
  const WorkbenchState& s = State();
  const std::string unitX = s.UnitNameX, unitY = s.UnitNameY, reference = s.PicRefName;
  for (const auto& v : values) {
    for (const Where& w : wheres) {
      SCOPED_TRACE(std::string(v.name) + " in " + w.name);
      // Restores the three state fields a previous case may have spoiled. Gauges and extras are
      // fresh copies on every pass.
      State().UnitNameX = unitX;
      State().UnitNameY = unitY;
      State().PicRefName = reference;
      std::vector<GaugeSlot> gauges = Gauges();
      ExtraValueList extras = Extras();
      w.put(gauges, extras, v.value);
      // The picture name is lowercased on writing, so the expected refused line for PicRef is
      // built from the lowercased value.
      const std::string line = vq::ToLower(w.key).find("picref") != std::string::npos ? w.key + vq::ToLower(v.value)
                                                                                    : w.key + v.value;
      told.clear();
      statuses.clear();
      State().DataFilePath.clear();
      EXPECT_FALSE(SauveDonArea(1, "ref-a1.don", gauges, extras, Hooks()));
      ASSERT_EQ(told.size(), 1u);
      // The message must start with this prefix; rfind from position 0 checks that it begins at
      // offset 0.
      EXPECT_EQ(told[0].rfind("The data file " + data + " could not be written: line ", 0), 0u) << told[0];
      // VisibleText turns the control characters into printable text, so the message can quote the
      // line while still naming what it holds.
      EXPECT_NE(told[0].find("(\"" + vq::VisibleText(line) + "\") holds " + v.holds + " and cannot be written"),
                std::string::npos)
          << told[0];
      EXPECT_EQ(ReadBytes(data), dataBefore);
      EXPECT_TRUE(statuses.empty());
      EXPECT_TRUE(State().DataFilePath.empty());

      std::string message;
      // SauveAOI must fail exactly when the bad value is one it writes, and otherwise succeed.
      EXPECT_EQ(SauveAOI("set", gauges, extras, &message), !w.inAreaSet);
      if (w.inAreaSet) {
        EXPECT_NE(message.find("(\"" + vq::VisibleText(line) + "\") holds " + v.holds), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(areaSet), areaSetBefore);
      } else {
        // The successful area set save overwrote the file, so its old bytes are restored before
        // the next case compares against them.
        ASSERT_TRUE(vq::WriteFileAtomic(areaSet, areaSetBefore));
      }
    }
  }
}
