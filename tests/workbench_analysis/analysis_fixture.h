// The analysis window opened on synthetic results in a folder of the test's
// own: speckle pictures, result files made from a known displacement field,
// scripted answers to every dialog, and helpers to wait and to take
// screenshots.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "core/main_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "grey_bmp.h"
#include "results/analysis_keys.h"
#include "results/new_analyse.h"
#include "speckle.h"
#include "synthetic_result.h"
#include "text_file.h"

namespace analysis_test {

namespace fs = std::filesystem;
using namespace vq::wb;

// Waits (events running) until `done` holds or about five seconds passed.
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 250 && !done(); ++i) QTest::qWait(20);
  return done();
}

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(VQ_TEST_OUTPUT_DIR) / "workbench_analysis" / (std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ResetState();
    // Speckle pictures the size of the synthetic results, the deformed one
    // shifted by 3 px to the right.
    const vq::GreyPicture ref = vqtest::MakeSpeckle(200, 160, 7);
    const vq::GreyPicture def = vqtest::MakeSpeckle(200, 160, 7, vqtest::Translation(3, 0));
    ASSERT_TRUE(vqtest::WriteGreyBmp((dir_ / "ref.bmp").string(), ref));
    ASSERT_TRUE(vqtest::WriteGreyBmp((dir_ / "def.bmp").string(), def));
  }

  void TearDown() override {
    if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
    window_.reset();
    CloseWorkWindow(WorkWindow::Parameters);
    CloseWorkWindow(WorkWindow::DataCollector);
    ResetState();
  }

  // A result of a linear field u = a (x - 100), v = d (y - 80) plus a shift.
  fs::path Result(const std::string& name, double a = 0.01, double d = -0.005, double u0 = 0,
                  std::vector<std::string> extraHead = {}) {
    vqtest::SyntheticResult r;
    r.field = vqtest::AffineField(a, 0, 0, d, u0, 0, 100, 80);
    r.extraHead = std::move(extraHead);
    return vqtest::WriteSyntheticResult(dir_, name, r);
  }

  // A sequence file naming data files; the results are the same names with ".res".
  fs::path Sequence(const std::string& name, const std::vector<std::string>& dataFiles) {
    const fs::path p = dir_ / name;
    vq::WriteTextLinesAtomic(p.string(), dataFiles);
    return p;
  }

  // The state a started workbench has with `file` chosen in the open dialog.
  void Choose(const fs::path& file) {
    WorkbenchState& s = State();
    SetStartupDefaults(s);
    s.StartDir = dir_.string();
    s.IniPath = (dir_ / "dazeve.ini").string();
    s.CurrentFile = file.string();
    s.CurrentFileTitle = file.filename().string();
    s.LastDir = file.parent_path().string();
  }

  // Whether a routine that opens the window returns once the window's first
  // file is loaded and drawn, or at once.
  enum class FirstLoad { Awaited, NotAwaited };

  // Opens the window on `file` as the registry does: made, what the
  // registry attaches to it attached (Attach), its Load run, then shown
  // (here on its own at 1000 x 700). It returns once the timer's first load
  // is drawn, a failure when it is not; with FirstLoad::NotAwaited at once,
  // the first load still to come.
  NewAnalyse& Open(const fs::path& file, FirstLoad wait = FirstLoad::Awaited) {
    Choose(file);
    window_ = std::make_unique<NewAnalyse>();
    Attach(*window_);
    window_->resize(1000, 700);
    window_->OnFormLoad();
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    NewAnalyse& w = *window_;
    if (wait == FirstLoad::Awaited) {
      EXPECT_TRUE(WaitFor([&] { return w.LoadCount >= 1 && w.RefreshCount >= 1; }));
    }
    return w;
  }

  // What the registry attaches to a new window before its Load: nothing here
  // (as RegisterResultsWindows), the tools in the tools' tests (as the
  // program's RegisterToolsWindows).
  virtual void Attach(NewAnalyse&) {}

  // The test's folder as a started workbench's start folder: made current
  // until the test ends, with a configuration file naming it LastDir.
  void StartFolder() {
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir_.string()));
    vq::WriteTextLinesAtomic((dir_ / "dazeve.ini").string(),
                             {"[PATH]", "LastDir=" + dir_.string(), "ExePath=bin/dazeve"});
  }

  // The start folder holding a sequence of two results, m0 and m1; returns
  // the sequence file.
  fs::path StartFolderWithSequence() {
    Result("m0.res", 0.01, 0.01);
    Result("m1.res", 0.03, 0.03);
    const fs::path seq = Sequence("m.seq", {"m0.don", "m1.don"});
    StartFolder();
    return seq;
  }

  // "Analyse" clicked in the main window `form` and `file` chosen in its
  // dialog, as the user opens the analysis window: the window that opened,
  // once its first (and only) load is drawn, a failure when it did not open
  // or load; with FirstLoad::NotAwaited, the window (or null) right after
  // the click, its first load still to come from its timer.
  NewAnalyse* AnalyseFrom(MDIForm1& form, const fs::path& file, FirstLoad wait = FirstLoad::Awaited) {
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(file.string())}});
    QTest::mouseClick(form.Command1(2), Qt::LeftButton);
    auto* w = dynamic_cast<NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis));
    if (wait == FirstLoad::NotAwaited) return w;
    EXPECT_NE(w, nullptr) << "no analysis window opened";
    if (w) {
      EXPECT_TRUE(WaitFor([w] { return w->LoadCount == 1 && w->RefreshCount >= 1; }));
    }
    return w;
  }

  void Screenshot(const std::string& name) {
    QWidget* w = window_.get();
    if (!w) return;
    w->grab().save(QString::fromStdString((dir_ / (name + ".png")).string()));
  }

  fs::path dir_;
  vq::ScriptedDialogService dialogs_;
  vq::ScopedDialogService scope_{&dialogs_};
  std::unique_ptr<NewAnalyse> window_;
  QString previousDir_;  // the current folder before StartFolder
};

}  // namespace analysis_test
