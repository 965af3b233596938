// The workbench velquin: its main window, then the event loop until the main
// window is closed.
#include <QApplication>

#include "core/main_form.h"

// Each area of the workbench that builds windows registers them here (see
// core/work_windows.h); an area not yet present leaves the shell's stand-ins.
#if __has_include("jobs/jobs_windows.h")
#include "jobs/jobs_windows.h"
#define VQ_HAVE_JOBS_WINDOWS 1
#endif
#if __has_include("editor/editor_windows.h")
#include "editor/editor_windows.h"
#define VQ_HAVE_EDITOR_WINDOWS 1
#endif
#if __has_include("results/results_windows.h")
#include "results/results_windows.h"
#define VQ_HAVE_RESULTS_WINDOWS 1
#endif
#if __has_include("tools/tools_windows.h")
#include "tools/tools_windows.h"
#define VQ_HAVE_TOOLS_WINDOWS 1
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velquin"));

#ifdef VQ_HAVE_JOBS_WINDOWS
  vq::wb::RegisterJobsWindows();
#endif
#ifdef VQ_HAVE_EDITOR_WINDOWS
  vq::wb::RegisterEditorWindows();
#endif
#ifdef VQ_HAVE_RESULTS_WINDOWS
  vq::wb::RegisterResultsWindows();
#endif
#ifdef VQ_HAVE_TOOLS_WINDOWS
  vq::wb::RegisterToolsWindows();
#endif

  vq::wb::MDIForm1 form;
  if (!form.Load()) return 1;  // the configuration names no engine: told, and ended
  form.show();
  return app.exec();
}
