// The works of the parameters window (Param), by the name under which they
// run (vq::BusyOperation): while one runs, the window's input is refused
// (work_gate.h), an unload of the window waits for its end and the pointer
// is the busy one. The name keeps each work apart from the others of the
// window; nothing asks for one by it (BusyOperation::IsRunning).
#pragma once

namespace vq::wb {

// A new grid step confirmed: the per-pattern tables sized again and the
// editor's grid built again.
inline constexpr const char* kGridStepWork = "grid step";

}  // namespace vq::wb
