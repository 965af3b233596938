// Reading data files back: the reader's cases as a table, files edited by
// hand beyond the tables' capacities, the set of a sequence file, and a data
// file read by the editor and written again.
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "address_sanitizer.h"
#include "core/params_form.h"
#include "data_file_text.h"
#include "core/work_windows.h"
#include "editor/area_form.h"
#include "editor/pattern_grid.h"
#include "grey_bmp.h"
#include "jauge_host.h"
#include "editor/data_file_reader.h"
#include "editor_fixture.h"
#include "speckle.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

const char* const kHead =
    "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n[PARAMETERS]\r\n  LpatMin=16  \r\n  LpatMax=16  \r\n"
    "  Lgrid=10  \r\n";

// Writes the text atomically into the folder and returns the path, so callers can pass it straight
// to the reader. A failed write is recorded as a non-fatal expectation, so the case goes on and
// fails later on what it reads.
std::string Write(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(vq::WriteFileAtomic(path, text));
  return path;
}

// Each test gets a fresh temporary folder, so data files written by one case never reach another
// test. d_ is that folder's path as a standard string, for joining with file names.
class DataFileReaderTest : public EditorTest {
 protected:
  // The base set-up runs first. The ASSERT stops the test before any file is written if the
  // temporary folder could not be made.
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    d_ = dir_.path().toStdString();
  }
  // Every call writes to the same name, a.don, so each case overwrites the file of the one before
  // it. The message pointer is optional, for cases that only look at the result.
  DataFileRead Read(const std::string& text, DataFileContent& c, std::string* message = nullptr) {
    return ReadDataFile(Write(d_, "a.don", text), c, message);
  }
  QTemporaryDir dir_;
  std::string d_;
};

}  // namespace

