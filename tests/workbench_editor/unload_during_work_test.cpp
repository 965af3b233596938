// The editor unloaded by the main window inside its own work: each of the
// three buttons ("Input Data", "Manage Jobs", "Analyse"), answered Yes,
// clicked in the first yield of each work of the editor (the read of a data
// file when it opens, on "nextdata", "previousdata" and "enddata", the grid
// build, the preview, and the grid step entered in the parameters window
// with its tables made again). The other window opens at once; the editor is
// hidden and forgotten at once, but deleted only once its work has returned
// (never under its own handlers, whose widgets the work still uses), and
// what its going changes outside it does not undo what the new window set.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <filesystem>

#include "core/params_form.h"
#include "editor/editor_keys.h"
#include "core/work_windows.h"
#include "jobs/jobs_windows.h"
#include "results/new_analyse.h"
#include "synthetic_result.h"
#include "tools/tools_windows.h"
#include "workbench_editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

enum class EditorWork {
  OpeningRead,
  NextDataRead,
  PreviousDataRead,
  EndDataRead,
  GridBuild,
  Preview,
  GridStepEntered,  // Enter in the parameters window's grid step: its tables and the grid again
};

struct UnloadCase {
  const char* name;
  EditorWork work;
  int button;  // 0 "Input Data", 1 "Manage Jobs", 2 "Analyse"
};

constexpr WorkWindow kOpened[] = {WorkWindow::InputData, WorkWindow::JobQueue, WorkWindow::Analysis};

class EditorUnloadTest : public WorkbenchEditorTest, public ::testing::WithParamInterface<UnloadCase> {
 protected:
  void TearDown() override {
    CloseWorkWindow(WorkWindow::InputData);
    CloseWorkWindow(WorkWindow::JobQueue);
    UnregisterWorkWindow(WorkWindow::InputData);
    UnregisterWorkWindow(WorkWindow::JobQueue);
    WorkbenchEditorTest::TearDown();
  }
  // A set of two small pictures pairs: a1.don with an area and its start
  // point solved (its read builds the grid and runs the preview), a2.don
  // with its pictures only; and a result for "Analyse".
  void MakeSet() {
    constexpr int kW = 120, kH = 100;
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(kW, kH, 4242)));
    for (int k = 1; k <= 2; ++k) {
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/d" + std::to_string(k) + ".bmp",
                                          vqtest::MakeSpeckle(kW, kH, 4242, vqtest::Translation(2 + k, -k))));
      std::string text = "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=d" + std::to_string(k) +
                         ".bmp\r\n[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n";
      if (k == 1)
        text += "[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 16, 16, 104, 84) +
                "[STARTPOINTS]\r\n  Number=1\r\n  x1=60\r\n  y1=50\r\n  du1=3\r\n  dv1=-1\r\n";
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a" + std::to_string(k) + ".don", text));
    }
    ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
    vqtest::SyntheticResult r;
    result_ = vqtest::WriteSyntheticResult(d_, "m0.res", r).string();
  }

  // The button clicked as the user does, its question answered Yes and, for
  // "Analyse", the result chosen.
  void ClickButton(int button) {
    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
    if (button == 2) dialogs_.fileAnswers.push_back({true, {QString::fromStdString(result_)}});
    QTest::mouseClick(main_->Command1(button), Qt::LeftButton);
  }

  std::string result_;
};

const UnloadCase kCases[] = {
    {"OpeningReadInputData", EditorWork::OpeningRead, 0},
    {"OpeningReadManageJobs", EditorWork::OpeningRead, 1},
    {"OpeningReadAnalyse", EditorWork::OpeningRead, 2},
    {"NextDataReadInputData", EditorWork::NextDataRead, 0},
    {"NextDataReadManageJobs", EditorWork::NextDataRead, 1},
    {"NextDataReadAnalyse", EditorWork::NextDataRead, 2},
    {"PreviousDataReadInputData", EditorWork::PreviousDataRead, 0},
    {"PreviousDataReadManageJobs", EditorWork::PreviousDataRead, 1},
    {"PreviousDataReadAnalyse", EditorWork::PreviousDataRead, 2},
    {"EndDataReadInputData", EditorWork::EndDataRead, 0},
    {"EndDataReadManageJobs", EditorWork::EndDataRead, 1},
    {"EndDataReadAnalyse", EditorWork::EndDataRead, 2},
    {"GridBuildInputData", EditorWork::GridBuild, 0},
    {"GridBuildManageJobs", EditorWork::GridBuild, 1},
    {"GridBuildAnalyse", EditorWork::GridBuild, 2},
    {"PreviewInputData", EditorWork::Preview, 0},
    {"PreviewManageJobs", EditorWork::Preview, 1},
    {"PreviewAnalyse", EditorWork::Preview, 2},
    {"GridStepEnteredInputData", EditorWork::GridStepEntered, 0},
    {"GridStepEnteredManageJobs", EditorWork::GridStepEntered, 1},
    {"GridStepEnteredAnalyse", EditorWork::GridStepEntered, 2},
};

}  // namespace

