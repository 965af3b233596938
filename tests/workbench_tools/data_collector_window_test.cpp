// The data collector window in the workbench: tables started and rows
// appended by the readings of a selection, the buttons clicked with the
// mouse, rows that land at the end whatever the user did in the text, and
// what closing it does with and without an analysis window.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolBar>
#include <sstream>

#include "core/analysis_window.h"
#include "core/data_collector.h"
#include "results/analysis_keys.h"
#include "shell_fixture.h"
#include "tools/data_collector_window.h"
#include "tools/selection_file.h"
#include "tools/tools_windows.h"
#include "tools/values_over_selection.h"

namespace vq::wb {
namespace {

using test::ShellTest;

class RecordingAnalysis : public QWidget, public AnalysisOperations {
 public:
  bool LecRes(int32_t, int16_t) override { return true; }
  void PicAnaRefresh() override { calls.push_back("PicAnaRefresh"); }
  void PickEnabled() override {}
  void PickDisabled() override {}
  void ReleasePickButtons() override { calls.push_back("ReleasePickButtons"); }
  void DeleteGauges() override { calls.push_back("DeleteGauges"); }
  static inline std::vector<std::string> calls;
};

// Displacements known in the test: u = 0.01 x, v = -0.02 y, none beyond x 150.
double KnownField(double x, double y, int32_t code) {
  if (x > 150) return kNoValue;
  const double u = 0.01 * x, v = -0.02 * y;
  switch (code) {
    case CodeU: return u;
    case CodeV: return v;
    case CodeNorm: return std::hypot(u, v);
    default: return 1.0;
  }
}

class CollectorTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterToolsWindows();
    RecordingAnalysis::calls.clear();
  }
  void TearDown() override {
    ShellTest::TearDown();
    UnregisterWorkWindow(WorkWindow::DataCollector);
    UnregisterWorkWindow(WorkWindow::Analysis);
  }

  // A two-file sequence showing its first file, displacements displayed.
  void Sequence() {
    WorkbenchState& s = State();
    SetStartupDefaults(s);
    s.CurrentFileTitle = "plate.seq";
    s.SeqFileName[1] = "plate-1.res";
    s.SeqFileName[2] = "plate-2.res";
    s.SeqCount = 2;
    s.StepIndex = 1;
    s.DisplayCode = CodeU;
    s.QuantityName[CodeU] = "Displacement U";
    s.QuantityUnit[CodeU] = "mm";
    s.UnitPX = s.UnitPY = 0.5;
    s.GridStep = 12;
  }

  SelectionReadingHooks Hooks() {
    SelectionReadingHooks h;
    h.sample = KnownField;
    h.extraNames = "force";
    h.extraValues = "120";
    h.pressTool = [this](const std::string& key) { pressed_.push_back(key); };
    h.markPoint = [this](double, double, const std::string& text) { marks_.push_back(text); };
    h.toClipboard = [](const std::string& text) {
      QApplication::clipboard()->clear();
      QApplication::clipboard()->setText(QString::fromStdString(text));
    };
    return h;
  }

  static Info* Collector() { return qobject_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector)); }

  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  static void Screenshot(QWidget* w, const char* name) {
    w->grab().save(QString::fromUtf8(VQ_TEST_OUTPUT_DIR) + "/" + name);
  }

  std::vector<std::string> pressed_;
  std::vector<std::string> marks_;
};

constexpr const char* kPointTable =
    "plate.seq, Displacements in mm\r\n"
    "_________\tforce\t    X     \t    Y     \t   Displ.1\t   Displ.2\t   Norm   \r\n";
constexpr const char* kPointRow1 = "plate-1.res\t120\t20.000E+00\t30.000E+00\t20.000E-02\t-60.00E-02\t63.246E-02\r\n";
constexpr const char* kPointRow2 = "plate-2.res\t120\t20.000E+00\t30.000E+00\t20.000E-02\t-60.00E-02\t63.246E-02\r\n";