// Each case: the lines after the pictures and parameters, and what the
// reader must give.
TEST_F(DataFileReaderTest, ReadsWhatTheFileHoldsAndNoMarkerForWhatItLacks) {
  // One table row: the name shown by SCOPED_TRACE, the sections appended after kHead, and a check
  // run on what the reader returns.
  struct Case {
    const char* name;
    const char* body;
    std::function<void(const DataFileContent&)> check;
  };
  const std::vector<Case> cases = {
      {"du without dv is unsolved, all four solved",
       "[STARTPOINTS]\r\n  Number=02\r\n  x1=50\r\n  y1=60\r\n  du1=3\r\n  x2=70\r\n  y2=80\r\n  du2=-2\r\n  dv2=4\r\n",
       [](const DataFileContent& c) {
         // The first point has du but no dv, which makes it unsolved; its dv stays 0 rather than
         // taking a marker value. The second point has both du and dv and counts as solved.
         ASSERT_EQ(c.body.startPoints.size(), 2u);
         EXPECT_FALSE(c.body.startPoints[0].solved);
         EXPECT_EQ(c.body.startPoints[0].dv, 0);  // no -10000 marker
         EXPECT_TRUE(c.body.startPoints[1].solved);
         EXPECT_EQ(c.body.startPoints[1].du, -2);
         EXPECT_EQ(c.body.startPoints[1].dv, 4);
       }},
      {"start points Number 0", "[STARTPOINTS]\r\n  Number=00\r\n  x1=5\r\n",
       [](const DataFileContent& c) { EXPECT_TRUE(c.body.startPoints.empty()); }},
      {"a start point without x stays at 0, unsolved", "[STARTPOINTS]\r\n  Number=1\r\n  y1=9\r\n  du1=1\r\n  dv1=1\r\n",
       [](const DataFileContent& c) {
         // Number=1 with only y1 given: without x the point stays at 0, 0, is neither placed nor
         // solved, and its y, du and dv are not taken.
         ASSERT_EQ(c.body.startPoints.size(), 1u);
         const ReadStartPoint& p = c.body.startPoints[0];
         EXPECT_FALSE(p.solved);
         EXPECT_FALSE(p.placed);
         EXPECT_EQ(p.x, 0);
         EXPECT_EQ(p.y, 0);
       }},
      {"gauge boxes are left to the gauges, ordinary outlines keep their order",
       "[OUTLINES]\r\n  Number=3\r\n  Nbox1=2\r\n  x1-1=1\r\n  y1-1=2\r\n  x1-2=3\r\n  y1-2=4\r\n"
       "  TagBox2= 01 \r\n  Nbox2=1\r\n  x2-1=9\r\n  y2-1=9\r\n  Nbox3=1\r\n  x3-1=7\r\n  y3-1=8\r\n",
       [](const DataFileContent& c) {
         // Number=3, but outline 2 carries TagBox, so only file outlines 1 and 3 come back, in
         // file order; outlines[1] is file outline 3, whose y is 8.
         ASSERT_EQ(c.body.outlines.size(), 2u);
         EXPECT_EQ(c.body.outlines[0].x, (std::vector<int32_t>{1, 3}));
         EXPECT_EQ(c.body.outlines[1].y, (std::vector<int32_t>{8}));
       }},
      {"an outline point without x is 0, 0", "[OUTLINES]\r\n  Number=1\r\n  Nbox1=1\r\n  y1-1=5\r\n",
       [](const DataFileContent& c) {
         // An outline point with only a y is read as 0, 0; the y is not kept alone.
         ASSERT_EQ(c.body.outlines.size(), 1u);
         EXPECT_EQ(c.body.outlines[0].x[0], 0);
         EXPECT_EQ(c.body.outlines[0].y[0], 0);
       }},
      {"gauges 1 and 3 come back as the first and second",
       "[GAGES]\r\n  Number=03\r\n  name1=G1\r\n  type1=0000\r\n  xdep1=10\r\n  ydep1=20\r\n  xarr1=30\r\n"
       "  yarr1=40\r\n  name3=G3\r\n  type3=1\r\n  xdep3=50\r\n  ydep3=60\r\n  xarr3=70\r\n  yarr3=80\r\n",
       [](const DataFileContent& c) {
         // Number=03 with no entries for gauge 2 gives two gauges, not three. Zero-padded values
         // such as type1=0000 read as plain numbers.
         ASSERT_EQ(c.body.gauges.size(), 2u);
         EXPECT_EQ(c.body.gauges[0].name, "G1");
         EXPECT_EQ(c.body.gauges[1].name, "G3");
         EXPECT_EQ(c.body.gauges[1].type, 1);
         EXPECT_EQ(c.body.gauges[1].yarr, 80);
       }},
      {"forming-limit area with xstrict only is not defined", "[CLF]\r\n  xstrict=0012  \r\n",
       [](const DataFileContent& c) { EXPECT_FALSE(c.body.flcDefined); }},
      {"crack with every value", "[FISSURE]\r\n  XFissureDep=1\r\n  YFissureDep=2\r\n  XFissureArr=3\r\n"
       "  YFissureArr=4\r\n  RayonFissure=5\r\n",
       [](const DataFileContent& c) {
         // The crack counts as defined only when all five values are present, as here.
         EXPECT_TRUE(c.body.fissureDefined);
         EXPECT_EQ(c.body.rayonFissure, 5);
       }},
      {"extra values: a missing name skips its pair", "[EXTRA]\r\n  Number=2\r\n  name0=Time\r\n  value0=12.5\r\n",
       [](const DataFileContent& c) {
         // Number=2 with only pair 0 given: the missing pair is skipped, not filled with empty
         // strings, so both lists have one entry.
         ASSERT_TRUE(c.head.extras);
         EXPECT_EQ(c.head.extras->names, (std::vector<std::string>{"Time"}));
         EXPECT_EQ(c.head.extras->values, (std::vector<std::string>{"12.5"}));
       }},
      {"no extra count keeps the editor's list; defaults for unit and material", "[EXTRA]\r\n",
       [](const DataFileContent& c) {
         // An [EXTRA] section with no Number leaves extras unset, so the editor keeps its own
         // list. The unit and material sections are absent, and their defaults come back: Pixel, a
         // scale of 1, 210000 and 0.3.
         EXPECT_FALSE(c.head.extras);
         EXPECT_EQ(c.head.unitNameX, "Pixel");
         EXPECT_EQ(c.head.unitPY, 1.0);
         EXPECT_EQ(c.body.youngModulus, 210000.0);
         EXPECT_EQ(c.body.poissonRatio, 0.3);
       }},
  };
  // A fresh DataFileContent for each case, so no values carry over from the case before.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DataFileContent c;
    // ASSERT ends the whole test at the first case the reader refuses; the check runs only on
    // content that was read as Ok.
    ASSERT_EQ(Read(std::string(kHead) + k.body, c), DataFileRead::Ok);
    k.check(c);
  }
}

// Lines ending in a bare line feed are read like CR LF lines; there is no [PARAMETERS] section
// here, and the file still reads as Ok.
TEST_F(DataFileReaderTest, LineFeedLinesReadAsCrLf) {
  DataFileContent c;
  ASSERT_EQ(Read("[PICTURES]\n  PicRef=ref.bmp\n  PicDef=def.bmp\n[STARTPOINTS]\n  Number=1\n  x1=4\n  y1=5\n"
                 "  du1=1\n  dv1=2\n",
                 c),
            DataFileRead::Ok);
  EXPECT_EQ(c.head.picDef, "def.bmp");
  ASSERT_EQ(c.body.startPoints.size(), 1u);
  // Solved because both du1 and dv1 are present.
  EXPECT_TRUE(c.body.startPoints[0].solved);
  EXPECT_EQ(c.body.startPoints[0].dv, 2);
}

