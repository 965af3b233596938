/*
 * Registers a factory for each of the two job-preparation windows with the shell, which builds
 * them on demand and places them centred.
 */
#include "jobs/jobs_windows.h"

#include "core/work_windows.h"
#include "jobs/input_data_window.h"
#include "jobs/manage_jobs_window.h"

namespace vq::wb {

void RegisterJobsWindows() {
  RegisterWorkWindow(WorkWindow::InputData, [] { return new MiseEnDonne(); }, Placement::Centred);
  RegisterWorkWindow(WorkWindow::JobQueue, [] { return new ManageJobs(); }, Placement::Centred);
}

}  // namespace vq::wb
