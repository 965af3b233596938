// The windows of the workbench, each existing once, reachable by name from
// every other window. The main window opens and closes them through this
// registry, so that a window built in another area of the workbench replaces
// its stand-in without touching the shell.
//
// How a window registers itself:
//   1. Its area (workbench/jobs, workbench/editor, ...) provides one header
//      "<area>/<area>_windows.h" declaring `void vq::wb::Register<Area>Windows();`
//      (RegisterJobsWindows, RegisterEditorWindows, RegisterResultsWindows,
//      RegisterToolsWindows). The program's composition root (app/main.cpp)
//      calls each once, before the main window opens; tests call them
//      themselves.
//   2. That function calls RegisterWorkWindow(id, factory) for each of the
//      area's windows. The factory builds the window's widget without a parent
//      (its constructor is the window's Load); the registry places it.
// Until a window is registered, a stand-in of the shell serves it (a
// placeholder for the windows the shell cannot stand in for).
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace vq::wb {

enum class WorkWindow {
  InputData,      // MiseEnDonne, "Input data"
  JobQueue,       // ManageJobs, "Manage Jobs"
  Parameters,     // Param, "Computational parameters"
  Analysis,       // NewAnalyse
  Editor,         // AreaForm
  DataCollector,  // Info, a top-level window kept on top
  Count,          // not a window: the number of windows above
};

// Where a loaded window goes.
enum class Placement {
  Centred,   // a child of the main window, centred in its client area
  Fill,      // a child of the main window, sized to the whole client area
  TopLevel,  // a window of its own, kept on top of the others
};

using WindowFactory = std::function<QWidget*()>;

// Replaces the window's factory (and the stand-in). A window already loaded
// stays until it is closed.
void RegisterWorkWindow(WorkWindow id, WindowFactory factory, Placement placement);
// Goes back to the shell's stand-in (tests).
void UnregisterWorkWindow(WorkWindow id);

// The loaded instance, nullptr when not loaded.
QWidget* WorkWindowInstance(WorkWindow id);
bool IsWorkWindowLoaded(WorkWindow id);
// Loads the window when it is not loaded (its constructor runs first) and
// places it, without showing it; returns the instance.
QWidget* LoadWorkWindow(WorkWindow id);
// Loads when needed and shows it, modeless, in front.
QWidget* ShowWorkWindow(WorkWindow id);
// Unloads the window when it is loaded: closes it (its close handlers run,
// it is hidden with its frame) and forgets it, so that the next load builds
// a new one. It is deleted at once when none of its work runs; a window
// whose work runs (a guarded operation or a yield of it, on the stack below
// the caller) is gone for that work from now on, whose yields report it
// closed, and is deleted once the work has returned. Unloading is never
// refused. Not for a window's own handlers: a window that ends itself calls
// its own close(), which unloads it as well.
void CloseWorkWindow(WorkWindow id);

// The main window's client area (nullptr before the main window exists).
// Child windows are placed in it; they are wrapped in a frame of their own,
// so geometry helpers below act on that frame.
QWidget* ClientArea();
void SetClientArea(QWidget* area);  // used by the main window
// The outer frame of a child window (the widget itself for a top-level one).
QWidget* FrameOf(QWidget* window);
// Centres a window (its frame) in the client area. A child window keeps the
// size it was given when first placed as long as the client area holds it,
// and is made smaller (as far as its content allows) when it does not, so
// that its edges and buttons stay in sight.
void CentreInClientArea(QWidget* window);
// Centres every loaded centred child window again (the main window calls it
// whenever its client area changes size).
void CentreChildWindows();
// Sizes a window (its frame) to the whole client area: width, height, then
// left 0 and top 0. A minimised frame is left as it is (both here and in
// CentreInClientArea); it is placed so when shown again.
void FitToClientArea(QWidget* window);

}  // namespace vq::wb
