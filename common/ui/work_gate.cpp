#include "work_gate.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "busy_operation.h"

namespace vq {

namespace {

enum class Input { None, Refused, Release, Close };

int programCloses = 0;  // ProgramClose scopes open

Input KindOf(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
      return Input::Refused;
    case QEvent::MouseButtonRelease:
      return Input::Release;
    case QEvent::Close:
      return Input::Close;
    default:
      return Input::None;
  }
}

// What the gate holds: a close, or a release whose press came before the
// work. Delivered in the order it arrived once its object is free.
struct Held {
  QPointer<QObject> target;
  std::unique_ptr<QEvent> release;  // null for a close
};

class GateFilter;
GateFilter& Filter();
bool Allowed(const QObject* object);

class GateFilter : public QObject {
 public:
  GateFilter() {
    flushTimer_.setInterval(50);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
    qApp->installEventFilter(this);
  }

  QHash<const QObject*, std::function<bool()>> gatedWith;
  QHash<const QObject*, std::function<bool()>> allowed;  // an empty condition: always

  void ScheduleFlush() {
    if (!held_.empty()) QTimer::singleShot(0, this, [this] { Flush(); });
  }
  void FlushNow() { Flush(); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const Input kind = KindOf(event->type());
    if (kind == Input::None) return false;
    if (kind == Input::Release && receiver->isWidgetType() &&
        (refusedButtons_ & static_cast<QMouseEvent*>(event)->button())) {
      // The release of a refused press goes with it, even once the work has
      // ended: a release alone would act as a click nobody made. Only the
      // widget's copy is refused; the native window still sees the release
      // and ends its mouse grab.
      refusedButtons_ &= ~Qt::MouseButtons(static_cast<QMouseEvent*>(event)->button());
      event->ignore();
      return true;
    }
    if (!GatedReceiver(receiver, event, kind)) return false;
    switch (kind) {
      case Input::Refused:
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
          refusedButtons_ |= static_cast<QMouseEvent*>(event)->button();
        break;
      case Input::Release:  // its press came before the work
        Hold(receiver, std::unique_ptr<QEvent>(event->clone()));
        break;
      case Input::Close:
        Hold(receiver, nullptr);
        break;
      case Input::None:
        break;
    }
    event->ignore();
    return true;
  }

 private:
  // A close is the user's when it comes from the window system or from the
  // frame that holds the window (its close box, its menu, Ctrl+F4); the
  // program's own close() of a window passes. A frame named with
  // AllowDuringWork may be closed during the work.
  static bool GatedReceiver(QObject* receiver, QEvent* event, Input kind) {
    if (kind != Input::Close) return WorkGate::Gated(receiver);
    if (programCloses > 0) return false;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(receiver); frame && frame->widget())
      return !Allowed(frame) && (WorkGate::Gated(frame) || WorkGate::Gated(frame->widget()));
    return event->spontaneous() && WorkGate::Gated(receiver);
  }

  void Hold(QObject* receiver, std::unique_ptr<QEvent> release) {
    if (!release) {
      for (const Held& h : held_)
        if (!h.release && h.target == receiver) return;  // one close is enough
    }
    held_.push_back({receiver, std::move(release)});
    if (!flushTimer_.isActive()) flushTimer_.start();
  }

  void Flush() {
    // Each held item goes once its object is free, in arrival order; an
    // item behind one still held waits too, so the order never changes.
    while (!held_.empty()) {
      Held& first = held_.front();
      // A window unloaded meanwhile has run its close already.
      if (first.target.isNull() || BusyOperation::Unloaded(first.target)) {
        held_.erase(held_.begin());
        continue;
      }
      if (StillHeld(first)) break;
      Held item = std::move(first);
      held_.erase(held_.begin());
      if (item.release) {
        QCoreApplication::sendEvent(item.target, item.release.get());
      } else if (item.target->isWidgetType()) {
        static_cast<QWidget*>(item.target.data())->close();
      }
    }
    if (held_.empty()) flushTimer_.stop();
  }

  static bool StillHeld(const Held& item) {
    if (WorkGate::Gated(item.target)) return true;
    auto* frame = qobject_cast<QMdiSubWindow*>(item.target.data());
    return !item.release && frame && frame->widget() && WorkGate::Gated(frame->widget());
  }

  std::vector<Held> held_;
  Qt::MouseButtons refusedButtons_;
  QTimer flushTimer_;
};

GateFilter& Filter() {
  static GateFilter* filter = nullptr;
  if (!filter) filter = new GateFilter;  // lives as long as the program
  return *filter;
}

bool Allowed(const QObject* object) {
  const GateFilter& filter = Filter();
  auto it = filter.allowed.constFind(object);
  return it != filter.allowed.constEnd() && (!*it || (*it)());
}

}  // namespace

void WorkGate::AllowDuringWork(QObject* control, std::function<bool()> when) {
  if (!control) return;
  GateFilter& filter = Filter();
  if (!filter.allowed.contains(control))
    QObject::connect(control, &QObject::destroyed, &filter, [control] { Filter().allowed.remove(control); });
  filter.allowed.insert(control, std::move(when));
}

void WorkGate::GateWith(QObject* other, std::function<bool()> working) {
  if (!other || !working) return;
  GateFilter& filter = Filter();
  auto it = filter.gatedWith.find(other);
  if (it == filter.gatedWith.end()) {
    QObject::connect(other, &QObject::destroyed, &filter, [other] { Filter().gatedWith.remove(other); });
    filter.gatedWith.insert(other, std::move(working));
    return;
  }
  // Gated with several windows: refused while any of them works.
  *it = [earlier = std::move(*it), working = std::move(working)] { return earlier() || working(); };
}

bool WorkGate::Gated(const QObject* object) {
  const GateFilter& filter = Filter();
  for (const QObject* o = object; o; o = o->parent()) {
    if (Allowed(o)) return false;
    if (BusyOperation::InputRefused(o)) return true;
    if (auto it = filter.gatedWith.constFind(o); it != filter.gatedWith.constEnd() && (*it)()) return true;
    // A dialog or another window of its own is not part of the window that
    // opened it; a popup (a menu, a box's list) is.
    if (o->isWidgetType()) {
      const auto* w = static_cast<const QWidget*>(o);
      if (w->isWindow() && w->windowType() != Qt::Popup) break;
    }
  }
  return false;
}

WorkGate::ProgramClose::ProgramClose() { ++programCloses; }
WorkGate::ProgramClose::~ProgramClose() { --programCloses; }
bool WorkGate::ProgramClose::InForce() { return programCloses > 0; }

void WorkGate::OperationStarted() { Filter(); }

void WorkGate::OperationEnded() { Filter().ScheduleFlush(); }

void WorkGate::InputOpened() { Filter().FlushNow(); }

}  // namespace vq
