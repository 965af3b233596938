// Long operations of a window on the one GUI thread. Such an operation lets
// the event loop run at fixed points, so that the windows stay alive; the
// events handled there may start the same operation again (a second click)
// or close the window that runs it. BusyOperation is the one guard for both:
//
//   void Window::LoadResult() {
//     BusyOperation busy(this, "load");
//     if (!busy.entered()) return;          // already loading: this click does nothing
//     ... first half ...
//     if (!busy.yield()) return;            // the window was closed: touch nothing of it
//     ... second half ...
//   }                                       // the guard and the busy pointer end here
//
// While an operation runs (from a guard that entered to its end) the mouse
// pointer is the busy pointer, whatever way the operation ends.
//
// A window is closed when it was deleted, or when it received a close event
// and is no longer visible. A minimised window, a window covered by another
// or one hidden with its parent is still open: its work goes on.
//
// Work under way: WorkUnderWay(window) is true while any operation of the
// window runs. User input to the window meanwhile passes one gate
// (work_gate.h) that refuses it, or holds a close until the work ends, so a
// handler of a user action needs no check of its own. The few actions a
// window allows during its work are named where it sets itself up:
//
//   Window::Window() {
//     BusyOperation::AllowDuringWork(stopButton);   // stops the running work
//     BusyOperation::GateWith(parametersWindow, [this] { return BusyOperation::WorkUnderWay(this); });
//   }
//
// Routines that are not user input to the window (a timer, a call from
// another window's code) ask WorkUnderWay themselves.
//
// A window outlives its work. A window unloaded by another (DeleteWhenFree:
// the main window's buttons unloading the work windows) while a guarded
// operation or a yield of it, or of anything inside it, is on the stack is
// gone for that work at once: its yields report it closed. It is deleted
// (deleteLater) once the last of them has returned, never under a handler
// of its own.
//
// A work that takes the user's actions in its middle (a play, between its
// files) says so once (takesInput) and lets them in at its own yield
// (yieldTakingInput): there the window takes input as if no work ran.
// Input that arrives during the window's other yields under that work waits
// in the queue for that yield, so that no click of the user is lost to a
// load's or a redraw's yield:
//
//   void Window::Play() {
//     BusyOperation busy(this, "play");
//     if (!busy.entered()) return;
//     busy.takesInput();
//     for (...) {
//       ShowFile(i);                          // its own works refuse input
//       if (!busy.yieldTakingInput()) return; // clicks, steps, the close box
//     }
//   }
//
// Timers of a window belong to it: SingleShot runs a function once after a
// delay unless the window is gone by then; a repeating timer is a QTimer
// made with the window as its parent, so it dies with the window.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <functional>

class QObject;
class QWidget;

namespace vq {

class BusyOperation {
 public:
  // Starts the operation `operation` of `window` unless that same operation
  // of that same window is running already (then entered() is false and
  // nothing else happens). Different operations, or one operation of
  // different windows, do not exclude each other. A null window starts
  // nothing.
  BusyOperation(QObject* window, const char* operation);
  ~BusyOperation();
  BusyOperation(const BusyOperation&) = delete;
  BusyOperation& operator=(const BusyOperation&) = delete;

  // False when the operation was running already: the caller returns at once.
  bool entered() const { return entered_; }

  // Lets the pending events run once. True when the window still exists and
  // is still open afterwards; false when it was deleted or closed during the
  // yield: the caller then ends without touching the window.
  bool yield();
  bool windowAlive() const;

  // From now on, the user's input that arrives during a yield of this
  // window under this operation waits for its yieldTakingInput.
  void takesInput();
  // Lets the pending events run once with the window open to the user's
  // input, as if no work ran; what the gate held for it (a close box, a
  // release) is delivered first. A work started meanwhile gates the window
  // again for its own length. True when the window still exists and is
  // open afterwards.
  bool yieldTakingInput();

  // True while `operation` of `window` runs.
  static bool IsRunning(const QObject* window, const char* operation);
  // True while any operation of `window` runs.
  static bool WorkUnderWay(const QObject* window);
  // True while the user's input to `window` is refused: an operation of it
  // runs, and the window is not at a yield that takes input with no other
  // work started in it.
  static bool InputRefused(const QObject* window);

  // Deletes `object` at once when no guarded operation and no yield of it or
  // of anything inside it runs; otherwise it is gone for them from now on
  // (their yields report it closed) and is deleted once the last has ended.
  static void DeleteWhenFree(QObject* object);
  // True once DeleteWhenFree was asked for `object` or for what holds it.
  static bool Unloaded(const QObject* object);

  // The gate (work_gate.h): input to `control` and all inside it passes
  // while its window works (and `when` holds, if given).
  static void AllowDuringWork(QObject* control, std::function<bool()> when = {});
  // Input to `other` (a window or control outside the working window that
  // acts on it) is refused while `working()` holds, as the window's own.
  static void GateWith(QObject* other, std::function<bool()> working);

 private:
  QPointer<QObject> window_;
  const QObject* windowKey_ = nullptr;  // the window's key in the tables, valid after it is gone
  QPointer<QObject> closeWatch_;
  QByteArray operation_;
  bool entered_ = false;
  bool takesInput_ = false;
};

// Lets the pending events run once; true when `window` still exists and was
// not closed during the yield (nor unloaded before it). For a single yield
// outside a guarded operation; `window` is not deleted during it.
bool YieldToEvents(QObject* window);

// Calls `fn` once, `ms` milliseconds from now, unless `window` has been
// deleted in the meantime (then nothing runs).
void SingleShot(QObject* window, int ms, std::function<void()> fn);

}  // namespace vq