// A file saved by an editor that marks UTF-8 begins with the byte-order mark:
// whichever section comes first is read.
TEST_F(DataFileReaderTest, AByteOrderMarkBeforeTheFirstSectionIsSkipped) {
  const std::string pictures = "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n";
  const std::string parameters = "[PARAMETERS]\r\n  LpatMin=24  \r\n  LpatMax=32  \r\n  Lgrid=12  \r\n";
  // Both section orders, so the byte-order mark comes before [PICTURES] in one file and before
  // [PARAMETERS] in the other.
  for (const std::string& text : {pictures + parameters, parameters + pictures}) {
    SCOPED_TRACE(text.substr(0, 12));
    DataFileContent c;
    ASSERT_EQ(Read("\xEF\xBB\xBF" + text, c), DataFileRead::Ok);
    EXPECT_EQ(c.head.picRef, "ref.bmp");
    EXPECT_EQ(c.head.parameters.LpatMin, 24);
    EXPECT_EQ(c.head.parameters.LpatMax, 32);
    EXPECT_EQ(c.head.parameters.Lgrid, 12);
    // The quick reader of the reference picture name is given the same marked text, in a file of
    // its own, and must skip the mark too.
    EXPECT_EQ(ReadPicRefName(Write(d_, "b.don", "\xEF\xBB\xBF" + text)), "ref.bmp");
  }
}

