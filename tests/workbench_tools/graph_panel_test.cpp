// The graph panel on a result with a known neck: the determination's graph
// with its markers, fit, curvature and limit strain, the limit lines dragged
// and the samples clicked with the mouse, the text box of couples, the
// forming-limit diagram typed and stored, and the panel's toggle.
#include "tools/graph_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <array>
#include <gtest/gtest.h>

#include "dialog_service.h"
#include "flc_neck_fixture.h"
#include "picture_box.h"
#include "profile.h"
#include "profile_values.h"
#include "real_mouse.h"
#include "results/analysis_layout.h"

namespace {

using vq::wb::State;

void SaveShot(QWidget& w, const char* name) {
  const QString path = QStringLiteral(VQ_TEST_OUTPUT_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".png");
  EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
}

// The number LabMax shows ("30.0 %").
double LabMaxValue(const vq::tools::GraphPanel& p) {
  QString t = p.LabMax->text();
  EXPECT_TRUE(t.endsWith(QStringLiteral(" %"))) << t.toStdString();
  t.chop(2);
  return t.trimmed().toDouble();
}

// Pixels of `colour` in the 7 x 7 box about `at` (a marker's square; the
// fitted curve may run across its middle).
int ColourAround(const QImage& img, QPoint at, const QColor& colour) {
  int n = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) n += img.pixelColor(at + QPoint(dx, dy)) == colour;
  return n;
}

// The frames the panel shows: each with at least one visible control, none
// empty (the calibration and the extra values live in the window's
// options column, not here).
std::vector<QGroupBox*> ShownFrames(const vq::tools::GraphPanel& p) {
  std::vector<QGroupBox*> shown;
  for (QGroupBox* box : p.findChildren<QGroupBox*>())
    if (box->isVisible()) shown.push_back(box);
  return shown;
}
bool HoldsAControl(QGroupBox* box) {
  for (QWidget* w : box->findChildren<QWidget*>())
    if (w->isVisible()) return true;
  return false;
}

QPoint PixelOf(vq::PictureBox& g, double x, double y) {
  return QPointF(g.toPixelX(x), g.toPixelY(y)).toPoint();
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A panel over the neck result, the band drawn with the analysis line tool,
// display code 16, the profile taken and drawn.
struct DeterminationPanel {
  vq::ScriptedDialogService dialogs;
  vq::ScopedDialogService scope{&dialogs};
  std::unique_ptr<vq::tools::GraphPanel> panel;
  bool Open(const char* name) {
    if (!flctest::LoadNeckResult(name)) return false;
    vq::wb::WorkbenchState& s = State();
    flctest::DrawBand(s);
    s.PickMode = vq::tools::kPickAnalysisLine;
    s.DisplayCode = vq::wb::CodeFlcDetermination;
    panel = std::make_unique<vq::tools::GraphPanel>();
    panel->resize(900, 720);
    panel->show();
    panel->ToggleGraphView();
    panel->ChooseDetermination();
    return true;
  }
};

TEST(GraphPanel, DeterminationGraphShowsTheFitAndTheLimitStrain) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_graph"));
  vq::tools::GraphPanel& p = *d.panel;
  EXPECT_TRUE(p.GraphViewShown());
  EXPECT_TRUE(p.FrameCLF->isVisible());
  for (QGroupBox* box : ShownFrames(p)) EXPECT_TRUE(HoldsAControl(box)) << box->title().toStdString();
  EXPECT_EQ(p.Graphe->toolTip(), QStringLiteral("Double Click to extract curve points"));
  EXPECT_NEAR(LabMaxValue(p), flctest::kMajorLimit, 0.3);
  EXPECT_GT(p.Label24->text().toInt(), 98);
  EXPECT_TRUE(p.limiteInf->isVisible());
  EXPECT_EQ(p.limiteInf->x1(), 4);
  EXPECT_EQ(p.limitesup->x1(), 316);
  EXPECT_TRUE(p.LineMax->isVisible());
  EXPECT_NEAR(p.LineMax->y1(), flctest::kMajorLimit, 0.3);
  // The graph's scale: 0 .. section length by the widened bounds.
  EXPECT_EQ(p.Graphe->scaleLeft(), 0);
  EXPECT_EQ(p.Graphe->scaleWidth(), 320);
  // The marker of a used sample is light green, the gap's middle line cyan.
  const vq::tools::FlcGraph g = vq::tools::ComputeFlcGraph(State(), vq::tools::FlcQuantity::Major, false);
  const QImage img = p.Graphe->image();
  const QPoint m = PixelOf(*p.Graphe, State().FlcAbscissa[10], State().FlcEpsI[10]);
  EXPECT_GT(ColourAround(img, m, QColor(0, 255, 0)), 20);
  SaveShot(p, "flc_graph_major");

  // Epsilon II: the minor strain at the neck, not the minimum of its curve.
  p.OptionE[1]->click();
  EXPECT_NEAR(LabMaxValue(p), flctest::kMinorAtNeck, 0.3);
  EXPECT_NEAR(p.LineMax->y1(), flctest::kMinorAtNeck, 0.3);
  SaveShot(p, "flc_graph_minor");

  // Without "Second derivativ" no grey curve.
  p.OptionE[0]->click();
  p.SecondCheck->click();
  int grey = 0;
  const QImage plain = p.Graphe->image();
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) grey += plain.pixelColor(x, y) == QColor(128, 128, 128);
  EXPECT_EQ(grey, 0);
  EXPECT_TRUE(d.dialogs.messages.empty());
}

