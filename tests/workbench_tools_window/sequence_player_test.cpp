// The sequence player on a sequence of three results (u = a (x - 100) with
// a = 0.01, 0.02, 0.03): every step and every file of a run evaluates the
// last gauge, the selection point and the crack on the new file, one row of
// each per file; the ends clamp; a second click on "Run" stops the run; a
// window closed or deleted during a run ends it untouched. The step list,
// the step buttons, the run and the capture of a sequence share one step:
// a step asked for during a load is refused whole, a file that cannot be
// read lists nothing, and a window deleted during any yield of a step is
// not touched again.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "busy_operation.h"
#include "results/analysis_works.h"
#include "commands_fixture.h"
#include "core/data_collector.h"
#include "core/main_form.h"
#include "jauge_host.h"
#include "results/analysis_quantities.h"
#include "tools/analysis_tools.h"

namespace tools_test {
namespace {

constexpr int kRunIdleImage = 13;

class SequencePlayerTest : public CommandsTest {
 protected:
  NewAnalyse& OpenSequence(const std::vector<std::string>& head = {}) {
    Result("a.res", 0.01, -0.005, 0, head);
    Result("b.res", 0.02, -0.005, 0, head);
    Result("c.res", 0.03, -0.005, 0, head);
    NewAnalyse& w = Open(Sequence("s.seq", {"a.don", "b.don", "c.don"}));
    EXPECT_EQ(State().SeqCount, 3);
    return w;
  }

  // A rosette on the picture as the working selection.
  void PlaceRosette() {
    ClickTool(analysis_key::kRosette);
    const QString name = QStringLiteral("R1");
    window_->JaugeCtrl1->Add(window_->PicAna->hDC(), 1, 60, 60, 100, 100, &name);
    window_->Tools.SaveAos("temp");
  }
  // The crack line's three points (tip, start, radius) as the working
  // selection, saved to "temp" as the line's release leaves them.
  void SaveCrackSelection() {
    WorkbenchState& s = State();
    s.NboxAOS = 3;
    s.AosX[1] = 50, s.AosY[1] = 80;
    s.AosX[2] = 100, s.AosY[2] = 80;
    s.AosX[3] = 30, s.AosY[3] = 0;
    window_->Tools.SaveAos("temp");
  }
  // The crack that every result file of the sequence carries.
  static std::vector<std::string> CrackSection() {
    return {"[FISSURE]", "  XfissureDep=50", "  YfissureDep=80", "  XfissureArr=100", "  YfissureArr=80",
            "  RayonFissure=30"};
  }

  // Rows of `file` with `fields` fields (10 for the crack, 9 for a rosette).
  static int RowsWith(const std::string& file, int fields) {
    int n = 0;
    for (const QStringList& row : RowsOf(file)) n += row.size() == fields ? 1 : 0;
    return n;
  }
  // The order of the files of the rows in the collector.
  static QStringList RowFiles() {
    QStringList files;
    for (const QString& line : QString::fromStdString(CollectorText()).split(QStringLiteral("\r\n")))
      for (const char* f : {"a.res", "b.res", "c.res"})
        if (line.startsWith(QString::fromLatin1(f) + '\t')) files << QString::fromLatin1(f);
    return files;
  }

  // Runs `action` once, from within the player's own yield (a run or a
  // step going, no load, no redraw and no crack computation under way).
  void InPlayerYield(std::function<void()> action) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(0);
    NewAnalyse* w = window_.get();
    QObject::connect(timer_.get(), &QTimer::timeout, [this, w, action] {
      if (!vq::BusyOperation::IsRunning(w, vq::wb::kSequencePlayerWork) || vq::BusyOperation::IsRunning(w, vq::wb::kStepWork) ||
          vq::BusyOperation::IsRunning(w, vq::wb::kLoadWork) || vq::BusyOperation::IsRunning(w, vq::wb::kStressIntensityWork) ||
          State().RefreshBusy)
        return;
      timer_->stop();
      action();
    });
    timer_->start();
  }

