// The forming-limit line, the crack line and the diagram marker released on
// the field picture, and the graph panel in the window: its toggle, its
// layout, the determination of a drawn band (and its wait on the status
// line) and the typed diagram.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/data_collector.h"
#include "keyed_toolbar.h"
#include <QTimer>

#include "busy_operation.h"
#include "profile.h"
#include "real_mouse.h"
#include "results/analysis_quantities.h"
#include "results/analysis_view.h"
#include "results/analysis_works.h"
#include "results/field_sampling.h"
#include "tools/data_collector_window.h"
#include "tools/flc_determination.h"
#include "tools/graph_panel.h"
#include "tools/selection_file.h"
#include "tools/stress_intensity.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

constexpr int kMenuWidth = 152;
constexpr int kInnerWidth = 1000;

class LinesGraphTest : public ToolsTest {
 protected:
  // The data collector is the real one, as the program registers it.
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterWorkWindow(WorkWindow::DataCollector, [] { return new Info(); }, Placement::TopLevel);
  }
  void TearDown() override {
    ToolsTest::TearDown();
    UnregisterWorkWindow(WorkWindow::DataCollector);
  }

  // A result whose major strain peaks across x = 100 like a neck:
  // du/dx = 0.02 + 0.1 exp(-((x - 100) / 20)^2), dv/dy = -0.01.
  analysis_test::fs::path NeckResult(const std::string& name) {
    vqtest::SyntheticResult r;
    r.field = [](double x, double y, double& u, double& v) {
      const double spread = 20.0;
      u = 0.02 * (x - 100) + 0.1 * spread * std::sqrt(M_PI) / 2 * std::erf((x - 100) / spread);
      v = -0.01 * (y - 80);
    };
    return vqtest::WriteSyntheticResult(dir_, name, r);
  }

  // The analysis line tool as the toolbar leaves it, and a drag from
  // (x0, y0) whose last move reached (x1, y1).
  void DragLine(AnalysisLineKinds kind, double x0, double y0, double x1, double y1) {
    WorkbenchState& s = State();
    s.PickMode = PickAnalysisLine;
    tools_->AnalysisLineKind = kind;
    if (window_->Toolbar1) window_->Toolbar1->button(analysis_key::kClf).setPressed(true);
    s.DragX0 = x0;
    s.DragY0 = y0;
    s.DragX1 = x1;
    s.DragY1 = y1;
    tools_->Line1->setLine(x0, y0, x1, y1);
    tools_->Line1->show();
  }

  // The stress-intensity table started as the toolbar's button starts it.
  void StartCrackTable() {
    WorkbenchState& s = State();
    s.CollectorTitle = vq::tools::StressIntensityTitle(s);
    s.CollectorHeads = vq::tools::StressIntensityHeads(s, tools_->PickingExtra(1));
    ResetCollector();
  }

  QStringList CollectorLines() {
    auto* info = dynamic_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector));
    if (!info) return {};
    return QString::fromStdString(info->Text()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  std::vector<SelectionPoint> TempPoints() { return ReadAosFile(AosFilePath(kTemporaryAos)).selection.points; }

  void ChooseQuantity(int32_t code) {
    window_->Combo2->setCurrentIndex(QuantityEntryOf(code));
    window_->OnCombo2Click();
  }

  // A click on the quantity's item in the quantity list's open list.
  void PickQuantity(int32_t code) {
    QComboBox* box = window_->Combo2;
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    const QRect r = view->visualRect(view->model()->index(QuantityEntryOf(code), 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    WaitFor([&] { return !view->isVisible(); });
  }

  // "CLF" on the toolbar, then a click on the menu's item `action`.
  void ChooseAnalysisLineFromMenu(const char* action) {
    ClickTool(analysis_key::kClf);
    QMenu* menu = window_->findChild<QMenu*>(QStringLiteral("LineMNU"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    WaitFor([menu] { return !menu->isVisible(); });
    QApplication::processEvents();
  }

  void ExpectPanelOpen(bool open) {
    NewAnalyse& w = *window_;
    const int pictureWidth = open ? (kInnerWidth - kMenuWidth) / 3 : kInnerWidth - kMenuWidth - 30;
    EXPECT_EQ(State().GraphViewShown, open ? -1 : 0);
    EXPECT_EQ(w.PicAna->width(), pictureWidth);
    EXPECT_EQ(w.GrapheAna->geometry(), QRect(pictureWidth, 28, kInnerWidth - kMenuWidth - pictureWidth, 700 - 71 - 28));
    EXPECT_EQ(tools_->Graph->geometry(), w.GrapheAna->rect()) << "the panel fills its place";
    EXPECT_TRUE(w.Image1->isVisible());
  }
};

TEST_F(LinesGraphTest, ForminglimitLineLaysTheBandAroundIt) {
  struct Case {
    double x0, y0, x1, y1;
    double bx[5], by[5];
  };
  const Case cases[] = {
      {100, 50, 100, 250, {140, 140, 60, 60, 140}, {50, 250, 250, 50, 50}},
      {50, 100, 250, 100, {50, 250, 250, 50, 50}, {140, 140, 60, 60, 140}},
  };
  Open(Result("one.res"));
  ASSERT_EQ(State().FlcBand, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    DragLine(AnalysisLineKinds::FlcLine, c.x0, c.y0, c.x0, c.y0 + 1);  // the last move fell short
    tools_->ReleaseFlcLine(c.x1, c.y1);
    const WorkbenchState& s = State();
    EXPECT_EQ(s.DragX1, c.x1) << "the line ends at the release point";
    EXPECT_EQ(s.DragY1, c.y1);
    ASSERT_EQ(s.NboxAOS, 5);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_NEAR(s.AosX[k], c.bx[k - 1], 1e-9) << k;
      EXPECT_NEAR(s.AosY[k], c.by[k - 1], 1e-9) << k;
    }
    const std::vector<SelectionPoint> temp = TempPoints();
    ASSERT_EQ(temp.size(), 5u) << "the band is the working selection";
    EXPECT_EQ(temp[1].x, c.bx[1]);
    EXPECT_EQ(temp[1].y, c.by[1]);
    EXPECT_NE(s.FlcDefined, 0);
    EXPECT_EQ(s.DisplayCode, CodeFlcDetermination);
    EXPECT_EQ(window_->Combo2->currentIndex(), QuantityEntryOf(CodeFlcDetermination));
    EXPECT_EQ(s.PickMode, PickAnalysisLine) << "the tool stays chosen";
    EXPECT_FALSE(window_->Toolbar1->button(analysis_key::kClf).pressed());
    EXPECT_EQ(tools_->Graph->PosScroll->value(), 50);
  }
}

TEST_F(LinesGraphTest, ForminglimitLineWithoutDragIsRefused) {
  Open(Result("one.res"));
  DragLine(AnalysisLineKinds::FlcLine, 100, 80, 100, 80);
  tools_->ReleaseFlcLine(100, 80);
  const WorkbenchState& s = State();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("drag")));
  EXPECT_EQ(s.NboxAOS, 0);
  EXPECT_EQ(s.FlcDefined, 0);
  EXPECT_EQ(s.DisplayCode, CodeU);
  EXPECT_EQ(s.GraphViewShown, 0);
  EXPECT_TRUE(TempPoints().empty());
}

// The collector, left open by an earlier tool, is closed before the band is
// laid: the determination is taken across the drawn band and the band stays
// the selection.
TEST_F(LinesGraphTest, ForminglimitLineOnANeckShowsItsDetermination) {
  NewAnalyse& w = Open(NeckResult("neck.res"));
  ShowInfo();
  ASSERT_TRUE(IsInfoLoaded());
  DragLine(AnalysisLineKinds::FlcLine, 40, 80, 150, 80);
  tools_->ReleaseFlcLine(160, 80);
  const WorkbenchState& s = State();
  EXPECT_FALSE(IsInfoLoaded());
  EXPECT_EQ(s.PickMode, PickAnalysisLine);
  EXPECT_EQ(s.NboxAOS, 5);
  EXPECT_EQ(TempPoints().size(), 5u);
  ExpectPanelOpen(true);
  vq::tools::GraphPanel& g = *tools_->Graph;
  EXPECT_TRUE(g.Graphe->isVisible());
  EXPECT_TRUE(g.FrameCLF->isVisible());

  // The section at the middle of the band is the drawn line itself.
  ASSERT_EQ(s.FlcSampleCount, 79);
  EXPECT_NEAR(s.FlcSectionLength, 120, 1e-9);
  EXPECT_NEAR(s.FlcAbscissa[40], 60, 1e-9);
  EXPECT_TRUE(tools_->Line1->isVisible());
  EXPECT_NEAR(tools_->Line1->x1(), 40, 1e-9);
  EXPECT_NEAR(tools_->Line1->x2(), 160, 1e-9);
  EXPECT_NEAR(tools_->Line1->y1(), 80, 1e-9);
  // Sample 40 lies at x = 100, on the neck: the largest major strain.
  double peak = -1e9;
  for (int i = 1; i <= 79; ++i) peak = std::max(peak, s.FlcEpsI[i]);
  EXPECT_NEAR(s.FlcEpsI[40], peak, 1e-9);
  EXPECT_NEAR(peak, DonneIso(100, 80, CodeE1), 1e-9);  // percent
  EXPECT_GT(peak, 8.0);
  // The limit strain shown is the fitted curve's maximum, near the peak.
  const QString shown = g.LabMax->text();
  ASSERT_TRUE(shown.endsWith(QStringLiteral(" %"))) << shown.toStdString();
  const double limit = shown.chopped(2).toDouble();
  EXPECT_GT(limit, 0.6 * peak) << shown.toStdString();
  EXPECT_LT(limit, 1.05 * peak) << shown.toStdString();
  EXPECT_TRUE(g.LineMax->isVisible());
  QTest::qWait(50);
  Screenshot("flc_determination_in_window");
  (void)w;
}

// A new window determines with nothing of an earlier window's profile:
// window A determines across a band 120 px long; window B, with "Keep
// Min-Max between sequence" chosen, across one of 80 px. B's section, its
// samples and its limit lines are its own.
TEST_F(LinesGraphTest, ANewWindowDeterminesWithoutTheProfileOfAnEarlierWindow) {
  NeckResult("a.res");
  NeckResult("b.res");
  const analysis_test::fs::path seq = Sequence("neck.seq", {"a.don", "b.don"});
  Open(seq);
  DragLine(AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
  tools_->ReleaseFlcLine(160, 80);
  ASSERT_EQ(State().FlcSampleCount, 79);
  ASSERT_NEAR(State().FlcSectionLength, 120, 1e-9);
  window_.reset();

  NewAnalyse& b = Open(seq);
  const WorkbenchState& s = State();
  EXPECT_EQ(s.FlcSampleCount, 0) << "a new window starts with no profile";
  ASSERT_TRUE(b.OptionMinMax[1]->isEnabled());
  b.OptionMinMax[1]->click();
  ASSERT_NE(s.KeepMinMax, 0);
  DragLine(AnalysisLineKinds::FlcLine, 60, 80, 140, 80);
  tools_->ReleaseFlcLine(140, 80);
  ASSERT_EQ(s.FlcSampleCount, 79);
  EXPECT_NEAR(s.FlcSectionLength, 80, 1e-9);
  EXPECT_NEAR(s.FlcSectionStart.x, 60, 1e-9);
  EXPECT_NEAR(s.FlcSectionEnd.x, 140, 1e-9);
  EXPECT_NEAR(s.FlcAbscissa[1], 1.0, 1e-9);
  EXPECT_NEAR(s.FlcAbscissa[79], 79.0, 1e-9);
  int used = 0;
  for (int i = 1; i <= 79; ++i) used += s.FlcUsed[i] == 1;
  EXPECT_EQ(used, 79);
  vq::tools::GraphPanel& g = *tools_->Graph;
  EXPECT_TRUE(g.limiteInf->isVisible());
  EXPECT_TRUE(g.limitesup->isVisible());
  EXPECT_NEAR(g.limiteInf->x1(), 1.0, 1e-9);
  EXPECT_NEAR(g.limitesup->x1(), 79.0, 1e-9);
  Screenshot("second_window_determination");
}

// A determination asked by the user says on the status line to wait; a
// redraw of the field asked during its yield takes its place, and once that
// is drawn the line no longer asks to wait.
TEST_F(LinesGraphTest, TheWaitOfADeterminationEndsWhenARedrawTakesItsPlace) {
  NewAnalyse& w = Open(NeckResult("a.res"));
  MDIForm1 main;  // for its status line
  DragLine(AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
  tools_->ReleaseFlcLine(160, 80);
  ASSERT_EQ(State().FlcSampleCount, 79);
  ASSERT_EQ(State().GraphViewShown, -1);
  QObject* window = &w;  // the determination is a work of the window
  bool redrawn = false;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (redrawn || !vq::BusyOperation::IsRunning(window, kFlcDeterminationWork)) return;
    if (!main.Label1()->text().contains("CLF strain calculation in progress, please wait ...")) return;
    redrawn = true;
    timer.stop();
    w.PicAnaRefresh();
  });
  timer.start();
  vq::tools::GraphPanel& g = *tools_->Graph;
  QTest::mouseClick(g.OptionE[g.OptionE[0]->isChecked() ? 1 : 0], Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return redrawn && !vq::BusyOperation::IsRunning(window, kFlcDeterminationWork); }));
  EXPECT_FALSE(main.Label1()->text().contains("please wait")) << main.Label1()->text().toStdString();
}

