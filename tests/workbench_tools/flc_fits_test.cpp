// The forming-limit fits on synthetic profiles whose trend and peak are known.
#include "tools/flc_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "core/workbench_state.h"

namespace {

using vq::tools::TrendCoefficients;
constexpr double kPi = std::numbers::pi;

// A profile as the determination takes it: 79 samples 2 pixels apart (a band
// 160 pixels long), every sample used, values from `y` over the curve's
// parameter t, which runs from -Pi at the first used sample to Pi at the last.
struct Profile {
  vq::wb::FlcProfileSamples s;
  int32_t n = 79;
  explicit Profile(const std::function<double(double)>& y, int32_t first = 1, int32_t last = 79) {
    for (int32_t i = 1; i <= n; ++i) {
      s.Abscissa[i] = 2.0 * i;
      s.Used[i] = (i >= first && i <= last) ? 1 : 0;
      const double t = 2 * kPi * (s.Abscissa[i] - 2.0 * first) / (2.0 * (last - first)) - kPi;
      s.Major[i] = y(t);
    }
  }
  int32_t Fit(TrendCoefficients& c, double& r, std::string* why = nullptr) const {
    return vq::tools::FitCosineTrend(s.Abscissa, s.Major, s.Used, n, c, r, why);
  }
};

TEST(FlcFits, TrendOfACosinePeakGivesItsCoefficientsAndThirtyPercent) {
  Profile p([](double t) { return 20 + 10 * std::cos(t); });
  TrendCoefficients c{};
  double r = 0;
  ASSERT_EQ(p.Fit(c, r), vq::tools::kFitDone);
  EXPECT_NEAR(c[1], 10.0, 1e-10);
  EXPECT_NEAR(c[2], 0.0, 1e-10);
  EXPECT_NEAR(c[3], 20.0, 1e-10);
  EXPECT_EQ(c[4], 2.0);
  EXPECT_EQ(c[5], 158.0);
  EXPECT_NEAR(r, 1.0, 1e-12);
  const vq::tools::TrendExtreme peak = vq::tools::TrendMaximum(c);
  EXPECT_NEAR(peak.Value, 30.0, 1e-10);
  EXPECT_NEAR(peak.X, 80.0, 1e-9);
  char label[32];
  std::snprintf(label, sizeof label, "%.1f", peak.Value);
  EXPECT_STREQ(label, "30.0");
}

// The extreme lies where the derivative vanishes or at an end of the fitted
// range, wherever the samples are; a dense search never finds a larger value.
TEST(FlcFits, ExtremeIsFoundOverTheWholeFittedRange) {
  struct Case {
    double a, b, c;
    int32_t first, last;  // used samples
  } cases[] = {
      {5.0, 0.8, 12.0, 1, 79},    // peak left of the middle
      {5.0, -1.3, 12.0, 3, 70},   // peak right of the middle, ends unused
      {0.2, 1.0, 10.0, 1, 79},    // rising everywhere: the peak is the last end
      {-4.0, 0.5, 8.0, 5, 75},    // a valley: the maxima are the ends
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " " << k.b << " " << k.c);
    Profile p([&](double t) { return k.a * std::cos(t) + k.b * t + k.c; }, k.first, k.last);
    TrendCoefficients c{};
    double r = 0;
    ASSERT_EQ(p.Fit(c, r), vq::tools::kFitDone);
    EXPECT_NEAR(c[1], k.a, 1e-10);
    EXPECT_NEAR(c[2], k.b, 1e-10);
    EXPECT_NEAR(c[3], k.c, 1e-10);
    auto curve = [&](double t) { return k.a * std::cos(t) + k.b * t + k.c; };
    double best = -1e300, bestT = 0;
    for (int i = 0; i <= 200000; ++i) {
      const double t = -kPi + 2 * kPi * i / 200000;
      if (curve(t) > best) best = curve(t), bestT = t;
    }
    const vq::tools::TrendExtreme top = vq::tools::TrendMaximum(c);
    EXPECT_NEAR(top.Value, best, 1e-9);
    EXPECT_GE(top.Value, best - 1e-12);
    EXPECT_NEAR(top.X, c[4] + (bestT + kPi) * (c[5] - c[4]) / (2 * kPi), 1e-3);
  }
}