  // Runs `action` once, from within a yield of the window's event loop at
  // which `when` holds.
  void InYieldWhere(std::function<bool(NewAnalyse*)> when, std::function<void()> action) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(0);
    NewAnalyse* w = window_.get();
    QObject::connect(timer_.get(), &QTimer::timeout, [this, w, when, action] {
      if (!when(w)) return;
      timer_->stop();
      action();
    });
    timer_->start();
  }
  static bool Loading(NewAnalyse* w) { return vq::BusyOperation::IsRunning(w, vq::wb::kLoadWork); }

  // A click on entry `index` (from 0) of the step list, as the user makes it.
  void ClickStepList(int index) {
    window_->Combo4->setCurrentIndex(index);
    emit window_->Combo4->activated(index);
  }
  // A step from file 1 to file `file` (2 or 3), by the step list or by the
  // step buttons.
  void StepTo(bool byStepList, int file) {
    if (byStepList) return ClickStepList(file - 1);
    ClickTool(file == 3 ? analysis_key::kFinal : analysis_key::kNextFile);
  }

  std::unique_ptr<QTimer> timer_;
};

TEST_F(SequencePlayerTest, StepsGiveOneCrackRowAndOneGaugeRowPerFile) {
  NewAnalyse& w = OpenSequence(CrackSection());
  EXPECT_EQ(RowsWith("a.res", 10), 1) << "the first load lists the crack";
  PlaceRosette();
  for (const char* f : {"b.res", "c.res"}) {
    SCOPED_TRACE(f);
    ClickTool(analysis_key::kNextFile);
    EXPECT_EQ(RowsWith(f, 10), 1) << CollectorText();
    EXPECT_EQ(RowsWith(f, 9), 1) << CollectorText();
  }
  EXPECT_EQ(State().StepIndex, 3);
  // The last gauge read on each file: Epsi11 of the rosette in percent.
  const double epsi11b = RowsOf("b.res").back().at(5).toDouble();
  const double epsi11c = RowsOf("c.res").back().at(5).toDouble();
  EXPECT_NEAR(epsi11b, 100 * (0.02 + 0.02 * 0.02 / 2), 0.1);
  EXPECT_NEAR(epsi11c, 100 * (0.03 + 0.03 * 0.03 / 2), 0.1);

  Collector()->grab().save(QString::fromStdString((dir_ / "collector_after_steps.png").string()));

  // Beyond the end nothing is loaded or listed.
  const int loads = w.LoadCount;
  const std::string text = CollectorText();
  ClickTool(analysis_key::kNextFile);
  EXPECT_EQ(State().StepIndex, 3);
  EXPECT_EQ(w.LoadCount, loads);
  EXPECT_EQ(CollectorText(), text);

  // Back to the first file: its load starts the crack's table with its row,
  // and the step adds no second one.
  ClickTool(analysis_key::kInitial);
  EXPECT_EQ(State().StepIndex, 1);
  EXPECT_EQ(RowsWith("a.res", 10), 1) << CollectorText();
  EXPECT_EQ(RowsWith("a.res", 9), 1) << CollectorText();
  EXPECT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  ClickTool(analysis_key::kInitial);
  EXPECT_EQ(w.LoadCount, loads + 1) << "the first file shown already: nothing is loaded";
  Screenshot("steps_with_rosette_and_crack");
}

TEST_F(SequencePlayerTest, TheGaugeOfTheFirstFileIsListedOncePerVisit) {
  Result("a.res", 0.01, -0.005, 0,
         {"[GAGES]", "  Number=1", "  name1=R1", "  type1=1", "  xdep1=60", "  ydep1=60", "  xarr1=100", "  yarr1=100"});
  Result("b.res", 0.02);
  NewAnalyse& w = Open(Sequence("s.seq", {"a.don", "b.don"}));
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  EXPECT_EQ(RowFiles(), QStringList({"a.res"})) << "the first load lists the file's gauge";
  ClickTool(analysis_key::kNextFile);
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "b.res"}));
  ClickTool(analysis_key::kPreviousFile);
  EXPECT_EQ(RowFiles(), QStringList({"a.res"})) << "the load starts the table again, the step adds no row";
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "b.res"})) << CollectorText();
  EXPECT_EQ(w.JaugeCtrl1->NbJauge(), 1);
}