TEST_F(DataFileReaderTest, FilesWithoutPicturesOrBeyondTheTablesAreRefusedWhole) {
  struct Case {
    const char* name;
    std::string text;
    DataFileRead expected;
    const char* says;
  };
  // Each refused file with the result it must give and a piece of text its message must hold. This
  // is the count itself for the table counts and a word naming the table for extras and gauges.
  // One case gives a count near the top of the 32-bit signed range.
  const std::vector<Case> cases = {
      {"no PicDef", "[PICTURES]\r\n  PicRef=ref.bmp\r\n", DataFileRead::NotFormatted, "is not right formatted"},
      {"21 outlines", std::string(kHead) + "[OUTLINES]\r\n  Number=21\r\n", DataFileRead::BeyondCapacity, "21"},
      {"51 points", std::string(kHead) + "[OUTLINES]\r\n  Number=1\r\n  Nbox1=51\r\n", DataFileRead::BeyondCapacity,
       "51"},
      {"21 start points", std::string(kHead) + "[STARTPOINTS]\r\n  Number=21\r\n", DataFileRead::BeyondCapacity, "21"},
      {"a count of two thousand million start points",
       std::string(kHead) + "[STARTPOINTS]\r\n  Number=2000000000\r\n", DataFileRead::BeyondCapacity, "2000000000"},
      {"too many extra values", std::string(kHead) + "[EXTRA]\r\n  Number=99999999\r\n",
       DataFileRead::BeyondCapacity, "extra values"},
      {"too many gauges", std::string(kHead) + "[GAGES]\r\n  Number=257\r\n", DataFileRead::BeyondCapacity,
       "gauges"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DataFileContent c;
    std::string message;
    // The message text comes back even when the result is a refusal; EXPECT here lets every case
    // run.
    EXPECT_EQ(Read(k.text, c, &message), k.expected);
    EXPECT_NE(message.find(k.says), std::string::npos) << message;
  }
  DataFileContent c;
  std::string message;
  // A file that does not exist gives the same result as a badly formatted one, and this exact
  // message with the full path.
  EXPECT_EQ(ReadDataFile(d_ + "/none.don", c, &message), DataFileRead::NotFormatted);
  EXPECT_EQ(message, "This file :" + d_ + "/none.don is not right formatted, no data could be retrieved from this file");
}

TEST_F(DataFileReaderTest, SequenceSetsSequentialIncrementalAndCapitals) {
  WorkbenchState& s = State();
  s.LastDir = d_;
  // Three members whose reference pictures all have the same name.
  for (const char* n : {"a1.don", "a2.don", "a3.don"})
    Write(d_, n, "[PICTURES]\r\n  PicRef=img000.bmp\r\n  PicDef=x.bmp\r\n");
  // The spaces around the second name are dropped: SeqFileName[2] comes back as plain a2.don.
  Write(d_, "set.seq", "a1.don\r\n a2.don \r\na3.don\r\n");
  s.CurrentFile = d_ + "/set.seq";
  std::vector<int16_t> written;
  DataFileSet set = LecSeq(written);
  EXPECT_EQ(s.SeqCount, 3);
  EXPECT_EQ(s.SequenceMode, 0);
  EXPECT_TRUE(set.endDataShown);
  EXPECT_EQ(s.SeqFileName[2], "a2.don");
  EXPECT_EQ(s.SeqFilePath[2], d_ + "/a2.don");
  // Four values are written for a set of three members.
  EXPECT_EQ(written.size(), 4u);

  // Once one member names a different reference picture, the same sequence file reads as mode 1
  // with a count of one, and the end-data button is not shown.
  Write(d_, "a3.don", "[PICTURES]\r\n  PicRef=img001.bmp\r\n  PicDef=x.bmp\r\n");
  set = LecSeq(written);
  EXPECT_EQ(s.SequenceMode, 1);
  EXPECT_EQ(s.SeqCount, 1);
  EXPECT_FALSE(set.endDataShown);

  // The ending in capitals is a sequence file too.
  s.SequenceMode = 0;
  // SequenceMode is put back to 0 first, so the mode 0 read from this capital-ending file is not a
  // leftover.
  Write(d_, "set.SEQ", "a1.don\r\na2.don\r\n");
  s.CurrentFile = d_ + "/set.SEQ";
  s.CurrentFileTitle = "set.SEQ";
  set = LecSeq(written);
  EXPECT_EQ(s.SeqCount, 2);
  EXPECT_EQ(s.SeqFilePath[1], d_ + "/a1.don");
  EXPECT_TRUE(set.endDataShown);
}

// A sequence file of more names than the set holds, or one that cannot be
// read, gives an empty set and a message that says why.
TEST_F(DataFileReaderTest, ASequenceThatCannotBeTakenGivesAnEmptySetAndSaysWhy) {
  std::string many;
  // Three names more than kMaxSeq, so the file is over the limit whatever that limit is.
  for (int i = 1; i <= kMaxSeq + 3; ++i) many += "d" + std::to_string(i) + ".don\r\n";
  Write(d_, "big.seq", many);
  struct Case {
    const char* file;
    std::string says;
  } cases[] = {
      {"big.seq", "names more than 2048 files: it cannot be opened."},
      {"missing.seq", "cannot be read."},
  };
  WorkbenchState& s = State();
  s.LastDir = d_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    s.CurrentFile = d_ + "/" + c.file;
    // SeqCount is set to 5 beforehand, so the check of 0 shows the failed read empties the set
    // rather than leaving the old count.
    s.SeqCount = 5;
    std::vector<int16_t> written;
    const DataFileSet set = LecSeq(written);
    EXPECT_EQ(s.SeqCount, 0);
    EXPECT_EQ(set.message, "The sequence file " + s.CurrentFile + " " + c.says);
    EXPECT_FALSE(set.endDataShown);
  }
}

namespace {

// The editor window on a member of a set in a folder with speckle pictures.
class EditorLoadTest : public DataFileReaderTest {
 protected:
  // Writes a 240 by 180 speckle pair whose deformed picture is shifted by 4 and 3 pixels. It then
  // opens and shows the editor window, so the views have their sizes before any load.
  void SetUp() override {
    DataFileReaderTest::SetUp();
    vqtest::SpecklePair pair = vqtest::MakeSpecklePair(240, 180, 77, vqtest::Translation(4, 3));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", pair.reference));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/def.bmp", pair.deformed));
    WorkbenchState& s = State();
    s.LastDir = d_;
    form_ = std::make_unique<AreaForm>(nullptr, VQ_BIN_DIR "/controls.ini");
    form_->resize(1000, 420);
    form_->show();
    QCoreApplication::processEvents();
  }
  // The window goes first, then the parameters window is closed, then the base tear-down runs.
  void TearDown() override {
    form_.reset();
    CloseWorkWindow(WorkWindow::Parameters);  // no field values left for the next test
    DataFileReaderTest::TearDown();
  }
  // A set of the given data files (already written in the folder).
  void Members(const std::vector<std::string>& names) {
    // Members are 1-based: index 0 of the name and path tables is left alone, and SeqCount equals
    // the number of names.
    WorkbenchState& s = State();
    s.SeqCount = static_cast<int32_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      s.SeqFileName[i + 1] = names[i];
      s.SeqFilePath[i + 1] = d_ + "/" + names[i];
    }
  }
  std::unique_ptr<AreaForm> form_;
};

