// The view gestures with the real mouse: the zoom (Ctrl and the right
// button) by the screen pixels the pointer travels, the pan (Ctrl and the
// left button), and user axis 1 drawn on the picture after the request on
// the axes symbol, which turns the components read on the known field
// (u = 0.01 (x - 100), v = -0.005 (y - 80)).
#include <QTimer>

#include "picking_fixture.h"

namespace tools_test {
namespace {

struct View {
  double zoom, left, top, width, height;
};

View ViewOf(const NewAnalyse& w) {
  const vq::PictureBox* pic = w.PicAna;
  return {State().ViewZoom, pic->scaleLeft(), pic->scaleTop(), pic->scaleWidth(), pic->scaleHeight()};
}

struct ZoomCase {
  const char* name;
  std::vector<int> moves;  // screen pixels down (negative: up) from the press, in turn
  double factor;
};

std::ostream& operator<<(std::ostream& o, const ZoomCase& c) { return o << c.name; }

const ZoomCase kZooms[] = {
    {"still", {}, 1.0},
    {"down_300", {100, 300}, 2.0},
    {"up_150", {-150}, 0.5},
    {"up_to_the_floor", {-200, -300}, 0.1},
    // Down again from the floor, not from where the factor would have been.
    {"floor_then_down", {-300, -150}, 0.6},
};

class Zoom : public PickingTest, public ::testing::WithParamInterface<ZoomCase> {};

// The factor multiplies ViewZoom and divides the visible extent about the
// centre of the visible area, whatever the tool.
TEST_P(Zoom, FactorFollowsThePointer) {
  const ZoomCase& c = GetParam();
  NewAnalyse& w = OpenPicking(Result("zoom.res"));
  UseTool(PickTrait);
  const std::string table = CollectorText();
  const View before = ViewOf(w);
  const int refreshes = w.RefreshCount;
  const QPoint press(300, 200);
  PressPixel(press, Qt::RightButton, Qt::ControlModifier);
  EXPECT_TRUE(tools_->MireZoomRef->isVisible());
  EXPECT_NEAR(tools_->MireZoomRef->width(), 128, 1e-9) << "128 screen pixels at one pixel each";
  for (int dy : c.moves) MovePixel(press + QPoint(0, dy), Qt::RightButton, Qt::ControlModifier);
  if (!c.moves.empty()) {
    EXPECT_NEAR(tools_->ZoomFactor, c.factor, 1e-9);
    EXPECT_NEAR(tools_->MireZoomRef->width(), 128 * c.factor, 1e-9);
  }
  const QPoint end = press + QPoint(0, c.moves.empty() ? 0 : c.moves.back());
  ReleasePixel(end, Qt::RightButton, Qt::ControlModifier);
  EXPECT_FALSE(tools_->MireZoomRef->isVisible());
  const View after = ViewOf(w);
  EXPECT_NEAR(after.zoom, before.zoom * c.factor, 1e-12);
  EXPECT_NEAR(after.width, before.width / c.factor, 1e-9);
  EXPECT_NEAR(after.height, before.height / c.factor, 1e-9);
  EXPECT_NEAR(after.left + after.width / 2, before.left + before.width / 2, 1e-9) << "the centre stays";
  EXPECT_NEAR(after.top + after.height / 2, before.top + before.height / 2, 1e-9);
  EXPECT_GT(w.RefreshCount, refreshes) << "the field is redrawn";
  EXPECT_EQ(CollectorText(), table) << "a zoom picks nothing";
}

INSTANTIATE_TEST_SUITE_P(Gestures, Zoom, ::testing::ValuesIn(kZooms),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture point under the press comes under the release: (100, 100) to
// (150, 120) lowers ScaleLeft by 50 and ScaleTop by 20. Outside the picture too.
TEST_F(PickingTest, PanMovesThePictureWithThePointer) {
  NewAnalyse& w = OpenPicking(Result("pan.res"));
  UseTool(PickRectangle);
  struct Pan {
    double x0, y0, x1, y1;
  };
  for (const Pan& p : {Pan{100, 100, 150, 120}, Pan{-5, -5, 20, 10}}) {
    const View before = ViewOf(w);
    const QPoint pressPixel = PixelOf(p.x0, p.y0);
    Press(p.x0, p.y0, Qt::LeftButton, Qt::ControlModifier);
    Move(p.x1, p.y1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(tools_->MireZoomRef->isVisible());
    EXPECT_NEAR(tools_->MireZoomRef->left() + tools_->MireZoomRef->width() / 2, p.x1, 1e-9) << "centred on the pointer";
    const QPoint releasePixel = PixelOf(p.x1, p.y1);
    Release(p.x1, p.y1, Qt::LeftButton, Qt::ControlModifier);
    const View after = ViewOf(w);
    EXPECT_NEAR(after.left, before.left - (p.x1 - p.x0), 1e-9);
    EXPECT_NEAR(after.top, before.top - (p.y1 - p.y0), 1e-9);
    EXPECT_EQ(after.zoom, before.zoom);
    EXPECT_EQ(PixelOf(p.x0, p.y0), releasePixel) << "the pressed point lies under the release";
    EXPECT_NE(pressPixel, releasePixel);
    EXPECT_FALSE(tools_->MireZoomRef->isVisible());
    EXPECT_FALSE(tools_->Shape1->isVisible()) << "no rectangle on the way";
  }
}

// Under the forming-limit determination the section line goes while the
// view moves and comes back on the section afterwards.
TEST_F(PickingTest, SectionLineHiddenWhileTheViewMoves) {
  OpenPicking(Result("section.res"));
  WorkbenchState& s = State();
  s.DisplayCode = CodeFlcDetermination;
  s.FlcSectionStart = {60, 50};
  s.FlcSectionEnd = {140, 110};
  tools_->Line1->setLine(60, 50, 140, 110);
  tools_->Line1->show();
  for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
    Press(120, 100, button, Qt::ControlModifier);
    EXPECT_TRUE(tools_->Line1->isVisible());
    Move(120, 130, button, Qt::ControlModifier);
    EXPECT_FALSE(tools_->Line1->isVisible());
    Release(120, 130, button, Qt::ControlModifier);
    EXPECT_TRUE(tools_->Line1->isVisible());
    EXPECT_EQ(tools_->Line1->x1(), 60);
    EXPECT_EQ(tools_->Line1->y2(), 110);
  }
}

// The field brought to the middle of the view by a pan, then magnified
// twice by a zoom: it keeps the middle and shows twice as large.
TEST_F(PickingTest, PanAndZoomMagnifyTheField) {
  NewAnalyse& w = OpenPicking(Result("magnified.res"));
  const vq::PictureBox* pic = w.PicAna;
  const QPoint middle(pic->width() / 2, pic->height() / 2);
  PressPixel(PixelOf(100, 80), Qt::LeftButton, Qt::ControlModifier);
  MovePixel(middle, Qt::LeftButton, Qt::ControlModifier);
  ReleasePixel(middle, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(PixelOf(100, 80), middle);
  PressPixel(QPoint(40, 40), Qt::RightButton, Qt::ControlModifier);
  MovePixel(QPoint(40, 340), Qt::RightButton, Qt::ControlModifier);
  ReleasePixel(QPoint(40, 340), Qt::RightButton, Qt::ControlModifier);
  EXPECT_NEAR(pic->toPixelX(100), middle.x(), 1.0) << "the middle of the view stays";
  EXPECT_NEAR(pic->toPixelY(80), middle.y(), 1.0);
  EXPECT_NEAR(pic->toPixelX(200) - pic->toPixelX(0), 400, 1e-6) << "200 picture pixels over 400 screen pixels";
  Screenshot("zoomed_field");
}

class UserAxis : public PickingTest {
 protected:
  // Axis 1 asked for on the axes symbol: right click, answer Yes.
  void AskForAxis(NewAnalyse& w) {
    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
    QTest::mouseClick(w.Repere, Qt::RightButton);
    ASSERT_EQ(State().AxisPickMode, -1);
  }
};

struct AxisCase {
  const char* name;
  double x1, y1;  // from (100, 100)
  double angle;   // cut to hundredths of a radian
};

std::ostream& operator<<(std::ostream& o, const AxisCase& c) { return o << c.name; }

class AxisDrawn : public UserAxis, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisDrawn, SetsTheAngleCutToHundredths) {
  const AxisCase& c = GetParam();
  NewAnalyse& w = OpenPicking(Result("axis.res"));
  WorkbenchState& s = State();
  AskForAxis(w);
  const int loads = w.LoadCount;
  const QImage symbol = w.Repere->image();
  Press(100, 100);
  Move(c.x1, c.y1);
  EXPECT_TRUE(tools_->Line5->isVisible());
  EXPECT_EQ(tools_->Line5->x1(), 100);
  EXPECT_EQ(tools_->Line5->x2(), c.x1);
  EXPECT_EQ(tools_->Line5->y2(), c.y1);
  Release(c.x1, c.y1);
  EXPECT_NEAR(s.AxisAngle, c.angle, 1e-12);
  EXPECT_NEAR(s.AxisCos2, std::cos(2 * c.angle), 1e-12);
  EXPECT_NEAR(s.AxisSin2, std::sin(2 * c.angle), 1e-12);
  EXPECT_EQ(s.AxisPickMode, 0);
  EXPECT_FALSE(tools_->Line5->isVisible());
  EXPECT_EQ(w.LoadCount, loads + 1) << "the result is read again";
  EXPECT_NE(w.Repere->image(), symbol) << "the axes symbol is drawn again";
}

const AxisCase kAxes[] = {
    {"down_right", 110, 110, 0.78},
    {"straight_down", 100, 130, 1.57},
    {"left", 70, 100, 3.14},
    {"up_right", 130, 70, 5.49},  // 7 pi / 4 = 5.4977
};

INSTANTIATE_TEST_SUITE_P(Gestures, AxisDrawn, ::testing::ValuesIn(kAxes),
                         [](const auto& info) { return std::string(info.param.name); });

// A click without a drag draws no axis: the axes stay and the request stands.
TEST_F(UserAxis, ClickWithoutADragIsIgnored) {
  NewAnalyse& w = OpenPicking(Result("click.res"));
  WorkbenchState& s = State();
  AskForAxis(w);
  const int loads = w.LoadCount;
  Press(100, 100);
  Release(100, 100);
  // Nor does a drag begun beside the picture.
  Press(-5, 100);
  Move(100, 130);
  Release(100, 130);
  EXPECT_EQ(s.AxisAngle, 0);
  EXPECT_EQ(s.AxisCos2, 1);
  EXPECT_EQ(s.AxisPickMode, -1);
  EXPECT_FALSE(tools_->Line5->isVisible());
  EXPECT_EQ(w.LoadCount, loads);
  // The next drag draws it; the chosen tool is not used meanwhile.
  UseTool(PickPoint);
  const std::string table = CollectorText();
  Drag(100, 100, 100, 130);
  EXPECT_NEAR(s.AxisAngle, 1.57, 1e-12);
  EXPECT_EQ(CollectorText(), table);
}

// The window closed while the axis's release reads the result again: the
// release touches nothing of it afterwards.
TEST_F(UserAxis, WindowClosedDuringTheReadingAgain) {
  NewAnalyse& w = OpenPicking(Result("closed.res"));
  AskForAxis(w);
  Press(100, 100);
  Move(110, 110);
  QTimer::singleShot(0, [this] { window_.reset(); });
  Release(110, 110);
  EXPECT_EQ(window_, nullptr);
  EXPECT_NEAR(State().AxisAngle, 0.78, 1e-12);
}

// With axis 1 drawn at 45 degrees (0.78 radians once cut), the point tool
// reads the strain components and displacements of the known field turned
// into the new axes.
TEST_F(UserAxis, TurnsTheComponentsReadOnTheField) {
  NewAnalyse& w = OpenPicking(Result("turned.res", 0.01, -0.005));
  WorkbenchState& s = State();
  AskForAxis(w);
  Drag(100, 100, 110, 110);
  ASSERT_NEAR(s.AxisAngle, 0.78, 1e-12);
  OneToOne();
  s.UnitPX = s.UnitPY = 1;
  const double a = 0.78, cs = std::cos(a), sn = std::sin(a);

  // Green-Lagrange strains of F = diag(1.01, 0.995), in percent, turned.
  const double E11 = 50 * (1.01 * 1.01 - 1), E22 = 50 * (0.995 * 0.995 - 1);
  s.DisplayCode = CodeE11;
  UseTool(PickPoint);
  Press(120, 100);
  Release(120, 100);
  std::string text = CollectorText();
  std::vector<std::string> row = Fields(text.substr(TableStart().size()));
  ASSERT_EQ(row.size(), 7u) << text;
  EXPECT_CELL(row[4], E11 * cs * cs + E22 * sn * sn);
  EXPECT_CELL(row[5], E11 * sn * sn + E22 * cs * cs);
  EXPECT_CELL(row[6], (E22 - E11) * sn * cs);
  EXPECT_LT(Number(row[6]), -0.7) << "a shear that the picture's axes do not show";

  // Displacements along the new axes.
  s.DisplayCode = CodeU;
  UseTool(PickPoint);
  Press(120, 100);
  Release(120, 100);
  text = CollectorText();
  row = Fields(text.substr(TableStart().size()));
  ASSERT_EQ(row.size(), 7u) << text;
  const double sign = s.InitialConfig == -1 ? 1 : -1;
  const double u = 0.01 * 20, v = -0.005 * 20;
  EXPECT_CELL(row[4], sign * (cs * u + sn * v));
  EXPECT_CELL(row[5], sign * (-sn * u + cs * v));
}

}  // namespace
}  // namespace tools_test
