// Selection files and the list of stored selections: the file byte for
// byte and back, what a damaged or hand-edited file gives, writes that are
// whole or nothing, and the names list in the configuration file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/workbench_state.h"
#include "line_values.h"
#include "named_set_list.h"
#include "profile.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "tools/selection_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class SelectionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    dir_ = vq::test::FreshDir(
        "workbench_tools",
        "selection_files/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    State().StartDir = dir_.string();
    State().IniPath = (dir_ / "dazeve.ini").string();
  }
  void TearDown() override { ResetState(); }

  fs::path dir_;
};

Selection TwoGaugesAndARectangle() {
  Selection s;
  s.gauges = {{true, "J1", 0, 12, 30, 112, 30}, {false, "R2", 1, 0, 0, 0, 0}, {true, "my rosette", 1, 40, -12, 80, 28}};
  s.points = {{12.6, -1}, {300.2, -1}, {300, 99.5}, {12, 100}, {12.6, -1}};
  return s;
}

TEST_F(SelectionFiles, FileIsWrittenByteForByteAndReadBackOnWholePixels) {
  std::string message;
  ASSERT_TRUE(SauveAOS("plate", TwoGaugesAndARectangle(), &message)) << message;
  const std::string expected =
      "[GAGES]\r\n"
      "; This section describes the strain gage\r\n"
      "  Number=03  \r\n"
      "  name1=J1\r\n  type1=0000\r\n  xdep1=0012\r\n  ydep1=0030\r\n  xarr1=0112\r\n  yarr1=0030\r\n"
      "  name3=my rosette\r\n  type3=0001\r\n  xdep3=0040\r\n  ydep3=-0012\r\n  xarr3=0080\r\n  yarr3=0028\r\n"
      "[OUTLINES]\r\n"
      "; This section describes the bounding box of the work area\r\n"
      "  NboxAOS= 05 \r\n"
      "  x-1=0013\r\n  y-1=-0001\r\n  x-2=0300\r\n  y-2=-0001\r\n  x-3=0300\r\n  y-3=0100\r\n"
      "  x-4=0012\r\n  y-4=0100\r\n  x-5=0013\r\n  y-5=-0001\r\n";
  EXPECT_EQ(ReadBytes(dir_ / "plate-AOS.ini"), expected);

  const AosRead read = ReadAosFile(AosFilePath("plate"));
  ASSERT_TRUE(read.ok) << read.message;
  // -1 is a coordinate like any other: every point comes back.
  ASSERT_EQ(read.selection.points.size(), 5u);
  EXPECT_EQ(read.selection.points[0].x, 13);
  EXPECT_EQ(read.selection.points[0].y, -1);
  EXPECT_EQ(read.selection.points[2].y, 100);
  // The deleted slot is a gap; the others come back.
  ASSERT_EQ(read.selection.gauges.size(), 2u);
  EXPECT_EQ(read.selection.gauges[1].name, "my rosette");
  EXPECT_EQ(read.selection.gauges[1].ydep, -12);

  // Written again from what was read, the file is the same but for the gap.
  Selection again = read.selection;
  SelectionGauge gap;
  gap.enabled = false;
  again.gauges.insert(again.gauges.begin() + 1, gap);
  ASSERT_TRUE(SauveAOS("plate2", again));
  EXPECT_EQ(ReadBytes(dir_ / "plate2-AOS.ini"), expected);
}

TEST_F(SelectionFiles, EmptySelectionGivesAnEmptyFileAndAMissingFileAnEmptySelection) {
  ASSERT_TRUE(SauveAOS("nothing", Selection{}));
  EXPECT_EQ(ReadBytes(dir_ / "nothing-AOS.ini"), "");
  const AosRead read = ReadAosFile(AosFilePath("absent"));
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.selection.points.empty());
  EXPECT_TRUE(read.selection.gauges.empty());
}

