// The analysis window's vocabulary and the colour scale's arithmetic, without
// a window.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/workbench_state.h"
#include "results/analysis_quantities.h"

namespace {

using namespace vq::wb;

// Each test starts and ends from reset global state, with startup defaults filled in first.
class Quantities : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    SetStartupDefaults(State());
  }
  void TearDown() override { ResetState(); }
};

TEST_F(Quantities, TheListSelectsEveryDisplayCodeOnceAndSeparatorsNone) {
  const auto& entries = QuantityEntries();
  std::set<int32_t> codes;
  for (int i = 0; i < kQuantityEntryCount; ++i) {
    const QuantityEntry& e = entries[static_cast<std::size_t>(i)];
    // Entries 5, 14 and 19 are the list's separators: they carry code -1 and no status text.
    if (i == 5 || i == 14 || i == 19) {
      EXPECT_EQ(std::string(e.text), std::string(45, '-'));
      EXPECT_EQ(e.displayCode, -1);
      EXPECT_TRUE(QuantityStatusText(i, State()).empty());
      continue;
    }
    // insert reports false for a code already seen, which catches a code listed twice.
    EXPECT_TRUE(codes.insert(e.displayCode).second) << e.text;
    EXPECT_EQ(QuantityEntryOf(e.displayCode), i);
    EXPECT_FALSE(QuantityStatusText(i, State()).empty()) << e.text;
  }
  // 21 entries minus the 3 separators leave 18 codes.
  EXPECT_EQ(codes.size(), 18u);  // 0..17
  EXPECT_EQ(*codes.begin(), 0);
  EXPECT_EQ(*codes.rbegin(), 17);
  EXPECT_EQ(QuantityEntryOf(99), -1);
}

TEST_F(Quantities, TheTableNamesEachCodeWithItsUnit) {
  WorkbenchState& s = State();
  FillQuantityTable(s);
  EXPECT_EQ(s.QuantityName[CodeU], "1 displacement");
  EXPECT_EQ(s.QuantityUnit[CodeU], "Pixel");
  EXPECT_EQ(s.QuantityUnit[CodeNorm], "sqr(Pixel x Pixel)");
  EXPECT_EQ(s.QuantityName[CodeIsostatic], "Isostatic (major direction, color=Tresca=(E1-E2))");
  EXPECT_EQ(s.QuantityName[CodeRotation], "Local rotation (R)");
  for (int32_t code : {CodeFlcDiagram, CodeFlcDetermination}) {
    EXPECT_EQ(s.QuantityName[code], s.QuantityName[CodeE3]);
    EXPECT_EQ(s.QuantityUnit[code], "%");
  }
  s.UnitNameX = "mm";
  s.UnitNameY = "um";
  FillDisplacementUnits(s);
  EXPECT_EQ(s.QuantityUnit[CodeV], "um");
  EXPECT_EQ(s.QuantityUnit[CodeNorm], "sqr(mm x um)");
  EXPECT_EQ(QuantityStatusText(1, s), "Displacement in um along axe 2");
}

TEST_F(Quantities, TheScaleReadsTheRangeInShownUnits) {
  WorkbenchState& s = State();
  // The scale converts pixel ranges with these unit sizes. The norm's factor is sqrt(0.01 x 4) =
  // 0.2.
  s.UnitPX = 0.01;
  s.UnitPY = 4;
  s.MinMaxTable[MinMaxPairOf(CodeU)] = {200, 0, 200, 0};
  s.MinMaxTable[MinMaxPairOf(CodeNorm)] = {10, 2, 10, 2};
  s.MinMaxTable[MinMaxPairOf(CodeE1)] = {3, -1, 3, -1};
  struct Case {
    int32_t code;
    double x, expected;
  } cases[] = {
      {CodeU, 0, 0.0},           {CodeU, 309, 2.0},     {CodeU, 154.5, 1.0},
      {CodeNorm, 0, 2 * 0.2},    {CodeNorm, 309, 10 * 0.2},
      {CodeE1, 309 / 4.0, 0.0},  {CodeMesh, 100, 0.0},  {CodeVectors, 309, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // For a bar 309 wide, the value at x is min + (max - min) x / 309. For CodeU at x = 309 this
    // gives 200 pixels x 0.01 = 2. E1 from -1 to 3 reads 0 at a quarter of the bar, in its own
    // units. The mesh and the vectors read 0.
    EXPECT_NEAR(ScaleValueAt(c.code, c.x, 309, s), c.expected, 1e-12);
  }
  EXPECT_EQ(ScaleValueAt(CodeU, 10, 0, s), 0.0);  // a bar of no width reads nothing
}

TEST_F(Quantities, ATypedLimitIsKeptOnlyWhenTheRangeStaysOpen) {
  WorkbenchState& s = State();
  s.UnitPX = 0.5;
  MinMaxPair& u = s.MinMaxTable[MinMaxPairOf(CodeU)];
  u = {4, -2, 4, -2};
  // A typed limit is read in shown units and stored in pixels, so it is divided by UnitPX.
  EXPECT_TRUE(ApplyTypedLimit(CodeU, true, std::string("5"), s));
  EXPECT_DOUBLE_EQ(u.Max, 10);  // 5 units at 0.5 units per pixel
  EXPECT_DOUBLE_EQ(u.SavedMax, 4);  // the saved pair is never touched
  EXPECT_FALSE(ApplyTypedLimit(CodeU, true, std::nullopt, s));  // Cancel
  EXPECT_DOUBLE_EQ(u.Max, 10);
  EXPECT_FALSE(ApplyTypedLimit(CodeU, false, std::string("5"), s));  // not below the maximum
  EXPECT_DOUBLE_EQ(u.Min, -2);
  // "-1,5" reads -1.5, and -1.5 / 0.5 gives -3 pixels.
  EXPECT_TRUE(ApplyTypedLimit(CodeU, false, std::string("-1,5"), s));  // a comma reads as the point
  EXPECT_DOUBLE_EQ(u.Min, -3);
  EXPECT_TRUE(ApplyTypedLimit(CodeU, false, std::string(""), s));  // an empty answer reads 0
  EXPECT_DOUBLE_EQ(u.Min, 0);
  // The mesh has no range, so a typed limit is refused.
  EXPECT_FALSE(ApplyTypedLimit(CodeMesh, true, std::string("5"), s));
}

}  // namespace