TEST_F(CollectorTest, PointReadingsStartATableAndAppendOneRowPerFileAtTheEnd) {
  ASSERT_TRUE(Start());
  Sequence();
  WorkbenchState& s = State();
  s.NboxAOS = 1;
  s.AosX[1] = 40;
  s.AosY[1] = 60;
  AfficheEtTraiteAOS(true, Hooks());
  Info* info = Collector();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(info->windowTitle(), "Data collector");
  EXPECT_TRUE(info->windowFlags() & Qt::WindowStaysOnTopHint);
  // Clear of the main window's buttons (where it opens is a window test).
  const QToolBar* buttons = MDIForm1::Instance()->findChild<QToolBar*>(QStringLiteral("ButtonBar"));
  ASSERT_NE(buttons, nullptr);
  EXPECT_FALSE(info->frameGeometry().intersects(QRect(buttons->mapToGlobal(QPoint(0, 0)), buttons->size())));
  // 850 x 300, no wider than the screen.
  EXPECT_EQ(info->frameGeometry().size(),
            QSize(std::min(850, MDIForm1::Instance()->screen()->availableGeometry().width()), 300));
  EXPECT_EQ(info->DataText()->geometry(), QRect(0, 27, info->width(), info->height() - 27));
  EXPECT_EQ(MDIForm1::Instance()->Label1()->text(), " Close Info windows to stop the picking");
  EXPECT_EQ(info->Text(), std::string(kPointTable) + kPointRow1);
  EXPECT_EQ(s.PickMode, PickPoint);
  EXPECT_EQ(pressed_, std::vector<std::string>{analysis_key::kPoint});
  EXPECT_EQ(marks_, std::vector<std::string>{" (20.000E-02) "});  // as the row and the colour scale show it

  // The user clicks into the title and selects a word with the keyboard.
  QPlainTextEdit* text = info->DataText();
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_FALSE(text->textCursor().selectedText().isEmpty());
  EXPECT_EQ(text->textCursor().selectionStart(), 0);

  // The next file's row joins the table at its end; the title is untouched.
  s.StepIndex = 2;
  AfficheEtTraiteAOS(false, Hooks());
  EXPECT_EQ(info->Text(), std::string(kPointTable) + kPointRow1 + kPointRow2);
  EXPECT_EQ(text->textCursor().position(), text->document()->characterCount() - 1);

  // A point without a value gives no row and no mark.
  s.AosX[1] = 160;
  AfficheEtTraiteAOS(false, Hooks());
  EXPECT_EQ(info->Text(), std::string(kPointTable) + kPointRow1 + kPointRow2);
  EXPECT_EQ(marks_.size(), 2u);
}

TEST_F(CollectorTest, PasteSendsTheTableToTheClipboardAndEraseKeepsTitleAndHeads) {
  ASSERT_TRUE(Start());
  Sequence();
  WorkbenchState& s = State();
  s.NboxAOS = 1;
  s.AosX[1] = 40;
  s.AosY[1] = 60;
  AfficheEtTraiteAOS(true, Hooks());
  s.StepIndex = 2;
  AfficheEtTraiteAOS(false, Hooks());
  Info* info = Collector();
  ASSERT_NE(info, nullptr);
  Screenshot(info, "data_collector_points.png");

  Click(info->Command1(0));
  const std::string pasted = QApplication::clipboard()->text().toStdString();
  EXPECT_EQ(pasted, std::string(kPointTable) + kPointRow1 + kPointRow2);
  // Read back cell by cell: one tab between fields, as a spreadsheet splits them.
  std::vector<std::vector<std::string>> cells;
  std::stringstream lines(pasted);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    std::stringstream fields(line);
    cells.emplace_back();
    for (std::string f; std::getline(fields, f, '\t');) cells.back().push_back(f);
  }
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1], (std::vector<std::string>{"_________", "force", "    X     ", "    Y     ", "   Displ.1",
                                                "   Displ.2", "   Norm   "}));
  EXPECT_EQ(cells[3], (std::vector<std::string>{"plate-2.res", "120", "20.000E+00", "30.000E+00", "20.000E-02",
                                                "-60.00E-02", "63.246E-02"}));
  // The rows left the window; the title and heads stay, and paste alone too.
  EXPECT_EQ(info->Text(), kPointTable);
  Click(info->Command1(0));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kPointTable);
  EXPECT_EQ(info->Text(), kPointTable);

  AfficheEtTraiteAOS(false, Hooks());
  QTest::keyClicks(info->DataText(), "typed");
  Click(info->Command1(1));
  EXPECT_EQ(info->Text(), kPointTable);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kPointTable);  // erase leaves the clipboard

  // A window lower than the button strip is no error.
  info->resize(300, 12);
  EXPECT_EQ(info->DataText()->height(), 0);
}

