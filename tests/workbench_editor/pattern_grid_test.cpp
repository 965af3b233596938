// The editor's pattern grid: node columns and rows, the outline test, cell
// numbers, the quality index, the best start point of each outline, the
// boxes around gauges and the resets.
#include <cmath>

#include "editor_fixture.h"
#include "number_format.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

// One picture case: its size lima × hima and the requested Lgrid, then the expected step g, the
// far corner of the work rectangle, and the count of node columns and rows.
struct GridCase {
  int lima, hima, lgrid;
  int g, xmax, ymax, columns, rows;
};

}  // namespace

// Nodes lie at every multiple of the even step from g up to the picture size, edge included; e.g.
// 100 × 80 with Lgrid 9 uses g = 8, so x 8..96 gives 12 columns, y 8..80 gives 10 rows, and there
// are 120 patterns.
TEST_F(EditorTest, GridCoversThePictureWithEvenStep) {
  const GridCase cases[] = {
      {100, 80, 9, 8, 96, 80, 12, 10},     // the last row lies on the bottom edge
      {640, 480, 10, 10, 640, 480, 64, 48},
      {640, 480, 11, 10, 640, 480, 64, 48},  // the step in use is even
      {101, 57, 20, 20, 100, 40, 5, 2},
      {33, 21, 2, 2, 32, 20, 16, 10},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.lima) + "x" + std::to_string(c.hima) + " Lgrid " + std::to_string(c.lgrid));
    // SetUp runs again so that each case starts from a fresh state instead of adding its outline
    // to those of the previous case.
    SetUp();
    Picture(c.lima, c.hima, c.lgrid);
    // The rectangle reaches one pixel past every edge, so every node lies inside it, the border
    // ones included.
    AddRectangle(-1, -1, c.lima + 1, c.hima + 1);
    GridBuildResult r = BuildGrid(preview_);
    ASSERT_TRUE(r.built) << r.error;
    const WorkbenchState& s = State();
    EXPECT_EQ(s.GridStep, c.g);
    EXPECT_EQ(s.WorkRectangle.xmin, c.g);
    EXPECT_EQ(s.WorkRectangle.ymin, c.g);
    EXPECT_EQ(s.WorkRectangle.xmax, c.xmax);
    EXPECT_EQ(s.WorkRectangle.ymax, c.ymax);
    EXPECT_EQ(s.NbPat, c.columns * c.rows);
    EXPECT_EQ(r.status, vq::Str(c.columns * c.rows) + " patterns created");
    EXPECT_EQ(s.ColumnWindow, c.rows - 1 + 10);
    // Numbered column by column, each from the top.
    EXPECT_EQ(s.PatX[1], c.g);
    EXPECT_EQ(s.PatY[1], c.g);
    EXPECT_EQ(s.PatX[2], c.g);
    EXPECT_EQ(s.PatY[2], 2 * c.g);
    // Pattern rows + 1 opens the second column at x = 2g; e.g. with 10 rows, pattern 11 is the top
    // node of the second column.
    EXPECT_EQ(s.PatX[static_cast<std::size_t>(c.rows + 1)], 2 * c.g);
    // The last pattern closes the last column, at its bottom, y = ymax.
    EXPECT_EQ(s.PatY[static_cast<std::size_t>(s.NbPat)], c.ymax);
  }
}

TEST_F(EditorTest, NodesOutsideTheMarginsAreLeftOut) {
  Picture(200, 150, 10);
  // The margins sit at 15 and 185, 15 and 135, so the outer nodes at x 10 and 190 and at y 10 and
  // 140 fall outside.
  AddRectangle(15, 15, 185, 135);
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  EXPECT_EQ(s.PatX[1], 20);  // x = 10 lies outside (10 < 15)
  EXPECT_EQ(s.PatY[1], 20);
  EXPECT_EQ(s.NbPat, 17 * 12);  // x 20..180, y 20..130
  // Every kept node belongs to the single outline, numbered 1.
  for (int n = 1; n <= s.NbPat; ++n) EXPECT_EQ(s.PatOutline[static_cast<std::size_t>(n)], 1);
}

// Without any outline the build still succeeds and keeps no node; the count in the status text
// carries a leading space.
TEST_F(EditorTest, NoOutlineGivesAnEmptyGrid) {
  Picture(100, 80, 9);
  GridBuildResult r = BuildGrid(preview_);
  EXPECT_TRUE(r.built);
  EXPECT_EQ(State().NbPat, 0);
  EXPECT_EQ(r.status, " 0 patterns created");
}

