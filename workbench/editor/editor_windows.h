// The editor's windows in the workbench's registry: the real editor in place
// of the shell's stand-in.
#pragma once

namespace vq::wb {

void RegisterEditorWindows();

}  // namespace vq::wb