TEST_F(SelectionFiles, HandEditedFilesGiveWhatTheyHoldAndNoMore) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t points, gauges;
  } cases[] = {
      // The count says 3, y-2 is missing: one point, and one is counted.
      {"[OUTLINES]\r\nNboxAOS=3\r\nx-1=5\r\ny-1=6\r\nx-2=7\r\nx-3=1\r\ny-3=2\r\n", true, 1, 0},
      // Keys in any letter case and blanks; sections in any order.
      {"[gages]\r\n number = 1\r\n NAME1 = g \r\nType1=2\r\nXdep1=1\r\nydep1=-20000\r\nxarr1=3\r\nyarr1=4\r\n"
       "[Outlines]\r\nnboxaos= 01 \r\nX-1=-1\r\nY-1=-1\r\n",
       true, 1, 1},
      // A gauge with a missing key is skipped; the next one stays.
      {"[GAGES]\r\nNumber=2\r\nname1=a\r\ntype1=0\r\nxdep1=1\r\nydep1=2\r\nxarr1=3\r\n"
       "name2=b\r\ntype2=0\r\nxdep2=1\r\nydep2=2\r\nxarr2=3\r\nyarr2=4\r\n",
       true, 0, 1},
      // A name of "not found" is a missing name, as in every reader: that
      // gauge is skipped.
      {"[GAGES]\r\nNumber=1\r\nname1=not found\r\ntype1=0\r\nxdep1=1\r\nydep1=2\r\nxarr1=3\r\nyarr1=4\r\n", true, 0, 0},
      // Counts beyond the point table or the gauge control are refused.
      {"[OUTLINES]\r\nNboxAOS=51\r\nx-1=5\r\ny-1=6\r\n", false, 0, 0},
      {"[OUTLINES]\r\nNboxAOS=1\r\nx-1=5\r\ny-1=6\r\n[GAGES]\r\nNumber=257\r\n", false, 1, 0},
      // A count of 0 or below reads no point.
      {"[OUTLINES]\r\nNboxAOS=-4\r\nx-1=5\r\ny-1=6\r\n", true, 0, 0},
      // A byte-order mark (an editor that marks UTF-8) hides no section.
      {"\xEF\xBB\xBF[OUTLINES]\r\nNboxAOS=1\r\nx-1=5\r\ny-1=6\r\n", true, 1, 0},
      {"\xEF\xBB\xBF[GAGES]\r\nNumber=1\r\nname1=g\r\ntype1=0\r\nxdep1=1\r\nydep1=2\r\nxarr1=3\r\nyarr1=4\r\n"
       "[OUTLINES]\r\nNboxAOS=1\r\nx-1=5\r\ny-1=6\r\n",
       true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(dir_ / "hand-AOS.ini", c.text);
    const AosRead read = ReadAosFile(AosFilePath("hand"));
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(read.ok, read.message.empty());
    EXPECT_EQ(read.selection.points.size(), c.points);
    EXPECT_EQ(read.selection.gauges.size(), c.gauges);
  }
}