TEST_F(CollectorTest, EraseBeforeAnyTableLeavesTheBoxEmpty) {
  ASSERT_TRUE(Start());
  auto* info = qobject_cast<Info*>(ShowWorkWindow(WorkWindow::DataCollector));
  ASSERT_NE(info, nullptr);
  Click(info->Command1(1));
  EXPECT_EQ(info->Text(), "");
}

TEST_F(CollectorTest, ProfileAndRectangleTablesAreWrittenAfreshForEachFile) {
  ASSERT_TRUE(Start());
  Sequence();
  WorkbenchState& s = State();
  s.NboxAOS = 2;
  s.AosX[1] = 20;
  s.AosY[1] = 40;
  s.AosX[2] = 20;
  s.AosY[2] = 52;  // 12 pixels down: t = 0, 4, 8, 12
  const std::string profileTable =
      "plate.seq, Displacements in mm\r\n"
      "force\t    Ds    \t    X     \t    Y     \t   Displ.1\t   Displ.2\t   Norm   \r\n";
  const std::string profileRows =
      "120\t0.00000000\t10.000E+00\t20.000E+00\t10.000E-02\t-40.00E-02\t41.231E-02\r\n"
      "120\t20.000E-01\t10.000E+00\t22.000E+00\t10.000E-02\t-44.00E-02\t45.122E-02\r\n"
      "120\t40.000E-01\t10.000E+00\t24.000E+00\t10.000E-02\t-48.00E-02\t49.031E-02\r\n"
      "120\t60.000E-01\t10.000E+00\t26.000E+00\t10.000E-02\t-52.00E-02\t52.953E-02\r\n";
  for (int step : {1, 2}) {
    s.StepIndex = step;
    AfficheEtTraiteAOS(false, Hooks());  // a profile starts its table whatever the flag
    ASSERT_NE(Collector(), nullptr);
    EXPECT_EQ(Collector()->Text(), profileTable + profileRows);
  }
  EXPECT_EQ(s.PickMode, PickTrait);
  EXPECT_EQ(s.DragY1, 52);
  Screenshot(Collector(), "data_collector_profile.png");

  // A rectangle from its lower right corner: the grid goes to the clipboard.
  const double xs[] = {0, 140, 100, 100, 140, 140}, ys[] = {0, 90, 90, 60, 60, 90};
  s.NboxAOS = 5;
  for (std::size_t k = 1; k <= 5; ++k) {
    s.AosX[k] = xs[k];
    s.AosY[k] = ys[k];
  }
  int beeps = 0;
  SelectionReadingHooks h = Hooks();
  h.beep = [&] { ++beeps; };
  for (int step : {1, 2}) {
    s.StepIndex = step;
    AfficheEtTraiteAOS(true, h);
    const std::string title = "plate.seq, plate-" + std::to_string(step) + ".res, Displacement U in mm\r\n";
    EXPECT_EQ(Collector()->Text(), title + RectangleGridLegend() +
                                       "Please wait, the Data will be sent to the clipboard\r\nTransfert complete\r\n");
    const std::string grid = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(grid.rfind(title, 0), 0u);  // only this run's grid
    EXPECT_EQ(grid.find("plate-" + std::to_string(3 - step) + ".res"), std::string::npos);
    // 40 x 30 pixels: steps of 1, 41 rows of 31 values under the y positions.
    std::stringstream lines(grid);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 1u + 1u + 41u);
    EXPECT_EQ(rows[1].rfind("\t45.000E+00\t44.500E+00", 0), 0u);  // y 90, 89 x 0.5
    EXPECT_EQ(rows[2].rfind("50.000E+00\t50.000E-02\t50.000E-02", 0), 0u);  // x 100: u = 1 x 0.5
  }
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(s.PickMode, PickRectangle);
  EXPECT_EQ(s.DragX0, 100);
  EXPECT_EQ(s.DragY1, 90);
}

