// The grid tables sized for the state's own Lima, Hima and GridStep, as a
// test sets them up by hand (the workbench sizes them for the picture it
// reads, before it changes anything).
#pragma once

#include "core/workbench_state.h"

namespace vqtest {

inline bool AllocateGrid() {
  const vq::wb::WorkbenchState& s = vq::wb::State();
  return vq::wb::AllocateGrid(s.Lima, s.Hima, s.GridStep, {});
}

}  // namespace vqtest