// The options retake the profile: "Left" on the editor's zones (outlines 1
// and 2, the analysis line tool not active) shows the gap and mirrors zone
// 1's data; with KeepMinMax the next step keeps the scale and the lines.
TEST(GraphPanel, OptionsRetakeTheProfileOnTheZones) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_zones"));
  vq::tools::GraphPanel& p = *d.panel;
  vq::wb::WorkbenchState& s = State();
  s.PickMode = vq::wb::kNoPick;
  p.Option1[1]->click();
  EXPECT_EQ(s.FlcSide, vq::tools::kFlcLeft);
  EXPECT_EQ(s.FlcGapWidth, 20);
  EXPECT_EQ(s.FlcSectionLength, 320);  // 2 x 150 + 20
  EXPECT_EQ(s.FlcMirrorPoint, 160);
  for (int32_t i = 41; i <= 79; ++i) EXPECT_EQ(s.FlcEpsI[i], s.FlcEpsI[80 - i]) << i;
  EXPECT_NEAR(LabMaxValue(p), flctest::kMajorLimit, 0.3);
  // The gap is shaded.
  const QPoint gap = PixelOf(*p.Graphe, 155, p.Graphe->scaleTop() + p.Graphe->scaleHeight() * 0.95);
  EXPECT_EQ(p.Graphe->image().pixelColor(gap), QColor(220, 220, 220));
  SaveShot(p, "flc_graph_zones_left");
  // Another position of the section, kept geometry.
  p.setKeepMinMax(true);
  const double top = p.Graphe->scaleTop(), lower = p.limiteInf->x1();
  p.PosScroll->setValue(30);
  EXPECT_EQ(p.Graphe->scaleTop(), top);
  EXPECT_EQ(p.limiteInf->x1(), lower);
  EXPECT_TRUE(d.dialogs.messages.empty());
}

