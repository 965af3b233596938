/*
 * Checks two angle helpers: SafeAtn and PolarAngle at fixed edge cases, then PolarAngle against t
 * for points on the unit circle, one per degree.
 */
#include "angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 4.0 * std::atan(1.0);

TEST(Angles, SafeAtnAndPolarAngleEdgeCases) {
  struct Case {
    const char* what;
    double value, expected;
  };
  // With a zero second argument, SafeAtn gives pi/2 signed by the first argument, +pi/2 when that
  // is zero too, and -0.0 counts as zero; PolarAngle with x = 0 also gives these ±pi/2 values
  // instead of an angle in [0, 2 pi).
  const Case cases[] = {
      {"SafeAtn(0, 0)", vq::SafeAtn(0, 0), kPi / 2},
      {"SafeAtn(-1, 0)", vq::SafeAtn(-1, 0), -kPi / 2},
      {"SafeAtn(1, -1)", vq::SafeAtn(1, -1), -kPi / 4},
      {"SafeAtn(1, 1)", vq::SafeAtn(1, 1), kPi / 4},
      {"SafeAtn(5, -0.0)", vq::SafeAtn(5, -0.0), kPi / 2},
      {"PolarAngle(-1, 0)", vq::PolarAngle(-1, 0), kPi},
      {"PolarAngle(1, -1)", vq::PolarAngle(1, -1), 7 * kPi / 4},
      {"PolarAngle(0, -1)", vq::PolarAngle(0, -1), -kPi / 2},
      {"PolarAngle(0, 0)", vq::PolarAngle(0, 0), kPi / 2},
      {"PolarAngle(1, 0)", vq::PolarAngle(1, 0), 0},
      {"PolarAngle(-1, -1)", vq::PolarAngle(-1, -1), 5 * kPi / 4},
      {"PolarAngle(-1, 1)", vq::PolarAngle(-1, 1), 3 * kPi / 4},
      {"PolarAngle(0, 2)", vq::PolarAngle(0, 2), kPi / 2},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-15) << c.what;
}

TEST(Angles, PolarAngleGoesRoundTheCircle) {
  // Away from the y axis, the polar angle of (cos t, sin t) is t in [0, 2 pi).
  for (int k = 0; k < 360; ++k) {
    // These two degrees lie on the y axis, where the [0, 2 pi) range does not hold.
    if (k == 90 || k == 270) continue;
    const double t = k * kPi / 180;
    EXPECT_NEAR(vq::PolarAngle(std::cos(t), std::sin(t)), t, 1e-12) << k;
  }
}

}  // namespace