TEST_F(EditorTest, EachNodeTakesTheOutlineThatHoldsIt) {
  Picture(400, 200, 10);
  AddRectangle(20, 20, 100, 100);   // 1
  AddRectangle(120, 20, 180, 100);  // 2
  AddRectangle(80, 60, 140, 90);    // 3 overlaps 1 and 2
  AddOutline({{240, 20}, {320, 100}, {240, 180}, {200, 100}});  // 4, a diamond
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  // The outline of the node at (x, y), 0 when the grid has no node there.
  auto outlineAt = [&s](int x, int y) {
    for (int32_t n = 1; n <= s.NbPat; ++n) {
      const auto un = static_cast<std::size_t>(n);
      // This is a linear search over all patterns, so the first pattern found at that place
      // decides.
      if (s.PatX[un] == x && s.PatY[un] == y) return s.PatOutline[un];
    }
    return 0;
  };
  struct Case {
    int x, y;
    int outline;
  };
  // A node inside two overlapping outlines ends with 0, as does one between outlines or above the
  // diamond's top vertex at (240, 20).
  const Case cases[] = {
      {60, 40, 1}, {150, 40, 2}, {110, 40, 0},  // between the two
      {90, 70, 0},                              // inside 1 and 3
      {130, 80, 0},                             // inside 2 and 3
      {110, 80, 3},                             // inside 3 alone
      {240, 100, 4}, {190, 100, 0},             // ray through the diamond's side vertex
      {240, 10, 0},
  };
  // Both (240, 100) and (190, 100) lie on the row y = 100 that holds the diamond's two side
  // vertices, (200, 100) and (320, 100).
  for (const Case& c : cases) EXPECT_EQ(outlineAt(c.x, c.y), c.outline) << c.x << "," << c.y;
}

// The gauge is one step long, under 3g, so its box is one circle of radius 40 around (100, 100);
// the grid must be built again for the box to remove nodes.
TEST_F(EditorTest, GaugeBoxInsideAnAreaRemovesItsNodes) {
  Picture(200, 200, 10);
  AddRectangle(5, 5, 195, 195);
  ASSERT_TRUE(BuildGrid(preview_).built);
  const int all = State().NbPat;
  std::string error;
  ASSERT_TRUE(CreateBoxJauge(100, 100, 110, 100, 0, 1, &error)) << error;  // short: one circle of 4 g
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  EXPECT_LT(s.NbPat, all);
  for (int n = 1; n <= s.NbPat; ++n) {
    const auto un = static_cast<std::size_t>(n);
    // The bound of 30 is looser than the circle radius of 40.
    EXPECT_GE(std::hypot(s.PatX[un] - 100.0, s.PatY[un] - 100.0), 30.0) << s.PatX[un] << "," << s.PatY[un];
  }
}

// The picture is 120 × 90 with a step of 10, covered whole, so the nodes run over x 10..120 and y
// 10..90.
TEST_F(EditorTest, CellNumbersFindEveryNodeButTheFirstColumnAndRow) {
  Picture(120, 90, 10);
  AddRectangle(-1, -1, 121, 91);
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  // Sized MaxPat + 1 so that any cell number can index it; each cell must be met exactly once.
  std::vector<int> seen(static_cast<std::size_t>(s.MaxPat) + 1, 0);
  for (int n = 1; n <= s.NbPat; ++n) {
    const auto un = static_cast<std::size_t>(n);
    const int cell = DonIRec(s.PatX[un], s.PatY[un]);
    // Nodes on the first column (xmin) or the first row (ymin) have no cell and give 0.
    if (s.PatX[un] == s.WorkRectangle.xmin || s.PatY[un] == s.WorkRectangle.ymin) {
      EXPECT_EQ(cell, 0) << n;
      continue;
    }
    ASSERT_GT(cell, 0);
    EXPECT_EQ(s.CellPattern[static_cast<std::size_t>(cell)], n);
    EXPECT_EQ(seen[static_cast<std::size_t>(cell)]++, 0);
  }
  // (4, 50) lies left of the first column, and (50, 95) lies below the picture's 90 rows.
  EXPECT_EQ(DonIRec(4, 50), 0);
  EXPECT_EQ(DonIRec(50, 95), 0);
  // With g = 10 the cell of node (20, 20) spans about 15..25 on each axis, so (24, 16) falls
  // inside it, while (26, 20) falls into the cell of (30, 20).
  EXPECT_EQ(DonIRec(24, 16), DonIRec(20, 20));  // the cell is the square centred on the node
  EXPECT_EQ(DonIRec(26, 20), DonIRec(30, 20));
}

