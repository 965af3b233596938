/*
 * Brings the state's correlation parameters into their limits and sets the values derived from
 * them; also rounds doubles into clamped 32-bit whole numbers.
 */
#include "core/parameter_limits.h"

#include <cmath>
#include <limits>

#include "core/workbench_state.h"
#include "number_format.h"

namespace vq::wb {

void SettleParameters(WorkbenchState& s) {
  LimitPatternSizes(s.LpatMin, s.LpatMax);
  s.Precision = LimitPrecision(s.Precision);
  s.Lgrid = LimitGrid(s.Lgrid);
  // Derived values are set only after the limits, so they follow the limited sizes and grid step,
  // not the raw ones.
  s.LpatCur = s.LpatMin;
  s.LpatEven = 2 * static_cast<int32_t>(Fix(s.LpatMin / 2.0));
  s.GridStep = GridStepOf(s.Lgrid);
  s.FlcBand = 4 * s.Lgrid;
}

int32_t WholeNumber(double value) {
  // NaN has no whole value and gives 0; the clamps below keep the cast from overflowing.
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace vq::wb
