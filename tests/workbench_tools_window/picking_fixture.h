// The analysis window with its tools, the main window's status lines and the
// data collector, for the tests of the picking on the field picture: the
// view at one picture pixel per screen pixel so that the mouse lands on
// whole picture pixels, the tools chosen as their toolbar buttons choose
// them, and the collector's text and the second status line read back.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_collector.h"
#include "core/main_form.h"
#include "core/work_windows.h"
#include "tools/data_collector_window.h"
#include "tools/rectangle_grid.h"
#include "tools/selection_values.h"
#include "tools/tools_windows.h"
#include "tools_fixture.h"

namespace tools_test {

class PickingTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterToolsWindows();
  }

  // The main window (for its status lines) and the analysis window on `file`,
  // its view at one picture pixel per screen pixel with the picture's
  // corner 10 pixels in from the top left.
  NewAnalyse& OpenPicking(const analysis_test::fs::path& file) {
    NewAnalyse& w = Open(file);
    main_ = std::make_unique<MDIForm1>();  // after the load, which would take its client area
    OneToOne();
    return w;
  }

  void OneToOne() {
    WorkbenchState& s = State();
    vq::PictureBox* pic = window_->PicAna;
    s.ViewZoom = std::max(s.ViewSpanX, s.ViewSpanY) / pic->height();
    pic->setScaleLeft(-10);
    pic->setScaleTop(-10);
    window_->PicAnaRefresh();
  }

  // What the toolbar's button does for a tool, its table started.
  void UseTool(int32_t mode) {
    WorkbenchState& s = State();
    s.NboxAOS = 0;
    s.PickMode = mode;
    const std::string names = tools_->PickingExtra(1);
    switch (mode) {
      case PickPoint:
        s.CollectorTitle = PointTitle(s);
        s.CollectorHeads = PointHeads(s, names);
        break;
      case PickTrait:
        s.CollectorTitle = ProfileTitle(s);
        s.CollectorHeads = ProfileHeads(s, names);
        break;
      case PickRectangle:
        s.CollectorTitle = RectangleGridTitle(s);
        s.CollectorHeads = RectangleGridLegend();
        break;
      default:
        s.CollectorTitle = s.CurrentFileTitle + kCrLf;
        s.CollectorHeads = kCrLf;
    }
    ResetCollector();
  }
  void ChooseCrackLine() {
    UseTool(PickAnalysisLine);
    tools_->AnalysisLineKind = AnalysisLineKinds::CrackLine;
  }

  Info* Collector() const { return dynamic_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector)); }
  std::string CollectorText() const {
    const Info* info = Collector();
    return info ? info->Text() : std::string();
  }
  static std::string TableStart() {
    const WorkbenchState& s = State();
    return s.CollectorTitle + s.CollectorHeads;
  }
  QString CursorStatus() const { return main_->Label2()->text(); }
  static std::string ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

  // Real mouse events at a pixel of the field picture's client area.
  void PressPixel(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(window_->PicAna, button, mods, p);
  }
  void MovePixel(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), window_->PicAna->mapToGlobal(QPointF(p)), Qt::NoButton, buttons,
                     mods);
    QApplication::sendEvent(window_->PicAna, &move);
  }
  void ReleasePixel(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(window_->PicAna, button, mods, p);
  }

  std::unique_ptr<MDIForm1> main_;
};

// The fields of a table line (tabs between them, CR LF at the end).
inline std::vector<std::string> Fields(std::string line) {
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// A table cell holds `value` in ResultFormat: four or five significant digits.
#define EXPECT_CELL(cell, value) EXPECT_NEAR(Number(cell), (value), 1e-3 * std::fabs(value) + 1e-9)

// The number of a table cell.
inline double Number(const std::string& cell) {
  double v = 0;
  std::from_chars(cell.data(), cell.data() + cell.size(), v);
  return v;
}

}  // namespace tools_test