// Drops every line starting with "  date=" (an rfind at position 0 is a starts-with test), since
// that line is the only one allowed to differ between two writes.
std::vector<std::string> WithoutDate(std::vector<std::string> lines) {
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("  date=", 0) == 0; }),
              lines.end());
  return lines;
}

}  // namespace

TEST_F(EditorLoadTest, AFileReadAndWrittenBackIsTheSameApartFromTheDate) {
  AreaForm& f = *form_;
  ASSERT_NE(f.JaugeCtrl1, nullptr);
  WorkbenchState& s = State();
  // The editor's own file: areas, a gauge box, start points solved and not,
  // extra values, calibration, material, forming-limit area and crack.
  s.PicRefPath = d_ + "/ref.bmp";
  s.PicDefPath = d_ + "/def.bmp";
  s.PicRefName = "ref.bmp";
  s.PicDefName = "def.bmp";
  s.Lgrid = s.GridStep = 10;
  s.LpatMin = s.LpatMax = 16;
  s.Precision = 100;
  s.Interpolation = 1;
  s.Dazeveation = 0;
  ParamsToForm();  // the grid is built with what the parameters window shows
  ASSERT_TRUE(TakePictures());
  f.ShowPictures();
  // Gauge boxes after the ordinary outlines, where a reader puts them back.
  AddRectangle(20, 20, 110, 160);
  AddOutline({{130, 20}, {235, 25}, {230, 165}});
  int slot = 0;
  // A gauge of type 0 from (160, 90) to (200, 90); CreateBoxJauge gives it its boxes in the slot
  // Add returned.
  ASSERT_EQ(f.JaugeCtrl1->Add(f.PicRef->hDC(), 0, 160, 90, 200, 90, nullptr, &slot), 0);
  ASSERT_TRUE(CreateBoxJauge(160, 90, 200, 90, 0, slot, nullptr));
  f.CreateRectArea();
  AddStart(60, 80, 4, 3, true);
  AddStart(180, 120, 0, 0, false);
  f.Extras.names = {"Time", "Force"};
  // A star as a value, to check it passes through reading and writing unchanged.
  f.Extras.values = {"12.5", "*"};
  s.UnitNameX = "mm";
  s.UnitPX = 0.025;
  s.UnitNameY = "Pixel";
  s.UnitPY = 1;
  s.YoungModulus = 70000;
  s.PoissonRatio = 0.33;
  s.FlcDefined = -1;
  s.xstrict = 12;
  s.ystrict = -8;
  s.FissureDefined = -1;
  s.XFissureDep = 30;
  s.YFissureDep = 40;
  s.XFissureArr = 90;
  s.YFissureArr = 41;
  s.RayonFissure = 6;
  Members({"one.don"});
  // Writes the file as member 1 of a one-member set; the lines read back are the reference for the
  // second write.
  ASSERT_TRUE(f.SauveDonArea(1, "one.don"));
  std::vector<std::string> written;
  ASSERT_TRUE(vq::ReadTextLines(d_ + "/one.don", written));

  // A fresh start reads it, and writes it again.
  form_.reset();
  vq::wb::ResetState();
  vq::wb::SetStartupDefaults(State());
  State().LastDir = d_;
  // One outline is the count the editor has with no areas drawn, so the read starts from an empty
  // editor.
  State().NbOutline = 1;
  form_ = std::make_unique<AreaForm>(nullptr, VQ_BIN_DIR "/controls.ini");
  form_->resize(1000, 420);
  form_->show();
  Members({"one.don"});
  ASSERT_TRUE(form_->LecDonArea(1, false));
  EXPECT_EQ(State().NbStart, 2);
  EXPECT_EQ(State().StartSolved[1], -1);
  EXPECT_EQ(State().StartSolved[2], 0);
  // The view's label gives the picture's name and its size, read from the file on disk.
  EXPECT_EQ(form_->Label1->text(), " ref.bmp (240x180)");
  EXPECT_TRUE(form_->StartPointMode);
  ASSERT_TRUE(form_->SauveDonArea(1, "one.don"));
  std::vector<std::string> again;
  ASSERT_TRUE(vq::ReadTextLines(d_ + "/one.don", again));
  // Compared line by line with the date lines removed, so a failure names the first line that
  // differs.
  const std::vector<std::string> a = WithoutDate(again), w = WithoutDate(written);
  ASSERT_EQ(a.size(), w.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], w[i]) << "line " << i;
  // Full line counts compared too, so both writes hold the same number of date lines.
  EXPECT_EQ(again.size(), written.size());
}