// The scroll bar moved again while a profile yields: the profile of the
// last position follows, and the graph and the section show where the bar
// stands. The band runs across y = 60 .. 100, the section at t lies at
// y = 60 + 40 t.
TEST(GraphPanel, TheLastScrollPositionWinsOverAProfileUnderWay) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_scroll"));
  vq::tools::GraphPanel& p = *d.panel;
  const vq::wb::WorkbenchState& s = State();
  EXPECT_DOUBLE_EQ(s.FlcSectionStart.y, 80);
  QSignalSpy placed(&p, &vq::tools::GraphPanel::sectionPlaced);
  // The second move arrives while the first one's profile yields.
  QTimer::singleShot(0, &p, [&p] { p.PosScroll->setValue(30); });
  p.PosScroll->setValue(70);
  EXPECT_EQ(p.PosScroll->value(), 30);
  EXPECT_DOUBLE_EQ(s.FlcSectionStart.y, 72);
  ASSERT_GE(placed.count(), 1);
  EXPECT_DOUBLE_EQ(placed.back()[1].toDouble(), 72);
  // A redraw of the field keeps the section where the bar is.
  p.RedrawDetermination();
  EXPECT_DOUBLE_EQ(s.FlcSectionStart.y, 72);
  EXPECT_TRUE(d.dialogs.messages.empty());
}

// A message answers the user's action once; a redraw of the graph or of the
// field (a resize, a step) only draws, and tells nothing again.
TEST(GraphPanel, AMessageAnswersTheUsersActionOnceAndARedrawOnlyDraws) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_messages"));
  vq::tools::GraphPanel& p = *d.panel;
  vq::wb::WorkbenchState& s = State();
  // Four typed couples are too few for the fit: said once, not at each resize.
  p.TextCLF->setPlainText(QStringLiteral("10;20;20;25;30;27;40;26;"));
  QTest::keyClick(p.TextCLF, Qt::Key_Return);
  ASSERT_EQ(d.dialogs.messages.size(), 1u);
  EXPECT_EQ(d.dialogs.messages[0].text, QStringLiteral("Not enough points to do interpolation (>5)"));
  p.resize(880, 700);
  p.resize(900, 720);
  EXPECT_EQ(d.dialogs.messages.size(), 1u);

  // A band of no length (the line tool clicked without a drag): a redraw of
  // the field says nothing; the scroll bar moved by the user says, once,
  // that the drawn line has no length.
  for (int k = 1; k <= 4; ++k) s.AosX[k] = 50, s.AosY[k] = 50;
  p.RedrawDetermination();
  p.RedrawDetermination();
  EXPECT_EQ(d.dialogs.messages.size(), 1u);
  p.PosScroll->setValue(40);
  ASSERT_EQ(d.dialogs.messages.size(), 2u);
  EXPECT_EQ(d.dialogs.messages[1].text, QStringLiteral("The forming-limit line has no length: no profile taken"));
  p.RedrawDetermination();
  p.resize(880, 700);
  EXPECT_EQ(d.dialogs.messages.size(), 2u);
}

TEST(GraphPanel, ClicksOnTheGraphTakeSamplesOutAndPutThemBack) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_clicks"));
  vq::tools::GraphPanel& p = *d.panel;
  vq::wb::WorkbenchState& s = State();
  const QPoint at = PixelOf(*p.Graphe, s.FlcAbscissa[40], s.FlcEpsI[40]);
  QTest::mouseClick(p.Graphe, Qt::LeftButton, {}, at);
  EXPECT_EQ(s.FlcUsed[40], -1);
  EXPECT_EQ(s.FlcPickedSample, 40);
  EXPECT_GT(ColourAround(p.Graphe->image(), at, QColor(255, 0, 0)), 20);
  EXPECT_EQ(ColourAround(p.Graphe->image(), at, QColor(0, 255, 0)), 0);
  SaveShot(p, "flc_graph_sample_out");
  QTest::mouseClick(p.Graphe, Qt::LeftButton, {}, at);
  EXPECT_EQ(s.FlcUsed[40], 1);
  EXPECT_GT(ColourAround(p.Graphe->image(), at, QColor(0, 255, 0)), 20);
}