// With "Keep Min-Max between sequence" chosen in the window, the panel's own
// options take their profiles with the kept geometry: the limit lines stay
// where the user left them.
TEST_F(LinesGraphTest, PanelOptionsKeepTheProfileWithTheWindowsRangeOption) {
  NeckResult("a.res");
  NeckResult("b.res");
  NewAnalyse& w = Open(Sequence("neck.seq", {"a.don", "b.don"}));
  DragLine(AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
  tools_->ReleaseFlcLine(160, 80);
  ASSERT_EQ(State().FlcSampleCount, 79);
  ASSERT_TRUE(w.OptionMinMax[1]->isEnabled());
  w.OptionMinMax[1]->click();
  ASSERT_NE(State().KeepMinMax, 0);
  vq::tools::GraphPanel& g = *tools_->Graph;
  g.limiteInf->setLine(30, g.limiteInf->y1(), 30, g.limiteInf->y2());
  g.PosScroll->setValue(60);
  EXPECT_EQ(g.limiteInf->x1(), 30);
  EXPECT_NEAR(State().FlcSectionLength, 120, 1e-9);
}

// A first determination asked to keep the geometry has none to keep: it is
// taken whole, and its limit lines stand at the profile's ends (here
// 120 / 80 = 1.5 and 79 x 1.5 = 118.5), not at 0.
TEST_F(LinesGraphTest, AFirstDeterminationWithKeepPlacesTheLimitLines) {
  NeckResult("a.res");
  NeckResult("b.res");
  NewAnalyse& w = Open(Sequence("neck.seq", {"a.don", "b.don"}));
  ASSERT_TRUE(w.OptionMinMax[1]->isEnabled());
  w.OptionMinMax[1]->click();
  ASSERT_NE(State().KeepMinMax, 0);
  ASSERT_EQ(State().FlcSampleCount, 0) << "no profile before";
  DragLine(AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
  tools_->ReleaseFlcLine(160, 80);
  const WorkbenchState& s = State();
  ASSERT_EQ(s.FlcSampleCount, 79);
  EXPECT_NEAR(s.FlcSectionLength, 120, 1e-9);
  vq::tools::GraphPanel& g = *tools_->Graph;
  EXPECT_TRUE(g.limiteInf->isVisible());
  EXPECT_TRUE(g.limitesup->isVisible());
  EXPECT_NEAR(g.limiteInf->x1(), 1.5, 1e-9);
  EXPECT_NEAR(g.limitesup->x1(), 118.5, 1e-9);
  // Every sample with a value lies between the lines: all are used.
  int used = 0;
  for (int i = 1; i <= 79; ++i) used += s.FlcUsed[i] == 1;
  EXPECT_EQ(used, 79);
  // The next file keeps them where they are.
  ClickToolOf(w, analysis_key::kNextFile);
  EXPECT_EQ(State().StepIndex, 2);
  EXPECT_NEAR(g.limiteInf->x1(), 1.5, 1e-9);
  EXPECT_NEAR(g.limitesup->x1(), 118.5, 1e-9);
}

// A double click on the graph, as a real mouse gives it (press, release,
// double click, release), lists the points in the text box: the profile of
// the determination, or the typed points of the diagram. On a sample of the
// determination, its last release puts back what its first took out: the
// fit stays as it was.
//
// With too few samples for a fit (four typed couples), the first release
// takes one out and says so; the double click's last release puts it back
// without saying it again: one message for one double click.
TEST_F(LinesGraphTest, ARealDoubleClickOnTheGraphListsItsPoints) {
  struct Case {
    const char* name;
    int32_t code;
    const char* typed;  // couples typed in the list before the double click
    int sample;         // the sample double-clicked on (determination)
    const char* listingStart;
  };
  for (const Case& c : {Case{"determination", CodeFlcDetermination, nullptr, 40, " 1.5 ; "},
                        Case{"four_couples", CodeFlcDetermination, "10;1;20;2;30;3;40;4;", 4, " 10 ; "},
                        Case{"diagram", CodeFlcDiagram, nullptr, 0, "-5 ;  30 ; "}}) {
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    Open(NeckResult(std::string(c.name) + ".res"));
    WorkbenchState& s = State();
    vq::tools::GraphPanel& g = *tools_->Graph;
    if (c.code == CodeFlcDetermination) {
      DragLine(AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
      tools_->ReleaseFlcLine(160, 80);
      ASSERT_EQ(s.FlcSampleCount, 79);
      if (c.typed) {
        g.TextCLF->setPlainText(QString::fromLatin1(c.typed));
        QTest::keyClick(g.TextCLF, Qt::Key_Return);
        ASSERT_EQ(s.FlcSampleCount, 4);
        ASSERT_EQ(dialogs_.messages.size(), 1u) << "four samples are too few for a fit";
        dialogs_.messages.clear();
      }
    } else {
      ChooseQuantity(CodeFlcDiagram);
      g.TextCLF->setPlainText(QStringLiteral("-5;30;0;25;5;28;"));
      QTest::keyClick(g.TextCLF, Qt::Key_Return);
      ASSERT_EQ(s.FlcPtCount, 3);
      QTest::mouseClick(g.Graphe, Qt::LeftButton, {}, QPoint(5, 5));
      ASSERT_FALSE(g.TextCLF->isVisible());
    }
    const auto used = s.FlcUsed;
    // On the determination, on the marker of a used sample.
    const QPoint at = c.code == CodeFlcDetermination
                          ? g.Graphe->toPixel(s.FlcAbscissa[c.sample], s.FlcEpsI[c.sample]).toPoint()
                          : QPoint(5, 5);
    ASSERT_TRUE(c.code != CodeFlcDetermination || s.FlcUsed[c.sample] == 1);
    vqtest::RealDoubleClick(g.Graphe, at);
    EXPECT_TRUE(g.TextCLF->isVisible()) << "the double click's own release hid the list";
    EXPECT_TRUE(g.TextCLF->toPlainText().startsWith(QString::fromLatin1(c.listingStart)))
        << g.TextCLF->toPlainText().left(40).toStdString();
    int toggled = 0;
    for (int i = 1; i <= 79; ++i) toggled += s.FlcUsed[i] != used[i];
    EXPECT_EQ(toggled, 0);
    if (c.typed) {
      ASSERT_EQ(dialogs_.messages.size(), 1u) << "one double click, one message";
      EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Not enough points to do interpolation (>5)"));
    } else {
      EXPECT_TRUE(dialogs_.messages.empty());
    }
    QTest::qWait(20);
    Screenshot(std::string("graph_double_click_") + c.name);
    window_.reset();
    tools_ = nullptr;
  }
}

// Every file of a sequence whose results define a forming-limit zone is
// shown in the forming-limit view, at zoom 0.25 with the whole field (the
// pattern cells, x 35 to 165 and y 35 to 125) in view, whichever way it is
// reached: the first load, "NextFile", "PreviousFile" and each file of a
// play.
TEST_F(LinesGraphTest, EveryFileOfAFormingLimitSequenceIsShownWhole) {
  for (const char* name : {"a.res", "b.res"}) {
    vqtest::SyntheticResult r;
    r.field = vqtest::AffineField(0.02, 0, 0, -0.01, 0, 0, 100, 80);
    r.extraHead = {"[CLF]", "  xstrict=120", "  ystrict=80"};
    vqtest::WriteSyntheticResult(dir_, name, r);
  }
  NewAnalyse& w = Open(Sequence("flc.seq", {"a.don", "b.don"}));
  const WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 2);
  ASSERT_EQ(s.DisplayCode, CodeFlcDetermination);
  // The picture's scale as the last redraw set it: the zoom is the view's
  // span over the height shown.
  struct Shown {
    double left, top, width, height;
  };
  const auto shownNow = [&w] {
    const vq::PictureBox& p = *w.PicAna;
    return Shown{p.scaleLeft(), p.scaleTop(), p.scaleWidth(), p.scaleHeight()};
  };
  const auto expectWhole = [&s](const Shown& v) {
    EXPECT_NEAR(std::max(s.ViewSpanX, s.ViewSpanY) / v.height, 0.25, 1e-9);
    EXPECT_LE(v.left, 35);
    EXPECT_GE(v.left + v.width, 165);
    EXPECT_LE(v.top, 35);
    EXPECT_GE(v.top + v.height, 125);
  };
  {
    SCOPED_TRACE("first load");
    EXPECT_EQ(s.ViewZoom, 0.25);
    expectWhole(shownNow());
  }
  for (const char* way : {analysis_key::kNextFile, analysis_key::kPreviousFile}) {
    SCOPED_TRACE(way);
    const int refreshes = w.RefreshCount;
    ClickToolOf(w, QString::fromLatin1(way));
    ASSERT_EQ(s.StepIndex, std::string(way) == analysis_key::kNextFile ? 2 : 1);
    ASSERT_GT(w.RefreshCount, refreshes);
    EXPECT_EQ(s.ViewZoom, 0.25);
    expectWhole(shownNow());
  }
  // A play from the first file: what each of its redraws showed, read at
  // the play's next yield (before the next load sets the view again).
  std::vector<Shown> played;
  int seen = w.RefreshCount;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (w.RefreshCount == seen || RedrawGuard::Held()) return;
    seen = w.RefreshCount;
    played.push_back(shownNow());
  });
  watch.start();
  ClickToolOf(w, analysis_key::kRun);
  watch.stop();
  if (w.RefreshCount != seen) played.push_back(shownNow());
  EXPECT_EQ(s.StepIndex, 2);
  ASSERT_GE(played.size(), 2u) << "a redraw for each file of the play";
  for (std::size_t k = 0; k < played.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "redraw " << k + 1 << " of the play");
    expectWhole(played[k]);
  }
  QTest::qWait(20);
  Screenshot("flc_sequence_whole_field");
}