TEST_F(SequencePlayerTest, APointIsReadOnEveryFileOfEveryStep) {
  NewAnalyse& w = OpenSequence();
  ClickTool(analysis_key::kPoint);
  WorkbenchState& s = State();
  s.NboxAOS = 1;
  s.AosX[1] = 120;
  s.AosY[1] = 90;
  w.Tools.SaveAos("temp");
  for (const char* key : {analysis_key::kNextFile, analysis_key::kNextFile, analysis_key::kPreviousFile,
                          analysis_key::kFinal, analysis_key::kInitial, analysis_key::kPreviousFile})
    ClickTool(key);
  EXPECT_EQ(RowFiles(), QStringList({"b.res", "c.res", "b.res", "c.res", "a.res"}));
  EXPECT_EQ(s.StepIndex, 1);
  // Displacement 1 at x = 120 is a (120 - 100), in calibrated units.
  const double a[] = {0.01, 0.02, 0.03};
  const char* files[] = {"a.res", "b.res", "c.res"};
  for (int i = 0; i < 3; ++i)
    for (const QStringList& row : RowsOf(files[i]))
      EXPECT_NEAR(row.at(4).toDouble(), 20 * a[i] * s.UnitPX, 1e-3) << files[i];
}

// Four points clicked on the first file with the point tool, then ">":
// the four rows stay where they are, and the last point, the working
// selection, adds its row for the new file below them.
TEST_F(SequencePlayerTest, PointsClickedOnAFileKeepTheirRowsWhenTheNextFileIsShown) {
  OpenSequence();
  ClickTool(analysis_key::kPoint);
  const double xs[] = {60, 80, 120, 140};
  for (double x : xs) {
    Press(x, 90);
    Release(x, 90);
  }
  const QStringList four(4, QStringLiteral("a.res"));
  ASSERT_EQ(RowFiles(), four) << CollectorText();
  const std::string picked = CollectorText();
  ClickTool(analysis_key::kNextFile);
  ASSERT_EQ(State().StepIndex, 2);
  EXPECT_EQ(RowFiles(), four + QStringList{QStringLiteral("b.res")}) << CollectorText();
  EXPECT_EQ(CollectorText().rfind(picked, 0), 0u) << "the rows of the first file are kept as they were";
  // The row of b is read at the last point: u = 0.02 (140 - 100).
  ASSERT_EQ(RowsOf("b.res").size(), 1u);
  // (the click's position, to a pixel of the screen).
  EXPECT_NEAR(RowsOf("b.res")[0].at(2).toDouble(), 140 * State().UnitPX, 0.5);
  EXPECT_NEAR(RowsOf("b.res")[0].at(4).toDouble(), 0.02 * 40 * State().UnitPX, 0.01);
  Collector()->grab().save(QString::fromStdString((dir_ / "points_then_next_file.png").string()));
}

// The collector is the active window when it opens, and again whenever the
// user moves or sizes it. A key pressed there goes into the table, at its
// caret, and clicks no button that the user did not choose: the rows clicked
// on the first file stay through the key and through ">", and a table put on
// the clipboard stays there.
TEST_F(SequencePlayerTest, AKeyPressedInTheCollectorKeepsTheRowsAndTheClipboard) {
  OpenSequence();
  ClickTool(analysis_key::kPoint);
  Info* info = Collector();
  ASSERT_NE(info, nullptr);
  const auto pressSpaceInCollector = [info] {
    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Space);
  };
  for (double x : {60.0, 80.0, 120.0, 140.0}) {
    Press(x, 90);
    Release(x, 90);
  }
  const QStringList four(4, QStringLiteral("a.res"));
  ASSERT_EQ(RowFiles(), four) << CollectorText();
  const std::string picked = CollectorText();
  QApplication::clipboard()->setText(QStringLiteral("held before"));
  pressSpaceInCollector();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "held before");
  EXPECT_EQ(CollectorText(), picked + " ");
  ClickTool(analysis_key::kNextFile);
  ASSERT_EQ(State().StepIndex, 2);
  // The four rows as they were, then the blank typed and the new file's row.
  const std::string text = CollectorText();
  EXPECT_EQ(text.rfind(picked + " b.res\t", 0), 0u) << text;

  // "Paste to clipboard" clicked: the table goes to the clipboard, and a key
  // pressed afterwards does not paste the bare heads over it.
  QTest::mouseClick(info->Command1(0), Qt::LeftButton);
  const QString pasted = QApplication::clipboard()->text();
  ASSERT_EQ(pasted.count(QStringLiteral("a.res\t")), 4) << pasted.toStdString();
  pressSpaceInCollector();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), pasted.toStdString());
}

