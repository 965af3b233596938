#include "core/parameter_limits.h"

#include <cmath>
#include <limits>
#include <utility>

#include "number_format.h"

namespace vq::wb {

void LimitPatternSizes(int32_t& lpatMin, int32_t& lpatMax) {
  if (lpatMin > lpatMax) std::swap(lpatMin, lpatMax);
  if (lpatMin < 6) lpatMin = 6;
  if (lpatMax > 32) lpatMax = 32;
}

int32_t LimitPrecision(int32_t precision) { return (precision < 1 || precision >= 1002) ? 100 : precision; }

int32_t LimitGrid(int32_t lgrid) { return lgrid > 20 ? 20 : (lgrid < 2 ? 2 : lgrid); }

int32_t WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace vq::wb