TEST(GraphPanel, DraggedLimitLinesChooseTheSamples) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_drag"));
  vq::tools::GraphPanel& p = *d.panel;
  vq::wb::WorkbenchState& s = State();
  vq::PictureBox* g = p.Graphe;
  const double mid = g->scaleTop() + g->scaleHeight() / 2;
  // The lower line from 4 to 80.
  SendMouse(g, QEvent::MouseButtonPress, PixelOf(*g, 4, mid), Qt::LeftButton);
  EXPECT_EQ(p.LimitDrag(), 1);
  SendMouse(g, QEvent::MouseMove, PixelOf(*g, 40, mid), Qt::LeftButton);
  SendMouse(g, QEvent::MouseMove, PixelOf(*g, 80, mid), Qt::LeftButton);
  EXPECT_NEAR(p.limiteInf->x1(), 80, 1.0);
  SendMouse(g, QEvent::MouseButtonRelease, PixelOf(*g, 80, mid), Qt::NoButton);
  EXPECT_EQ(p.LimitDrag(), 0);
  const double lower = p.limiteInf->x1();
  for (int32_t i = 1; i <= 79; ++i) EXPECT_EQ(s.FlcUsed[i], s.FlcAbscissa[i] >= lower ? 1 : 0) << i;
  SaveShot(p, "flc_graph_lower_dragged");
  // The upper line dragged off the graph's right edge comes back to the edge.
  SendMouse(g, QEvent::MouseButtonPress, PixelOf(*g, 316, mid), Qt::LeftButton);
  EXPECT_EQ(p.LimitDrag(), 2);
  SendMouse(g, QEvent::MouseMove, PixelOf(*g, 300, mid), Qt::LeftButton);
  SendMouse(g, QEvent::MouseButtonRelease, QPoint(g->width() + 40, PixelOf(*g, 0, mid).y()), Qt::NoButton);
  EXPECT_EQ(p.limitesup->x1(), 320);
  // The lower line cannot come within 50 of the upper.
  SendMouse(g, QEvent::MouseButtonPress, PixelOf(*g, lower, mid), Qt::LeftButton);
  SendMouse(g, QEvent::MouseMove, PixelOf(*g, 290, mid), Qt::LeftButton);
  EXPECT_NEAR(p.limiteInf->x1(), lower, 1e-9);
  SendMouse(g, QEvent::MouseButtonRelease, PixelOf(*g, 290, mid), Qt::NoButton);
  EXPECT_TRUE(d.dialogs.messages.empty());
}

TEST(GraphPanel, DoubleClickListsTheProfileAndEnterTakesItBack) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_text"));
  vq::tools::GraphPanel& p = *d.panel;
  vqtest::RealDoubleClick(p.Graphe, QPoint(5, 5));
  ASSERT_TRUE(p.TextCLF->isVisible());
  const QString listing = p.TextCLF->toPlainText();
  EXPECT_TRUE(listing.startsWith(QStringLiteral(" 4 ; "))) << listing.left(40).toStdString();
  EXPECT_EQ(listing.count(u';'), 2 * 79);
  SaveShot(p, "flc_graph_listing");
  // Keep the first 40 samples and press Enter.
  const QStringList lines = listing.split(u'\n');
  p.TextCLF->setPlainText(lines.mid(0, 40).join(u'\n'));
  p.TextCLF->setFocus();
  QTest::keyClick(p.TextCLF, Qt::Key_Return);
  EXPECT_EQ(State().FlcSampleCount, 40);
  EXPECT_TRUE(d.dialogs.messages.empty());
  // An odd number of ";" is refused with the message.
  p.TextCLF->setPlainText(QStringLiteral("1;2"));
  QTest::keyClick(p.TextCLF, Qt::Key_Return);
  ASSERT_EQ(d.dialogs.messages.size(), 1u);
  EXPECT_EQ(d.dialogs.messages[0].text, QStringLiteral("You must enter couple of point separate by ';'"));
  EXPECT_EQ(State().FlcSampleCount, 40);
  // A single click hides the box.
  QTest::mouseClick(p.Graphe, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(p.TextCLF->isVisible());
}