// Hand-edited files with coordinates off every picture: the wild point
// refuses the points of its file, the wild gauge is skipped, the reading
// says so and names the file, and what lies within a picture still comes
// back (the largest coordinate either way included).
TEST_F(SelectionFiles, CoordinatesOffEveryPictureAreRefusedWithTheFileNamed) {
  const std::string edge = std::to_string(kMaxSelectionCoordinate);
  const std::string beyond = std::to_string(kMaxSelectionCoordinate + 1);
  const std::string gauge2 = "name2=b\r\ntype2=0\r\nxdep2=1\r\nydep2=2\r\nxarr2=3\r\nyarr2=4\r\n";
  struct Case {
    std::string text;
    bool ok;
    std::size_t points, gauges;
    std::string said;  // part of the message
  } cases[] = {
      {"[OUTLINES]\r\nNboxAOS=2\r\nx-1=10\r\ny-1=20\r\nx-2=2000000000\r\ny-2=20\r\n", false, 0, 0,
       "the point 2 at (2000000000, 20)"},
      {"[OUTLINES]\r\nNboxAOS=1\r\nx-1=10\r\ny-1=-99999999999999999999\r\n", false, 0, 0, "the point 1 at"},
      {"[OUTLINES]\r\nNboxAOS=3\r\nx-1=10\r\ny-1=20\r\nx-2=60\r\ny-2=70\r\nx-3=" + beyond +
           "\r\ny-3=0\r\n",
       false, 0, 0, "the point 3 at"},
      {"[OUTLINES]\r\nNboxAOS=2\r\nx-1=-" + edge + "\r\ny-1=0\r\nx-2=" + edge + "\r\ny-2=" + edge + "\r\n", true, 2,
       0, ""},
      {"[GAGES]\r\nNumber=2\r\nname1=a\r\ntype1=1\r\nxdep1=1\r\nydep1=2\r\nxarr1=3\r\nyarr1=-" + beyond +
           "\r\n" + gauge2,
       false, 0, 1, "the gauge 1 from (1, 2) to (3, -" + beyond + ")"},
      {"[GAGES]\r\nNumber=2\r\nname1=a\r\ntype1=0\r\nxdep1=4000000000\r\nydep1=2\r\nxarr1=3\r\nyarr1=4\r\n" +
           gauge2 + "[OUTLINES]\r\nNboxAOS=1\r\nx-1=5\r\ny-1=6\r\n",
       false, 1, 1, "the gauge 1 from (4000000000, 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(dir_ / "wild-AOS.ini", c.text);
    const AosRead read = ReadAosFile(AosFilePath("wild"));
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(read.selection.points.size(), c.points);
    EXPECT_EQ(read.selection.gauges.size(), c.gauges);
    if (c.ok) {
      EXPECT_EQ(read.message, "");
      continue;
    }
    EXPECT_NE(read.message.find(AosFilePath("wild")), std::string::npos) << read.message;
    EXPECT_NE(read.message.find(c.said), std::string::npos) << read.message;
    EXPECT_NE(read.message.find("outside any picture"), std::string::npos) << read.message;
    // LecAOS puts nothing wild in place and says what it found.
    State().NboxAOS = 9;
    const std::string status = LecAOS("wild", {});
    EXPECT_EQ(status.rfind("wild can't be loaded: The selection file " + AosFilePath("wild"), 0), 0u) << status;
    EXPECT_EQ(State().NboxAOS, static_cast<int32_t>(c.points));
    for (int32_t k = 1; k <= State().NboxAOS; ++k) EXPECT_LE(std::abs(State().AosX[k]), kMaxSelectionCoordinate);
  }
}

// A gauge name beyond the control's 127 characters is cut; a cut that ends
// on a blank or a CR drops it, so that the name written reads back the same.
TEST_F(SelectionFiles, AGaugeNameCutOnABlankOrACrReadsBackTheSame) {
  for (const char* cutAt : {" ", "\r"}) {
    SCOPED_TRACE(static_cast<int>(*cutAt));
    const std::string name = std::string(126, 'g') + cutAt + "h";
    WriteBytes(dir_ / "long-AOS.ini", "[GAGES]\r\nNumber=1\r\nname1=" + name +
                                          "\r\ntype1=0\r\nxdep1=1\r\nydep1=2\r\nxarr1=3\r\nyarr1=4\r\n");
    const AosRead read = ReadAosFile(AosFilePath("long"));
    ASSERT_EQ(read.selection.gauges.size(), 1u);
    EXPECT_EQ(read.selection.gauges[0].name, std::string(126, 'g'));
    ASSERT_TRUE(SauveAOS("again", read.selection));
    const AosRead back = ReadAosFile(AosFilePath("again"));
    ASSERT_EQ(back.selection.gauges.size(), 1u);
    EXPECT_EQ(back.selection.gauges[0].name, read.selection.gauges[0].name);
  }
}

TEST_F(SelectionFiles, LecAOSPutsWhatWasReadInPlaceAndSaysAFailure) {
  WorkbenchState& s = State();
  WriteBytes(dir_ / "two-AOS.ini", "[OUTLINES]\r\nNboxAOS=2\r\nx-1=-1\r\ny-1=4\r\nx-2=8\r\ny-2=-1\r\n"
                                    "[GAGES]\r\nNumber=1\r\nname1=J1\r\ntype1=0\r\nxdep1=1\r\nydep1=2\r\nxarr1=3\r\nyarr1=4\r\n");
  std::vector<std::string> calls;
  GaugeControlAccess gauges;
  gauges.gaugeSlots = [&] { return std::vector<SelectionGauge>(calls.empty() ? 1 : 0); };
  gauges.deleteAll = [&] { calls.push_back("DeleteAll"); };
  gauges.add = [&](const SelectionGauge& g) { calls.push_back("Add " + g.name); };
  EXPECT_EQ(LecAOS("two", gauges), "");
  EXPECT_EQ(calls, (std::vector<std::string>{"DeleteAll", "Add J1"}));
  EXPECT_EQ(s.NboxAOS, 2);
  EXPECT_EQ(s.AosX[1], -1);
  EXPECT_EQ(s.AosY[2], -1);

  WriteBytes(dir_ / "big-AOS.ini", "[OUTLINES]\r\nNboxAOS=80\r\n");
  const std::string said = LecAOS("big", {});
  EXPECT_EQ(said.rfind("big can't be loaded: The selection file " + AosFilePath("big") + " holds 80", 0), 0u) << said;
  EXPECT_EQ(s.NboxAOS, 0);

  // Saved from the state and read back: the same selection.
  s.NboxAOS = 1;
  s.AosX[1] = 7.4;
  s.AosY[1] = 0;
  ASSERT_TRUE(SauveAOS(kTemporaryAos, CurrentSelection(s, {})));
  EXPECT_TRUE(fs::exists(dir_ / "temp-AOS.ini"));
  s.NboxAOS = 0;
  EXPECT_EQ(LecAOS(kTemporaryAos, {}), "");
  EXPECT_EQ(s.NboxAOS, 1);
  EXPECT_EQ(s.AosX[1], 7);
  DeleteAOS(kTemporaryAos);
  DeleteAOS(kTemporaryAos);  // missing: no error
  EXPECT_FALSE(fs::exists(dir_ / "temp-AOS.ini"));
}

TEST_F(SelectionFiles, AFileThatCannotBeWrittenIsSaidAndLeavesNothingBehind) {
  // A folder where the file should go: refused, the folder as it was.
  fs::create_directory(dir_ / "kept-AOS.ini");
  WriteBytes(dir_ / "kept-AOS.ini" / "inside", "x");
  std::string message;
  EXPECT_FALSE(SauveAOS("kept", TwoGaugesAndARectangle(), &message));
  EXPECT_EQ(message.rfind("The selection kept could not be saved: ", 0), 0u) << message;
  EXPECT_EQ(ReadBytes(dir_ / "kept-AOS.ini" / "inside"), "x");

  // A start folder that is a file: nothing can be written there.
  WriteBytes(dir_ / "plain", "y");
  State().StartDir = (dir_ / "plain").string();
  message.clear();
  EXPECT_FALSE(SauveAOS("other", TwoGaugesAndARectangle(), &message));
  EXPECT_FALSE(message.empty());
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2u);  // no temporary file left behind
  EXPECT_EQ(ReadBytes(dir_ / "plain"), "y");
}