TEST(FlcFits, FiveSelectedSamplesFitAndFourAreTooFew) {
  Profile p([](double t) { return 20 + 10 * std::cos(t); });
  p.s.Used.fill(0);
  for (int32_t i : {10, 20, 30, 40, 50}) p.s.Used[i] = 1;
  TrendCoefficients c{};
  double r = 0;
  EXPECT_EQ(p.Fit(c, r), vq::tools::kFitDone);
  p.s.Used[50] = -1;  // taken out by a click: only 1 counts
  TrendCoefficients kept{0, 1, 2, 3, 4, 5};
  c = kept;
  r = 0.5;
  std::string why;
  EXPECT_EQ(p.Fit(c, r, &why), vq::tools::kFitTooFewSamples);
  EXPECT_EQ(c, kept);
  EXPECT_EQ(r, 0.5);
  EXPECT_EQ(why, "Not enough points to do interpolation (>5)");
}

TEST(FlcFits, SamplesAtOneAbscissaAreASingularFitAndSaySo) {
  Profile p([](double t) { return 20 + 10 * std::cos(t); });
  for (int32_t i = 1; i <= p.n; ++i) p.s.Abscissa[i] = 42.0;
  TrendCoefficients kept{0, 1, 2, 3, 4, 5};
  TrendCoefficients c = kept;
  double r = 0.5;
  std::string why;
  EXPECT_EQ(p.Fit(c, r, &why), vq::tools::kFitSingular);
  EXPECT_EQ(c, kept);
  EXPECT_EQ(r, 0.0001);
  EXPECT_NE(why.find("one abscissa"), std::string::npos) << why;
}

TEST(FlcFits, QualityOfAllZeroValuesAndOfOutliersLeftOut) {
  Profile zero([](double) { return 0.0; });
  TrendCoefficients c{};
  double r = 0;
  ASSERT_EQ(zero.Fit(c, r), vq::tools::kFitDone);
  EXPECT_DOUBLE_EQ(r, std::pow(0.0001, 10));

  // Outliers whose flags are 0 or -1 do not move the fit.
  Profile p([](double t) { return 20 + 10 * std::cos(t); });
  for (int32_t i : {5, 33, 61}) {
    p.s.Major[i] = 500;
    p.s.Used[i] = (i == 33) ? -1 : 0;
  }
  ASSERT_EQ(p.Fit(c, r), vq::tools::kFitDone);
  EXPECT_NEAR(c[1], 10.0, 1e-10);
  EXPECT_NEAR(r, 1.0, 1e-12);
  // Used, they lower the quality.
  for (int32_t i : {5, 33, 61}) p.s.Used[i] = 1;
  ASSERT_EQ(p.Fit(c, r), vq::tools::kFitDone);
  EXPECT_LT(r, 0.9);
}

TEST(FlcFits, SampleCountBeyondTheArraysReadsOnlyWhatExists) {
  Profile p([](double t) { return 20 + 10 * std::cos(t); });
  TrendCoefficients c{};
  double r = 0;
  const std::span<const double> x(p.s.Abscissa.data(), 80), y(p.s.Major.data(), 80);
  const std::span<const int32_t> f(p.s.Used.data(), 80);
  EXPECT_EQ(vq::tools::FitCosineTrend(x, y, f, 5000, c, r), vq::tools::kFitDone);
  EXPECT_NEAR(c[1], 10.0, 1e-10);
  EXPECT_NE(vq::tools::FitLocalParabola(x, y, 5000, 150.0), 0.0);
  EXPECT_EQ(vq::tools::FitLocalParabola(x, y, 5000, 170.0), 0.0);  // beyond the last abscissa
}

