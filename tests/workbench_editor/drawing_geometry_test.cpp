// The outlines the drawing tools make and the outline table's rules, without
// a window: bands, the crack's circle, the forming-limit cut and its zones
// put first, the free-hand outline's closing and limits; and the zoom and pan
// gestures as numbers.
#include <cmath>

#include "editor/drawing_geometry.h"
#include "editor/zoom_gesture.h"
#include "editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

OutlinePoints Slot(int slot) {
  const WorkbenchState& s = State();
  OutlinePoints p;
  for (int j = 1; j <= s.Nbox[static_cast<std::size_t>(slot)]; ++j)
    p.push_back({s.OutlineX[static_cast<std::size_t>(slot)][static_cast<std::size_t>(j)],
                 s.OutlineY[static_cast<std::size_t>(slot)][static_cast<std::size_t>(j)]});
  return p;
}

}  // namespace

TEST(DrawingGeometry, BandsFollowTheirDragWithTheCrossOffset) {
  struct Case {
    double x0, y0, x1, y1, w;
    OutlinePoints expected;
  };
  const Case cases[] = {
      // Horizontal: the offset points down the y axis.
      {100, 200, 300, 200, 36, {{100, 236}, {300, 236}, {300, 164}, {100, 164}, {100, 236}}},
      // Vertical (same x): the offset (w, 0).
      {150, 50, 150, 250, 36, {{186, 50}, {186, 250}, {114, 250}, {114, 50}, {186, 50}}},
      // A 3-4-5 diagonal: c = -4/3, offset (-24, 18) for w 30.
      {0, 0, 30, 40, 30, {{-24, 18}, {6, 58}, {54, 22}, {24, -18}, {-24, 18}}},
  };
  for (const Case& c : cases) EXPECT_EQ(BandOutline(c.x0, c.y0, c.x1, c.y1, c.w), c.expected) << c.x0 << "," << c.y0;
}

TEST(DrawingGeometry, RectangleKeepsTheDragsCornerOrder) {
  const OutlinePoints expected{{200, 150}, {120, 150}, {120, 90}, {200, 90}, {200, 150}};
  EXPECT_EQ(RectangleOutline(200, 150, 120, 90), expected);
  // Halves go to the even neighbour.
  const OutlinePoints halves{{2, 4}, {4, 4}, {4, 2}, {2, 2}, {2, 4}};
  EXPECT_EQ(RectangleOutline(2.5, 3.5, 3.5, 2.5), halves);
}

TEST(DrawingGeometry, CrackCircleRunsClockwiseFromTheRight) {
  const OutlinePoints c = CrackCircle(200, 200, 100);
  ASSERT_EQ(c.size(), 25u);
  EXPECT_EQ(c[0], (OutlinePoint{300, 200}));
  EXPECT_EQ(c[1], (OutlinePoint{297, 226}));
  EXPECT_EQ(c[6], (OutlinePoint{200, 300}));  // a quarter turn: below the centre on the screen
  EXPECT_EQ(c[12], (OutlinePoint{100, 200}));
  EXPECT_EQ(c[24], c[0]);
}

TEST(DrawingGeometry, FlcCutFollowsTheCentreLineAndClampsToItsEnds) {
  const OutlinePoints band = BandOutline(100, 200, 300, 200, 40);
  FlcCut cut = FlcCutAt(band, 180, 260, 40);
  EXPECT_EQ(cut.xstrict, 180);
  EXPECT_EQ(cut.ystrict, 200);
  EXPECT_DOUBLE_EQ(cut.x1, 180);
  EXPECT_DOUBLE_EQ(cut.y1, 160);
  EXPECT_DOUBLE_EQ(cut.x2, 180);
  EXPECT_DOUBLE_EQ(cut.y2, 240);
  EXPECT_EQ(FlcCutAt(band, 20, 200, 40).xstrict, 100);
  EXPECT_EQ(FlcCutAt(band, 900, 10, 40).xstrict, 300);
  // A band drawn from right to left is read the same way.
  EXPECT_EQ(FlcCutAt(BandOutline(300, 200, 100, 200, 40), 20, 0, 40).xstrict, 100);
  // A steep band follows y; a vertical one keeps its x.
  const FlcCut steep = FlcCutAt(BandOutline(100, 100, 120, 300, 40), 0, 200, 40);
  EXPECT_EQ(steep.ystrict, 200);
  EXPECT_EQ(steep.xstrict, 110);
  const FlcCut vertical = FlcCutAt(BandOutline(150, 300, 150, 100, 40), 999, 400, 40);
  EXPECT_EQ(vertical.xstrict, 150);
  EXPECT_EQ(vertical.ystrict, 300);
}

