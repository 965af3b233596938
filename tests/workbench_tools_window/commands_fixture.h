// The analysis window with its tools and the real data collector: clicks on
// the real toolbar buttons, the collector's text and its rows by file; and
// the analysis window as a user opens it, from the main window.
#pragma once

#include <QToolButton>
#include <memory>

#include "core/main_form.h"
#include "core/work_windows.h"
#include "keyed_toolbar.h"
#include "main_window.h"
#include "tools/data_collector_window.h"
#include "tools/tools_windows.h"
#include "tools_fixture.h"

namespace tools_test {
namespace fs = std::filesystem;

class CommandsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterToolsWindows();
  }
  void TearDown() override {
    ToolsTest::TearDown();
    UnregisterWorkWindow(WorkWindow::DataCollector);
    UnregisterWorkWindow(WorkWindow::Analysis);
  }

  static Info* Collector() { return qobject_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector)); }
  static std::string CollectorText() { return Collector() ? Collector()->Text() : std::string(); }

  // The collector's rows of result file `file` (lines that begin with its
  // name and a tab), each split at its tabs.
  static std::vector<QStringList> RowsOf(const std::string& file) {
    std::vector<QStringList> rows;
    const QString prefix = QString::fromStdString(file) + QLatin1Char('\t');
    for (const QString& line : QString::fromStdString(CollectorText()).split(QStringLiteral("\r\n")))
      if (line.startsWith(prefix)) rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
  }

  // The [EXTRA] lines of a result with the values Force and Time.
  static std::vector<std::string> ForceAndTime(const std::string& force = "12.5", const std::string& time = "3") {
    return {"[EXTRA]", "  number=2", "  name0=Force", "  value0=" + force, "  name1=Time", "  value1=" + time};
  }
};

// The workbench as a user meets it: the main window, and the analysis
// window opened by its "Analyse" button (AnalyseFrom(MainWindow(), file)).
class MainWindowTest : public CommandsTest {
 protected:
  void TearDown() override {
    CloseWorkWindow(WorkWindow::DataCollector);
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    CommandsTest::TearDown();
  }

  // The main window at its first size, made and shown unless there is one.
  MDIForm1& MainWindow() {
    if (!main_) {
      main_ = std::make_unique<MDIForm1>();
      EXPECT_TRUE(vq::test::StartMainWindow(*main_));
    }
    return *main_;
  }

  std::unique_ptr<MDIForm1> main_;
};

}  // namespace tools_test
