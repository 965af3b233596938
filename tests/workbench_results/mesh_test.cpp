// The result mesh: numbering, node agreement, accuracy, completion of single
// missing nodes and the element shape tests.
#include <gtest/gtest.h>

#include <cmath>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "results/result_mesh.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"

namespace {

using namespace vq::wb;
using vqtest::AffineField;
using vqtest::SyntheticResult;

// Searches the node table 1..NbNode for the exact corner coordinates; a miss records a non-fatal
// failure and hands back one static default record, so the caller's following checks still have
// fields to read.
const NodeRecord& NodeAt(int x, int y) {
  const WorkbenchState& s = State();
  for (int32_t n = 1; n <= s.NbNode; ++n)
    if (s.NodeTab[n].X == x && s.NodeTab[n].Y == y) return s.NodeTab[n];
  static const NodeRecord none;
  ADD_FAILURE() << "no node at " << x << "," << y;
  return none;
}

// Index 1..NbPat of the pattern centred at x, y, found by a linear search, or 0 when no pattern
// sits there.
int32_t PatternAt(int x, int y) {
  const WorkbenchState& s = State();
  for (int32_t i = 1; i <= s.NbPat; ++i)
    if (s.PatX[i] == x && s.PatY[i] == y) return i;
  return 0;
}

// Each name gets its own fresh folder, so the files of one test never feed the next; true only
// when the result loads.
bool Load(const std::string& name, const SyntheticResult& r) {
  return vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", name), "m.res", r));
}

TEST(MeshNumbering, FollowsTheGridColumnByColumn) {
  SyntheticResult r;
  ASSERT_TRUE(Load("numbering", r));
  const WorkbenchState& s = State();
  // 200 x 160 pixels, step 10: centres 10..200 by 10..160, 20 columns of 16.
  EXPECT_EQ(s.WorkRectangle.xmin, 10);
  EXPECT_EQ(s.WorkRectangle.xmax, 200);
  EXPECT_EQ(s.WorkRectangle.ymax, 160);
  // Nodes sit on cell corners, one more each way than the cells: 21 by 17.
  EXPECT_EQ(s.NbNode, 21 * 17);
  const int32_t e = GridIndexAt(30, 20);  // column 2, row 2
  EXPECT_EQ(e, 2 * 16 + 2);
  const ElementRecord& el = s.ElemTab[e];
  EXPECT_EQ(el.X, 30);
  EXPECT_EQ(el.Y, 20);
  // Nodes are numbered column by column, 17 to a column, so this element's top-left corner is node
  // 2 * 17 + 2, the node below it follows, and corners 4 and 3 are the same two rows in the next
  // column.
  EXPECT_EQ(el.Node[1], 2 * 17 + 2);
  EXPECT_EQ(el.Node[2], el.Node[1] + 1);
  EXPECT_EQ(el.Node[4], 3 * 17 + 2);
  EXPECT_EQ(el.Node[3], el.Node[4] + 1);
  // Corners lie half a step from the centre: 30 - 5 = 25 in x, 20 + 5 = 25 in y.
  EXPECT_EQ(s.NodeTab[el.Node[1]].X, 25);
  EXPECT_EQ(s.NodeTab[el.Node[3]].Y, 25);
  // Neighbour 1 is the element one step above, neighbour 6 the one diagonally right and below; the
  // element in the first column and row holds 0 in slot 2, no element lying there.
  EXPECT_EQ(el.Neighbour[1], GridIndexAt(30, 10));
  EXPECT_EQ(el.Neighbour[6], GridIndexAt(40, 30));
  EXPECT_EQ(s.ElemTab[GridIndexAt(10, 10)].Neighbour[2], 0);
}

TEST(MeshAgreement, ABlockIsCompletedAtItsCornersAndALonePatternIsRejected) {
  SyntheticResult r;
  r.field = AffineField(0.01, 0.005, -0.004, 0.02, 0.3, 0.1, 100, 80);
  for (int x = 60; x <= 120; x += 10)
    for (int y = 50; y <= 100; y += 10) r.centres.emplace_back(x, y);
  r.centres.emplace_back(180, 140);  // far from the block
  ASSERT_TRUE(Load("block", r));
  WorkbenchState& s = State();
  // The block is 7 columns (60..120) by 6 rows (50..100) of patterns, so a node inside it is
  // shared by four of them.
  EXPECT_EQ(NodeAt(85, 75).NbCorner, 4);  // inside
  EXPECT_EQ(NodeAt(85, 45).NbCorner, 2);  // on the top edge
  const NodeRecord& corner = NodeAt(55, 45);
  EXPECT_EQ(corner.NbCorner, 1);
  EXPECT_EQ(corner.Valid, -1);  // placed by the parallelogram rule
  double u, v;
  // The field is affine, so a node completed from its neighbours must land on the field's own
  // value to rounding.
  r.field(55, 45, u, v);
  EXPECT_NEAR(corner.U, u, 1e-9);
  EXPECT_NEAR(corner.V, v, 1e-9);
  // The lone pattern has no neighbour to agree with, so it and its node stay invalid while the
  // block's corner pattern is valid.
  EXPECT_EQ(s.PatValid[PatternAt(60, 50)], -1);
  EXPECT_EQ(s.PatValid[PatternAt(180, 140)], 0);
  EXPECT_EQ(NodeAt(175, 135).Valid, 0);
  // The mesh alone, before the completion: the block's corner patterns rest
  // on a node of one corner and are not valid.
  BuildMesh();
  EXPECT_EQ(NodeAt(55, 45).Valid, 0);
  EXPECT_EQ(s.PatValid[PatternAt(60, 50)], 0);
  // ValidateElements is the step that completes the corner nodes: after it the corner pattern is
  // valid again and the lone one still is not.
  ValidateElements();
  EXPECT_EQ(s.PatValid[PatternAt(60, 50)], -1);
  EXPECT_EQ(s.PatValid[PatternAt(180, 140)], 0);
}

TEST(MeshAgreement, TwoCornersTooFarApartLeaveTheNodeInvalid) {
  SyntheticResult r;
  r.centres = {{100, 80}, {110, 80}};
  // Threshold 0.8 LpatMax / Lgrid = 1.28 px; the corners differ by 3 px.
  r.fieldAt[{110, 80}] = AffineField(0, 0, 0, 0, 3.0, 0);
  ASSERT_TRUE(Load("two_corners", r));
  EXPECT_EQ(NodeAt(105, 75).Valid, 0);
  EXPECT_EQ(NodeAt(105, 75).NbCorner, 1);
  r.fieldAt[{110, 80}] = AffineField(0, 0, 0, 0, 2.0, 0);  // 1 px each way: within
  ASSERT_TRUE(Load("two_corners_close", r));
  EXPECT_EQ(NodeAt(105, 75).Valid, -1);
  // Node 105,75 averages its two corners, 0 and 2 px, giving U = 1.
  EXPECT_NEAR(NodeAt(105, 75).U, 1.0, 1e-9);
  EXPECT_NEAR(NodeAt(105, 75).Accuracy, 1.0, 1e-9);  // sU = (1 + 1) / 2
}

TEST(MeshAgreement, AFarCornerAmongFourIsDropped) {
  SyntheticResult r;
  r.centres = {{100, 80}, {110, 80}, {100, 90}, {110, 90}};
  r.fieldAt[{110, 90}] = AffineField(0, 0, 0, 0, 6.0, 0);
  ASSERT_TRUE(Load("far_corner", r));
  // Node 105,85 is shared by all four patterns; the 6 px outlier is left out, so the three
  // remaining corners, all zero, set both U and Accuracy.
  const NodeRecord& centre = NodeAt(105, 85);
  EXPECT_EQ(centre.Valid, -1);
  EXPECT_EQ(centre.NbCorner, 3);
  EXPECT_NEAR(centre.U, 0.0, 1e-12);
  EXPECT_NEAR(centre.Accuracy, 0.0, 1e-12);
}

TEST(MeshAgreement, ARigidTranslationIsExactEverywhere) {
  SyntheticResult r;
  r.field = AffineField(0, 0, 0, 0, 0.37, -1.25);
  ASSERT_TRUE(Load("translation", r));
  const WorkbenchState& s = State();
  // A pure translation gives every pattern the same displacement, so all patterns are valid and
  // every node with two or more corners agrees exactly.
  for (int32_t i = 1; i <= s.NbPat; ++i) ASSERT_EQ(s.PatValid[i], -1);
  for (int32_t n = 1; n <= s.NbNode; ++n)
    if (s.NodeTab[n].Valid == -1 && s.NodeTab[n].NbCorner >= 2) {
      EXPECT_NEAR(s.NodeTab[n].Accuracy, 0.0, 1e-12);
    }
  // The accuracy range stays at zero: its maximum is 0 and the saved minimum matches the current
  // one.
  const MinMaxPair& acc = s.MinMaxTable[MinMaxPairOf(CodeAccuracy)];
  EXPECT_NEAR(acc.Max, 0.0, 1e-12);
  EXPECT_EQ(acc.SavedMin, acc.Min);
}

TEST(MeshAgreement, ShowBadLetsBadPatternsGiveCorners) {
  SyntheticResult r;
  r.field = AffineField(0.01, 0, 0, 0);
  for (int x = 60; x <= 120; x += 10) {
    for (int y = 50; y <= 100; y += 10) r.centres.emplace_back(x, y);
    r.centres.emplace_back(x, 110);
    r.badCentres.insert({x, 110});
  }
  ASSERT_TRUE(Load("show_bad_off", r));
  // By default the bad pattern on the last row is not made valid.
  EXPECT_NE(State().PatValid[PatternAt(90, 110)], -1);
  vqtest::FreshAnalysisState(vq::test::FreshDir("workbench_results", "show_bad_on") / "m.res");
  vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "show_bad_on"), "m.res", r);
  // ShowBad is set on the fresh state, before LecSeq and LecRes read the file again.
  State().ShowBad = 1;
  ASSERT_TRUE(LecSeq());
  ASSERT_TRUE(LecRes(1, 0));
  EXPECT_EQ(State().PatValid[PatternAt(90, 110)], -1);
  // With the bad row taking part, node 85,115 carries the field's u = 0.01 * 85 = 0.85.
  EXPECT_NEAR(NodeAt(85, 115).U, 0.85, 1e-9);
}