// A gauge whose name holds a line end or a NUL (given by a host, or read
// from a file edited by hand that holds a bare CR or a NUL in a line) would
// add lines of its own to the selection file. The writer checks its lines
// and writes nothing: the file keeps every byte, the message names the
// line, and a selection stored under a new name leaves the list as it was.
TEST_F(SelectionFiles, AGaugeNameNoLineCanHoldWritesNothing) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string gauge;
    const char* holds;
  } cases[] = {
      {"LF", "J\nx-1=99", "a line end (LF)"},
      {"CR LF", "J\r\n[OUTLINES]\r\nNboxAOS=50", "a line end (CR and LF)"},
      {"CR", "J\rK", "a line end (CR)"},
      {"NUL", "J\0K"s, "a NUL character"},
  };
  ASSERT_TRUE(SauveAOS("kept", TwoGaugesAndARectangle()));
  const std::string before = ReadBytes(AosFilePath("kept"));
  vq::NamedSetList list(State().IniPath, "AOS");
  list.Load();
  ASSERT_TRUE(StoreNamedAos(list, "first", TwoGaugesAndARectangle()).added);
  const std::string ini = ReadBytes(State().IniPath);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Selection selection = TwoGaugesAndARectangle();
    selection.gauges[2].name = c.gauge;
    std::string message;
    EXPECT_FALSE(SauveAOS("kept", selection, &message));
    EXPECT_EQ(message, "The selection kept could not be saved: line 10 (\"  name3=" + vq::VisibleText(c.gauge) +
                           "\") holds " + c.holds + " and cannot be written: " + AosFilePath("kept"));
    EXPECT_EQ(ReadBytes(AosFilePath("kept")), before);

    const AosStored stored = StoreNamedAos(list, "second", selection);
    EXPECT_FALSE(stored.ok);
    EXPECT_FALSE(stored.added);
    EXPECT_NE(stored.message.find(std::string("holds ") + c.holds), std::string::npos) << stored.message;
    EXPECT_EQ(list.Names(), std::vector<std::string>{"first"});
    EXPECT_EQ(ReadBytes(State().IniPath), ini);
    EXPECT_FALSE(fs::exists(AosFilePath("second")));
  }
}

