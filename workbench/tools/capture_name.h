// The name of a capture of the field: the displayed quantity and the result
// file it shows, "1 displacement-test-0003.bmp" for the result test-0003.res.
#pragma once

#include <string>

#include "core/workbench_state.h"

namespace vq::tools {

// QuantityName(DisplayCode) & "-" & SeqFileName(StepIndex) less its ".res"
// (in any letter case) & ".bmp". A result name without ".res" is kept whole.
std::string CaptureFileName(const wb::WorkbenchState& s);

}  // namespace vq::tools