TEST_F(EditorLoadTest, GridStepsAndPatternSizesAreHeldInsideTheWindowsLimits) {
  struct Case {
    int lgrid, lpat;
    int expectedGrid, expectedLpat;
  };
  // Rows: a step of 0 becomes 2 and a pattern size of 4 becomes 6; a step of 1 becomes 2 and a
  // size of 9 is kept; a step of 40 becomes 20 and a size of 90 becomes 32.
  for (const Case k : {Case{0, 4, 2, 6}, Case{1, 9, 2, 9}, Case{40, 90, 20, 32}}) {
    SCOPED_TRACE(k.lgrid);
    // The state is reset for each row, so no grid or pattern limit is left over from the row
    // before.
    vq::wb::ResetState();
    State().LastDir = d_;
    Write(d_, "g.don",
          "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n[PARAMETERS]\r\n  LpatMin=" + std::to_string(k.lpat) +
              "\r\n  LpatMax=" + std::to_string(k.lpat) + "\r\n  Lgrid=" + std::to_string(k.lgrid) +
              "\r\n[OUTLINES]\r\n  Number=1\r\n  Nbox1=4\r\n  x1-1=10\r\n  y1-1=10\r\n  x1-2=200\r\n  y1-2=10\r\n"
              "  x1-3=200\r\n  y1-3=150\r\n  x1-4=10\r\n  y1-4=10\r\n");
    Members({"g.don"});
    ASSERT_TRUE(form_->LecDonArea(1, false));
    EXPECT_EQ(State().Lgrid, k.expectedGrid);
    // GridStep is Lgrid rounded down to even: 2 for 2 and 20 for 20.
    EXPECT_EQ(State().GridStep, 2 * (k.expectedGrid / 2));
    EXPECT_EQ(State().LpatMin, k.expectedLpat);
    EXPECT_GT(State().NbPat, 0);
  }
}

// Member b names a deformed picture that does not exist, c holds 40 start points, and none.don is
// never written.
TEST_F(EditorLoadTest, AMemberThatCannotBeReadLeavesTheEditorOnItsMember) {
  WorkbenchState& s = State();
  Write(d_, "a.don", std::string(kHead) + "[OUTLINES]\r\n  Number=1\r\n  Nbox1=4\r\n  x1-1=10\r\n  y1-1=10\r\n"
                                          "  x1-2=200\r\n  y1-2=10\r\n  x1-3=200\r\n  y1-3=150\r\n  x1-4=10\r\n  y1-4=10\r\n");
  Write(d_, "b.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=gone.bmp\r\n");
  Write(d_, "c.don", std::string(kHead) + "[STARTPOINTS]\r\n  Number=40\r\n");
  Members({"a.don", "b.don", "c.don", "none.don"});
  // Member a must load and build patterns, so the checks below have a state to compare against.
  ASSERT_TRUE(form_->LecDonArea(1, false));
  const int32_t patterns = s.NbPat;
  ASSERT_GT(patterns, 0);
  for (int member : {2, 3, 4}) {
    SCOPED_TRACE(member);
    EXPECT_FALSE(form_->LecDonArea(member, false));
    EXPECT_EQ(s.DataFilePath, d_ + "/a.don");
    EXPECT_EQ(form_->DataFileIndex, 1);
    EXPECT_EQ(s.NbOutline, 2);
    EXPECT_EQ(s.NbPat, patterns);
    EXPECT_EQ(s.PicDefName, "def.bmp");
  }
  // Only two message boxes for three refused members, so the missing member file shows none.
  EXPECT_EQ(dialogs_.messages.size(), 2u);  // the missing picture and the start points beyond the table
}