// The shape tests on a unit cell scaled by the grid step.
struct ShapeCase {
  const char* name;
  double p[5][2];  // corners 1..4 in grid steps (top-left, bottom-left, bottom-right, top-right)
  // Expected answers of ElementShapeAccepted with its last argument false and true.
  bool withoutEdges, withEdges;
};

TEST(ElementShape, TestsAToE) {
  const ShapeCase cases[] = {
      {"undeformed", {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, true},
      {"flipped corner", {{0, 0}, {0, 0}, {0, 1}, {-0.2, -0.1}, {1, 0}}, false, false},
      {"stretched past sqrt 5", {{0, 0}, {0, 0}, {0, 1}, {2.3, 1}, {2.3, 0}}, true, false},
      {"stretched 2.2 times", {{0, 0}, {0, 0}, {0, 1}, {2.2, 1}, {2.2, 0}}, true, true},
      {"shrunk below 0.2", {{0, 0}, {0, 0}, {0, 1}, {0.19, 1}, {0.19, 0}}, true, false},
      {"area over 15 squares", {{0, 0}, {0, 0}, {0, 4}, {4, 4}, {4, 0}}, false, false},
      {"dented at corner 3", {{0, 0}, {0, 0}, {0, 1}, {0.3, 0.3}, {1, 0}}, false, false},
  };
  // The grid step: corners given in steps are multiplied by it, and it is passed as the second
  // argument.
  const double s = 10;
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPoint p[5];
    // Only slots 1..4 are filled; slot 0 stays default, matching the one-based corner order.
    for (int k = 1; k <= 4; ++k) p[k] = {c.p[k][0] * s, c.p[k][1] * s};
    // The stretches of 2.2 and 2.3 steps and the shrink to 0.19 differ only with the last argument
    // true, so they bracket limits that apply only then.
    EXPECT_EQ(ElementShapeAccepted(p, s, false), c.withoutEdges);
    EXPECT_EQ(ElementShapeAccepted(p, s, true), c.withEdges);
  }
}

TEST(ElementShape, AFlippedPatternIsRejectedInTheMesh) {
  SyntheticResult r;
  // A field that folds the cells: u = -1.5 x moves every right edge past the left one.
  r.field = AffineField(-1.5, 0, 0, 0);
  ASSERT_TRUE(Load("flipped", r));
  // Folded cells fail the shape test, so no pattern is valid.
  for (int32_t i = 1; i <= State().NbPat; ++i) EXPECT_EQ(State().PatValid[i], 0);
}

}  // namespace
