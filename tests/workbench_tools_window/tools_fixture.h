// The analysis window with its tools attached, opened on synthetic results
// (the analysis window's fixture), and helpers to drive the field picture
// with real mouse events in picture pixels.
#pragma once

#include <QMouseEvent>
#include <QTest>

#include "analysis_fixture.h"
#include "keyed_toolbar.h"
#include "picture_box.h"
#include "tools/analysis_tools.h"

namespace tools_test {

using analysis_test::WaitFor;
using namespace vq::wb;

class ToolsTest : public analysis_test::AnalysisTest {
 protected:
  // The window opens (Open) with its tools attached, as the program opens it.
  void Attach(NewAnalyse& w) override { tools_ = AnalysisTools::Attach(w); }

  // A click on the toolbar button keyed `key` of window `w`, or of the
  // test's own window, as the user makes it.
  static void ClickToolOf(NewAnalyse& w, const QString& key) {
    vq::KeyedToolBar* bar = w.Toolbar1;
    QWidget* button = bar->widgetForAction(bar->button(key).action());
    ASSERT_NE(button, nullptr) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void ClickTool(const QString& key) { ClickToolOf(*window_, key); }

  // The pixel of the field picture's client area under picture point (x, y).
  QPoint PixelOf(double x, double y) const {
    const vq::PictureBox* pic = window_->PicAna;
    return QPoint(static_cast<int>(std::lround(pic->toPixelX(x))), static_cast<int>(std::lround(pic->toPixelY(y))));
  }

  // Real mouse events on the field picture, positions in picture pixels.
  void Press(double x, double y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(window_->PicAna, button, mods, PixelOf(x, y));
  }
  void Move(double x, double y, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(PixelOf(x, y)), window_->PicAna->mapToGlobal(QPointF(PixelOf(x, y))),
                     Qt::NoButton, buttons, mods);
    QApplication::sendEvent(window_->PicAna, &move);
  }
  void Release(double x, double y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(window_->PicAna, button, mods, PixelOf(x, y));
  }
  // Press, one move to the end, release.
  void Drag(double x0, double y0, double x1, double y1, Qt::MouseButton button = Qt::LeftButton,
            Qt::KeyboardModifiers mods = {}) {
    Press(x0, y0, button, mods);
    Move(x1, y1, button, mods);
    Release(x1, y1, button, mods);
  }

  AnalysisTools* tools_ = nullptr;
};

}  // namespace tools_test