// The field drawn again under the determination lets the event loop run
// twice in the determination (before its profile, after its graph). A
// window deleted in either is not touched again by the redraw, whoever
// asked for it: the sanitizer build shows any use after free.
struct RedrawDeletion {
  const char* name;
  bool afterGraph;  // the yield after the graph, else the one before the profile
  bool byStep;      // the redraw of a step ("NextFile"), else a direct one
};

class RedrawDeletionTest : public LinesGraphTest, public ::testing::WithParamInterface<RedrawDeletion> {};

TEST_P(RedrawDeletionTest, TheDeletedWindowIsNotTouched) {
  const RedrawDeletion& c = GetParam();
  NeckResult("a.res");
  NeckResult("b.res");
  NewAnalyse& w = Open(Sequence("neck.seq", {"a.don", "b.don"}));
  DragLine(AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
  tools_->ReleaseFlcLine(160, 80);
  ASSERT_EQ(State().FlcSampleCount, 79);
  ASSERT_EQ(State().GraphViewShown, -1);
  State().FlcProfileDone = 0;  // set again by the profile this redraw takes
  QObject* window = &w;  // the determination is a work of the window
  const bool afterGraph = c.afterGraph;
  QTimer timer;
  timer.setInterval(0);
  bool deleted = false;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const bool inRedraw = State().RefreshBusy == -1 && vq::BusyOperation::IsRunning(window, kFlcDeterminationWork);
    if (!inRedraw || (State().FlcProfileDone != 0) != afterGraph) return;
    timer.stop();
    window_.reset();
    tools_ = nullptr;
    deleted = true;
  });
  timer.start();
  if (c.byStep)
    ClickToolOf(w, analysis_key::kNextFile);
  else
    w.PicAnaRefresh();
  EXPECT_TRUE(deleted) << "the yield was not reached";
  EXPECT_EQ(State().RefreshBusy, 0);
}