TEST(DrawingGeometry, FlcZonesLeaveAGapOfTwoGridStepsAroundTheCut) {
  // Grid step 10 from Lgrid 10, whose band half-width is 4 x 10.
  const OutlinePoints band = BandOutline(100, 200, 300, 200, 40);
  const FlcZones z = FlcZonesOf(band, 180, 200, 10, 40);
  EXPECT_EQ(z.zone1, (OutlinePoints{{100, 240}, {170, 240}, {170, 160}, {100, 160}, {100, 240}}));
  EXPECT_EQ(z.zone2, (OutlinePoints{{190, 240}, {300, 240}, {300, 160}, {190, 160}, {190, 240}}));
  // Drawn the other way, zone 1 still starts at the band's first end.
  const FlcZones back = FlcZonesOf(BandOutline(300, 200, 100, 200, 40), 180, 200, 10, 40);
  EXPECT_EQ(back.zone1.front().x, 300);
  EXPECT_EQ(back.zone1[1].x, 190);
  EXPECT_EQ(back.zone2.front().x, 170);
  // A vertical band, drawn downwards.
  const FlcZones down = FlcZonesOf(BandOutline(150, 100, 150, 300, 40), 150, 220, 10, 40);
  EXPECT_EQ(down.zone1, (OutlinePoints{{190, 100}, {190, 210}, {110, 210}, {110, 100}, {190, 100}}));
  EXPECT_EQ(down.zone2, (OutlinePoints{{190, 230}, {190, 300}, {110, 300}, {110, 230}, {190, 230}}));
}

class OutlineTableTest : public EditorTest {};

TEST_F(OutlineTableTest, FlcZonesBecomeOutlinesOneAndTwoAndTheOthersMoveUp) {
  AddRectangle(10, 10, 60, 60);           // 1: a drawn area
  AddRectangle(70, 10, 90, 30, 1);        // 2: a gauge's box
  AddRectangle(200, 10, 260, 60);         // 3: another drawn area
  const OutlinePoints band = BandOutline(100, 200, 300, 200, 40);
  AppendOutline(State(), band);           // 4: the band
  const FlcZones z = FlcZonesOf(band, 180, 200, 10, 40);
  ASSERT_TRUE(PutFlcZonesFirst(State(), z));
  const WorkbenchState& s = State();
  EXPECT_EQ(s.NbOutline, 6);
  EXPECT_EQ(Slot(1), z.zone1);
  EXPECT_EQ(Slot(2), z.zone2);
  EXPECT_EQ(Slot(3).front(), (OutlinePoint{10, 10}));
  EXPECT_EQ(Slot(4).front(), (OutlinePoint{200, 10}));
  EXPECT_EQ(Slot(5).front(), (OutlinePoint{70, 10}));  // the gauge's box after the areas
  EXPECT_EQ(s.TagBox[1], 0);
  EXPECT_EQ(s.TagBox[4], 0);
  EXPECT_EQ(s.TagBox[5], 1);
}

TEST_F(OutlineTableTest, FlcZonesNeedRoomForTheSecondZone) {
  for (int i = 0; i < kMaxOutline - 1; ++i) AddRectangle(i, 0, i + 5, 5);
  AppendOutline(State(), BandOutline(100, 200, 300, 200, 40));  // slot 20
  ASSERT_EQ(State().NbOutline, kMaxOutline + 1);
  const FlcZones z = FlcZonesOf(Slot(kMaxOutline), 180, 200, 10, 40);
  EXPECT_FALSE(PutFlcZonesFirst(State(), z));
  EXPECT_EQ(State().NbOutline, kMaxOutline + 1);
  EXPECT_EQ(Slot(1).front(), (OutlinePoint{0, 0}));
}

