#include "core/parameter_limits.h"

#include <cmath>
#include <limits>

#include "number_format.h"

namespace vq::wb {

int32_t WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace vq::wb