// A real double click on a sample (press, release, double click, release):
// its first release takes the sample out of the fit or puts it back, its
// last release undoes that, and the double click lists the profile. The fit
// is as it was: the flags, the limit strain and the markers. A click
// afterwards hides the list and toggles the sample once.
TEST(GraphPanel, ARealDoubleClickLeavesTheFitAsItWasAndShowsTheList) {
  struct Case {
    const char* name;
    int32_t flagBefore;  // the clicked sample's flag before the double click
  };
  for (const Case& c : {Case{"used", 1}, Case{"taken_out", -1}}) {
    SCOPED_TRACE(c.name);
    DeterminationPanel d;
    ASSERT_TRUE(d.Open((std::string("panel_double_click_") + c.name).c_str()));
    vq::tools::GraphPanel& p = *d.panel;
    vq::wb::WorkbenchState& s = State();
    s.FlcUsed[37] = c.flagBefore;
    p.AfficheCLFEpsiNEW(vq::tools::FlcCall::Redraw);
    const auto before = s.FlcUsed;
    const QString limitBefore = p.LabMax->text();
    const QImage graphBefore = p.Graphe->image();
    const QPoint at = PixelOf(*p.Graphe, s.FlcAbscissa[37], s.FlcEpsI[37]);

    vqtest::RealDoubleClick(p.Graphe, at);
    EXPECT_TRUE(p.TextCLF->isVisible()) << "the double click's release hid the list";
    EXPECT_EQ(p.TextCLF->toPlainText().count(u';'), 2 * 79);
    EXPECT_EQ(s.FlcUsed, before) << "the two releases cancel out";
    EXPECT_EQ(s.FlcPickedSample, 37);
    EXPECT_EQ(p.LabMax->text(), limitBefore);
    EXPECT_EQ(p.Graphe->image(), graphBefore);
    EXPECT_EQ(p.LimitDrag(), 0);
    EXPECT_TRUE(d.dialogs.messages.empty());

    QTest::mouseClick(p.Graphe, Qt::LeftButton, {}, at);
    EXPECT_FALSE(p.TextCLF->isVisible());
    EXPECT_EQ(s.FlcUsed[37], -c.flagBefore);
  }
}

// A double click on a limit line: its first release ends a drag of no
// length (the samples between the lines are used); the double click starts
// no drag, so its release is a click that picks the sample nearest to it.
TEST(GraphPanel, ADoubleClickOnALimitLineEndsADragThenPicksTheNearestSample) {
  DeterminationPanel d;
  ASSERT_TRUE(d.Open("panel_double_click_drag"));
  vq::tools::GraphPanel& p = *d.panel;
  vq::wb::WorkbenchState& s = State();
  vq::PictureBox* g = p.Graphe;
  s.FlcUsed[1] = -1;  // taken out: the drag of no length puts it back
  const double mid = (g->scaleTop() + g->scaleTop() + g->scaleHeight()) / 2;
  const QPoint line = PixelOf(*g, p.limiteInf->x1(), mid);
  s.FlcPickedSample = 0;
  // The samples between the lines as they stand when the first release takes them.
  const double lower = p.limiteInf->x1(), upper = p.limitesup->x1();
  vqtest::RealDoubleClick(g, line);
  EXPECT_EQ(p.LimitDrag(), 0);
  EXPECT_TRUE(p.TextCLF->isVisible());
  const int32_t picked = s.FlcPickedSample;
  ASSERT_GE(picked, 1);
  EXPECT_EQ(picked % 3, 1) << "a marked sample";
  for (int32_t i = 1; i <= 79; ++i) {
    const int32_t between = s.FlcAbscissa[i] >= lower && s.FlcAbscissa[i] <= upper ? 1 : 0;
    EXPECT_EQ(s.FlcUsed[i], i == picked ? -between : between) << i;
  }
}

