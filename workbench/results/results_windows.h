// The result display's windows in the workbench's registry: the analysis
// window in place of the shell's stand-in.
#pragma once

namespace vq::wb {

void RegisterResultsWindows();

}  // namespace vq::wb
