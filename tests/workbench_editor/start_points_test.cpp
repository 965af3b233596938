// Start points given with the mouse, without a window: picking on the grid,
// the advisor's level, the read-outs and the matching click; and the plan of
// the moves through a set.
#include <cmath>

#include "editor/data_set_navigation.h"
#include "editor/start_points.h"
#include "editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

// A 200 x 160 picture of one uniform grey, a rectangle and its grid.
class StartPointTest : public EditorTest {
 protected:
  void Grid(int grey) {
    Picture(200, 160, 10, 9);
    FillRef([grey](int, int) { return grey; });
    AddRectangle(20, 20, 180, 140);
    ASSERT_TRUE(BuildGrid(preview_).built);
    ASSERT_GT(State().NbPat, 0);
  }
};

}  // namespace

TEST_F(StartPointTest, PicksSnapToThePatternAndReplaceTheUnsolvedOne) {
  Grid(128);
  WorkbenchState& s = State();
  // Outside every pattern: refused, nothing changes.
  StartPointPick out = PickStartPoint(s, 5, 5);
  EXPECT_FALSE(out.picked);
  EXPECT_EQ(out.message, kPickOutsideGrid);
  EXPECT_EQ(s.NbStart, 0);

  // Snapped to the centre of the pattern under the click.
  StartPointPick first = PickStartPoint(s, 63.4, 77.2);
  ASSERT_TRUE(first.picked);
  EXPECT_EQ(s.NbStart, 1);
  EXPECT_EQ(s.CurStart, 1);
  EXPECT_EQ(s.StartSolved[1], 0);
  const int32_t cell = DonIRec(63.4, 77.2);
  const int32_t p = s.CellPattern[static_cast<std::size_t>(cell)];
  EXPECT_EQ(s.StartX[1], s.PatX[static_cast<std::size_t>(p)]);
  EXPECT_EQ(s.StartY[1], s.PatY[static_cast<std::size_t>(p)]);
  EXPECT_LE(std::abs(s.StartX[1] - 63.4), 5.0);
  EXPECT_LE(std::abs(s.StartY[1] - 77.2), 5.0);

  // A second pick without solving the first replaces it.
  StartPointPick second = PickStartPoint(s, 120, 100);
  ASSERT_TRUE(second.picked);
  EXPECT_TRUE(second.droppedUnsolved);
  EXPECT_EQ(s.NbStart, 1);
  EXPECT_EQ(s.StartX[1], s.PatX[static_cast<std::size_t>(s.CellPattern[static_cast<std::size_t>(DonIRec(120, 100))])]);

  // After a solved point, a pick adds one.
  s.StartSolved[1] = -1;
  StartPointPick third = PickStartPoint(s, 70, 70);
  ASSERT_TRUE(third.picked);
  EXPECT_FALSE(third.droppedUnsolved);
  EXPECT_EQ(s.NbStart, 2);
  EXPECT_EQ(s.CurStart, 2);
}

TEST_F(StartPointTest, TheTwentyFirstPointIsRefusedButTheUnsolvedTwentiethReplaced) {
  Grid(128);
  WorkbenchState& s = State();
  for (int k = 1; k <= kMaxStart; ++k) AddStart(30 + 5 * k, 60, 1, 1, true);
  const auto xs = s.StartX;
  const auto solved = s.StartSolved;
  StartPointPick refused = PickStartPoint(s, 100, 100);
  EXPECT_FALSE(refused.picked);
  EXPECT_FALSE(refused.message.empty());
  EXPECT_EQ(s.NbStart, kMaxStart);
  EXPECT_EQ(s.StartX, xs);
  EXPECT_EQ(s.StartSolved, solved);

  s.StartSolved[kMaxStart] = 0;
  StartPointPick replaced = PickStartPoint(s, 100, 100);
  EXPECT_TRUE(replaced.picked);
  EXPECT_TRUE(replaced.droppedUnsolved);
  EXPECT_EQ(s.NbStart, kMaxStart);
  EXPECT_EQ(s.CurStart, kMaxStart);
}

// The advisor's level is the quality in percent: a uniform grey g has the
// quality 1 - |g - 128| / 128.
TEST_F(StartPointTest, AdvisorLevelIsTheQualityInPercent) {
  struct Case {
    int grey;
    int32_t percent;
  };
  for (const Case c : {Case{94, 73}, Case{128, 100}, Case{0, 0}, Case{192, 50}}) {
    ResetState();
    SetStartupDefaults(State());
    State().NbOutline = 1;
    Grid(c.grey);
    EXPECT_EQ(AdvisorPercent(100.4, 80.6), c.percent) << c.grey;
    EXPECT_EQ(AdvisorPercent(3, 3), 0) << "no pattern";
    EXPECT_EQ(AdvisorPercent(-1e9, NAN), 0);
  }
}

