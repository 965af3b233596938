// The windows of job preparation, registered with the shell so that the main
// window's "Input Data" and "Manage Jobs" buttons open them.
#pragma once

namespace vq::wb {

// Registers the input-data window and the job queue (once, before the main
// window opens; tests call it themselves).
void RegisterJobsWindows();

}  // namespace vq::wb