TEST_F(CollectorTest, AStoredSelectionPickedByNameGivesANewTableAndBecomesTheWorkingOne) {
  ASSERT_TRUE(Start());
  Sequence();
  WorkbenchState& s = State();
  RegisterWorkWindow(WorkWindow::Analysis, [] { return new RecordingAnalysis; }, Placement::Fill);
  ShowNewAnalyse();
  s.NboxAOS = 1;
  s.AosX[1] = 40;
  s.AosY[1] = 60;
  vq::NamedSetList names(s.IniPath, "AOS");
  names.Load();
  ASSERT_TRUE(StoreNamedAos(names, "centre", CurrentSelection(s, {})).ok);

  // Elsewhere on the picture, then the stored name is picked.
  s.NboxAOS = 2;
  s.AosX[1] = 0;
  vq::NamedSetList reloaded(s.IniPath, "AOS");
  reloaded.Load();
  ASSERT_EQ(reloaded.Names(), std::vector<std::string>{"centre"});
  PickStoredSelection(reloaded.Names()[0], Hooks(), {});
  EXPECT_EQ(RecordingAnalysis::calls.front(), "ReleasePickButtons");
  EXPECT_EQ(s.NboxAOS, 1);
  ASSERT_NE(Collector(), nullptr);
  EXPECT_EQ(Collector()->Text(), std::string(kPointTable) + kPointRow1);
  EXPECT_EQ(test::ReadFile(AosFilePath(kTemporaryAos)), test::ReadFile(AosFilePath("centre")));
}

TEST_F(CollectorTest, ClosingEndsThePickingAndLeavesAGoneAnalysisWindowAlone) {
  ASSERT_TRUE(Start());
  WorkbenchState& s = State();
  RegisterWorkWindow(WorkWindow::Analysis, [] { return new RecordingAnalysis; }, Placement::Fill);
  ShowNewAnalyse();
  ShowInfo();
  QLabel* status = MDIForm1::Instance()->Label1();
  EXPECT_EQ(status->text(), " Close Info windows to stop the picking");
  s.PickMode = PickTrait;
  s.NboxAOS = 2;
  s.FissureDefined = -1;
  s.CollectorTitle = "kept\r\n";
  Collector()->close();  // the user closes the window
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(IsInfoLoaded());
  // The picking has stopped: its hint goes from the status line.
  EXPECT_EQ(status->text().trimmed(), "");
  EXPECT_EQ(RecordingAnalysis::calls, (std::vector<std::string>{"ReleasePickButtons", "DeleteGauges"}));
  EXPECT_EQ(s.PickMode, kNoPick);
  EXPECT_EQ(s.NboxAOS, 0);
  EXPECT_EQ(s.FissureDefined, 0);
  EXPECT_EQ(s.CollectorTitle, "kept\r\n");

  // The analysis window goes first; closing the collector then touches
  // nothing of it and creates none.
  RecordingAnalysis::calls.clear();
  ShowInfo();
  CloseNewAnalyse();
  s.PickMode = PickPoint;
  Collector()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(IsInfoLoaded());
  EXPECT_FALSE(IsNewAnalyseLoaded());
  EXPECT_TRUE(RecordingAnalysis::calls.empty());
  EXPECT_EQ(s.PickMode, kNoPick);

  // Reopened, it starts empty; a message written since the hint stays when
  // it closes.
  ShowInfo();
  EXPECT_EQ(Collector()->Text(), "");
  ShowStatus(QStringLiteral("Transfer done"));
  CloseInfo();
  EXPECT_EQ(status->text(), " Transfer done");
}

