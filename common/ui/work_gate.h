// The one gate of user input while a window works. A long work of a window
// lets the event loop run; the user's clicks, keys and the close box that
// arrive then would run handlers in the middle of the work. The gate is one
// application-wide event filter that, while a window is gated, refuses the
// input addressed to the window or to anything inside it, in the way a
// modal dialog keeps input from the windows under it:
//   - mouse buttons, moves and the wheel, keys (so a box's Enter),
//     shortcuts, context menus, drops and tablet or touch input are refused;
//   - a mouse release whose press reached the window before the work began
//     is held, and delivered once the window is free, so that a press is
//     never left without its release;
//   - the user's close (the close box of the window or of its frame, the
//     frame's menu, Ctrl+F4) is held, and carried out once the window is
//     free: nothing of the window is closed in the middle of its work. The
//     program's own close() of the window passes (a work that ends its
//     window; the registry unloading it through its frame, under a
//     ProgramClose); the work's next yield reports it.
// Minimising, moving or covering the window's frame passes (the frame holds
// the window, it is not inside it), and so do dialogs and other windows of
// their own opened during the work. The controls a window names with
// AllowDuringWork (a stop button, a scroll bar) pass with all they hold; a
// frame named so may be closed during the work.
//
// A window is gated while any guarded operation of it runs
// (BusyOperation::WorkUnderWay), except at the yield of a work that takes
// the user's input there (BusyOperation::yieldTakingInput, with no other
// work started in it), and another object (a window or a control outside it
// that acts on it) while the condition given to GateWith holds. The way in
// is BusyOperation: its AllowDuringWork and GateWith name what passes and
// what is gated, its operations start and end the gating.
#pragma once

#include <functional>

class QObject;

namespace vq {

class BusyOperation;

class WorkGate {
 public:
  // While one lives, every close passes, the close of a frame too: the
  // program unloading a window through its frame (the user's close box
  // sends the same close).
  class ProgramClose {
   public:
    ProgramClose();
    ~ProgramClose();
    ProgramClose(const ProgramClose&) = delete;
    ProgramClose& operator=(const ProgramClose&) = delete;
    // True while one lives: a close now is the program's unload, which no
    // window may refuse or ask about.
    static bool InForce();
  };

  // True while input to `object` (or to what holds it) is refused.
  static bool Gated(const QObject* object);

 private:
  friend class BusyOperation;
  // Input to `control` and everything inside it passes the gate, while
  // `when` holds if one is given (a stop that only a running play offers).
  static void AllowDuringWork(QObject* control, std::function<bool()> when = {});
  // Input to `other` and everything inside it is refused while `working()`
  // holds (or any condition given for it earlier). For the lifetime of
  // `other`.
  static void GateWith(QObject* other, std::function<bool()> working);
  // Called by the guard when an operation starts (the filter is in place
  // from then on), when one ends (what was held is delivered as soon as its
  // window is free), and when a work opens its window to input at its
  // yield (what was held for it is delivered at once).
  static void OperationStarted();
  static void OperationEnded();
  static void InputOpened();
};

}  // namespace vq
