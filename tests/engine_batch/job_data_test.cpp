// Reading data files (and the sections of a previous result), normalising the
// parameters, and the text of result files.
#include "test_files.h"
#include "calculation.h"
#include "job_data.h"
#include "result_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "comma_locale.h"
#include "recording_host.h"
#include "text_file.h"
#include "text_routines.h"

namespace fs = std::filesystem;
using dz::test::RecordingHost;

namespace {

// Gives each test its own working directory, named by the argument, inside the engine_batch group
// of vq::test::FreshDir.
fs::path FreshDir(const std::string& name) { return vq::test::FreshDir("engine_batch", name); }

using vq::test::WriteLines;

// A data file as the editor writes it, with its pictures and padded numbers.
std::vector<std::string> FullDataFile() {
  // Numbers are zero-padded and blank-padded as the editor writes them: "09  " reads as 9, " 07 "
  // as 7, "0050" as 50 and "-005" as -5. That gives the expected P(9, 13, 7, 0, 1, 1, 50), with
  // one outline of three points and two start points.
  return {"; Velquin RESULTS", "[RELEASE]", ";Don't modify this section", "  name=Velquin",
          "[PICTURES]", "; PicRef= filename of the reference picture", "  PicRef=ref.bmp",
          "; PicDef= filename of the deformed picture", "  PicDef=def.bmp", "  Lima =00640",
          "[PARAMETERS]", "  LpatMin=09  ", "  LpatMax=13  ", "  Lgrid= 07 ", "  Interpolation=00  ",
          "  Dazeveation=01  ", "  LargeStrain=01  ", "  Precision=0050  ", "[OUTLINES]",
          "  Number=01  ", "  TagBox1= 03 ", "  Nbox1= 03 ", "  x1-1=0010", "  y1-1=0020", "  x1-2=0110",
          "  y1-2=0020", "  x1-3=0010", "  y1-3=0020", "[STARTPOINTS]", "  Number=02  ", "  x1=0050  ",
          "  y1=0060  ", "  du1=0005  ", "  dv1=-005  ", "  x2=0070  ", "  y2=0080  ", "  du2=-012  ",
          "  dv2=0000  "};
}

// One row of the reading table. result is what ReadJobData must return, and every row here expects
// -1, the success value. outlines and startPoints are the expected table sizes.
struct ReadCase {
  const char* name;
  std::vector<std::string> lines;
  int16_t result;
  dz::DazeveationParameters params;  // as read, before normalisation
  size_t outlines, startPoints;
};

// The arguments follow the field order LpatMin, LpatMax, Lgrid, Interpolation, Dazeveation,
// LargeStrain, Precision. Any other field keeps its default.
dz::DazeveationParameters P(int mn, int mx, int lg, int in, int co, int ls, int pr) {
  dz::DazeveationParameters p;
  p.LpatMin = mn; p.LpatMax = mx; p.Lgrid = lg; p.Interpolation = in;
  p.Dazeveation = co; p.LargeStrain = ls; p.Precision = pr;
  return p;
}

}  // namespace

// Missing keys take the defaults P(9, 9, 9, 1, 1, 0, 100). A number is read from its leading
// digits, so "08xyz" gives 8 and "abc" gives 0. The first of two equal keys wins (LpatMin 10, not
// 20), and keys under a repeated section header go unread (LpatMax stays 9). Section and key names
// match in any letter case, and lines starting with ';' are skipped even when they hold a key.
TEST(ReadJobData, ReadingRulesAndDefaults) {
  const std::vector<std::string> pics = {"[PICTURES]", "  PicRef=a.bmp", "  PicDef=b.bmp"};
  // Puts the pictures block first, because a file lacking PicRef or PicDef fails to read.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> l = pics;
    l.insert(l.end(), extra.begin(), extra.end());
    return l;
  };
  // Each row gives only the lines that differ from the defaults, so its expected values show which
  // rule took effect.
  const std::vector<ReadCase> cases = {
      {"editor file", FullDataFile(), -1, P(9, 13, 7, 0, 1, 1, 50), 1, 2},
      {"no parameters", pics, -1, P(9, 9, 9, 1, 1, 0, 100), 0, 0},
      {"signed and padded", with({"[PARAMETERS]", "LpatMin= -012  ", "LpatMax=08xyz", "Lgrid=abc"}), -1,
       P(-12, 8, 0, 1, 1, 0, 100), 0, 0},
      {"duplicated keys and sections",
       with({"[PARAMETERS]", "LpatMin=10", "LpatMin=20", "[PARAMETERS]", "LpatMax=30"}), -1,
       P(10, 9, 9, 1, 1, 0, 100), 0, 0},
      {"case of names", with({"[parameters]", "  lpatMIN =16", "[Outlines]", "NUMBER=1", "nbox1=2"}), -1,
       P(16, 9, 9, 1, 1, 0, 100), 1, 0},
      {"comment lines", with({"[PARAMETERS]", ";LpatMin=20", "; Lgrid=4", "Lgrid=6"}), -1,
       P(9, 9, 6, 1, 1, 0, 100), 0, 0},
      {"LF line ends and blanks", {"[PICTURES]  ", "PicRef = a.bmp  ", "PicDef=b.bmp"}, -1,
       P(9, 9, 9, 1, 1, 0, 100), 0, 0},
  };
  fs::path dir = FreshDir("read_rules");
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows write the same file name, so each row replaces the file of the previous one.
    fs::path file = dir / "job.don";
    WriteLines(file, c.lines);
    RecordingHost host;
    dz::JobSettings s;
    // The second argument is the folder with a trailing slash. The name of a previous result is
    // joined to it, as the incremental test shows.
    ASSERT_EQ(dz::ReadJobData(file.string(), dir.string() + "/", s, host), c.result);
    EXPECT_EQ(s.params.LpatMin, c.params.LpatMin);
    EXPECT_EQ(s.params.LpatMax, c.params.LpatMax);
    EXPECT_EQ(s.params.Lgrid, c.params.Lgrid);
    EXPECT_EQ(s.params.Interpolation, c.params.Interpolation);
    EXPECT_EQ(s.params.Dazeveation, c.params.Dazeveation);
    EXPECT_EQ(s.params.LargeStrain, c.params.LargeStrain);
    EXPECT_EQ(s.params.Precision, c.params.Precision);
    // PrecisionStep is the reciprocal of Precision: 50 gives 0.02 and the default 100 gives 0.01.
    EXPECT_DOUBLE_EQ(s.PrecisionStep, 1.0 / c.params.Precision);
    EXPECT_EQ(s.outlines.size(), c.outlines);
    EXPECT_EQ(s.startPoints.size(), c.startPoints);
    // DataLines keeps the file's lines as written, padding and comment lines included, so a result
    // head can repeat them unchanged.
    EXPECT_EQ(s.DataLines, c.lines);
    // A successful read sends no message to the host and writes no log line.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.log.empty());
  }
}

