// Mouse input in the order a real mouse gives it. A double click is a press
// and a release, then the double-click event (the platform's second press)
// and its release: QTest::mouseDClick sends the double-click event alone,
// which no user can do.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace vqtest {

inline void RealDoubleClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QPointer<QWidget> target(w);
  QTest::mousePress(w, button, {}, at);
  if (!target) return;
  QTest::mouseRelease(w, button, {}, at);
  if (!target) return;
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), button, button,
                  Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  if (!target) return;
  QTest::mouseRelease(w, button, {}, at);
}

}  // namespace vqtest
