// The works of the parameters window (Param), by the name under which they
// run (vq::BusyOperation) and under which they are asked for
// (BusyOperation::IsRunning): written once, so that a question cannot miss
// its work by a spelling.
#pragma once

namespace vq::wb {

// A new grid step confirmed: the per-pattern tables sized again and the
// editor's grid built again.
inline constexpr const char* kGridStepWork = "grid step";

}  // namespace vq::wb
