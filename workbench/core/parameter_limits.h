// The limits of the correlation parameters, in plain C++: the parameters
// window applies them on both transfers between the state and its fields,
// and the readers of data files and of result files apply them to the values
// they read, so a value outside its limits is brought back the same way
// wherever it comes from. The limits themselves (LimitPatternSizes,
// LimitPrecision, LimitGrid, GridStepOf) are shared with the engine and kept
// with the reader of the parameters.
#pragma once

#include <cstdint>

#include "correlation_parameters.h"

namespace vq::wb {

struct WorkbenchState;

// The state's correlation parameters brought into their limits (pattern
// sizes, precision, grid spacing) and the values derived from them set:
// LpatCur, LpatEven, GridStep and FlcBand.
void SettleParameters(WorkbenchState& s);

// A number typed or read, rounded to a whole number (halves to even) and
// kept inside the 32-bit range.
int32_t WholeNumber(double value);

}  // namespace vq::wb
