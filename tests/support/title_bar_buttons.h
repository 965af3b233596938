// A real click on a button of the title bar of a child window's frame in
// the main window's client area (the button its style draws), whether the
// frame is shown or minimised to its bar.
#pragma once

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <gtest/gtest.h>

namespace vq::test {

inline void ClickTitleBarButton(QMdiSubWindow* frame, QStyle::SubControl button) {
  ASSERT_NE(frame, nullptr) << "not a child window of the client area";
  QStyleOptionTitleBar opt;
  opt.initFrom(frame);
  opt.subControls = QStyle::SC_All;
  opt.titleBarFlags = frame->windowFlags();
  opt.titleBarState = frame->windowState();
  opt.text = frame->windowTitle();
  const int border = 4;  // the frame's border around its title bar
  const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
  opt.rect = QRect(border, border, frame->width() - 2 * border, height - border);
  const QRect box = frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, button, frame);
  ASSERT_FALSE(box.isEmpty());
  // The frame takes the button under the pointer: the pointer comes over
  // it first (sent to the frame itself, whatever widget the last drag left
  // the window's pointer with).
  QMouseEvent over(QEvent::MouseMove, QPointF(box.center()), QPointF(frame->mapToGlobal(box.center())), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &over);
  QTest::mouseClick(frame, Qt::LeftButton, {}, box.center());
}

}  // namespace vq::test