// On the 100 × 80 picture with g = 10, nodes at x = 100 or y = 80 lie on the last column or row,
// and their window crosses the edge; y = 70 still fits.
TEST_F(EditorTest, QualityIndexOfUniformAndBorderPatterns) {
  struct Case {
    int grey;
    double x, y;
    double quality;
  };
  const Case cases[] = {
      {128, 40, 40, 1.0},
      {0, 40, 40, 0.0},          // S2 = 0
      {255, 40, 40, 1.0 / 128},  // 0.0078125
      {128, 10, 40, 0.0},        // first column: no cell
      {128, 20, 40, 1.0},
      {128, 100, 40, 0.0},       // the window reaches past the right border
      {128, 40, 80, 0.0},        // ... past the bottom border
      {128, 40, 70, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.grey) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    // Each case gets a fresh state, then a picture filled uniformly with the case's grey.
    SetUp();
    Picture(100, 80, 10);
    FillRef([&](int, int) { return c.grey; });
    AddRectangle(-1, -1, 101, 81);
    ASSERT_TRUE(BuildGrid(preview_).built);
    EXPECT_DOUBLE_EQ(DazeveAreaI(c.x, c.y), c.quality);
  }
}

// Outline 2 holds two mid-grey nodes, (150, 50) and (170, 30); grid order runs column by column,
// so x = 150 comes before x = 170 even though 30 is the smaller y.
TEST_F(EditorTest, BestStartPointIsTheFirstPatternOfHighestQuality) {
  Picture(200, 100, 10);
  // Bright everywhere (quality 1/128) but two mid-grey blocks around the
  // nodes (60, 40) and (150, 50); the first in grid order wins in outline 2.
  FillRef([](int x, int y) {
    // Each block spans 13 × 13 pixels centred on its node.
    if (std::abs(x - 60) <= 6 && std::abs(y - 40) <= 6) return 128;
    if (std::abs(x - 150) <= 6 && std::abs(y - 50) <= 6) return 128;
    if (std::abs(x - 170) <= 6 && std::abs(y - 30) <= 6) return 128;
    return 255;
  });
  AddRectangle(5, 5, 95, 95);
  AddRectangle(105, 5, 195, 95);
  AddRectangle(300, 300, 310, 310);  // holds no node
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  auto at = [&](int k) {
    const int n = s.BestPatternOfOutline[static_cast<std::size_t>(k)];
    return std::make_pair(s.PatX[static_cast<std::size_t>(n)], s.PatY[static_cast<std::size_t>(n)]);
  };
  EXPECT_EQ(at(1), std::make_pair(60, 40));
  EXPECT_EQ(at(2), std::make_pair(150, 50));
  // The third rectangle lies beyond the 200 × 100 picture, holds no node, and keeps 0.
  EXPECT_EQ(s.BestPatternOfOutline[3], 0);
}

// Nodes exist, yet no pattern is chosen, so a quality of 0 never makes a best start point.
TEST_F(EditorTest, UniformBlackPictureHasNoBestStartPoint) {
  Picture(100, 100, 10);
  AddRectangle(5, 5, 95, 95);
  ASSERT_TRUE(BuildGrid(preview_).built);
  EXPECT_GT(State().NbPat, 0);
  EXPECT_EQ(State().BestPatternOfOutline[1], 0);
}

// Below 3g a gauge gets one circle of 4g at its first end; at 3g and above it gets a 2g circle at
// each end; a long rosette (type 1) puts a 2g circle at each corner, in the order (x1,y1),
// (x2,y1), (x2,y2), (x1,y2).
TEST_F(EditorTest, GaugeBoxesByTypeAndLength) {
  struct Case {
    double x1, y1, x2, y2;
    int type;
    std::vector<GaugeCircle> circles;
  };
  const int g = 10;
  const Case cases[] = {
      {100, 100, 129, 100, 0, {{100, 100, 40}}},                    // 2.9 g: one circle of 4 g
      {100, 100, 130, 100, 0, {{100, 100, 20}, {130, 100, 20}}},    // 3 g: both ends
      {100, 100, 100, 160, 2, {{100, 100, 20}, {100, 160, 20}}},    // slider
      {100, 100, 110, 110, 1, {{100, 100, 40}}},                    // short rosette
      {100, 100, 140, 130, 1, {{100, 100, 20}, {140, 100, 20}, {140, 130, 20}, {100, 130, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x2) + "," + std::to_string(c.y2) + " type " + std::to_string(c.type));
    // The reset makes NbOutline start again from 1 in each case.
    SetUp();
    std::vector<GaugeCircle> got = GaugeBoxCircles(c.x1, c.y1, c.x2, c.y2, c.type, g);
    ASSERT_EQ(got.size(), c.circles.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].cx, c.circles[i].cx);
      EXPECT_EQ(got[i].cy, c.circles[i].cy);
      EXPECT_EQ(got[i].r, c.circles[i].r);
    }
    // CreateBoxJauge takes no step argument, so the step is set in the state first.
    State().GridStep = g;
    ASSERT_TRUE(CreateBoxJauge(c.x1, c.y1, c.x2, c.y2, c.type, 3, nullptr));
    const WorkbenchState& s = State();
    // The circles fill slots 1 onward, one outline each, so NbOutline grows from 1 by their count.
    EXPECT_EQ(s.NbOutline, 1 + static_cast<int>(c.circles.size()));
    for (std::size_t i = 0; i < c.circles.size(); ++i) {
      const std::size_t slot = i + 1;
      // Each circle is stored as 13 points: 12 steps of 30 degrees, then the first point again to
      // close it.
      EXPECT_EQ(s.Nbox[slot], 13);
      EXPECT_EQ(s.TagBox[slot], 3);
      EXPECT_EQ(s.OutlineX[slot][1], c.circles[i].cx + c.circles[i].r);  // first point (cx + r, cy)
      EXPECT_EQ(s.OutlineY[slot][1], c.circles[i].cy);
      EXPECT_EQ(s.OutlineX[slot][13], s.OutlineX[slot][1]);
      EXPECT_EQ(s.OutlineY[slot][13], s.OutlineY[slot][1]);
      // The fourth point is a quarter turn on, below the centre (y downwards).
      EXPECT_EQ(s.OutlineX[slot][4], c.circles[i].cx);
      EXPECT_EQ(s.OutlineY[slot][4], c.circles[i].cy + c.circles[i].r);
    }
  }
}

