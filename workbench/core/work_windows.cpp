#include "core/work_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>
#include <array>

#include "busy_operation.h"
#include "core/stand_ins.h"
#include "work_gate.h"

namespace vq::wb {

namespace {

struct Entry {
  WindowFactory factory;  // empty: the shell's stand-in
  Placement placement = Placement::Centred;
  QPointer<QWidget> instance;
};

constexpr auto kWindowCount = static_cast<std::size_t>(WorkWindow::Count);

std::array<Entry, kWindowCount>& Entries() {
  static std::array<Entry, kWindowCount> entries;
  return entries;
}

Entry& EntryOf(WorkWindow id) { return Entries()[static_cast<std::size_t>(id)]; }

QPointer<QWidget>& Area() {
  static QPointer<QWidget> area;
  return area;
}

// Puts a freshly built window where it belongs: into a frame of the client
// area, or on top of the others as a window of its own. Closing the frame or
// the window unloads it (both are deleted).
void Place(QWidget* w, Placement placement) {
  w->setAttribute(Qt::WA_DeleteOnClose);
  auto* mdi = qobject_cast<QMdiArea*>(ClientArea());
  if (placement == Placement::TopLevel || !mdi) {
    QWidget* owner = ClientArea() ? ClientArea()->window() : nullptr;
    w->setParent(owner, Qt::Window);
    if (placement == Placement::TopLevel) w->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (placement == Placement::Fill) FitToClientArea(w);
    return;
  }
  QMdiSubWindow* frame = mdi->addSubWindow(w);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->hide();
  // A window that closes itself takes its frame with it.
  QPointer<QObject> guard(frame);
  QObject::connect(w, &QObject::destroyed, frame, [guard] {
    if (guard) guard->deleteLater();
  });
  // A frame shown again from minimised comes back at the size it had; the
  // client area may have changed since, so it is placed again as at every
  // change of the client area.
  QObject::connect(frame, &QMdiSubWindow::windowStateChanged, w,
                   [w, placement](Qt::WindowStates before, Qt::WindowStates now) {
                     if (!(before & Qt::WindowMinimized) || (now & Qt::WindowMinimized)) return;
                     if (placement == Placement::Fill) FitToClientArea(w);
                     else CentreInClientArea(w);
                   });
  if (placement == Placement::Fill) {
    FitToClientArea(w);
  } else {
    frame->adjustSize();
    CentreInClientArea(w);
  }
}

}  // namespace

void RegisterWorkWindow(WorkWindow id, WindowFactory factory, Placement placement) {
  Entry& e = EntryOf(id);
  e.factory = std::move(factory);
  e.placement = placement;
}

void UnregisterWorkWindow(WorkWindow id) {
  Entry& e = EntryOf(id);
  e.factory = nullptr;
  e.placement = StandInPlacement(id);
}

QWidget* WorkWindowInstance(WorkWindow id) { return EntryOf(id).instance.data(); }

bool IsWorkWindowLoaded(WorkWindow id) { return !EntryOf(id).instance.isNull(); }

QWidget* LoadWorkWindow(WorkWindow id) {
  Entry& e = EntryOf(id);
  if (e.instance) return e.instance;
  Placement placement = e.factory ? e.placement : StandInPlacement(id);
  QWidget* w = e.factory ? e.factory() : MakeStandIn(id);
  if (!w) return nullptr;
  e.instance = w;
  Place(w, placement);
  return w;
}

QWidget* ShowWorkWindow(WorkWindow id) {
  QWidget* w = LoadWorkWindow(id);
  if (!w) return nullptr;
  QWidget* frame = FrameOf(w);
  w->show();
  frame->show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    if (auto* mdi = sub->mdiArea()) mdi->setActiveSubWindow(sub);
  } else {
    frame->activateWindow();
  }
  return w;
}

void CloseWorkWindow(WorkWindow id) {
  Entry& e = EntryOf(id);
  if (!e.instance) return;
  QPointer<QWidget> w = e.instance;
  QPointer<QWidget> frame = FrameOf(w);
  e.instance = nullptr;
  // The registry deletes it below: not the close, which would delete it
  // from the event loop, maybe under the window's own work.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  {
    // The program's close, not the user's: it passes the gate of a window
    // at work, so the window's close handlers run before it goes.
    const vq::WorkGate::ProgramClose programClose;
    frame->close();
  }
  // Unloaded at once, refused close or not: the next load must find the
  // window's unload done, and the buttons leave at most one work window.
  // A window whose work is on the stack below this call (a button clicked
  // in one of its yields) is hidden and gone for that work, and deleted
  // once it has returned.
  if (frame && frame != w) frame->hide();
  if (w) w->hide();
  vq::BusyOperation::DeleteWhenFree(frame ? frame.data() : w.data());
}

QWidget* ClientArea() { return Area().data(); }

void SetClientArea(QWidget* area) { Area() = area; }

QWidget* FrameOf(QWidget* window) {
  if (!window) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

void CentreInClientArea(QWidget* window) {
  QWidget* area = ClientArea();
  QWidget* frame = FrameOf(window);
  // A minimised frame keeps its place among the minimised ones; it is
  // placed when shown again.
  if (!area || !frame || frame->isMinimized()) return;
  QSize client = area->size();
  if (auto* mdi = qobject_cast<QMdiArea*>(area)) client = mdi->viewport()->size();
  if (!frame->isWindow()) {
    // The size of the first placement is the window's own; it comes back
    // when the client area grows again.
    const char* const kOwnSize = "vqOwnSize";
    if (!frame->property(kOwnSize).isValid()) frame->setProperty(kOwnSize, frame->size());
    frame->resize(frame->property(kOwnSize).toSize().boundedTo(client));
  }
  int left = (client.width() - frame->width()) / 2;
  int top = (client.height() - frame->height()) / 2;
  if (!frame->isWindow()) {
    // A window whose content cannot shrink enough keeps its title bar in sight.
    left = std::max(0, left);
    top = std::max(0, top);
  }
  if (frame->isWindow()) {
    QPoint origin = area->mapToGlobal(QPoint(0, 0));
    frame->move(origin.x() + left, origin.y() + top);
  } else {
    frame->move(left, top);
  }
}

void CentreChildWindows() {
  for (std::size_t i = 0; i < kWindowCount; ++i) {
    const Entry& e = Entries()[i];
    const Placement placement = e.factory ? e.placement : StandInPlacement(static_cast<WorkWindow>(i));
    if (e.instance && placement == Placement::Centred && !FrameOf(e.instance)->isWindow())
      CentreInClientArea(e.instance);
  }
}

void FitToClientArea(QWidget* window) {
  QWidget* area = ClientArea();
  QWidget* frame = FrameOf(window);
  if (!area || !frame || frame->isMinimized()) return;
  QSize client = area->size();
  if (auto* mdi = qobject_cast<QMdiArea*>(area)) client = mdi->viewport()->size();
  frame->resize(client);
  if (frame->isWindow()) frame->move(area->mapToGlobal(QPoint(0, 0)));
  else frame->move(0, 0);
}

}  // namespace vq::wb