TEST_F(StartPointTest, ReadoutsAndTheMatchingClick) {
  Picture(300, 200, 10, 9);
  WorkbenchState& s = State();
  s.DefGrey(12, 40) = 7;
  EXPECT_EQ(GreyReadout(s, s.DefGrey, 12.5, 40), "(12.5000, 40.0000) G=007");
  EXPECT_EQ(GreyReadout(s, s.DefGrey, 12.5, 40.5), "(12.5000, 40.5000) G=007");  // 40.5 is read at 40
  EXPECT_EQ(GreyReadout(s, s.DefGrey, 12.5, 41.5), "(12.5000, 41.5000) G=000");
  EXPECT_EQ(GreyReadout(s, s.DefGrey, -3, 40), "");
  EXPECT_EQ(GreyReadout(s, s.DefGrey, 1e12, 40), "");

  // No start point: no displacement read-out and no match.
  EXPECT_EQ(DisplacementReadout(s, 212.5, 147), "");
  EXPECT_FALSE(MatchStartPoint(s, 212.5, 147.5));

  AddStart(200, 150, 0, 0, false);
  s.UnitPX = 1;
  s.UnitPY = 1;
  EXPECT_EQ(DisplacementReadout(s, 212.5, 147), "du=12.5000, dv=-3.0000");
  s.UnitPX = 0.5;
  EXPECT_EQ(DisplacementReadout(s, 212.5, 147), "du=6.2500, dv=-3.0000");

  // Halves go to the even neighbour.
  ASSERT_TRUE(MatchStartPoint(s, 212.5, 147.5));
  EXPECT_EQ(s.StartDu[1], 12);
  EXPECT_EQ(s.StartDv[1], -2);
  EXPECT_EQ(s.StartSolved[1], -1);
  // Solved once: a second click and the read-out do nothing.
  EXPECT_FALSE(MatchStartPoint(s, 250, 100));
  EXPECT_EQ(s.StartDu[1], 12);
  EXPECT_EQ(DisplacementReadout(s, 250, 100), "");

  // A current index that names no point does nothing either.
  AddStart(50, 50, 0, 0, false);
  s.CurStart = 0;
  EXPECT_FALSE(MatchStartPoint(s, 60, 60));
  s.CurStart = 7;
  EXPECT_FALSE(MatchStartPoint(s, 60, 60));
  EXPECT_EQ(s.StartSolved[2], 0);
}

TEST(DataSetNavigationPlan, ForwardAndBackMoves) {
  struct Case {
    const char* what;
    int index, seqCount, mode;
    std::vector<int16_t> written;
    ForwardMove expected;
  };
  const std::vector<Case> cases = {
      {"sequential, first file", 1, 3, 0, {0, 0, 0, 0}, {true, 2, true, true}},
      {"sequential, a file seen before", 1, 3, 0, {0, -1, -1, 0}, {true, 2, false, false}},
      {"sequential, middle file", 2, 3, 0, {0, -1, 0, 0}, {false, 3, true, true}},
      {"sequential, last file", 3, 3, 0, {0, -1, -1, 0}, {false, 0, false, false}},
      {"incremental, its one file", 1, 1, 1, {0, 0}, {false, 0, false, false}},
      {"one data file", 1, 1, 0, {0, 0}, {false, 0, false, false}},
      {"flags shorter than the set", 1, 2, 0, {}, {true, 2, true, true}},
  };
  for (const Case& c : cases) {
    const ForwardMove m = PlanForward(c.index, c.written, c.seqCount, c.mode);
    EXPECT_EQ(m.saveCarriedSet, c.expected.saveCarriedSet) << c.what;
    EXPECT_EQ(m.target, c.expected.target) << c.what;
    EXPECT_EQ(m.headerOnly, c.expected.headerOnly) << c.what;
    EXPECT_EQ(m.applyCarriedSet, c.expected.applyCarriedSet) << c.what;
  }
  EXPECT_EQ(PlanBack(1).target, 0);
  EXPECT_EQ(PlanBack(2).target, 1);
  EXPECT_FALSE(PlanBack(2).previousEnabled);
  EXPECT_EQ(PlanBack(3).target, 2);
  EXPECT_TRUE(PlanBack(3).previousEnabled);
}