// The 18 rectangles leave NbOutline at 19 and room for two more outlines, so four circles are
// refused with nothing written (Nbox[19] stays 0), two circles fit, and a single circle after that
// is refused.
TEST_F(EditorTest, GaugeBoxBeyondTheOutlineTableIsRefusedWhole) {
  State().GridStep = 10;
  for (int i = 0; i < 18; ++i) AddRectangle(i, i, i + 50, i + 50);
  ASSERT_EQ(State().NbOutline, 19);
  std::string error;
  EXPECT_FALSE(CreateBoxJauge(100, 100, 140, 130, 1, 2, &error));  // four circles, two slots left
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(State().NbOutline, 19);
  EXPECT_EQ(State().Nbox[19], 0);
  EXPECT_TRUE(CreateBoxJauge(100, 100, 140, 100, 0, 2, &error));  // two circles fit
  EXPECT_EQ(State().NbOutline, 21);
  EXPECT_FALSE(CreateBoxJauge(100, 100, 101, 100, 0, 3, &error));
  EXPECT_EQ(State().NbOutline, 21);
}

// Picture sizes the tables for a step of 20 (10 × 8 nodes); a step of 4 needs 50 × 40 = 2000, so
// BuildGrid must enlarge them.
TEST_F(EditorTest, GridIsSizedAgainWhenTheStepChanges) {
  Picture(200, 160, 20);  // tables for a step of 20
  AddRectangle(-1, -1, 201, 161);
  const int small = State().MaxPat;
  State().Lgrid = 4;  // the parameters now ask for a step of 4
  GridBuildResult r = BuildGrid(preview_);
  ASSERT_TRUE(r.built) << r.error;
  EXPECT_GT(State().MaxPat, small);
  EXPECT_EQ(State().NbPat, 50 * 40);
  EXPECT_LE(State().NbPat, State().MaxPat);
  EXPECT_EQ(State().RefGrey.MaxX(), 200);  // the pictures are kept
}

TEST_F(EditorTest, DeleteAoiClearsGridOutlinesAndStartPoints) {
  Picture(100, 80, 10);
  AddRectangle(5, 5, 95, 75, 2);
  ASSERT_TRUE(BuildGrid(preview_).built);
  AddStart(40, 40);
  DeleteAOI(preview_);
  const WorkbenchState& s = State();
  // DeleteAOI leaves one empty slot (NbOutline 1, no points, tag 0) and clears the patterns, start
  // points, cell numbers and best start points.
  EXPECT_EQ(s.NbPat, 0);
  EXPECT_EQ(s.NbOutline, 1);
  EXPECT_EQ(s.Nbox[1], 0);
  EXPECT_EQ(s.TagBox[1], 0);
  EXPECT_EQ(s.NbStart, 0);
  for (int32_t c : s.CellPattern) ASSERT_EQ(c, 0);
  for (int32_t b : s.BestPatternOfOutline) ASSERT_EQ(b, 0);
}

TEST_F(EditorTest, PatternBoxIsTheGridCellAroundTheCentre) {
  Picture(100, 80, 10);
  AddRectangle(-1, -1, 101, 81);
  ASSERT_TRUE(BuildGrid(preview_).built);
  // Pattern 1 sits at (10, 10), and its box extends half a step, 5, on each side.
  PatternBoxRect b = PatternBox(1);
  EXPECT_EQ(b.x1, 5);
  EXPECT_EQ(b.y1, 5);
  EXPECT_EQ(b.x2, 15);
  EXPECT_EQ(b.y2, 15);
}