// A step reads the working selection again on the new file. A point adds
// its row to the table; a line profile writes the table afresh, and the
// status line says so; the rectangle's grid goes to the clipboard afresh,
// which the collector says itself (the file in its title, the transfer's
// lines), and the status line keeps the load's count of patterns.
struct AfreshCase {
  const char* tool;
  bool drag;
  const char* status;  // the start of the status line after ">"
};

class StepStatusTest : public SequencePlayerTest, public ::testing::WithParamInterface<AfreshCase> {};

TEST_P(StepStatusTest, AStepThatWritesTheTableAfreshSaysSoOnTheStatusLine) {
  const AfreshCase& c = GetParam();
  OpenSequence();
  MDIForm1 main;  // its first status line
  ClickTool(c.tool);
  if (c.drag) {
    Drag(60, 60, 140, 120);
  } else {
    Press(140, 90);
    Release(140, 90);
  }
  ClickTool(analysis_key::kNextFile);
  ASSERT_EQ(State().StepIndex, 2);
  const QString status = main.Label1()->text().trimmed();
  EXPECT_TRUE(status.startsWith(QString::fromLatin1(c.status))) << status.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tools, StepStatusTest,
                         ::testing::Values(AfreshCase{analysis_key::kPoint, false, "Number of patterns"},
                                           AfreshCase{analysis_key::kTrait, true,
                                                      "Line profile read again on b.res: the table starts afresh"},
                                           AfreshCase{analysis_key::kRectangle, true, "Number of patterns"}),
                         [](const ::testing::TestParamInfo<AfreshCase>& info) {
                           return std::string(info.param.tool);
                         });

// A table started on a file with two extra values: the row of a file without
// any keeps the table's columns, its extra cells blank; one with another
// value of a name gives it under that name's head.
TEST_F(SequencePlayerTest, ExtraValuesStayUnderTheirHeadsOnEveryFile) {
  Result("a.res", 0.01, -0.005, 0, ForceAndTime("12.5", "3"));
  Result("b.res", 0.02, -0.005, 0);
  Result("c.res", 0.03, -0.005, 0, {"[EXTRA]", "  number=1", "  name0=Time", "  value0=7"});
  Open(Sequence("s.seq", {"a.don", "b.don", "c.don"}));
  ClickTool(analysis_key::kPoint);
  Press(120, 90);
  Release(120, 90);
  const QStringList lines = QString::fromStdString(CollectorText()).split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 2);
  const QStringList heads = lines[1].split(QLatin1Char('\t'));
  ASSERT_EQ(heads.mid(1, 2), QStringList({"Force", "Time"})) << lines[1].toStdString();
  ClickTool(analysis_key::kNextFile);
  ClickTool(analysis_key::kNextFile);
  ASSERT_EQ(State().StepIndex, 3);
  const struct {
    const char* file;
    QStringList extras;
  } cases[] = {{"a.res", {"12.5", "3"}}, {"b.res", {"", ""}}, {"c.res", {"", "7"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<QStringList> rows = RowsOf(c.file);
    ASSERT_EQ(rows.size(), 1u) << CollectorText();
    EXPECT_EQ(rows[0].size(), heads.size()) << CollectorText();
    EXPECT_EQ(rows[0].mid(1, 2), c.extras);
    // X stands under "X": the picked point, in calibrated units.
    EXPECT_EQ(heads.at(3).trimmed(), QStringLiteral("X"));
    EXPECT_NEAR(rows[0].at(3).toDouble(), 120 * State().UnitPX, 0.5);
  }
}

TEST_F(SequencePlayerTest, ARunReadsTheCrackLineOncePerFile) {
  NewAnalyse& w = OpenSequence();
  tools_->ChooseAnalysisLine(AnalysisLineKinds::CrackLine);
  // The crack line as its release leaves it: the crack defined and its three
  // points the working selection.
  WorkbenchState& s = State();
  s.FissureDefined = -1;
  s.XFissureDep = 50, s.YFissureDep = 80, s.XFissureArr = 100, s.YFissureArr = 80, s.RayonFissure = 30;
  SaveCrackSelection();

  ClickTool(analysis_key::kRun);
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "b.res", "c.res"})) << CollectorText();
  for (const char* f : {"a.res", "b.res", "c.res"}) EXPECT_EQ(RowsWith(f, 10), 1) << f;
  EXPECT_EQ(s.StepIndex, 3);
  EXPECT_EQ(s.SequenceRunning, 0);
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kRun).image(), kRunIdleImage);

  // A run from the last file loads it once and ends there.
  const int loads = w.LoadCount;
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(w.LoadCount, loads + 1);
  EXPECT_EQ(s.StepIndex, 3);
  EXPECT_EQ(RowsWith("c.res", 10), 2) << "one more row for the one more reading of c";

  ClickTool(analysis_key::kPreviousFile);
  EXPECT_EQ(s.StepIndex, 2);
  EXPECT_EQ(RowsWith("b.res", 10), 2) << CollectorText();
}