TEST_P(EditorUnloadTest, TheOtherWindowOpensAndTheEditorGoesOnceItsWorkHasReturned) {
  const UnloadCase& c = GetParam();
  MakeSet();
  StartMainWindow();
  RegisterJobsWindows();
  RegisterToolsWindows();
  const WorkbenchState& s = State();

  // What the click finds, inside the work's yield.
  bool clicked = false, editorHeld = false, editorHidden = false, otherShown = false;
  QPointer<AreaForm> editor;
  QPointer<QWidget> frame;
  const auto click = [&] {
    clicked = true;
    editor = ed_;
    frame = FrameOf(ed_);
    ClickButton(c.button);
    editorHeld = !editor.isNull() && !frame.isNull();
    editorHidden = editorHeld && !editor->isVisible() && !frame->isVisible();
    QWidget* other = WorkWindowInstance(kOpened[c.button]);
    otherShown = other && other->isVisible() && FrameOf(other)->isVisible();
  };
  const auto inRead = [this] {
    return ed_ && vq::BusyOperation::IsRunning(ed_, vq::wb::work::kMove) && vq::BusyOperation::IsRunning(ed_, vq::wb::work::kLoad);
  };

  std::unique_ptr<DuringWork> during;
  switch (c.work) {
    case EditorWork::OpeningRead:
    case EditorWork::GridBuild:
    case EditorWork::Preview: {
      const char* operation = c.work == EditorWork::OpeningRead ? "load"
                              : c.work == EditorWork::GridBuild ? "grid"
                                                                : "propagation";
      ASSERT_NE(ShowEditor("set.seq"), nullptr);
      during = std::make_unique<DuringWork>(ed_, operation, click);
      ASSERT_TRUE(WaitFor([&] { return clicked && editor.isNull(); }));
      break;
    }
    case EditorWork::GridStepEntered: {
      // The parameters window's own handler yields: it stays until it returns.
      ASSERT_NE(ShowEditor("set.seq"), nullptr);
      ASSERT_TRUE(WaitFor([this] { return ed_ && ed_->FirstLoadCount == 1 && ed_->Preview.PropagationComplete; }));
      QPointer<Param> param = ShowParameters();
      ASSERT_FALSE(param.isNull());
      bool paramHeld = false;
      // The first yield once the step typed is in use: the tables' allocation.
      during = std::make_unique<DuringWork>(param, [&s] { return s.Lgrid == 12; }, [&] {
        click();
        paramHeld = !param.isNull();
      });
      TypeAndEnter(param->Text3(), "12");
      ASSERT_TRUE(clicked);
      EXPECT_TRUE(paramHeld) << "the parameters window was deleted inside its own handler";
      ASSERT_TRUE(WaitFor([&] { return editor.isNull() && param.isNull(); }));
      break;
    }
    default: {
      ASSERT_NE(ShowEditor("set.seq"), nullptr);
      ASSERT_TRUE(WaitFor([this] { return ed_ && ed_->FirstLoadCount == 1 && ed_->Preview.PropagationComplete; }));
      if (c.work == EditorWork::PreviousDataRead) {
        MouseClick(*ed_->Toolbar1, "nextdata");
        ASSERT_EQ(ed_->DataFileIndex, 2);
      }
      during = std::make_unique<DuringWork>(ed_, inRead, click);
      const char* key = c.work == EditorWork::NextDataRead       ? "nextdata"
                        : c.work == EditorWork::PreviousDataRead ? "previousdata"
                                                                 : "enddata";
      ASSERT_TRUE(ed_->Toolbar1->button(key).enabled()) << key;
      MouseClick(*ed_->Toolbar1, key);
      // The toolbar's handler has returned: the editor goes from the event loop.
      ASSERT_TRUE(clicked);
      ASSERT_TRUE(WaitFor([&] { return editor.isNull(); }));
      break;
    }
  }
  if (c.work != EditorWork::GridStepEntered) {  // there the editor has nothing on the stack
    EXPECT_TRUE(editorHeld) << "the editor was deleted inside its own work";
    EXPECT_TRUE(editorHidden) << "the editor stayed on screen";
  }
  EXPECT_TRUE(otherShown) << "the other window did not open";
  EXPECT_TRUE(frame.isNull()) << "the editor's frame was left";
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Editor));
  QWidget* other = WorkWindowInstance(kOpened[c.button]);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->isVisible());
  EXPECT_EQ(s.DataInputActive, 0);
  if (c.button == 2) {
    auto* analysis = dynamic_cast<NewAnalyse*>(other);
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(WaitFor([analysis] { return analysis->LoadCount >= 1 && analysis->RefreshCount >= 1; }));
    EXPECT_EQ(s.AnalysisActive, -1);
    EXPECT_FALSE(main_->Label2()->isHidden()) << "the analysis window's cursor line was hidden";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWorkEveryButton, EditorUnloadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnloadCase>& info) { return info.param.name; });