INSTANTIATE_TEST_SUITE_P(Yields, RedrawDeletionTest,
                         ::testing::Values(RedrawDeletion{"refresh_before_profile", false, false},
                                           RedrawDeletion{"refresh_after_graph", true, false},
                                           RedrawDeletion{"step_before_profile", false, true},
                                           RedrawDeletion{"step_after_graph", true, true}),
                         [](const ::testing::TestParamInfo<RedrawDeletion>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LinesGraphTest, CrackLineRecordsItsTipStartAndRadius) {
  struct Case {
    double releaseX;
    bool recorded;
  };
  for (const Case& c : {Case{200, true}, Case{271, false}}) {
    SCOPED_TRACE(c.releaseX);
    Open(Result("one.res"));
    WorkbenchState& s = State();
    ASSERT_EQ(s.GridStep, 10);
    StartCrackTable();
    const int linesBefore = static_cast<int>(CollectorLines().size());
    DragLine(AnalysisLineKinds::CrackLine, 300, 200, c.releaseX - 5, 200);
    tools_->Shape3->show();
    tools_->ReleaseCrackLine(c.releaseX, 200);
    EXPECT_FALSE(tools_->Shape3->isVisible());
    EXPECT_FALSE(tools_->Line1->isVisible());
    if (c.recorded) {
      EXPECT_NE(s.FissureDefined, 0);
      EXPECT_EQ(s.XFissureArr, 300);
      EXPECT_EQ(s.YFissureArr, 200);
      EXPECT_EQ(s.XFissureDep, 200);
      EXPECT_EQ(s.YFissureDep, 200);
      EXPECT_EQ(s.RayonFissure, 100);
      EXPECT_EQ(s.NbOutline, 0);
      ASSERT_EQ(s.NboxAOS, 3);
      EXPECT_EQ(s.AosX[1], 200);
      EXPECT_EQ(s.AosX[2], 300);
      EXPECT_EQ(s.AosX[3], 100);
      EXPECT_EQ(s.AosY[3], 0);
      EXPECT_EQ(TempPoints().size(), 3u);
      EXPECT_EQ(s.PickMode, PickAnalysisLine) << "the next drag draws a new crack";
      const QStringList lines = CollectorLines();
      ASSERT_EQ(lines.size(), linesBefore + 1);
      const QStringList heads = lines[1].split(QLatin1Char('\t'));
      const QStringList row = lines.back().split(QLatin1Char('\t'));
      ASSERT_EQ(heads.size(), 10);
      ASSERT_EQ(row.size(), 10) << lines.back().toStdString();
      EXPECT_EQ(row[0].toStdString(), s.SeqFileName[1]);
      for (int i = 2; i < 10; ++i) EXPECT_FALSE(row[i].trimmed().isEmpty()) << heads[i].toStdString();
      EXPECT_EQ(heads[7].trimmed(), QStringLiteral("Xo"));
      EXPECT_EQ(heads[9].trimmed(), QStringLiteral("Radius"));
      EXPECT_DOUBLE_EQ(row[7].trimmed().toDouble(), 300.0);
      EXPECT_DOUBLE_EQ(row[8].trimmed().toDouble(), 200.0);
      EXPECT_DOUBLE_EQ(row[9].trimmed().toDouble(), 100.0);
    } else {
      EXPECT_EQ(s.FissureDefined, 0);
      EXPECT_EQ(s.NboxAOS, 0);
      EXPECT_EQ(CollectorLines().size(), linesBefore);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(LinesGraphTest, CrackKeepsItsRealCoordinatesOnTheNextFile) {
  Result("a.res", 0.01);
  Result("b.res", 0.02);
  NewAnalyse& w = Open(Sequence("set.seq", {"a.don", "b.don"}));
  ASSERT_EQ(State().SeqCount, 2);
  StartCrackTable();
  DragLine(AnalysisLineKinds::CrackLine, 110, 80, 60, 80);
  tools_->ReleaseCrackLine(60.4, 80.6);
  WorkbenchState& s = State();
  ASSERT_NE(s.FissureDefined, 0);
  const double radius = std::hypot(49.6, 0.6);
  EXPECT_EQ(s.RayonFissure, radius);
  w.GoToStep(2);
  EXPECT_EQ(s.StepIndex, 2);
  EXPECT_EQ(s.XFissureDep, 60.4);
  EXPECT_EQ(s.YFissureDep, 80.6);
  EXPECT_EQ(s.XFissureArr, 110);
  EXPECT_EQ(s.YFissureArr, 80);
  EXPECT_EQ(s.RayonFissure, radius);
  const QStringList lines = CollectorLines();
  ASSERT_EQ(lines.size(), 4) << "title, heads and one row per file";
  EXPECT_TRUE(lines[3].startsWith(QString::fromStdString(s.SeqFileName[2])));
}

TEST_F(LinesGraphTest, DiagramMarkerSitsOnTheClickedPointsStrains) {
  Open(Result("one.res", 0.03, -0.01));
  ChooseQuantity(CodeFlcDiagram);
  ExpectPanelOpen(true);
  const vq::PictureBox& graph = *tools_->Graph->Graphe;
  tools_->PlaceDiagramMarker(120, 90);
  const double e1 = DonneIso(120, 90, CodeE1), e2 = DonneIso(120, 90, CodeE2);
  ASSERT_GT(e1, 1.0);
  ASSERT_LT(e2, -0.5);
  const vq::Overlay& m = *tools_->Shape2;
  EXPECT_TRUE(m.isVisible());
  EXPECT_NEAR(m.left() + m.width() / 2, e2, 1e-9);
  EXPECT_NEAR(m.top() + m.height() / 2, e1, 1e-9);
  EXPECT_NEAR(std::fabs(graph.toPixelX(m.left() + m.width()) - graph.toPixelX(m.left())), 10, 1e-9);
  EXPECT_NEAR(std::fabs(graph.toPixelY(m.top() + m.height()) - graph.toPixelY(m.top())), 10, 1e-9);
  const WorkbenchState& s = State();
  EXPECT_EQ(s.NboxAOS, 1);
  const std::vector<SelectionPoint> temp = TempPoints();
  ASSERT_EQ(temp.size(), 1u);
  EXPECT_EQ(temp[0].x, 120);
  EXPECT_EQ(temp[0].y, 90);
  QTest::qWait(50);
  Screenshot("diagram_marker_in_window");
}

TEST_F(LinesGraphTest, DiagramIsTypedStoredReloadedAndDrawn) {
  NewAnalyse& w = Open(Result("one.res"));
  ChooseQuantity(CodeFlcDiagram);
  vq::tools::GraphPanel& g = *tools_->Graph;
  g.TextCLF->setPlainText(QStringLiteral("-5;30;0;25;5;28;"));
  g.TextCLF->show();
  QTest::keyClick(g.TextCLF, Qt::Key_Return);
  WorkbenchState& s = State();
  ASSERT_EQ(s.FlcPtCount, 3);
  vq::Profile ini;
  ASSERT_TRUE(ini.Load(s.IniPath));
  const std::vector<std::string> lines = ini.Lines();
  for (const char* line : {"[CLFSEC]", "NUMBER= 3", "X1=-5", "Y1= 30", "X3= 5", "Y3= 28"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

  // Forgotten, then read again with the result.
  s.FlcPtCount = 0;
  s.FlcPtX.fill(0);
  s.FlcPtY.fill(0);
  ASSERT_TRUE(w.LecRes(1, -1));
  ASSERT_EQ(s.FlcPtCount, 3);
  EXPECT_EQ(s.FlcPtX[1], -5);
  EXPECT_EQ(s.FlcPtY[3], 28);
  EXPECT_EQ(s.FlcPtBounds.ymax, 30);
  w.PicAnaRefresh();
  // The red line between the typed points, in the graph's scale.
  const QImage shown = g.Graphe->grab().toImage();
  const QPoint onLine = g.Graphe->toPixel(-2.5, 27.5).toPoint();
  const QColor c = shown.pixelColor(onLine);
  EXPECT_EQ(c, QColor(255, 0, 0)) << c.name().toStdString();
  QTest::qWait(50);
  Screenshot("flc_diagram_in_window");
}

// The same releases reached with the mouse on the field picture, through
// the picking's release order. A pixel of the picture on screen is more
// than a picture pixel at this zoom, so positions agree to a pixel.
TEST_F(LinesGraphTest, MouseDrawsTheForminglimitLineAndRefusesAClick) {
  Open(NeckResult("neck.res"));
  WorkbenchState& s = State();
  s.PickMode = PickAnalysisLine;
  tools_->AnalysisLineKind = AnalysisLineKinds::FlcLine;
  Press(100, 80);
  Release(100, 80);
  EXPECT_EQ(dialogs_.messages.size(), 1u) << "a click draws no line";
  EXPECT_EQ(s.FlcDefined, 0);

  Drag(40, 80, 160, 80);
  ASSERT_EQ(s.NboxAOS, 5);
  EXPECT_NEAR(s.AosX[1], 40, 1);
  EXPECT_NEAR(s.AosY[1], 120, 1);
  EXPECT_NEAR(s.AosX[3], 160, 1);
  EXPECT_NEAR(s.AosY[3], 40, 1);
  EXPECT_EQ(s.DisplayCode, CodeFlcDetermination);
  EXPECT_EQ(s.FlcSampleCount, 79);
  ExpectPanelOpen(true);
  EXPECT_NE(tools_->Graph->LabMax->text(), QStringLiteral("0"));
}

// "FLC Determination" chosen without zones to determine across is refused
// one way, on a window that never had a band (the result defines no zone)
// as after a band and another tool (the band no longer serves, and this
// result's one outline is the work area): the message says why, and so does
// the status line; the quantity shown stays, with its name in the list, its
// picking tool, and no redraw; nothing of a determination stays shown (the
// band's section, samples, limit strain), least of all a section to
// picture point (0, 0), and a zoom brings none. A band drawn then
// determines anew.
TEST_F(LinesGraphTest, AChosenDeterminationWithoutZonesIsRefusedOneWay) {
  struct Road {
    const char* name;
    bool band;        // a band drawn first
    bool crackLine;   // then the crack line; else the point tool on the major strain
    QString refusal;  // the message and the status line
  };
  const Road roads[] = {
      {"fresh_window", false, false, "Sorry this option is not available with this results file"},
      {"crack_line", true, true, QString::fromLatin1(vq::tools::kNoFlcZoneText)},
      {"point_on_the_major_strain", true, false, QString::fromLatin1(vq::tools::kNoFlcZoneText)},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    NewAnalyse& w = Open(NeckResult(std::string(road.name) + ".res"));
    MDIForm1 main;  // for its status line
    WorkbenchState& s = State();
    ASSERT_EQ(s.NbOutline, 1);
    vq::tools::GraphPanel& g = *tools_->Graph;
    QString bandResult;
    if (road.band) {
      ChooseAnalysisLineFromMenu("FlcLineMnu");
      ASSERT_EQ(s.PickMode, PickAnalysisLine);
      Drag(40, 80, 160, 80);
      ASSERT_EQ(s.DisplayCode, CodeFlcDetermination);
      ASSERT_EQ(s.FlcSampleCount, 79);
      bandResult = g.LabMax->text();
      ASSERT_TRUE(bandResult.endsWith(QStringLiteral(" %"))) << bandResult.toStdString();
      ASSERT_TRUE(tools_->Line1->isVisible());
      ASSERT_TRUE(dialogs_.messages.empty());
      if (road.crackLine) {
        ChooseAnalysisLineFromMenu("CrackLineMnu");
        ASSERT_TRUE(IsInfoLoaded()) << "its table is open";
      } else {
        PickQuantity(CodeE1);
        ClickTool(analysis_key::kPoint);
        ASSERT_EQ(s.PickMode, PickPoint);
      }
    } else {
      ASSERT_EQ(s.FlcDefined, 0);
    }
    const int32_t shown = s.DisplayCode, tool = s.PickMode;
    const int refreshes = w.RefreshCount;
    PickQuantity(CodeFlcDetermination);
    // The user is told why, once, and not that too few points were fitted.
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, road.refusal);
    EXPECT_EQ(main.Label1()->text().trimmed(), road.refusal);
    EXPECT_EQ(s.DisplayCode, shown);
    EXPECT_EQ(w.Combo2->currentIndex(), QuantityEntryOf(shown));
    EXPECT_EQ(s.PickMode, tool);
    EXPECT_EQ(w.RefreshCount, refreshes) << "refused: not redrawn";
    // No section drawn, least of all to (0, 0), and none to come back with
    // a zoom.
    EXPECT_FALSE(tools_->Line1->isVisible())
        << tools_->Line1->x1() << "," << tools_->Line1->y1() << " - " << tools_->Line1->x2() << ","
        << tools_->Line1->y2();
    Press(100, 80, Qt::RightButton, Qt::ControlModifier);
    Move(100, 120, Qt::RightButton, Qt::ControlModifier);
    Release(100, 120, Qt::RightButton, Qt::ControlModifier);
    EXPECT_FALSE(tools_->Line1->isVisible()) << "a zoom brings no section";
    EXPECT_EQ(dialogs_.messages.size(), 1u);
    // Nothing of the band's determination shows as if it were this one.
    EXPECT_EQ(s.FlcSampleCount, 0);
    EXPECT_EQ(g.LabMax->text(), QStringLiteral("0"));
    EXPECT_FALSE(g.LineMax->isVisible());
    EXPECT_FALSE(g.limiteInf->isVisible());
    EXPECT_FALSE(g.limitesup->isVisible());
    QTest::qWait(50);
    Screenshot(std::string("no_flc_zone_") + road.name);

    // The forming-limit line again: a new band, a new determination.
    dialogs_.messages.clear();
    ChooseAnalysisLineFromMenu("FlcLineMnu");
    Drag(40, 80, 160, 80);
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(s.DisplayCode, CodeFlcDetermination);
    EXPECT_EQ(s.FlcSampleCount, 79);
    EXPECT_TRUE(tools_->Line1->isVisible());
    EXPECT_NEAR(tools_->Line1->x1(), 40, 1);
    EXPECT_NEAR(tools_->Line1->x2(), 160, 1);
    if (road.band) {
      EXPECT_EQ(g.LabMax->text(), bandResult);
    }
    window_.reset();
  }
}

TEST_F(LinesGraphTest, MouseDrawsACrackAndListsItsRow) {
  Open(Result("one.res"));
  WorkbenchState& s = State();
  s.PickMode = PickAnalysisLine;
  tools_->AnalysisLineKind = AnalysisLineKinds::CrackLine;
  StartCrackTable();
  Drag(150, 80, 100, 80);
  ASSERT_NE(s.FissureDefined, 0);
  EXPECT_NEAR(s.XFissureArr, 150, 1);
  EXPECT_NEAR(s.XFissureDep, 100, 1);
  EXPECT_NEAR(s.RayonFissure, 50, 1);
  const QStringList lines = CollectorLines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2].split(QLatin1Char('\t')).size(), 10);
  EXPECT_FALSE(tools_->Shape3->isVisible());

  Drag(150, 80, 140, 80);  // 10 pixels: shorter than 3 grid steps
  EXPECT_EQ(CollectorLines().size(), 3);
  EXPECT_NEAR(s.RayonFissure, 50, 1) << "the crack before stays";
}

TEST_F(LinesGraphTest, MouseClickOnTheDiagramPlacesTheMarker) {
  Open(Result("one.res", 0.03, -0.01));
  ChooseQuantity(CodeFlcDiagram);
  Press(120, 90);
  Release(120, 90);
  const WorkbenchState& s = State();
  ASSERT_EQ(s.NboxAOS, 1);
  const vq::Overlay& m = *tools_->Shape2;
  EXPECT_TRUE(m.isVisible());
  EXPECT_NEAR(m.left() + m.width() / 2, DonneIso(s.AosX[1], s.AosY[1], CodeE2), 1e-9);
  EXPECT_NEAR(m.top() + m.height() / 2, DonneIso(s.AosX[1], s.AosY[1], CodeE1), 1e-9);
  EXPECT_NEAR(s.AosX[1], 120, 1);
}

// For a quantity other than the forming-limit views the toggle alternates
// between the open panel and the strip, and two clicks bring the first
// layout back.
TEST_F(LinesGraphTest, ToggleIconOpensAndClosesThePanel) {
  NewAnalyse& w = Open(Result("one.res"));
  ExpectPanelOpen(false);
  vq::tools::GraphPanel& g = *tools_->Graph;
  const QImage closedIcon = w.Image1->pixmap().toImage();
  QTest::mouseClick(w.Image1, Qt::LeftButton);
  ExpectPanelOpen(true);
  // No empty frames in the panel: the calibration and the extra values stay
  // in the window's options column, with their values.
  for (QGroupBox* box : g.findChildren<QGroupBox*>()) EXPECT_FALSE(box->isVisible()) << box->title().toStdString();
  EXPECT_TRUE(w.ExtraFrame->isVisible());
  EXPECT_FALSE(g.Graphe->isVisible());
  EXPECT_NE(w.Image1->pixmap().toImage(), closedIcon) << "the icon shows the open panel";
  QTest::mouseClick(w.Image1, Qt::LeftButton);
  ExpectPanelOpen(false);
  EXPECT_EQ(w.Image1->pixmap().toImage(), closedIcon);
}

}  // namespace
}  // namespace tools_test