// A data file saved by an editor that marks UTF-8 begins with the byte-order
// mark: its first section is read all the same, whichever it is, and the
// lines kept for the result file hold no mark.
TEST(ReadJobData, ADataFileBeginningWithAByteOrderMarkReadsItsFirstSection) {
  const std::vector<std::string> pictures = {"[PICTURES]", "PicRef=a.bmp", "PicDef=b.bmp"};
  const std::vector<std::string> parameters = {"[PARAMETERS]", "LpatMin=24", "LpatMax=32", "Lgrid=12"};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  // Takes a by value so that each case can build its own order from the two blocks.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Both orders are tried, so the mark is stripped wherever the pictures section happens to sit.
  const Case cases[] = {{"parameters first", join(parameters, pictures)},
                        {"pictures first", join(pictures, parameters)}};
  const fs::path dir = FreshDir("byte_order_mark");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "job.don";
    {
      // The file is written in binary with CRLF line ends, so the mark and the carriage returns
      // reach the reader exactly as given. The expected DataLines show that both are removed.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << "\xEF\xBB\xBF";
      for (const auto& l : c.lines) out << l << "\r\n";
    }
    RecordingHost host;
    dz::JobSettings s;
    ASSERT_EQ(dz::ReadJobData(file.string(), dir.string() + "/", s, host), -1);
    EXPECT_EQ(s.PicRef, "a.bmp");
    EXPECT_EQ(s.PicDef, "b.bmp");
    EXPECT_EQ(s.params.LpatMin, 24);
    EXPECT_EQ(s.params.LpatMax, 32);
    EXPECT_EQ(s.params.Lgrid, 12);
    EXPECT_EQ(s.DataLines, c.lines);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.log.empty());
  }
}