TEST_F(SequencePlayerTest, ACrackLineOverCrackedFilesGivesOneRowPerFile) {
  OpenSequence(CrackSection());
  // The crack line drawn over the files' crack: its points the working selection.
  SaveCrackSelection();
  ClickTool(analysis_key::kNextFile);
  ClickTool(analysis_key::kFinal);
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "b.res", "c.res"})) << CollectorText();
  // The crack drawn is the one listed on every step, the first file's too:
  // its rows join the table that stands, one per file shown.
  ClickTool(analysis_key::kInitial);
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "b.res", "c.res", "a.res", "a.res", "b.res", "c.res"}))
      << CollectorText();
  EXPECT_EQ(RowsWith("a.res", 10), 3);
  for (const char* f : {"b.res", "c.res"}) EXPECT_EQ(RowsWith(f, 10), 2) << f;
}

TEST_F(SequencePlayerTest, ASecondClickOnRunStopsOnTheFileShown) {
  NewAnalyse& w = OpenSequence();
  PlaceRosette();
  InPlayerYield([this] { ClickTool(analysis_key::kRun); });
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(State().StepIndex, 1);
  EXPECT_EQ(State().SequenceRunning, 0);
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kRun).image(), kRunIdleImage);
  EXPECT_EQ(RowFiles(), QStringList({"a.res"})) << CollectorText();
  // Idle again: the next click plays from the file shown.
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "a.res", "b.res", "c.res"})) << CollectorText();
}

// A step taken during a run moves it: the run goes on from the file that
// the step shows.
TEST_F(SequencePlayerTest, AStepDuringARunMovesIt) {
  NewAnalyse& w = OpenSequence();
  PlaceRosette();
  const int loads = w.LoadCount;
  InPlayerYield([this] { ClickTool(analysis_key::kFinal); });
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(w.LoadCount, loads + 2) << "the run loads the file shown, the step the last";
  EXPECT_EQ(RowFiles(), QStringList({"a.res", "c.res"})) << CollectorText();
  EXPECT_EQ(State().StepIndex, 3);
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kRun).image(), kRunIdleImage);
}

TEST_F(SequencePlayerTest, ClosingTheWindowDuringARunStopsIt) {
  NewAnalyse& w = OpenSequence();
  PlaceRosette();
  const int loads = w.LoadCount;
  InPlayerYield([this] { window_->close(); });
  ClickTool(analysis_key::kRun);
  EXPECT_EQ(w.LoadCount, loads + 1);
  EXPECT_EQ(State().SequenceRunning, 0);
  EXPECT_EQ(State().StepIndex, 1);
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kRun).image(), kRunIdleImage);
}

