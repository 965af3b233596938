// The least-squares fits of the forming-limit profile: the trend curve
// y = a cos(t) + b t + c over the samples the user keeps, whose extreme is the
// limit strain, and the local parabola whose curvature the graph draws.
// Arrays are 1-based as the profile holds them (element 0 unused); no routine
// reads beyond the arrays it is given, whatever the sample count says.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vq::tools {

// Codes of FitCosineTrend.
inline constexpr int32_t kFitDone = -1;
inline constexpr int32_t kFitTooFewSamples = 1;
inline constexpr int32_t kFitSingular = 0;
inline constexpr int32_t kFitMinSamples = 5;

// The trend coefficients: C[1] a, C[2] b, C[3] c, C[4] xmin, C[5] xmax (the
// abscissa range of the selected samples); C[0] unused.
using TrendCoefficients = std::array<double, 6>;

// Fits y = a cos(t) + b t + c, t = 2 Pi (x - xmin) / (xmax - xmin) - Pi, over
// the samples 1..n whose flag F is 1. Returns kFitDone with C and the quality
// R (the tenth power of the correlation of fit and samples, 0..1) set;
// kFitTooFewSamples with C and R unchanged when fewer than 5 samples are
// selected; kFitSingular with R = 0.0001 and C unchanged when the normal
// equations have no single solution, among them when every selected sample
// lies at one abscissa. `message`, when given, says why a fit failed.
int32_t FitCosineTrend(std::span<const double> X, std::span<const double> Y, std::span<const int32_t> F, int32_t n,
                       TrendCoefficients& C, double& R, std::string* message = nullptr);

// The trend curve at abscissa x.
double TrendValue(const TrendCoefficients& C, double x);

// The maximum of the trend curve over its whole fitted range xmin..xmax,
// found exactly from the curve's derivative (the range ends included).
struct TrendExtreme {
  double X = 0.0;
  double Value = 0.0;
};
TrendExtreme TrendMaximum(const TrendCoefficients& C);

// Half the second derivative (the x^2 coefficient) of the parabola fitted to
// the samples around abscissa x, whatever their flags: the nine samples
// j - 4..j + 4 about the last interval X(j) <= x <= X(j + 1), shifted to
// 1..9 near the start and to n - 9..n near the end, and clipped to the
// samples that exist. 0 when x lies outside the abscissae or the samples
// do not determine a parabola.
double FitLocalParabola(std::span<const double> X, std::span<const double> Y, int32_t n, double x);

// The forming limit of a profile: the major limit strain is the maximum of
// the major-strain trend, at the neck; the minor limit strain is the minor-
// strain trend at that same abscissa.
struct FormingLimit {
  int32_t Code = kFitSingular;  // of the major-strain fit, then of the minor
  TrendCoefficients MajorFit{}, MinorFit{};
  double MajorQuality = 0.0, MinorQuality = 0.0;
  double NeckX = 0.0;
  double MajorLimit = 0.0, MinorLimit = 0.0;
  std::string Message;  // why the fit failed
};
FormingLimit DetermineFormingLimit(std::span<const double> X, std::span<const double> major,
                                   std::span<const double> minor, std::span<const int32_t> F, int32_t n);

}  // namespace vq::tools