// Outline points and start points are read item by item until a key is missing.
TEST(ReadJobData, OutlinesStartPointsAndStopValues) {
  fs::path dir = FreshDir("tables");
  std::vector<std::string> l = FullDataFile();
  // The x1-2 key in a foreign section does not change outline point 2, which keeps x 110: keys are
  // looked up only in their own section.
  l.insert(l.end(), {"[EXTRA]", "x1-2=5"});
  WriteLines(dir / "a.don", l);
  RecordingHost host;
  dz::JobSettings s;
  ASSERT_EQ(dz::ReadJobData((dir / "a.don").string(), dir.string() + "/", s, host), -1);
  EXPECT_EQ(s.PicRef, "ref.bmp");
  EXPECT_EQ(s.PicDef, "def.bmp");
  EXPECT_EQ(s.PicRefini, "ref.bmp");  // default: PicRef
  // A file without an [INCREMENTAL] section is a direct job.
  EXPECT_EQ(s.IncrementalJob, 0);
  ASSERT_EQ(s.outlines.size(), 1u);
  ASSERT_EQ(s.outlines[0].points.size(), 3u);
  EXPECT_EQ(s.outlines[0].points[1].x, 110);
  EXPECT_EQ(s.outlines[0].points[1].y, 20);
  ASSERT_EQ(s.startPoints.size(), 2u);
  EXPECT_EQ(s.startPoints[0].du, 5);
  EXPECT_EQ(s.startPoints[0].dv, -5);
  EXPECT_EQ(s.startPoints[1].du, -12);

  // Missing x keys: the stop values, and nothing more of that item is read.
  WriteLines(dir / "b.don", {"[PICTURES]", "PicRef=a.bmp", "PicDef=b.bmp", "PicRefini=first.bmp",
                             "[OUTLINES]", "Number=1", "Nbox1=2", "y1-1=7", "x1-2=3", "y1-2=4",
                             "[STARTPOINTS]", "Number=3", "y1=5", "du1=6", "x2=10", "du2=3", "x3=1",
                             "y3=2", "du3=-10000", "dv3=9"});
  // The same JobSettings is read again. The sizes checked below (2 points, 3 start points) show
  // that the earlier tables are replaced, not added to.
  ASSERT_EQ(dz::ReadJobData((dir / "b.don").string(), dir.string() + "/", s, host), -1);
  EXPECT_EQ(s.PicRefini, "first.bmp");
  ASSERT_EQ(s.outlines[0].points.size(), 2u);
  // x1-1 is missing, so the point keeps the stop value -10000 for x and for y.
  EXPECT_EQ(s.outlines[0].points[0].x, -10000);
  EXPECT_EQ(s.outlines[0].points[0].y, -10000);  // y1-1 present but not read
  EXPECT_EQ(s.outlines[0].points[1].y, 4);
  ASSERT_EQ(s.startPoints.size(), 3u);
  // For a start point the stop value of x and y is -1, not -10000, while du and dv stop at -10000.
  // The first item lacks x, so none of its keys are read.
  EXPECT_EQ(s.startPoints[0].x, -1);
  EXPECT_EQ(s.startPoints[0].y, -1);
  EXPECT_EQ(s.startPoints[0].du, -10000);
  EXPECT_EQ(s.startPoints[1].y, -1);
  EXPECT_EQ(s.startPoints[1].du, -10000);  // y missing: du not read
  EXPECT_EQ(s.startPoints[2].du, -10000);
  EXPECT_EQ(s.startPoints[2].dv, -10000);  // du at its stop value: dv not read
}

TEST(ReadJobData, IncrementalSectionsComeFromThePreviousResult) {
  fs::path dir = FreshDir("incremental");
  // The previous result is stored as Pair1.RES but named pair1.res in the data file. It is still
  // found, as file names match without regard to case.
  WriteLines(dir / "Pair1.RES", {"[PICTURES]", "PicRef=x.bmp", "[PARAMETERS]", "LpatMin=16", "Lgrid=12",
                                 "[OUTLINES]", "Number=1", "Nbox1=1", "x1-1=5", "y1-1=6", "[STARTPOINTS]",
                                 "Number=1", "x1=40", "y1=41", "du1=1", "dv1=2", "[RESULTS]",
                                 "[PARAMETERS]", "LpatMax=30"});
  WriteLines(dir / "pair2.don", {"[PICTURES]", "PicRef=b.bmp", "PicDef=c.bmp", "PicRefini=a.bmp",
                                 "[PARAMETERS]", "LpatMin=30", "[INCREMENTAL]", "ResultFrom=pair1.res"});
  RecordingHost host;
  dz::JobSettings s;
  ASSERT_EQ(dz::ReadJobData((dir / "pair2.don").string(), dir.string() + "/", s, host), -1);
  EXPECT_EQ(s.IncrementalJob, 1);
  EXPECT_EQ(s.ResultFrom, "pair1.res");
  // The path joins the folder to the name as the data file spells it, not as the file is stored on
  // disk.
  EXPECT_EQ(s.ResultFromPath, dir.string() + "/pair1.res");
  EXPECT_EQ(s.PicRef, "b.bmp");  // pictures from the data file itself
  EXPECT_EQ(s.PicRefini, "a.bmp");
  // LpatMin comes from the previous result (16), not from the data file's own 30. Outlines and
  // start points also come from that result.
  EXPECT_EQ(s.params.LpatMin, 16);
  EXPECT_EQ(s.params.LpatMax, 9);  // keys after [RESULTS] are not part of the head
  EXPECT_EQ(s.params.Lgrid, 12);
  ASSERT_EQ(s.outlines.size(), 1u);
  ASSERT_EQ(s.startPoints.size(), 1u);
  EXPECT_EQ(s.startPoints[0].x, 40);

  // A previous result that does not exist: defaults, no outline, no start point.
  WriteLines(dir / "pair3.don", {"[PICTURES]", "PicRef=b.bmp", "PicDef=c.bmp", "[INCREMENTAL]",
                                 "ResultFrom=nothing.res", "[OUTLINES]", "Number=2"});
  // This read reuses s from the previous one. LpatMin going back to 9 shows the settings are
  // reset. The job still succeeds, and the data file's own [OUTLINES] with Number=2 gives no
  // outline.
  ASSERT_EQ(dz::ReadJobData((dir / "pair3.don").string(), dir.string() + "/", s, host), -1);
  EXPECT_EQ(s.params.LpatMin, 9);
  EXPECT_TRUE(s.outlines.empty());
  EXPECT_TRUE(s.startPoints.empty());
}

