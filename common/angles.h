// Angle routines shared by the workbench and the gauge control. Angles are in
// radians; pi is 4 * arctan(1).
#pragma once

namespace vq {

// arctan(p / q) in (-pi/2, pi/2); when q is zero, +pi/2 for p >= 0 and -pi/2
// for p < 0 (so SafeAtn(0, 0) is +pi/2).
double SafeAtn(double p, double q);

// The polar angle of (x, y) built on SafeAtn(y, x): plus pi when x < 0, plus
// 2 pi when x > 0 and y < 0, so that it lies in [0, 2 pi), except for x = 0,
// which gives SafeAtn(y, 0) itself: +pi/2 for y >= 0, -pi/2 for y < 0.
double PolarAngle(double x, double y);

}  // namespace vq
