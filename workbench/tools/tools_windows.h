// The analysis tools' windows in the workbench's registry: the data
// collector in place of the shell's stand-in, and the analysis window with
// its tools attached.
#pragma once

namespace vq::wb {

void RegisterToolsWindows();

}  // namespace vq::wb