// Each failure returns 0. A few also send the host the "not right formatted" message, and most
// write exactly one log line.
TEST(ReadJobData, FailuresAreReported) {
  fs::path dir = FreshDir("failures");
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // empty: no file at all
    bool writeEmpty;
    bool message;
    const char* logPart;  // expected in the one log line, or nullptr for none
  };
  // Builds a file with valid pictures followed by one section whose count key is set to n.
  auto big = [](const char* section, const char* countKey, int n) {
    return std::vector<std::string>{"[PICTURES]", "PicRef=a.bmp", "PicDef=b.bmp", section,
                                    std::string(countKey) + "=" + std::to_string(n)};
  };
  // Cases of note: a "[RESULTS]" line in any letter case, even with text after it, marks a result
  // renamed to a data file. Out-of-range values are named in the log with their key and section.
  // When several parameters overflow, the first in the reader's key order is named (LpatMax), not
  // the first in the file (Precision).
  const std::vector<Case> cases = {
      {"missing file", {}, false, false, nullptr},
      {"empty file", {}, true, false, nullptr},
      {"no PicDef", {"[PICTURES]", "PicRef=a.bmp"}, false, true, nullptr},
      {"no PicRef", {"[PICTURES]", "PicDef=a.bmp"}, false, true, nullptr},
      {"Precision 0", {"[PICTURES]", "PicRef=a", "PicDef=b", "[PARAMETERS]", "Precision=0000"}, false,
       false, "Precision 0"},
      {"Precision below 0", {"[PICTURES]", "PicRef=a", "PicDef=b", "[PARAMETERS]", "Precision=-5"},
       false, false, "Precision -5"},
      {"21 outlines", big("[OUTLINES]", "Number", 21), false, false, "21 outlines"},
      {"21 start points", big("[STARTPOINTS]", "Number", 21), false, false, "21 start points"},
      {"51 points", {"[PICTURES]", "PicRef=a", "PicDef=b", "[OUTLINES]", "Number=1", "Nbox1=51"}, false,
       false, "51 points"},
      {"a result renamed to a data file", {"[PICTURES]", "PicRef=a", "PicDef=b", "[results] 2"}, false, false,
       "holds a [RESULTS] line"},
      {"coordinate beyond 32 bits",
       {"[PICTURES]", "PicRef=a", "PicDef=b", "[OUTLINES]", "Number=1", "Nbox1=1", "x1-1=3000000000"}, false,
       false, "3000000000 of x1-1 in [OUTLINES] is out of range"},
      {"count beyond 32 bits", {"[PICTURES]", "PicRef=a", "PicDef=b", "[STARTPOINTS]", "Number=-2147483649"},
       false, false, "of Number in [STARTPOINTS] is out of range"},
      {"displacement beyond 64 bits",
       {"[PICTURES]", "PicRef=a", "PicDef=b", "[STARTPOINTS]", "Number=1", "x1=5", "y1=5",
        "du1=-" + std::string(30, '9')},
       false, false, "of du1 in [STARTPOINTS] is out of range"},
      {"parameter beyond 32 bits", {"[PICTURES]", "PicRef=a", "PicDef=b", "[PARAMETERS]", "Lgrid=4294967305"},
       false, false, ": the value 4294967305 of Lgrid in [PARAMETERS] is out of range"},
      {"parameters beyond 32 bits: the first in reading order named",
       {"[PICTURES]", "PicRef=a", "PicDef=b", "[PARAMETERS]", "Precision=99999999999", "LpatMax= -3000000000"},
       false, false, ": the value -3000000000 of LpatMax in [PARAMETERS] is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir / "job.don";
    // Removes the file left by the previous row, so that "missing file" really finds none.
    fs::remove(file);
    // An empty lines list means no file, unless writeEmpty asks for an empty one.
    if (!c.lines.empty() || c.writeEmpty) WriteLines(file, c.lines);
    RecordingHost host;
    dz::JobSettings s;
    EXPECT_EQ(dz::ReadJobData(file.string(), dir.string() + "/", s, host), 0);
    if (c.message) {
      ASSERT_EQ(host.messages.size(), 1u);
      // The message text is matched exactly, including the blank before the colon and none after
      // it.
      EXPECT_EQ(host.messages[0], "This file :" + file.string() +
                                      " is not right formatted, no data could be retrieved from this file");
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
    if (c.logPart) {
      ASSERT_EQ(host.log.size(), 1u);
      // Only a part of the log line is checked, so the rest of its wording may change.
      EXPECT_NE(host.log[0].find(c.logPart), std::string::npos) << host.log[0];
    } else {
      EXPECT_TRUE(host.log.empty());
    }
  }
  // More than 30000 lines.
  std::vector<std::string> many = {"[PICTURES]", "PicRef=a", "PicDef=b"};
  // Pads with ';' comment lines to 30001 lines in all, one over the limit of 30000 named in the
  // log.
  many.resize(30001, ";");
  WriteLines(dir / "big.don", many);
  RecordingHost host;
  dz::JobSettings s;
  EXPECT_EQ(dz::ReadJobData((dir / "big.don").string(), dir.string() + "/", s, host), 0);
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_NE(host.log[0].find("30000"), std::string::npos);
  // At exactly 30000 lines the same file reads successfully, which fixes the limit as inclusive.
  many.resize(30000);
  WriteLines(dir / "big.don", many);
  EXPECT_EQ(dz::ReadJobData((dir / "big.don").string(), dir.string() + "/", s, host), -1);
}

// "not found" is what a missing key reads as: a data file that gives it as
// a value lacks that key. A picture "not found" is a file not right
// formatted (not a picture to look for), a previous result "not found" a
// direct job, a first picture "not found" the reference picture.
TEST(ReadJobData, NotFoundIsAMissingValue) {
  // The existing comment gives the rules. The cases below check them value by value.
  const fs::path dir = FreshDir("not_found");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int16_t result;
    bool notRightFormatted;
    const char* picRefini;  // when read
  };
  // The blanks around " not found " in PicDef are trimmed before the comparison. "not found.bmp"
  // is a real name, and PicRefini then defaults to it.
  const Case cases[] = {
      {"PicRef", {"[PICTURES]", "PicRef=not found", "PicDef=b.bmp"}, 0, true, nullptr},
      {"PicDef", {"[PICTURES]", "PicRef=a.bmp", "  PicDef = not found  "}, 0, true, nullptr},
      {"PicRefini", {"[PICTURES]", "PicRef=a.bmp", "PicDef=b.bmp", "PicRefini=not found"}, -1, false, "a.bmp"},
      {"ResultFrom", {"[PICTURES]", "PicRef=a.bmp", "PicDef=b.bmp", "[INCREMENTAL]", "ResultFrom=not found"}, -1,
       false, "a.bmp"},
      {"a name that only begins so", {"[PICTURES]", "PicRef=not found.bmp", "PicDef=b.bmp"}, -1, false,
       "not found.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "job.don";
    WriteLines(file, c.lines);
    RecordingHost host;
    dz::JobSettings s;
    EXPECT_EQ(dz::ReadJobData(file.string(), dir.string() + "/", s, host), c.result);
    // None of these cases writes a log line, whether they fail or not.
    EXPECT_TRUE(host.log.empty()) << ::testing::PrintToString(host.log);
    if (c.notRightFormatted) {
      EXPECT_EQ(host.messages, std::vector<std::string>{"This file :" + file.string() +
                                                        " is not right formatted, no data could be retrieved "
                                                        "from this file"});
      continue;
    }
    EXPECT_TRUE(host.messages.empty());
    // A ResultFrom of "not found" leaves a direct job: IncrementalJob 0 and ResultFrom empty.
    EXPECT_EQ(s.IncrementalJob, 0);
    EXPECT_TRUE(s.ResultFrom.empty());
    EXPECT_EQ(s.PicRefini, c.picRefini);
  }
}

// The head of an incremental result names the job's pictures and its
// previous result on lines of their own. A name that holds a carriage
// return or a NUL cannot be written so: the head is refused with a log line
// that says what the name holds, and no name of the previous result is left
// in its place. (The data-file reader refuses such names already; the
// header holds to the rule for names from any source, so they are set
// here on the job read from a plain data file.)
TEST(IncrementalHeader, NamesThePicturesOrIsRefused) {
  const fs::path dir = FreshDir("incremental_head");
  WriteLines(dir / "pair1.res", {"[PICTURES]", "PicRef=a.bmp", "PicDef=b.bmp", "[RESULTS]"});
  // Written with CRLF line ends, as a data file saved on that platform would be.
  std::ofstream(dir / "pair2.don", std::ios::binary | std::ios::trunc)
      << "[PICTURES]\r\nPicRef=b.bmp\r\nPicDef=c.bmp\r\nPicRefini=a.bmp\r\n[INCREMENTAL]\r\nResultFrom=pair1.res\r\n";
  const struct {
    const char* name;
    // A pointer to a member of JobSettings chooses which name is overwritten after the read.
    std::string dz::JobSettings::*key;  // the name set, or nullptr for the names read
    std::string value;
    const char* refused;  // in the log line, or nullptr when the head is written
  } cases[] = {
      {"plain names", nullptr, "", nullptr},
      {"a carriage return in PicDef", &dz::JobSettings::PicDef, "c\r.bmp",
       "the value of PicDef in [PICTURES] holds a line end (CR)"},
      {"a carriage return in PicRefini", &dz::JobSettings::PicRefini, "\ra.bmp",
       "the value of PicRefini in [PICTURES] holds a line end (CR)"},
      {"a NUL in PicRef", &dz::JobSettings::PicRef, std::string("b\0.bmp", 6),
       "the value of PicRef in [PICTURES] holds a NUL character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    dz::JobSettings s;
    ASSERT_EQ(dz::ReadJobData((dir / "pair2.don").string(), dir.string() + "/", s, host), -1);
    // The name is set after reading, so the refusal checked is the header's own and not the
    // reader's.
    if (c.key) s.*c.key = c.value;
    std::vector<std::string> head;
    dz::RecordLines records;
    // Returns whether the head was written. It fills head with the lines and records with the
    // record lines.
    const bool written = dz::WriteIncrementalHeader(s, host, head, records);
    if (!c.refused) {
      ASSERT_TRUE(written) << ::testing::PrintToString(host.log);
      // The head holds the data file's pictures (b, c, a), not those of pair1.res, then the
      // incremental section and a closing [RESULTS] line.
      EXPECT_EQ(head, (std::vector<std::string>{"[PICTURES]", "PicRef=b.bmp", "PicDef=c.bmp", "PicRefini=a.bmp",
                                                "[INCREMENTAL]", "ResultFrom=pair1.res", "[RESULTS]"}));
      continue;
    }
    EXPECT_FALSE(written);
    ASSERT_EQ(host.log.size(), 1u);
    // rfind with position 0 is a starts-with test: the log line must begin with the prefix
    // followed by the reason.
    EXPECT_EQ(host.log[0].rfind(std::string("* The result cannot name its pictures: ") + c.refused, 0), 0u)
        << host.log[0];
  }
}

// Sizes are held to 6..32. Odd sizes move to the neighbour that is a multiple of four (9 to 8, 7
// to 8, 11 to 12, 31 to 32), while even sizes such as 10 stay. Lgrid is held to 2..20. GridStep is
// Lgrid rounded down to an even number: 9 gives 8 and 11 gives 10.
TEST(NormaliseParams, BringsSizesAndStepIntoRange) {
  struct Case {
    int mn, mx, lg;
    int eMn, eMx, eLg, eG;
  };
  // Tracing {40, 20, 10}: the sizes are exchanged to 20 and 40, then 40 is capped to 32. Lgrid 10
  // is even and in range, so GridStep is 10.
  const Case cases[] = {
      {9, 13, 9, 8, 12, 9, 8},     // odd sizes to the even neighbour, halves to even
      {9, 9, 9, 8, 8, 9, 8},       // the defaults
      {40, 20, 10, 20, 32, 10, 10},  // min > max: exchanged, then capped
      {4, 4, 9, 6, 6, 9, 8},       // below 6 on both ends
      {33, 40, 9, 32, 32, 9, 8},   // above 32 on both ends (LpatMin capped too)
      {12, 8, 9, 8, 12, 9, 8},     // exchanged
      {7, 11, 9, 8, 12, 9, 8},
      {31, 31, 9, 32, 32, 9, 8},
      {10, 16, 1, 10, 16, 2, 2},   // Lgrid 1
      {10, 16, 25, 10, 16, 20, 20},  // Lgrid 25
      {10, 16, -3, 10, 16, 2, 2},
      {10, 16, 11, 10, 16, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mn << " " << c.mx << " " << c.lg);
    dz::DazeveationParameters p;
    p.LpatMin = c.mn;
    p.LpatMax = c.mx;
    p.Lgrid = c.lg;
    // Interpolation and the other fields keep their defaults. Only the sizes and the grid are set
    // here.
    dz::NormaliseParams(p);
    EXPECT_EQ(p.LpatMin, c.eMn);
    EXPECT_EQ(p.LpatMax, c.eMx);
    EXPECT_EQ(p.Lgrid, c.eLg);
    EXPECT_EQ(p.GridStep, c.eG);
  }
}

// Under a locale whose decimal separator is a comma, the record lines must still use a point.
TEST(ResultText, RecordAndHeadAreExactUnderACommaLocale) {
  vq::test::CommaLocale comma;
  // Prints whether the C locale really took the comma, so that a pass can be told apart from a
  // locale that was never switched.
  std::printf("C locale with a decimal comma: %s\n", comma.cLocaleHasComma() ? "yes" : "no");
  dz::PatternRecord r;
  r.flag = -1;
  r.x = 48;
  r.y = 49;
  r.d1 = 3.035839;
  r.d2 = 0.707151;
  r.field.au = -0.427107;
  r.field.du = 1.5;
  r.field.cv = 1e-13;
  r.field.dv = -2.0;
  r.startPoint = 1;
  r.size = 8;
  r.badCount = 0;
  // A record is four lines. The first holds flag, x, y, d1 and d2. The second begins with au and
  // ends with du, and the third ends with dv. Reals carry twelve decimals, so cv's 1e-13 cannot
  // show and prints as zeros.
  std::vector<std::string> lines = dz::PatternRecordLines(r);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "-1 48 49 3.035839000000 0.707151000000");
  EXPECT_EQ(lines[1], "-0.427107000000 0.000000000000 0.000000000000 1.500000000000");
  EXPECT_EQ(lines[2], "0.000000000000 0.000000000000 0.000000000000 -2.000000000000");
  // The fourth line puts a blank before startPoint and two blanks before each of size and
  // badCount.
  EXPECT_EQ(lines[3], " 1  8  0");
  r.flag = 0;
  r.startPoint = 12;
  r.size = 32;
  r.badCount = 1234;
  r.x = 1000;
  // The integers are not padded to a width: x 1000 takes four digits and badCount 1234 takes four.
  EXPECT_EQ(dz::PatternRecordLines(r)[0].substr(0, 10), "0 1000 49 ");
  EXPECT_EQ(dz::PatternRecordLines(r)[3], " 12  32  1234");

  // Read back: the same values.
  dz::PatternRecord back;
  // The second argument is the index of the record's first line in the vector.
  ASSERT_TRUE(dz::ParsePatternRecord(dz::PatternRecordLines(r), 0, back));
  EXPECT_EQ(back.flag, 0);
  EXPECT_EQ(back.x, 1000);
  EXPECT_DOUBLE_EQ(back.d1, 3.035839);
  EXPECT_DOUBLE_EQ(back.field.au, -0.427107);
  EXPECT_DOUBLE_EQ(back.field.dv, -2.0);
  EXPECT_EQ(back.size, 32);

  dz::JobSettings s;
  s.DataLines = {"[PICTURES]", "  PicRef=a.bmp"};
  // The direct head is the kept data lines, then a [MODULE] section with its module line, then
  // [RESULTS].
  EXPECT_EQ(dz::DirectResultHead(s),
            (std::vector<std::string>{"[PICTURES]", "  PicRef=a.bmp", "[MODULE]",
                                      "Velquin / Dazeve - Version 4.21.0 - Orvalis - Keldor", "[RESULTS]"}));
}

// The folder keeps its case. Only the file name is lowered, and its extension becomes .res.
TEST(ResultText, ResultPathLowerCasesTheFileNameOnly) {
  EXPECT_EQ(dz::ResultPathFor("/Data/Sub/Test1.DON"), "/Data/Sub/test1.res");
  EXPECT_EQ(dz::ResultPathFor("./jobs/a.don"), "./jobs/a.res");
  EXPECT_EQ(dz::ResultPathFor("B.DON"), "b.res");
}

// Returns -1 when found and 0 when not. A name that is only a prefix of the file's name, or that
// sits in a missing folder, gives 0.
TEST(FileExists, MatchesTheNameWithoutRegardToCase) {
  fs::path dir = FreshDir("file_exists");
  WriteLines(dir / "First.BMP", {"x"});
  EXPECT_EQ(vq::FileExists((dir / "first.bmp").string()), -1);
  EXPECT_EQ(vq::FileExists((dir / "FIRST.bmp").string()), -1);
  EXPECT_EQ(vq::FileExists((dir / "first.bm").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / "nofolder" / "first.bmp").string()), 0);
}

