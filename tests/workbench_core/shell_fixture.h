// A started workbench in a folder of its own: the configuration file, the
// main window after its start-up, and scripted answers to every dialog.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>

#include "core/main_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "window_doubles.h"
#include "dialog_service.h"

namespace vq::wb::test {

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void CloseAllWindows() {
  for (WorkWindow id : {WorkWindow::DataCollector, WorkWindow::JobQueue, WorkWindow::Parameters,
                        WorkWindow::Analysis, WorkWindow::Editor, WorkWindow::InputData})
    CloseWorkWindow(id);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    ResetState();
    RegisterWindowDoubles();
  }

  void TearDown() override {
    CloseAllWindows();
    UnregisterWindowDoubles();
    form_.reset();
    ResetState();
    QDir::setCurrent(oldCwd_);
  }

  std::string Dir() const { return dir_.path().toStdString(); }
  std::string Ini() const { return Dir() + "/dazeve.ini"; }

  // Starts the workbench with `ini` as its configuration (no file when null),
  // on `screen` (the primary screen when null).
  bool Start(const char* ini = "[PATH]\r\nLastDir=/data/jobs\r\nExePath=bin/dazeve\r\n", QScreen* screen = nullptr) {
    if (ini) WriteFile(Ini(), ini);
    form_ = std::make_unique<MDIForm1>();
    if (screen) form_->setScreen(screen);
    if (!form_->Load()) return false;
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    return true;
  }

  QTemporaryDir dir_;
  QString oldCwd_;
  ScriptedDialogService dialogs_;
  ScopedDialogService scope_{&dialogs_};
  std::unique_ptr<MDIForm1> form_;
};

}  // namespace vq::wb::test