// Where a collector of 850 x 300 opens: beside the main window where the
// screen has room, else over it where it hides the least of the field
// picture, never over its band of buttons and toolbars (down to y = clear),
// never wider than the screen, whatever the screen.
TEST(CollectorPlacement, BesideTheMainWindowOrWhereItHidesTheLeastOfThePicture) {
  const QSize size(850, 300);
  const struct {
    const char* name;
    QRect screen, main;
    int clear, lowest;
    QRect picture;  // the field picture on the screen; empty: none shown
    QRect place;
  } cases[] = {
      {"room below", {0, 0, 1920, 1200}, {560, 240, 800, 600}, 320, 780, {560, 330, 560, 400}, {560, 840, 850, 300}},
      {"room above only", {0, 0, 1920, 1080}, {560, 400, 800, 600}, 480, 940, {}, {560, 100, 850, 300}},
      {"room right only", {0, 0, 1920, 1080}, {0, 240, 800, 600}, 320, 780, {}, {800, 240, 850, 300}},
      {"no room, no picture: above the colour scale", {0, 0, 1920, 1080}, {560, 240, 800, 600}, 320, 700, {},
       {560, 400, 850, 300}},
      {"no room: below the picture", {0, 0, 1920, 1080}, {560, 240, 800, 600}, 320, 700, {560, 330, 600, 330},
       {560, 660, 850, 300}},
      {"maximised, no picture", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 80, 980, {}, {0, 680, 850, 300}},
      {"maximised: right of the picture", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 80, 980, {0, 90, 1000, 850},
       {1000, 680, 850, 300}},
      {"maximised, a wide picture: lower, between it and the colour scale", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 80,
       980, {0, 90, 1700, 690}, {0, 780, 850, 200}},
      {"maximised, a wide picture: lower, below it, over the right of the scale's strip", {0, 0, 1920, 1080},
       {0, 0, 1920, 1080}, 80, 980, {0, 90, 1700, 800}, {1070, 890, 850, 190}},
      {"maximised, a wide and high picture: the least of it", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 80, 980,
       {0, 90, 1700, 900}, {1070, 780, 850, 300}},
      {"kept inside the screen's right edge", {0, 0, 1280, 800}, {500, 100, 780, 600}, 180, 640, {}, {430, 340, 850, 300}},
      {"800 x 600: as wide as the screen, below the middle of the picture", {0, 0, 800, 600}, {0, 0, 800, 600}, 90,
       560, {0, 95, 560, 420}, {0, 300, 800, 300}},
      {"800 x 600, a picture low in the window: above it", {0, 0, 800, 600}, {0, 0, 800, 600}, 60, 560,
       {0, 380, 560, 200}, {0, 80, 800, 300}},
      {"a screen too small: the buttons stay clear, the window fits", {0, 0, 800, 400}, {0, 0, 800, 400}, 150, 380, {},
       {0, 150, 800, 250}},
      {"a screen with no room left: a few rows still show", {0, 0, 640, 300}, {0, 0, 640, 300}, 250, 290, {},
       {0, 250, 640, kCollectorLeastHeight}},
      {"a second screen to the right: lower, below the picture", {1920, 0, 1024, 768}, {1920, 0, 1024, 768}, 80, 700,
       {1920, 90, 700, 500}, {2094, 590, 850, 178}},
      {"a second screen, a high picture", {1920, 0, 1024, 768}, {1920, 0, 1024, 768}, 80, 700, {1920, 90, 700, 600},
       {2094, 468, 850, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect place = CollectorPlacement(size, c.screen, c.main, c.clear, c.lowest, c.picture);
    EXPECT_EQ(place, c.place);
    EXPECT_LE(place.width(), c.screen.width());
    EXPECT_GE(place.left(), c.screen.left());
    EXPECT_LE(place.x() + place.width(), c.screen.x() + c.screen.width());
    EXPECT_GE(place.top(), c.screen.top());
    if (place.intersects(c.main)) {
      EXPECT_GE(place.top(), c.clear);
    }
    // Over the main window, no place below the buttons hides less of the
    // picture (every place on a grid of 5 pixels tried).
    if (c.picture.isEmpty() || !place.intersects(c.main)) continue;
    const auto hidden = [&](QRect r) { return static_cast<long long>(r.intersected(c.picture).width()) *
                                              r.intersected(c.picture).height(); };
    long long least = hidden(place);
    for (int x = c.screen.x(); x + place.width() <= c.screen.x() + c.screen.width(); x += 5)
      for (int y = c.clear; y + place.height() <= c.screen.y() + c.screen.height(); y += 5)
        least = std::min(least, hidden(QRect(x, y, place.width(), place.height())));
    EXPECT_EQ(hidden(place), least);
  }
}

// A collector kept on top moves off the bars of minimised windows from its
// own place (`place`): up, its bottom just above the highest bar within its
// width, lower where the room above is less than its height, never over the
// band of buttons (down to y = clear); else right of the bars, or below
// them; else it stays. With no bar left it stands at its own place.
TEST(CollectorClearOfBars, TheCollectorLeavesTheMinimisedBarsInSight) {
  const QRect bar(0, 548, 160, 26);
  const struct {
    const char* name;
    QRect screen;
    int clear;
    QRect place;
    std::vector<QRect> bars;
    QRect expected;
  } cases[] = {
      {"no bar (left): its own place", {0, 0, 800, 600}, 60, {0, 300, 800, 300}, {}, {0, 300, 800, 300}},
      {"above the bar already", {0, 0, 800, 600}, 60, {0, 200, 800, 300}, {bar}, {0, 200, 800, 300}},
      {"beside the bar", {0, 0, 800, 600}, 60, {400, 300, 400, 300}, {bar}, {400, 300, 400, 300}},
      {"800 x 600, over the bar: just above it", {0, 0, 800, 600}, 60, {0, 300, 800, 300}, {bar}, {0, 248, 800, 300}},
      {"two rows of bars: above the higher", {0, 0, 800, 600}, 60, {0, 300, 800, 300},
       {bar, bar.translated(160, 0), bar.translated(0, -26)}, {0, 222, 800, 300}},
      {"a higher bar outside its width counts for nothing", {0, 0, 1920, 1080}, 60, {0, 700, 850, 300},
       {QRect(0, 974, 160, 26), QRect(1000, 900, 160, 26)}, {0, 674, 850, 300}},
      {"little room above: lower", {0, 0, 800, 400}, 150, {0, 150, 800, 250}, {{0, 350, 160, 26}},
       {0, 150, 800, 200}},
      {"no room above: right of the bars", {0, 0, 1920, 400}, 250, {0, 250, 850, 150}, {{0, 350, 160, 26}},
       {160, 250, 850, 150}},
      {"no room anywhere: it stays", {0, 0, 640, 300}, 250, {0, 180, 640, 120}, {{0, 274, 160, 26}},
       {0, 180, 640, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect place = CollectorClearOfBars(c.place, c.bars, c.screen, c.clear);
    EXPECT_EQ(place, c.expected);
    if (place == c.place) continue;
    EXPECT_TRUE(c.screen.contains(place));
    EXPECT_GE(place.top(), c.clear);
    EXPECT_GE(place.height(), std::min(c.place.height(), kCollectorLeastHeight));
    for (const QRect& b : c.bars) EXPECT_FALSE(place.intersects(b));
  }
}

}  // namespace
}  // namespace vq::wb
