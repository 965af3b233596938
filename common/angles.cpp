/*
 * Implements the two angle routines declared in angles.h, with SafeAtn keeping the zero divisor
 * away from the arctangent that PolarAngle builds on.
 */
#include "angles.h"

#include <cmath>

namespace vq {

namespace {
const double kPi = 4.0 * std::atan(1.0);
}

double SafeAtn(double p, double q) {
  if (std::abs(q) <= 0.0) return p >= 0.0 ? kPi / 2.0 : -kPi / 2.0;
  return std::atan(p / q);
}

double PolarAngle(double x, double y) {
  const double a = SafeAtn(y, x);
  if (x < 0.0) return a + kPi;
  if (x > 0.0 && y < 0.0) return a + 2.0 * kPi;
  return a;
}

}  // namespace vq
