// The typed operations of the analysis window and the data collector, as
// the other windows reach them: served by the shell's stand-in of the
// collector and the tests' double of the analysis window until the real
// windows register, and by a registered window afterwards.
#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/analysis_window.h"
#include "core/data_collector.h"
#include "core/stand_ins.h"
#include "window_doubles.h"
#include "shell_fixture.h"

namespace vq::wb {
namespace {

using test::NewAnalyseDouble;
using test::ShellTest;
using test::WriteFile;

// A window that registers in place of the analysis stand-in and records
// what the others ask of it.
class RecordingAnalysis : public QWidget, public AnalysisOperations {
 public:
  bool LecRes(int32_t fileIndex, int16_t keepView) override {
    calls.push_back("LecRes " + std::to_string(fileIndex) + " " + std::to_string(keepView));
    return true;
  }
  void PicAnaRefresh() override { calls.push_back("PicAnaRefresh"); }
  void PickEnabled() override { calls.push_back("PickEnabled"); }
  void PickDisabled() override { calls.push_back("PickDisabled"); }
  void ReleasePickButtons() override { calls.push_back("ReleasePickButtons"); }
  void DeleteGauges() override { calls.push_back("DeleteGauges"); }
  static inline std::vector<std::string> calls;
};

TEST_F(ShellTest, AnalysisDoubleServesItsOperations) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(LoadedNewAnalyse(), nullptr);
  WorkbenchState& s = State();
  WriteFile(Dir() + "/a-1.res", "[PICTURES]\r\n");
  s.CurrentFile = Dir() + "/a-1.res";
  s.CurrentFileTitle = "a-1.res";
  ShowNewAnalyse();
  ASSERT_TRUE(IsNewAnalyseLoaded());
  AnalysisOperations* analysis = LoadedNewAnalyse();
  ASSERT_NE(analysis, nullptr);
  EXPECT_TRUE(analysis->LecRes(1, 0));
  EXPECT_EQ(s.DataFilePath, Dir() + "/a-1.res");
  EXPECT_FALSE(analysis->LecRes(2, 0));
  EXPECT_FALSE(analysis->LecRes(0, 0));
  analysis->PickDisabled();
  auto* standIn = dynamic_cast<NewAnalyseDouble*>(analysis);
  ASSERT_NE(standIn, nullptr);
  EXPECT_FALSE(standIn->PickingEnabled());
  analysis->PicAnaRefresh();
  EXPECT_EQ(standIn->RefreshCount(), 1);
  CloseNewAnalyse();
  EXPECT_FALSE(IsNewAnalyseLoaded());
  EXPECT_EQ(LoadedNewAnalyse(), nullptr);
}

TEST_F(ShellTest, CollectorTakesTablesWhileOpen) {
  ASSERT_TRUE(Start());
  WorkbenchState& s = State();
  AppendToCollector("lost\r\n");  // closed: nothing, and nothing opens
  EXPECT_FALSE(IsInfoLoaded());

  s.CollectorTitle = "a-1.res\r\n";
  s.CollectorHeads = "_______\t\t    X     \r\n";
  ResetCollector();
  ASSERT_TRUE(IsInfoLoaded());
  auto* info = qobject_cast<InfoStandIn*>(WorkWindowInstance(WorkWindow::DataCollector));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->DataText()->toPlainText(), "a-1.res\n_______\t\t    X     \n");
  AppendToCollector("a-1.res\t\t 1.000E+00\r\n");
  EXPECT_TRUE(info->DataText()->toPlainText().endsWith(" 1.000E+00\n"));

  // A row lands behind the user's selection, which stays.
  QTextCursor c = info->DataText()->textCursor();
  c.setPosition(0);
  c.setPosition(7, QTextCursor::KeepAnchor);  // "a-1.res" of the title
  info->DataText()->setTextCursor(c);
  AppendToCollector("+");
  EXPECT_TRUE(info->DataText()->toPlainText().startsWith("a-1.res+\n"));

  ResetCollector();
  EXPECT_EQ(info->DataText()->toPlainText(), "a-1.res\n_______\t\t    X     \n");
  CloseInfo();
  EXPECT_FALSE(IsInfoLoaded());
}

TEST_F(ShellTest, ClosingTheCollectorEndsThePickingOfARegisteredAnalysisWindow) {
  ASSERT_TRUE(Start());
  WorkbenchState& s = State();
  RecordingAnalysis::calls.clear();
  RegisterWorkWindow(WorkWindow::Analysis, [] { return new RecordingAnalysis; }, Placement::Fill);

  // Without an analysis window, closing the collector creates none.
  ShowInfo();
  s.PickMode = 3;
  s.NboxAOS = 2;
  s.FissureDefined = -1;
  CloseInfo();
  EXPECT_FALSE(IsNewAnalyseLoaded());
  EXPECT_TRUE(RecordingAnalysis::calls.empty());
  EXPECT_EQ(s.PickMode, kNoPick);
  EXPECT_EQ(s.NboxAOS, 0);
  EXPECT_EQ(s.FissureDefined, 0);

  ShowNewAnalyse();
  ASSERT_NE(dynamic_cast<RecordingAnalysis*>(LoadedNewAnalyse()), nullptr);
  ShowInfo();
  s.PickMode = 0;
  CloseInfo();
  EXPECT_EQ(RecordingAnalysis::calls, (std::vector<std::string>{"ReleasePickButtons", "DeleteGauges"}));
  EXPECT_EQ(s.PickMode, kNoPick);

  CloseNewAnalyse();
  UnregisterWorkWindow(WorkWindow::Analysis);
}

}  // namespace
}  // namespace vq::wb