// A member that names a picture by a name longer than any path is refused
// as the engine refuses it: the reader says which name, the editor shows
// that in a message box and stays on its member. A name as long as the
// longest path is read whole. (The reader once kept such a name whole.)
TEST_F(EditorLoadTest, AMemberNamingAPictureLongerThanAnyPathIsRefusedSayingWhy) {
  WorkbenchState& s = State();
  Write(d_, "a.don", std::string(kHead) + "[OUTLINES]\r\n  Number=1\r\n  Nbox1=4\r\n  x1-1=10\r\n  y1-1=10\r\n"
                                          "  x1-2=200\r\n  y1-2=10\r\n  x1-3=200\r\n  y1-3=150\r\n  x1-4=10\r\n  y1-4=10\r\n");
  Members({"a.don", "b.don"});
  ASSERT_TRUE(form_->LecDonArea(1, false));
  const int32_t patterns = s.NbPat;
  // A name of exactly this many bytes must be read whole; one byte more must be refused.
  const std::size_t most = vq::kMaxPathBytes;
  std::vector<std::size_t> sizes = {most, most + 1};
#ifndef VQ_UNDER_ADDRESS_SANITIZER
  // An eight-megabyte name, left out under the address sanitizer.
  sizes.push_back(std::size_t{8} << 20);
#endif
  for (const char* key : {"PicRef", "PicDef"}) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::string(key) + ", " + std::to_string(size) + " bytes");
      const std::string name(size, 'n');
      const bool ref = std::string(key) == "PicRef";
      const std::string path = Write(d_, "b.don", "[PICTURES]\r\n  PicRef=" + (ref ? name : "ref.bmp") +
                                                      "\r\n  PicDef=" + (ref ? "def.bmp" : name) + "\r\n");
      DataFileContent content;
      std::string message;
      const DataFileRead read = ReadDataFile(path, content, &message);
      // At the limit the name must come back whole, under whichever key held it.
      if (size <= most) {
        ASSERT_EQ(read, DataFileRead::Ok) << message;
        EXPECT_EQ(ref ? content.head.picRef : content.head.picDef, name);
        continue;
      }
      EXPECT_EQ(read, DataFileRead::TooLongValue);
      // The message must be the composed refusal, and it quotes the name cut to one byte past the
      // limit, not the whole name.
      EXPECT_EQ(message, vq::RefusedDataFileText("data file", path,
                                                 vq::TooLongDataFileText("PICTURES", key, std::string(most + 1, 'n'))));
      EXPECT_NE(message.find(std::string("(") + key + " in [PICTURES]) is longer than any path the system can open"),
                std::string::npos)
          << message;
      // On refusal both picture names stay empty, even the one that was short enough.
      EXPECT_TRUE(content.head.picRef.empty() && content.head.picDef.empty());

      dialogs_.messages.clear();
      // The editor shows the reader's message unchanged in exactly one box, and keeps member a's
      // path, index, patterns and picture names.
      EXPECT_FALSE(form_->LecDonArea(2, false));
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text.toStdString(), message);
      EXPECT_EQ(s.DataFilePath, d_ + "/a.don");
      EXPECT_EQ(form_->DataFileIndex, 1);
      EXPECT_EQ(s.NbPat, patterns);
      EXPECT_EQ(s.PicRefName, "ref.bmp");
      EXPECT_EQ(s.PicDefName, "def.bmp");
    }
  }
}