TEST_F(SequencePlayerTest, DeletingTheWindowDuringARunTouchesNothingOfIt) {
  OpenSequence();
  PlaceRosette();
  InPlayerYield([this] {
    window_.reset();
    tools_ = nullptr;
  });
  QWidget* run = window_->Toolbar1->widgetForAction(window_->Toolbar1->button(analysis_key::kRun).action());
  QTest::mouseClick(run, Qt::LeftButton);
  EXPECT_EQ(window_, nullptr);
  EXPECT_EQ(State().SequenceRunning, 0);
  EXPECT_EQ(State().StepIndex, 1);
}

// Opening the window selects its first quantity quietly, which deletes the
// working selection an earlier opening left, as a click of the list would.
TEST_F(SequencePlayerTest, OpeningDeletesTheWorkingSelectionOfAnEarlierOpening) {
  Result("a.res");
  Choose(dir_ / "a.res");
  const fs::path temp = dir_ / "temp-AOS.ini";
  vq::WriteTextLinesAtomic(temp.string(), {"[POINTS]", "  Number=1", "  X1=0120", "  Y1=0090"});
  ASSERT_TRUE(fs::exists(temp));
  Open(dir_ / "a.res");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(State().NboxAOS, 0);
}

// The step routine, asked for by the step list or by the step buttons.
class StepPathTest : public SequencePlayerTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool ByStepList() const { return GetParam(); }
};

// A step asked for while a load yields is refused whole: the list, the index
// and the picture stay on the file the load shows, and no row of another
// file is listed.
TEST_P(StepPathTest, AStepDuringALoadIsRefusedAndTheListNamesTheFileShown) {
  NewAnalyse& w = OpenSequence(CrackSection());
  PlaceRosette();
  const int loads = w.LoadCount;
  InYieldWhere(Loading, [this] { ClickStepList(2); });
  StepTo(ByStepList(), 2);
  EXPECT_EQ(w.LoadCount, loads + 1);
  EXPECT_EQ(State().StepIndex, 2);
  EXPECT_EQ(w.Combo4->currentIndex(), 1);
  EXPECT_EQ(fs::path(State().DataFilePath).filename(), "b.res");
  EXPECT_EQ(RowFiles(), QStringList({"b.res", "b.res"})) << CollectorText();
  EXPECT_EQ(RowsWith("b.res", 10), 1);
  EXPECT_EQ(RowsWith("b.res", 9), 1);
  EXPECT_TRUE(RowsOf("c.res").empty());
}

// A file that cannot be read is said in a message; nothing is listed, and
// the list and the index stay on the file shown.
TEST_P(StepPathTest, AFailedLoadListsNothingAndKeepsTheFileShown) {
  Result("a.res", 0.01, -0.005, 0, CrackSection());
  Result("c.res", 0.03, -0.005, 0, CrackSection());
  NewAnalyse& w = Open(Sequence("s.seq", {"a.don", "b.don", "c.don"}));  // no b.res
  PlaceRosette();
  const std::string before = CollectorText();
  const int refreshes = w.RefreshCount;
  StepTo(ByStepList(), 2);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("b.res")) << dialogs_.messages[0].text.toStdString();
  EXPECT_EQ(CollectorText(), before);
  EXPECT_EQ(State().StepIndex, 1);
  EXPECT_EQ(w.Combo4->currentIndex(), 0);
  EXPECT_EQ(w.RefreshCount, refreshes) << "the field shown stays as it is";
  // The next step goes on from the file shown.
  StepTo(ByStepList(), 3);
  EXPECT_EQ(State().StepIndex, 3);
  EXPECT_EQ(RowFiles(), QStringList({"c.res", "c.res"})) << CollectorText();
}

INSTANTIATE_TEST_SUITE_P(Ways, StepPathTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "step_list" : "step_buttons");
                         });