// A result file read as text: the head before the "[RESULTS]" line (in any
// letter case), then the lines after it, where a run of blank lines is one
// empty line and the run that ends the file none; the records parse from
// those lines. A file without the line has no records; a missing one cannot
// be read.
TEST(ResultText, KeepsTheHeadAndTheLinesAfterTheResultsLine) {
  const fs::path dir = FreshDir("records");
  dz::PatternRecord a, b;
  a.flag = -1;
  a.x = 48;
  a.y = 49;
  a.d1 = 1.5;
  b.flag = 0;
  b.x = 56;
  b.y = 49;
  b.field.dv = -2;
  // The results line is in lower case here to show that it matches in any letter case.
  std::vector<std::string> lines = {"[PICTURES]", "  PicRef=a.bmp", "[results]"};
  for (const auto& l : dz::PatternRecordLines(a)) lines.push_back(l);
  // A line of blanks counts as blank, so these two lines become the single empty record line at
  // index 4.
  lines.insert(lines.end(), {"", "   "});  // blank lines between the records
  for (const auto& l : dz::PatternRecordLines(b)) lines.push_back(l);
  // The trailing blank lines vanish, while "[END]" is kept as an ordinary record line.
  lines.insert(lines.end(), {"[END]", "", ""});  // a section after the records, blank lines at the end
  WriteLines(dir / "a.res", lines);

  dz::ResultText text;
  ASSERT_EQ(dz::ReadResultText((dir / "a.res").string(), text), dz::ResultTextRead::Ok);
  EXPECT_EQ(text.head, (std::vector<std::string>{"[PICTURES]", "  PicRef=a.bmp"}));
  EXPECT_TRUE(text.hasResults);
  // Four lines of a, one empty line, four lines of b and "[END]" make ten, so b starts at index 5.
  ASSERT_EQ(text.records.size(), 10u);
  EXPECT_EQ(text.records[4], "");
  EXPECT_EQ(text.records[9], "[END]");
  dz::PatternRecord first, second;
  ASSERT_TRUE(dz::ParsePatternRecord(text.records, 0, first));
  EXPECT_EQ(first.flag, -1);
  EXPECT_DOUBLE_EQ(first.d1, 1.5);
  ASSERT_TRUE(dz::ParsePatternRecord(text.records, 5, second));
  EXPECT_EQ(second.x, 56);
  EXPECT_DOUBLE_EQ(second.field.dv, -2.0);

  WriteLines(dir / "head.res", {"[PICTURES]", "  PicRef=a.bmp"});
  ASSERT_EQ(dz::ReadResultText((dir / "head.res").string(), text), dz::ResultTextRead::Ok);
  EXPECT_FALSE(text.hasResults);
  EXPECT_TRUE(text.records.empty());
  std::string why;
  // The optional third argument receives the reason.
  EXPECT_EQ(dz::ReadResultText((dir / "missing.res").string(), text, &why), dz::ResultTextRead::Unreadable);
  EXPECT_EQ(why, "cannot be read");
}