// A member whose pictures read but whose grid tables the memory cannot
// hold: the allocation says so, and the editor stays on its member, with
// its path, its index, its areas, its grid and its pictures. Run in a child
// process held to its mapped size and some room for the pictures but not for
// the tables (the address sanitizer keeps shadow memory of its own and
// cannot be held so).
TEST_F(EditorLoadTest, AMemberWhoseGridTheMemoryCannotHoldLeavesTheEditorOnItsMember) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "an address-space limit does not hold under the address sanitizer";
#else
  WorkbenchState& s = State();
  const std::string outline =
      "[OUTLINES]\r\n  Number=1\r\n  Nbox1=4\r\n  x1-1=10\r\n  y1-1=10\r\n  x1-2=200\r\n  y1-2=10\r\n"
      "  x1-3=200\r\n  y1-3=150\r\n  x1-4=10\r\n  y1-4=10\r\n";
  // Member a sets a grid step of 2; member b has no parameters, so the step stays 2 when b is
  // loaded.
  Write(d_, "a.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n[PARAMETERS]\r\n  LpatMin=16\r\n"
                     "  LpatMax=16\r\n  Lgrid=2\r\n" + outline);
  // A large flat picture: its file and its grey levels are small beside the
  // grid tables of a step of 2 pixels.
  constexpr int kSide = 1000;
  // One thousand pixels square, all grey 128, written to disk and then released so the parent
  // holds no copy.
  vq::GreyPicture large;
  large.width = large.height = kSide;
  large.pixels.assign(static_cast<std::size_t>(kSide) * kSide, 128);
  ASSERT_TRUE(vqtest::WriteGreyBmp(d_ + "/large.bmp", large));
  large = vq::GreyPicture{};
  Write(d_, "b.don", "[PICTURES]\r\n  PicRef=large.bmp\r\n  PicDef=large.bmp\r\n");
  Members({"a.don", "b.don"});
  ASSERT_TRUE(form_->LecDonArea(1, false));
  ASSERT_EQ(s.GridStep, 2);
  const int32_t patterns = s.NbPat;
  ASSERT_GT(patterns, 0);
  const QImage shown = form_->PicRef->image();

  GridSizes sizes;
  ASSERT_TRUE(ComputeGridSizes(kSide, kSide, 2, sizes, nullptr));
  // An estimate of the grid tables' bytes: per pattern, 7 integers and 12 doubles; per node, one
  // NodeRecord; each count taken one past its maximum.
  const unsigned long long tables =
      (static_cast<unsigned long long>(sizes.MaxPat) + 1) * (7 * sizeof(int32_t) + 12 * sizeof(double)) +
      (static_cast<unsigned long long>(sizes.MaxNode) + 1) * sizeof(NodeRecord);
  const unsigned long long pictures = 2ULL * kSide * kSide;
  // One third of the tables' bytes as free room, and the ASSERT checks it is more than eight times
  // the two pictures' pixels. The pictures then fit but the tables cannot.
  const unsigned long long room = tables / 3;
  ASSERT_GT(room, 8 * pictures);

  // The window settled before the fork: a paint left pending would run in
  // the child, where the painter's helper threads of the parent are gone.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // The memory limit is set only in the child, so the parent and later tests keep the full address
  // space.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    unsigned long long mapped = 0;
    std::ifstream status("/proc/self/status");
    // VmSize is given in kilobytes; times 1024 gives the bytes already mapped.
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) mapped = std::stoull(line.substr(7)) * 1024;
    rlimit limit{};
    // Soft and hard limits are both set, so the child cannot raise them again.
    limit.rlim_cur = limit.rlim_max = mapped + room;
    // Exit code 100 means the limit could not be set; it lies outside the fault bits, whose sum is
    // at most 127.
    if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(100);
    const std::size_t told = dialogs_.messages.size();
    int faults = 0;
    // Each check that fails sets its own bit, so the exit code says which ones failed.
    if (form_->LecDonArea(2, false)) faults |= 1;
    if (s.DataFilePath != d_ + "/a.don") faults |= 2;
    if (form_->DataFileIndex != 1) faults |= 4;
    if (s.NbOutline != 2 || s.NbPat != patterns) faults |= 8;
    if (s.Lima != 240 || s.Hima != 180 || s.PicRefName != "ref.bmp" || s.RefGrey.Empty()) faults |= 16;
    if (!(form_->PicRef->image() == shown)) faults |= 32;
    if (dialogs_.messages.size() != told + 1 ||
        dialogs_.messages.back().text.indexOf(QStringLiteral("Not enough memory")) < 0)
      faults |= 64;
    ::_exit(faults);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A signal, such as a crash from an allocation that was not checked, fails here before the code
  // is read.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  // 1 read, 2 path, 4 index, 8 areas or grid, 16 pictures, 32 the view, 64 no word of the memory.
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST_F(EditorLoadTest, HeaderOnlyTakesPicturesCalibrationAndExtrasAndKeepsTheRest) {
  WorkbenchState& s = State();
  Write(d_, "a.don", std::string(kHead) +
                         "[OUTLINES]\r\n  Number=1\r\n  Nbox1=4\r\n  x1-1=10\r\n  y1-1=10\r\n  x1-2=200\r\n  y1-2=10\r\n"
                         "  x1-3=200\r\n  y1-3=150\r\n  x1-4=10\r\n  y1-4=10\r\n[MATERIAL]\r\n  YOUNG=70000\r\n");
  Write(d_, "b.don", std::string(kHead) + "[UNIT]\r\n  UnitNameX=mm\r\n  UnitPX=0.5\r\n"
                                          "[EXTRA]\r\n  Number=1\r\n  name0=Time\r\n  value0=3\r\n[MATERIAL]\r\n"
                                          "  YOUNG=1\r\n");
  Members({"a.don", "b.don"});
  ASSERT_TRUE(form_->LecDonArea(1, false));
  // Member b is read with the second argument set; b has no outlines, and the areas end up empty.
  ASSERT_TRUE(form_->LecDonArea(2, true));
  EXPECT_EQ(s.DataFilePath, d_ + "/b.don");
  EXPECT_EQ(form_->DataFileIndex, 2);
  EXPECT_EQ(s.NbOutline, 1);
  EXPECT_EQ(s.NbPat, 0);
  EXPECT_EQ(s.UnitNameX, "mm");
  EXPECT_EQ(s.UnitPX, 0.5);
  // Young's modulus stays at member a's value even though b's file gives 1, while b's unit and
  // extras are taken.
  EXPECT_EQ(s.YoungModulus, 70000);
  EXPECT_EQ(form_->Extras.names, (std::vector<std::string>{"Time"}));
  EXPECT_FALSE(form_->StartPointMode);
}