TEST_F(OutlineTableTest, RoomCountsTheSlotsLeft) {
  WorkbenchState& s = State();
  s.NbOutline = kMaxOutline;  // one slot left
  EXPECT_TRUE(OutlineRoom(s, 1));
  EXPECT_FALSE(OutlineRoom(s, 2));
  s.NbOutline = kMaxOutline + 1;
  EXPECT_FALSE(OutlineRoom(s, 1));
  s.NbOutline = 0;  // an empty table starts at slot 1
  EXPECT_TRUE(OutlineRoom(s, kMaxOutline));
  EXPECT_FALSE(OutlineRoom(s, kMaxOutline + 1));
}

TEST_F(OutlineTableTest, FreeHandClosesNearPointOneOnlyWithThreePoints) {
  WorkbenchState& s = State();
  s.GridStep = 10;
  // Point 1 of the free slot still holds an earlier outline's (0, 0): a
  // fresh outline does not close on it.
  EXPECT_EQ(FreeHandClick(s, 3, 3, true), FreeHandResult::FirstPoint);
  EXPECT_EQ(FreeHandClick(s, 50, 50, true), FreeHandResult::FirstPoint);
  EXPECT_EQ(FreeHandClick(s, 150, 50, false), FreeHandResult::PointAdded);
  EXPECT_EQ(FreeHandClick(s, 52, 53, false), FreeHandResult::TooFewPoints);
  EXPECT_EQ(s.Nbox[1], 2);
  EXPECT_EQ(FreeHandClick(s, 150, 150, false), FreeHandResult::PointAdded);
  EXPECT_EQ(FreeHandClick(s, 60, 50, false), FreeHandResult::PointAdded);  // exactly one step away
  EXPECT_EQ(FreeHandClick(s, 55, 47, false), FreeHandResult::Closed);
  EXPECT_EQ(Slot(1), (OutlinePoints{{50, 50}, {150, 50}, {150, 150}, {60, 50}, {50, 50}}));
  EXPECT_EQ(s.NbOutline, 2);
  EXPECT_EQ(s.TagBox[1], 0);
}

TEST_F(OutlineTableTest, FreeHandStopsAtFiftyPointsWithoutAFiftyFirst) {
  for (bool nearFirst : {false, true}) {
    SCOPED_TRACE(nearFirst);
    WorkbenchState& s = State();
    s.GridStep = 10;
    const int32_t slot = s.NbOutline;
    const auto us = static_cast<std::size_t>(slot);
    for (int i = 0; i < kMaxOutlinePoint; ++i)
      ASSERT_EQ(FreeHandClick(s, 20 + 15 * i, 100 + (i % 2) * 40, i == 0),
                i == 0 ? FreeHandResult::FirstPoint : FreeHandResult::PointAdded);
    ASSERT_EQ(s.Nbox[us], kMaxOutlinePoint);
    EXPECT_EQ(s.OutlineX[us][kMaxOutlinePoint], 20 + 15 * 49);
    // The next click, near point 1 or not, closes the outline on point 50.
    EXPECT_EQ(FreeHandClick(s, nearFirst ? 21 : 400, 100, false), FreeHandResult::ClosedAtLimit);
    EXPECT_EQ(s.Nbox[us], kMaxOutlinePoint);
    EXPECT_EQ(s.OutlineX[us][kMaxOutlinePoint], 20);
    EXPECT_EQ(s.OutlineY[us][kMaxOutlinePoint], 100);
    EXPECT_EQ(s.NbOutline, slot + 1);
  }
}

TEST_F(OutlineTableTest, FreeHandWithAFullTableWritesNothing) {
  for (int i = 0; i < kMaxOutline; ++i) AddRectangle(i, 0, i + 5, 5);
  const auto x = State().OutlineX;
  const auto nbox = State().Nbox;
  EXPECT_EQ(FreeHandClick(State(), 50, 50, true), FreeHandResult::NoRoom);
  EXPECT_EQ(State().NbOutline, kMaxOutline + 1);
  EXPECT_EQ(State().OutlineX, x);
  EXPECT_EQ(State().Nbox, nbox);
}