// Curvature: half the second derivative of the parabola over the window. The
// samples outside the expected window hold another curve, so a wrong window
// shows in the result.
TEST(FlcFits, LocalParabolaUsesItsWindowOfSamples) {
  struct Case {
    double x;          // where the curvature is asked
    int32_t from, to;  // the window expected
  } cases[] = {
      {2.0, 1, 9},      // first abscissa
      {11.0, 1, 9},     // j = 5: j - 4 is below 2
      {12.0, 2, 10},    // j = 6 (X(6) = 12 ends the interval 5..6, the last one counts)
      {82.0, 37, 45},   // equal to X(41): centred on 41
      {158.0, 70, 79},  // last abscissa of 79 samples: ten samples at that end
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x);
    vq::wb::FlcProfileSamples s;
    for (int32_t i = 1; i <= 79; ++i) {
      const double x = 2.0 * i;
      s.Abscissa[i] = x;
      s.Major[i] = (i >= k.from && i <= k.to) ? 1.5 * x * x - 3 * x + 7 : -40.0 * x * x;
    }
    EXPECT_NEAR(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 79, k.x), 1.5, 1e-9);
  }
}

TEST(FlcFits, LocalParabolaOnFewSamplesLargeAbscissaeAndOutside) {
  vq::wb::FlcProfileSamples s;
  // Abscissae far from 0 with a small curvature: centring keeps it exact.
  for (int32_t i = 1; i <= 79; ++i) {
    s.Abscissa[i] = 1000.0 + 1.3 * i;
    s.Major[i] = 1e-4 * (s.Abscissa[i] - 1050.0) * (s.Abscissa[i] - 1050.0) + 30.0;
  }
  EXPECT_NEAR(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 79, 1050.0), 1e-4, 1e-12);
  EXPECT_EQ(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 79, 999.0), 0.0);
  EXPECT_EQ(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 79, 1103.0), 0.0);
  // Six typed points: the window is clipped to them.
  for (int32_t i = 1; i <= 6; ++i) {
    s.Abscissa[i] = i;
    s.Major[i] = -2.0 * i * i + i;
  }
  for (int32_t i = 7; i <= 100; ++i) s.Abscissa[i] = s.Major[i] = 1e9;  // must not be read
  EXPECT_NEAR(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 6, 1.0), -2.0, 1e-12);
  EXPECT_NEAR(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 6, 6.0), -2.0, 1e-12);
  // Two points fix no parabola.
  EXPECT_EQ(vq::tools::FitLocalParabola(s.Abscissa, s.Major, 2, 1.5), 0.0);
}

TEST(FlcFits, MinorLimitStrainIsTheMinorTrendAtTheNeck) {
  Profile p([](double t) { return 20 + 10 * std::cos(t); });
  // Minor strain: its own minimum lies where 3 sin t = -2 (about -8.70),
  // while at the neck (t = 0) it is -8.
  for (int32_t i = 1; i <= p.n; ++i) {
    const double t = 2 * kPi * (p.s.Abscissa[i] - 2.0) / 156.0 - kPi;
    p.s.Minor[i] = -3 * std::cos(t) + 2 * t - 5;
  }
  const vq::tools::FormingLimit limit =
      vq::tools::DetermineFormingLimit(p.s.Abscissa, p.s.Major, p.s.Minor, p.s.Used, p.n);
  ASSERT_EQ(limit.Code, vq::tools::kFitDone) << limit.Message;
  EXPECT_NEAR(limit.MajorLimit, 30.0, 1e-10);
  EXPECT_NEAR(limit.NeckX, 80.0, 1e-9);
  EXPECT_NEAR(limit.MinorLimit, -8.0, 1e-10);
  // The fitted minor curve keeps its own valley, lower than the limit.
  const double valley = std::asin(-2.0 / 3.0);
  const double valleyX = 2.0 + 156.0 * (valley + kPi) / (2 * kPi);
  EXPECT_NEAR(vq::tools::TrendValue(limit.MinorFit, valleyX), -3 * std::cos(valley) + 2 * valley - 5, 1e-10);
  EXPECT_LT(vq::tools::TrendValue(limit.MinorFit, valleyX), limit.MinorLimit - 0.6);

  p.s.Used.fill(0);
  const vq::tools::FormingLimit none =
      vq::tools::DetermineFormingLimit(p.s.Abscissa, p.s.Major, p.s.Minor, p.s.Used, p.n);
  EXPECT_EQ(none.Code, vq::tools::kFitTooFewSamples);
  EXPECT_EQ(none.Message, "Not enough points to do interpolation (>5)");
}

}  // namespace
