// The analysis window unloaded by the main window inside its own work: each
// of the three buttons ("Input Data", "Manage Jobs", "Analyse") clicked in
// the first yield of each work (the first load of a file, a step to the
// next file, a play of the sequence started by "Run"). The other window
// opens at once; the analysis window is hidden and forgotten at once, but
// deleted only once its work has returned: the "Run" button, whose release
// runs the play, is not deleted inside its own handler, and what the
// window's going changes outside it does not undo what a new analysis
// window set, nor does a close box clicked just before, which the work held.
#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "busy_operation.h"
#include "commands_fixture.h"
#include "results/analysis_works.h"
#include "core/main_form.h"
#include "jobs/jobs_windows.h"

namespace tools_test {
namespace {

enum class AnalysisWork { FirstLoad, Step, Play };

struct UnloadCase {
  const char* name;
  AnalysisWork work;
  int button;  // 0 "Input Data", 1 "Manage Jobs", 2 "Analyse"
  bool closeBoxFirst = false;  // the frame's close box (held by the work) clicked just before
};

constexpr WorkWindow kOpened[] = {WorkWindow::InputData, WorkWindow::JobQueue, WorkWindow::Analysis};

const UnloadCase kCases[] = {
    {"FirstLoadInputData", AnalysisWork::FirstLoad, 0}, {"FirstLoadManageJobs", AnalysisWork::FirstLoad, 1},
    {"FirstLoadAnalyse", AnalysisWork::FirstLoad, 2},   {"StepInputData", AnalysisWork::Step, 0},
    {"StepManageJobs", AnalysisWork::Step, 1},          {"StepAnalyse", AnalysisWork::Step, 2},
    {"PlayInputData", AnalysisWork::Play, 0},           {"PlayManageJobs", AnalysisWork::Play, 1},
    {"PlayAnalyse", AnalysisWork::Play, 2},
    {"StepCloseBoxThenAnalyse", AnalysisWork::Step, 2, true},
    {"PlayCloseBoxThenAnalyse", AnalysisWork::Play, 2, true},
};

class AnalysisUnloadTest : public CommandsTest, public ::testing::WithParamInterface<UnloadCase> {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    RegisterJobsWindows();
  }
  void TearDown() override {
    for (WorkWindow id : {WorkWindow::DataCollector, WorkWindow::Analysis, WorkWindow::InputData, WorkWindow::JobQueue})
      CloseWorkWindow(id);
    UnregisterWorkWindow(WorkWindow::InputData);
    UnregisterWorkWindow(WorkWindow::JobQueue);
    main_.reset();
    CommandsTest::TearDown();
  }

  std::unique_ptr<MDIForm1> main_;
};

// Runs `action` once, from the event loop, as soon as `operation` of the
// window runs: in the first yield of that work.
class InFirstYield {
 public:
  InFirstYield(QPointer<NewAnalyse>* window, const char* operation, std::function<void()> action)
      : window_(window), operation_(operation), action_(std::move(action)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (done_ || !*window_ || !vq::BusyOperation::IsRunning(*window_, operation_)) return;
      done_ = true;
      timer_.stop();
      action_();
    });
    timer_.start();
  }
  bool done() const { return done_; }

 private:
  QPointer<NewAnalyse>* window_;
  const char* operation_;
  std::function<void()> action_;
  QTimer timer_;
  bool done_ = false;
};

}  // namespace

TEST_P(AnalysisUnloadTest, TheOtherWindowOpensAndTheAnalysisWindowGoesOnceItsWorkHasReturned) {
  const UnloadCase& c = GetParam();
  Result("a.res", 0.01, 0.01);
  Result("b.res", 0.02, 0.02);
  Result("c.res", 0.03, 0.03);
  const fs::path seq = Sequence("abc.seq", {"a.don", "b.don", "c.don"});
  StartFolder();
  main_ = std::make_unique<MDIForm1>();
  ASSERT_TRUE(vq::test::StartMainWindow(*main_));
  const WorkbenchState& s = State();

  QPointer<NewAnalyse> window;
  QPointer<QWidget> frame, run;
  bool clicked = false, windowHeld = false, runHeld = false, windowHidden = false, otherShown = false;
  const auto click = [&] {
    clicked = true;
    frame = FrameOf(window);
    run = window->Toolbar1->widgetForAction(window->Toolbar1->button(analysis_key::kRun).action());
    if (c.button == 2) dialogs_.fileAnswers.push_back({true, {QString::fromStdString(seq.string())}});
    if (c.closeBoxFirst) {
      auto* sub = qobject_cast<QMdiSubWindow*>(frame.data());
      ASSERT_NE(sub, nullptr);
      for (QAction* action : sub->systemMenu()->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Close"))) action->trigger();
      ASSERT_TRUE(window->isVisible()) << "the close box was not held";
    }
    QTest::mouseClick(main_->Command1(c.button), Qt::LeftButton);
    windowHeld = !window.isNull() && !frame.isNull();
    runHeld = !run.isNull();
    windowHidden = windowHeld && !window->isVisible() && !frame->isVisible();
    QWidget* other = WorkWindowInstance(kOpened[c.button]);
    otherShown = other && other != window && other->isVisible() && FrameOf(other)->isVisible();
  };

  std::unique_ptr<InFirstYield> during;
  if (c.work == AnalysisWork::FirstLoad) {
    // The first load runs from the window's timer once it is shown.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!window && !clicked) window = dynamic_cast<NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis));
      if (window && !during) during = std::make_unique<InFirstYield>(&window, kLoadWork, click);
    });
    watch.start();
    AnalyseFrom(*main_, seq, FirstLoad::NotAwaited);
    ASSERT_TRUE(WaitFor([&] { return clicked && window.isNull(); }));
  } else {
    window = AnalyseFrom(*main_, seq, FirstLoad::NotAwaited);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->LoadCount >= 1 && window->RefreshCount >= 1; }));
    const char* key = c.work == AnalysisWork::Step ? analysis_key::kNextFile : analysis_key::kRun;
    during = std::make_unique<InFirstYield>(&window, c.work == AnalysisWork::Step ? kStepWork : kSequencePlayerWork,
                                            click);
    QTest::mouseClick(window->Toolbar1->widgetForAction(window->Toolbar1->button(key).action()), Qt::LeftButton);
    // The button's handler has returned: the window goes from the event loop.
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
  }
  EXPECT_TRUE(windowHeld) << "the analysis window was deleted inside its own work";
  EXPECT_TRUE(runHeld) << "the Run button was deleted inside a handler";
  EXPECT_TRUE(windowHidden) << "the analysis window stayed on screen";
  EXPECT_TRUE(otherShown) << "the other window did not open";
  EXPECT_TRUE(frame.isNull()) << "the analysis window's frame was left";
  EXPECT_TRUE(run.isNull());
  QWidget* other = WorkWindowInstance(kOpened[c.button]);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->isVisible());
  if (c.button == 2) {
    auto* analysis = dynamic_cast<NewAnalyse*>(other);
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(WaitFor([analysis] { return analysis->LoadCount >= 1 && analysis->RefreshCount >= 1; }));
    EXPECT_EQ(s.AnalysisActive, -1) << "the window gone cleared the flag of the new one";
    EXPECT_FALSE(main_->Label2()->isHidden()) << "the window gone hid the new one's cursor line";
    EXPECT_EQ(s.SequenceRunning, 0);
  } else {
    EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Analysis));
    EXPECT_EQ(s.AnalysisActive, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWorkEveryButton, AnalysisUnloadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnloadCase>& info) { return info.param.name; });

}  // namespace tools_test