TEST_F(SelectionFiles, StoredNamesGoFirstInTheListWithTheirFiles) {
  vq::NamedSetList list(State().IniPath, "AOS");
  list.Load();
  const Selection sel = TwoGaugesAndARectangle();

  AosStored stored = StoreNamedAos(list, "  left edge ", sel);
  ASSERT_TRUE(stored.ok) << stored.message;
  EXPECT_TRUE(stored.added);
  EXPECT_EQ(stored.name, "left edge");
  EXPECT_TRUE(fs::exists(dir_ / "left edge-AOS.ini"));
  stored = StoreNamedAos(list, "", sel);
  EXPECT_EQ(stored.name, "Default");
  EXPECT_TRUE(fs::exists(dir_ / "Default-AOS.ini"));

  // An equal name only rewrites its file.
  fs::remove(dir_ / "left edge-AOS.ini");
  stored = StoreNamedAos(list, "left edge", sel);
  EXPECT_TRUE(stored.ok);
  EXPECT_FALSE(stored.added);
  EXPECT_TRUE(fs::exists(dir_ / "left edge-AOS.ini"));
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"Default", "left edge"}));
  vq::Profile ini;
  ASSERT_TRUE(ini.Load(State().IniPath));
  EXPECT_EQ(ini.GetInt("AOS", "NUMBEROFAOS", -1), 2);
  EXPECT_EQ(ini.GetString("AOS", "NAME1", ""), "Default");
  EXPECT_EQ(ini.GetString("AOS", "NAME2", ""), "left edge");

  // Names that cannot be file names, and the working selection's, are refused.
  for (const char* bad : {"../up", "a/b", "temp"}) {
    stored = StoreNamedAos(list, bad, sel);
    EXPECT_FALSE(stored.ok) << bad;
    EXPECT_FALSE(stored.message.empty());
  }
  EXPECT_FALSE(fs::exists(dir_ / "temp-AOS.ini"));
  EXPECT_EQ(list.Names().size(), 2u);

  // Reloaded from the configuration file; removing a name leaves its file.
  vq::NamedSetList again(State().IniPath, "AOS");
  again.Load();
  EXPECT_EQ(again.Names(), list.Names());
  ASSERT_TRUE(again.Remove(0));
  EXPECT_EQ(again.Names(), (std::vector<std::string>{"left edge"}));
  EXPECT_TRUE(fs::exists(dir_ / "Default-AOS.ini"));
}

}  // namespace
