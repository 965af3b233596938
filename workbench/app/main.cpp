// The workbench velquin: the composition root above every subsystem. It
// registers each subsystem's windows in the registry of the core (see
// core/work_windows.h), later registrations taking the place of earlier
// ones (the tools' analysis window with its tools over the bare one), then
// shows the main window and runs the event loop until it is closed.
#include <QApplication>

#include "core/main_form.h"
#include "editor/editor_windows.h"
#include "jobs/jobs_windows.h"
#include "results/results_windows.h"
#include "tools/tools_windows.h"
#include "text_file.h"

int main(int argc, char** argv) {
  // A write beyond the file-size limit fails like one to a full disk
  // (reported, the old file kept) instead of ending the program.
  vq::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velquin"));

  vq::wb::RegisterJobsWindows();
  vq::wb::RegisterEditorWindows();
  vq::wb::RegisterResultsWindows();
  vq::wb::RegisterToolsWindows();

  vq::wb::MDIForm1 form;
  if (!form.Load()) return 1;  // the configuration names no engine: told, and ended
  form.show();
  return app.exec();
}
