#include "busy_operation.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "work_gate.h"

namespace vq {

namespace {

// The work of a window: the operations running, and how many guards and
// yields of it are on the stack. A window's entry goes with the window, so
// that a new object at the same address starts with none.
struct Work {
  QSet<QByteArray> operations;
  int onStack = 0;
};

QHash<const QObject*, Work>& Works() {
  static QHash<const QObject*, Work> works;
  return works;
}

Work& WorkOf(QObject* window) {
  auto& works = Works();
  auto it = works.find(window);
  if (it == works.end()) {
    it = works.insert(window, {});
    QObject::connect(window, &QObject::destroyed, [window] { Works().remove(window); });
  }
  return *it;
}

// The objects unloaded while work of theirs ran: deleted once it is done,
// and counted as unloaded until they are gone.
struct UnloadedObject {
  QPointer<QObject> object;
  bool deletePosted = false;
};

std::vector<UnloadedObject>& Unloading() {
  static std::vector<UnloadedObject> unloading;
  return unloading;
}

bool Inside(const QObject* object, const QObject* holder) {
  for (const QObject* o = object; o; o = o->parent())
    if (o == holder) return true;
  return false;
}

// True while a guard or a yield of `holder` or of anything inside it is on the stack.
bool WorkOnStack(const QObject* holder) {
  const auto& works = Works();
  for (auto it = works.constBegin(); it != works.constEnd(); ++it)
    if (it->onStack > 0 && Inside(it.key(), holder)) return true;
  return false;
}

// A guard or a yield of `window` has ended: the unloaded objects whose work is
// done now go. Deferred, so that the handlers that ran the work (below the
// guard on the stack) have returned when it happens.
void LeaveStack(const QObject* window) {
  auto it = Works().find(window);
  if (it != Works().end() && it->onStack > 0) --it->onStack;
  auto& unloading = Unloading();
  unloading.erase(std::remove_if(unloading.begin(), unloading.end(), [](const UnloadedObject& u) { return u.object.isNull(); }),
                  unloading.end());
  for (UnloadedObject& u : unloading) {
    if (u.deletePosted || WorkOnStack(u.object)) continue;
    u.deletePosted = true;
    u.object->deleteLater();
  }
}

// The operations whose window takes the user's input at their own yield
// only (takesInput), by window; and, while a window is at such a yield, the
// number of its operations running when the yield began (a work started in
// the yield makes it more, and refuses the input again).
QHash<const QObject*, QSet<QByteArray>>& InputTakers() {
  static QHash<const QObject*, QSet<QByteArray>> takers;
  return takers;
}
QHash<const QObject*, qsizetype>& OpenYields() {
  static QHash<const QObject*, qsizetype> open;
  return open;
}

qsizetype RunningCount(const QObject* window) {
  auto it = Works().constFind(window);
  return it == Works().constEnd() ? 0 : it->operations.size();
}

// Notes a close event sent to the window it watches (a frame that holds the
// window forwards its own close to it). It lives as the window's child, so it
// goes with the window.
class CloseWatch : public QObject {
 public:
  explicit CloseWatch(QObject* window) : QObject(window) { window->installEventFilter(this); }
  bool closeSent() const { return closeSent_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) closeSent_ = true;
    return false;
  }

 private:
  bool closeSent_ = false;
};

// Closed: deleted, or sent a close event and not visible since. Minimised,
// covered and hidden-with-the-parent windows received no close event.
bool StillOpen(const QPointer<QObject>& window, const QPointer<QObject>& watch) {
  if (window.isNull() || BusyOperation::Unloaded(window.data())) return false;
  const auto* closeWatch = static_cast<const CloseWatch*>(watch.data());
  if (!closeWatch || !closeWatch->closeSent()) return true;
  const auto* w = qobject_cast<const QWidget*>(window.data());
  return w && w->isVisible();
}

}  // namespace