// A forming-limit band stays a band on every step, whichever way asks for
// it: the analysis line tool stays chosen, no rectangle is read (no button
// pressed, no collector, no grid on the clipboard), the band's points come
// back as they were and the determination is taken across them.
class BandStepTest : public SequencePlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BandStepTest, TheBandStaysABand) {
  NewAnalyse& w = OpenSequence();
  WorkbenchState& s = State();
  s.PickMode = PickAnalysisLine;
  tools_->AnalysisLineKind = AnalysisLineKinds::FlcLine;
  Drag(40, 80, 160, 80);
  ASSERT_EQ(s.NboxAOS, 5);
  ASSERT_EQ(s.DisplayCode, CodeFlcDetermination);
  ASSERT_FALSE(IsInfoLoaded());
  const auto bandX = s.AosX, bandY = s.AosY;
  QApplication::clipboard()->setText(QStringLiteral("the user's own text"));
  s.FlcProfileDone = 0;
  const std::string way = GetParam();
  if (way == "step_list")
    ClickStepList(1);
  else
    ClickTool(QString::fromStdString(way));
  EXPECT_EQ(s.StepIndex, way == analysis_key::kRun ? 3 : 2);
  EXPECT_EQ(s.PickMode, PickAnalysisLine);
  EXPECT_EQ(s.DisplayCode, CodeFlcDetermination);
  EXPECT_FALSE(w.Toolbar1->button(analysis_key::kRectangle).pressed());
  EXPECT_FALSE(IsInfoLoaded()) << CollectorText();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's own text"));
  ASSERT_EQ(s.NboxAOS, 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(s.AosX[k], bandX[k]) << k;
    EXPECT_EQ(s.AosY[k], bandY[k]) << k;
  }
  EXPECT_NE(s.FlcProfileDone, 0) << "the determination is taken on the new file";
  EXPECT_EQ(s.FlcSampleCount, 79);
  EXPECT_NEAR(s.FlcSectionLength, 120, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, BandStepTest,
                         ::testing::Values("step_list", analysis_key::kNextFile, analysis_key::kRun),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// While the user has drawn a crack, every step lists that crack, whichever
// way asks for the step, one row per file; the crack that the files carry
// (tip (100, 80), radius 30) is neither listed nor made the crack.
class DrawnCrackStepTest : public SequencePlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DrawnCrackStepTest, EveryStepListsTheDrawnCrack) {
  OpenSequence(CrackSection());
  WorkbenchState& s = State();
  ASSERT_EQ(RowsWith("a.res", 10), 1) << "the first load lists the file's crack";
  s.PickMode = PickAnalysisLine;
  tools_->AnalysisLineKind = AnalysisLineKinds::CrackLine;
  Drag(130, 90, 90, 90);  // the tip where the drag starts
  ASSERT_EQ(s.NboxAOS, 3);
  const double tipX = s.XFissureArr, tipY = s.YFissureArr, radius = s.RayonFissure;
  ASSERT_NEAR(tipX, 130, 1);
  ASSERT_NEAR(tipY, 90, 1);
  ASSERT_NEAR(radius, 40, 1);
  ASSERT_EQ(RowsWith("a.res", 10), 2) << "the drawn crack's row";
  const std::string way = GetParam();
  if (way == "step_list") {
    ClickStepList(1);
    ClickStepList(2);
  } else if (way == "NextFile") {
    ClickTool(analysis_key::kNextFile);
    ClickTool(analysis_key::kNextFile);
  } else {
    ClickTool(QString::fromStdString(way));
  }
  ASSERT_EQ(s.StepIndex, 3);
  // A run starts by showing the file shown again: one more row of it.
  for (const char* f : {"a.res", "b.res", "c.res"}) {
    SCOPED_TRACE(f);
    const std::vector<QStringList> rows = RowsOf(f);
    const bool first = std::string(f) == "a.res";
    EXPECT_EQ(rows.size(), first ? (way == analysis_key::kRun ? 3u : 2u) : 1u) << CollectorText();
    // Every row listed since the crack was drawn is the drawn crack's.
    const std::size_t from = first ? 1 : 0;
    for (std::size_t r = from; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 10);
      EXPECT_NEAR(rows[r][7].toDouble(), tipX, 0.05) << rows[r].join(' ').toStdString();
      EXPECT_NEAR(rows[r][8].toDouble(), tipY, 0.05);
      EXPECT_NEAR(rows[r][9].toDouble(), radius, 0.05);
    }
  }
  EXPECT_EQ(s.XFissureArr, tipX) << "the crack stays the drawn one";
  EXPECT_EQ(s.YFissureArr, tipY);
  EXPECT_EQ(s.RayonFissure, radius);
}

