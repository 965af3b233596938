#include "busy_operation.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace vq {

namespace {

// The operations running, by window. A window's entry goes with the window,
// so that a new object at the same address starts with none.
QHash<const QObject*, QSet<QByteArray>>& Running() {
  static QHash<const QObject*, QSet<QByteArray>> running;
  return running;
}

bool Visible(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isVisible();
}

bool StillOpen(const QPointer<QObject>& window, bool shownAtStart) {
  if (window.isNull()) return false;
  return !shownAtStart || Visible(window.data());
}

}  // namespace

BusyOperation::BusyOperation(QObject* window, const char* operation) : window_(window), operation_(operation) {
  if (!window) return;
  auto& running = Running();
  auto it = running.find(window);
  if (it != running.end() && it->contains(operation_)) return;
  if (it == running.end()) {
    it = running.insert(window, {});
    QObject::connect(window, &QObject::destroyed, [window] { Running().remove(window); });
  }
  it->insert(operation_);
  entered_ = true;
  shownAtStart_ = Visible(window);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyOperation::~BusyOperation() {
  if (!entered_) return;
  QApplication::restoreOverrideCursor();
  // A deleted window took its entry with it.
  if (window_.isNull()) return;
  auto& running = Running();
  auto it = running.find(window_.data());
  if (it != running.end()) it->remove(operation_);
}

bool BusyOperation::yield() {
  QCoreApplication::processEvents();
  return windowAlive();
}

bool BusyOperation::windowAlive() const { return StillOpen(window_, shownAtStart_); }

bool BusyOperation::IsRunning(const QObject* window, const char* operation) {
  auto it = Running().constFind(window);
  return it != Running().constEnd() && it->contains(QByteArray(operation));
}

bool YieldToEvents(QObject* window) {
  const QPointer<QObject> guard(window);
  const bool shown = Visible(window);
  QCoreApplication::processEvents();
  return StillOpen(guard, shown);
}

void SingleShot(QObject* window, int ms, std::function<void()> fn) {
  if (!window || !fn) return;
  QTimer::singleShot(ms, window, std::move(fn));
}

}  // namespace vq