// Parsing is strict. Fields are separated by exactly one blank and never by a tab. The flag is -1
// or 0. The lines have exactly five, four, four and three fields. Integers must fit in 32 bits and
// the fourth line must hold integers. A failure leaves the record untouched.
TEST(ResultRecords, ARecordLineWithoutItsFieldsIsAnErrorOfTheReader) {
  const std::vector<std::string> good = {"-1 48 49 3.035839000000 0.707151000000",
                                         "-0.427107000000 0.000000000000 0.000000000000 1.500000000000",
                                         "0.000000000000 0.000000000000 0.000000000000 -2.000000000000",
                                         " 1  8  0"};
  dz::PatternRecord r;
  ASSERT_TRUE(dz::ParsePatternRecord(good, 0, r));
  struct Case {
    const char* name;
    std::size_t line;
    std::string text;
  };
  const Case cases[] = {
      {"double blank in line 1", 0, "-1 48  49 3.035839000000 0.707151000000"},
      {"tab in line 1", 0, "-1 48\t49 3.035839000000 0.707151000000"},
      {"flag 65535", 0, "65535 48 49 3.035839000000 0.707151000000"},
      {"flag 1", 0, "1 48 49 3.035839000000 0.707151000000"},
      {"four fields in line 1", 0, "-1 48 49 3.035839000000"},
      {"six fields in line 1", 0, "-1 48 49 3.035839000000 0.707151000000 5"},
      {"x beyond 32 bits", 0, "-1 3000000000 49 3.035839000000 0.707151000000"},
      {"y beyond 64 bits", 0, "-1 48 -" + std::string(25, '9') + " 3.0 0.7"},
      {"d1 of hundreds of digits", 0, "-1 48 49 " + std::string(400, '9') + " 0.7"},
      {"text in line 1", 0, "-1 48 49 abc 0.707151000000"},
      {"three fields in line 2", 1, "-0.427107000000 0.000000000000 1.500000000000"},
      {"tab in line 3", 2, "0.0\t0.0 0.0 -2.0"},
      {"a section line as line 2", 1, "[RESULTS]"},
      {"real size in line 4", 3, " 1  8.5  0"},
      {"bad count beyond 32 bits", 3, " 1  8  4294967296"},
      {"empty line 4", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = good;
    lines[c.line] = c.text;
    dz::PatternRecord back;
    // A marker value, so the test can see that a failed parse writes nothing.
    back.x = 7;
    EXPECT_FALSE(dz::ParsePatternRecord(lines, 0, back));
    EXPECT_EQ(back.x, 7);  // untouched

    // Read from a file, the record is refused there, whatever follows, and
    // the records around it are read.
    const fs::path dir = FreshDir("bad_records");
    // One good record, the damaged one, then another good record.
    std::vector<std::string> file = {"[PICTURES]", "[RESULTS]"};
    file.insert(file.end(), good.begin(), good.end());
    file.insert(file.end(), lines.begin(), lines.end());
    file.insert(file.end(), good.begin(), good.end());
    WriteLines(dir / "a.res", file);
    dz::ResultText text;
    ASSERT_EQ(dz::ReadResultText((dir / "a.res").string(), text), dz::ResultTextRead::Ok);
    // Twelve lines come back even when the damaged line is "[RESULTS]" or empty. Only the first
    // results line splits the head from the records, and a single blank line stays one line.
    ASSERT_EQ(text.records.size(), 12u);
    EXPECT_TRUE(dz::ParsePatternRecord(text.records, 0, back));
    // The damaged record starts at index 4, and the record after it still parses at index 8, so a
    // bad record does not shift its neighbours.
    EXPECT_FALSE(dz::ParsePatternRecord(text.records, 4, back));
    EXPECT_TRUE(dz::ParsePatternRecord(text.records, 8, back));
  }
  // A record cut short at the end of the file.
  const fs::path dir = FreshDir("cut_record");
  std::vector<std::string> file = {"[RESULTS]"};
  file.insert(file.end(), good.begin(), good.end());
  // Only the first two lines of a second record follow, giving six lines. Parsing at index 4 fails
  // because two lines are missing.
  file.insert(file.end(), good.begin(), good.begin() + 2);
  WriteLines(dir / "a.res", file);
  dz::ResultText text;
  ASSERT_EQ(dz::ReadResultText((dir / "a.res").string(), text), dz::ResultTextRead::Ok);
  ASSERT_EQ(text.records.size(), 6u);
  EXPECT_TRUE(dz::ParsePatternRecord(text.records, 0, r));
  EXPECT_FALSE(dz::ParsePatternRecord(text.records, 4, r));
}

// A non-finite value makes the whole record bad: the flag is written as 0 and the infinite d1 and
// the NaN cv as zeros. The lines still parse, with flag 0.
TEST(ResultText, ARecordWithAValueThatIsNotFiniteIsWrittenBad) {
  dz::PatternRecord r;
  r.flag = -1;
  r.x = 10;
  r.y = 20;
  r.d1 = std::numeric_limits<double>::infinity();
  r.field.cv = std::nan("");
  const std::vector<std::string> lines = dz::PatternRecordLines(r);
  EXPECT_EQ(lines[0], "0 10 20 0.000000000000 0.000000000000");
  EXPECT_EQ(lines[2], "0.000000000000 0.000000000000 0.000000000000 0.000000000000");
  dz::PatternRecord back;
  ASSERT_TRUE(dz::ParsePatternRecord(lines, 0, back));
  EXPECT_EQ(back.flag, 0);
}
