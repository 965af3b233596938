// The analysis tools' windows in the workbench's registry: the data
// collector in place of the shell's stand-in.
#pragma once

namespace vq::wb {

void RegisterToolsWindows();

}  // namespace vq::wb