TEST(GraphPanel, DiagramIsTypedStoredAndDrawn) {
  vq::ScriptedDialogService dialogs;
  vq::ScopedDialogService scope(&dialogs);
  ASSERT_TRUE(flctest::LoadNeckResult("panel_diagram"));
  vq::wb::WorkbenchState& s = State();
  s.DisplayCode = vq::wb::CodeFlcDiagram;
  vq::tools::GraphPanel p;
  QSignalSpy changed(&p, &vq::tools::GraphPanel::diagramChanged);
  p.resize(900, 720);
  p.show();
  p.ToggleGraphView();
  EXPECT_TRUE(ShownFrames(p).empty());
  EXPECT_FALSE(p.FrameCLF->isVisible());
  EXPECT_FALSE(p.limiteInf->isVisible());
  vqtest::RealDoubleClick(p.Graphe, QPoint(5, 5));
  ASSERT_TRUE(p.TextCLF->isVisible());
  p.TextCLF->setPlainText(QStringLiteral("-20;40;-10;32;0;28;10;30;20;36;"));
  QTest::keyClick(p.TextCLF, Qt::Key_Return);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(s.FlcPtCount, 5);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(vq::test::GetProfileString(s.IniPath, "CLFSEC", "NUMBER", ""), "5");
  EXPECT_EQ(vq::test::GetProfileString(s.IniPath, "CLFSEC", "X1", ""), "-20");
  EXPECT_EQ(p.Graphe->scaleLeft(), -20);
  EXPECT_EQ(p.Graphe->scaleTop(), 40);
  // The red line passes through the points.
  const QImage img = p.Graphe->image();
  EXPECT_EQ(img.pixelColor(PixelOf(*p.Graphe, -5, 30)), QColor(255, 0, 0));
  QTest::mouseClick(p.Graphe, Qt::LeftButton, {}, QPoint(5, 5));
  SaveShot(p, "flc_diagram");
  // The listing gives the points back.
  vqtest::RealDoubleClick(p.Graphe, QPoint(5, 5));
  EXPECT_TRUE(p.TextCLF->toPlainText().startsWith(QStringLiteral("-20 ;  40 ; \n-10 ;  32 ; ")));
}

TEST(GraphPanel, ToggleOpensAndClosesThePanelForOtherQuantities) {
  vq::wb::ResetState();
  State().DisplayCode = vq::wb::CodeE1;
  vq::tools::GraphPanel p;
  QSignalSpy toggled(&p, &vq::tools::GraphPanel::graphViewToggled);
  p.resize(600, 500);
  p.show();
  EXPECT_FALSE(p.GraphViewShown());
  p.Image1->click();
  EXPECT_TRUE(p.GraphViewShown());
  EXPECT_TRUE(ShownFrames(p).empty()) << "no empty frames";
  EXPECT_FALSE(p.Graphe->isVisible());
  p.Image1->click();
  EXPECT_FALSE(p.GraphViewShown());
  EXPECT_TRUE(ShownFrames(p).empty());
  ASSERT_EQ(toggled.count(), 2);
  EXPECT_TRUE(toggled[0][0].toBool());
  EXPECT_FALSE(toggled[1][0].toBool());

  // Where the window places the panel: open, the picture keeps a third of
  // the width the options column leaves; closed, the panel is a strip.
  const vq::wb::AnalysisFrameLayout open = vq::wb::LayoutAnalysisFrame(1200, 800, true, 150, 40, 60);
  EXPECT_EQ(open.picture.width(), 350);
  EXPECT_EQ(open.graph, QRect(350, 40, 700, 700));
  const vq::wb::AnalysisFrameLayout closed = vq::wb::LayoutAnalysisFrame(1200, 800, false, 150, 40, 60);
  EXPECT_EQ(closed.picture.width(), 1020);
  EXPECT_EQ(closed.graph.width(), 30);
}

}  // namespace