INSTANTIATE_TEST_SUITE_P(Ways, DrawnCrackStepTest,
                         ::testing::Values("step_list", analysis_key::kNextFile, analysis_key::kRun),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// A window deleted during any yield of a step (its load, the crack's
// computation, the yield before the selection, the drawing of the mesh) is
// touched no more, whichever command asked for the step. Run in the
// sanitizer build, a use after free shows here.
struct DeletionCase {
  const char* name;
  const char* command;  // "step_list", "NextFile", "Run", "Film2"
  const char* yield;    // "load", "stress intensity", "step", "redraw", "play" (the run's own)
};

class StepDeletionTest : public SequencePlayerTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(StepDeletionTest, TheDeletedWindowIsNotTouched) {
  const DeletionCase& c = GetParam();
  NewAnalyse& w = OpenSequence(CrackSection());
  // The mesh: its drawing yields once.
  w.Combo2->setCurrentIndex(QuantityEntryOf(CodeMesh));
  w.OnCombo2Click();
  PlaceRosette();
  const std::string yield = c.yield;
  InYieldWhere(
      [yield](NewAnalyse* win) {
        const bool loading = vq::BusyOperation::IsRunning(win, vq::wb::kLoadWork);
        const bool computing = vq::BusyOperation::IsRunning(win, vq::wb::kStressIntensityWork);
        const bool drawing = State().RefreshBusy != 0;
        if (yield == "load") return loading && !computing && !drawing;
        if (yield == "stress intensity") return computing && !drawing;
        if (yield == "redraw") return drawing;
        const bool stepping = vq::BusyOperation::IsRunning(win, vq::wb::kStepWork);
        if (yield == "play")
          return vq::BusyOperation::IsRunning(win, vq::wb::kSequencePlayerWork) && !stepping && !loading && !drawing;
        return vq::BusyOperation::IsRunning(win, vq::wb::kStepWork) && !loading && !computing && !drawing;
      },
      [this] {
        window_.reset();
        tools_ = nullptr;
      });
  const std::string command = c.command;
  if (command == "step_list") {
    ClickStepList(1);
  } else if (command == analysis_key::kFilm2) {
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(dir_.string())}});
    AnalysisTools::Of(w)->Film2();
  } else {
    ClickTool(QString::fromLatin1(c.command));
  }
  EXPECT_EQ(window_, nullptr) << "the yield was not reached";
  EXPECT_EQ(State().SequenceRunning, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Yields, StepDeletionTest,
    ::testing::Values(DeletionCase{"step_list_load", "step_list", "load"},
                      DeletionCase{"step_list_crack", "step_list", "stress intensity"},
                      DeletionCase{"step_list_step", "step_list", "step"},
                      DeletionCase{"step_list_redraw", "step_list", "redraw"},
                      DeletionCase{"next_load", analysis_key::kNextFile, "load"},
                      DeletionCase{"next_crack", analysis_key::kNextFile, "stress intensity"},
                      DeletionCase{"next_step", analysis_key::kNextFile, "step"},
                      DeletionCase{"next_redraw", analysis_key::kNextFile, "redraw"},
                      DeletionCase{"run_load", analysis_key::kRun, "load"},
                      DeletionCase{"run_crack", analysis_key::kRun, "stress intensity"},
                      DeletionCase{"run_play", analysis_key::kRun, "play"},
                      DeletionCase{"film2_load", analysis_key::kFilm2, "load"},
                      DeletionCase{"film2_step", analysis_key::kFilm2, "step"},
                      DeletionCase{"film2_redraw", analysis_key::kFilm2, "redraw"}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tools_test