BusyOperation::BusyOperation(QObject* window, const char* operation)
    : window_(window), windowKey_(window), operation_(operation) {
  if (!window) return;
  Work& work = WorkOf(window);
  if (work.operations.contains(operation_)) return;
  work.operations.insert(operation_);
  ++work.onStack;
  entered_ = true;
  closeWatch_ = new CloseWatch(window);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  WorkGate::OperationStarted();
}

BusyOperation::~BusyOperation() {
  if (!entered_) return;
  if (takesInput_) {
    auto it = InputTakers().find(windowKey_);
    if (it != InputTakers().end()) {
      it->remove(operation_);
      if (it->isEmpty()) InputTakers().erase(it);
    }
  }
  QApplication::restoreOverrideCursor();
  delete closeWatch_.data();
  // A deleted window took its entry with it.
  if (window_.isNull()) return;
  auto it = Works().find(window_.data());
  if (it != Works().end()) it->operations.remove(operation_);
  LeaveStack(window_.data());
  WorkGate::OperationEnded();
}

bool BusyOperation::yield() {
  // Under a work that takes input at its own yield, the input waits for it.
  const bool inputWaits = window_ && InputTakers().contains(window_.data()) && InputRefused(window_.data());
  QCoreApplication::processEvents(inputWaits ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  return windowAlive();
}

void BusyOperation::takesInput() {
  if (!entered_ || !window_) return;
  takesInput_ = true;
  InputTakers()[window_.data()].insert(operation_);
}

bool BusyOperation::yieldTakingInput() {
  if (!entered_ || !window_) return yield();
  const QObject* key = window_.data();
  auto& open = OpenYields();
  const bool nested = open.contains(key);
  if (!nested) open.insert(key, RunningCount(key));
  WorkGate::InputOpened();
  QCoreApplication::processEvents();
  if (!nested) open.remove(key);
  return windowAlive();
}

bool BusyOperation::windowAlive() const { return StillOpen(window_, closeWatch_); }

bool BusyOperation::IsRunning(const QObject* window, const char* operation) {
  auto it = Works().constFind(window);
  return it != Works().constEnd() && it->operations.contains(QByteArray(operation));
}

bool BusyOperation::WorkUnderWay(const QObject* window) {
  auto it = Works().constFind(window);
  return it != Works().constEnd() && !it->operations.isEmpty();
}

void BusyOperation::DeleteWhenFree(QObject* object) {
  if (!object) return;
  if (!WorkOnStack(object)) {
    delete object;
    return;
  }
  if (!Unloaded(object)) Unloading().push_back({object});
}

bool BusyOperation::Unloaded(const QObject* object) {
  for (const auto& unloaded : Unloading())
    if (unloaded.object && Inside(object, unloaded.object.data())) return true;
  return false;
}

bool BusyOperation::InputRefused(const QObject* window) {
  if (!WorkUnderWay(window)) return false;
  auto open = OpenYields().constFind(window);
  return open == OpenYields().constEnd() || RunningCount(window) > *open;
}

void BusyOperation::AllowDuringWork(QObject* control, std::function<bool()> when) {
  WorkGate::AllowDuringWork(control, std::move(when));
}

void BusyOperation::GateWith(QObject* other, std::function<bool()> working) {
  WorkGate::GateWith(other, std::move(working));
}

bool YieldToEvents(QObject* window) {
  if (!window) return false;
  const QPointer<QObject> guard(window);
  const QPointer<QObject> watch(new CloseWatch(window));
  ++WorkOf(window).onStack;
  QCoreApplication::processEvents();
  const bool open = StillOpen(guard, watch);
  delete watch.data();
  if (guard) LeaveStack(window);
  return open;
}

void SingleShot(QObject* window, int ms, std::function<void()> fn) {
  if (!window || !fn) return;
  QTimer::singleShot(ms, window, std::move(fn));
}

}  // namespace vq