TEST(ZoomGesture, GainFollowsTheMouseAndKeepsTheCentre) {
  ViewGesture g;
  const ViewPlacement view{1.0, 0, 0};
  // Up by 300 screen pixels: gain 2, half the extent about the same centre.
  g.ZoomPress(200, 150, 128, 128);
  g.ZoomMove(100, 150);
  g.ZoomMove(50, 150);
  EXPECT_DOUBLE_EQ(g.gain(), 2.0);
  ViewPlacement after;
  ASSERT_TRUE(g.ZoomRelease(view, 400, 300, after));
  EXPECT_DOUBLE_EQ(after.zoom, 2.0);
  EXPECT_DOUBLE_EQ(after.left, 100);
  EXPECT_DOUBLE_EQ(after.top, 75);
  EXPECT_DOUBLE_EQ(g.gain(), 1.0);
  // Down by 600: the gain stops at 0.1, the square at one pixel.
  g.ZoomPress(200, 150, 128, 128);
  const GestureSquare q = g.ZoomMove(750, -600);
  EXPECT_DOUBLE_EQ(g.gain(), kMinZoomGain);
  EXPECT_DOUBLE_EQ(q.width, 12.8);
  g.ZoomMove(900, -150);
  EXPECT_DOUBLE_EQ(g.gain(), kMinZoomGain);
  ASSERT_TRUE(g.ZoomRelease(view, 400, 300, after));
  EXPECT_DOUBLE_EQ(after.zoom, 0.1);
  EXPECT_DOUBLE_EQ(after.left, (400 - 4000) / 2.0);
  g.ZoomPress(0, 0, 8, 8);
  EXPECT_DOUBLE_EQ(g.ZoomMove(0, -270).width, 1.0);  // 8 x 0.1 is less than one unit
}

TEST(ZoomGesture, ZoomStaysWithinItsBoundsAndNeedsItsPress) {
  struct Case {
    double zoom, upPixels, expected;
  };
  const Case cases[] = {{40, 300, kMaxViewZoom}, {64, 3000, kMaxViewZoom}, {0.02, -600, kMinViewZoom},
                        {0.01, -600, kMinViewZoom}, {1, 0, 1}};
  for (const Case& c : cases) {
    ViewGesture g;
    g.ZoomPress(50, 50, 10, 10);
    g.ZoomMove(50 - c.upPixels, c.upPixels);
    ViewPlacement after;
    ASSERT_TRUE(g.ZoomRelease({c.zoom, 0, 0}, 100, 100, after));
    EXPECT_DOUBLE_EQ(after.zoom, c.expected) << c.zoom;
    // The centre stays where it was, with the gain the bounds left.
    EXPECT_NEAR(after.left + 100 * c.zoom / after.zoom / 2, 50, 1e-9) << c.zoom;
  }
  // A release without its press, after a pan, or after another press: nothing.
  ViewGesture g;
  ViewPlacement after;
  EXPECT_FALSE(g.ZoomRelease({1, 0, 0}, 100, 100, after));
  g.ZoomPress(0, 0, 10, 10);
  g.ZoomMove(0, 300);
  ASSERT_TRUE(g.ZoomRelease({1, 0, 0}, 100, 100, after));
  EXPECT_FALSE(g.ZoomRelease({1, 0, 0}, 100, 100, after));
  g.ZoomPress(0, 0, 10, 10);
  g.Drop();
  EXPECT_FALSE(g.ZoomRelease({1, 0, 0}, 100, 100, after));
  g.PanPress(0, 0, 10, 10);
  EXPECT_FALSE(g.ZoomRelease({1, 0, 0}, 100, 100, after));
}

TEST(ZoomGesture, PanBringsThePressedPointUnderTheRelease) {
  ViewGesture g;
  g.PanPress(100, 100, 128, 128);
  const GestureSquare q = g.PanMove(130, 80);
  EXPECT_DOUBLE_EQ(q.left, 130 - 64);
  ViewPlacement after;
  ASSERT_TRUE(g.PanRelease({2, 10, 20}, 130, 80, after));
  EXPECT_DOUBLE_EQ(after.left, -20);
  EXPECT_DOUBLE_EQ(after.top, 40);
  EXPECT_DOUBLE_EQ(after.zoom, 2);
  EXPECT_FALSE(g.PanRelease({2, 10, 20}, 130, 80, after));
}
