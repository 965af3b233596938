#include "flc_fits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/shared_routines.h"

namespace vq::tools {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFailedQuality = 0.0001;

// Number of samples 1..n that every array holds.
int32_t SamplesHeld(int32_t n, std::initializer_list<std::size_t> sizes) {
  long long held = n;
  for (std::size_t size : sizes) held = std::min<long long>(held, static_cast<long long>(size) - 1);
  return static_cast<int32_t>(std::max<long long>(held, 0));
}

// Normal equations of a three-coefficient linear least-squares problem,
// held as the augmented matrix [N | r].
struct NormalEquations {
  std::array<std::array<double, 4>, 3> m{};
  // Gaussian elimination with the largest pivot of each column (a later row
  // wins only when strictly larger). False when the system is singular.
  bool Solve(std::array<double, 3>& c) {
    for (int col = 0; col < 2; ++col) {
      int best = col;
      for (int row = col + 1; row < 3; ++row)
        if (std::fabs(m[row][col]) > std::fabs(m[best][col])) best = row;
      if (m[best][col] == 0.0) return false;
      if (best != col) std::swap(m[best], m[col]);
      for (int row = col + 1; row < 3; ++row) {
        const double f = m[row][col] / m[col][col];
        for (int k = col; k < 4; ++k) m[row][k] -= f * m[col][k];
      }
    }
    if (m[2][2] == 0.0) return false;
    for (int i = 2; i >= 0; --i) {
      double sum = m[i][3];
      for (int k = i + 1; k < 3; ++k) sum -= m[i][k] * c[k];
      c[i] = sum / m[i][i];
    }
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
  }
};

// The design matrix of such a problem, one column of the three basis values
// a sample (from 1, in the order the samples are added), with the column of
// the samples' values. Its normal equations are N = the design matrix times
// its transpose and r = the design matrix times the values, both by the
// workbench's one MatrixProduct.
class DesignMatrix {
 public:
  explicit DesignMatrix(int32_t capacity) {
    design_.Dimension(3, capacity);
    values_.Dimension(capacity, 1);
  }
  void Add(const std::array<double, 3>& basis, double y) {
    ++count_;
    for (int i = 0; i < 3; ++i) design_(i + 1, count_) = basis[i];
    values_(count_, 1) = y;
  }
  // False when the equations could not be formed.
  bool Equations(NormalEquations& eq) const {
    wb::Array2D<double> transpose, normal, right;
    transpose.Dimension(count_, 3);
    for (int32_t k = 1; k <= count_; ++k)
      for (int32_t i = 1; i <= 3; ++i) transpose(k, i) = design_(i, k);
    normal.Dimension(3, 3);
    right.Dimension(3, 1);
    if (!wb::MatrixProduct(design_, 3, count_, transpose, 3, normal) ||
        !wb::MatrixProduct(design_, 3, count_, values_, 1, right))
      return false;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) eq.m[i][j] = normal(i + 1, j + 1);
      eq.m[i][3] = right(i + 1, 1);
    }
    return true;
  }

 private:
  wb::Array2D<double> design_, values_;
  int32_t count_ = 0;
};

// The curve's parameter t (-Pi..Pi over xmin..xmax) at abscissa x; 0, the
// middle, when the range is empty.
double TrendParameter(const TrendCoefficients& C, double x) {
  const double range = C[5] - C[4];
  return range != 0.0 ? 2.0 * kPi * (x - C[4]) / range - kPi : 0.0;
}

double TrendAt(const TrendCoefficients& C, double t) { return C[2] * t + C[1] * std::cos(t) + C[3]; }

}  // namespace

// The largest value over t in -Pi..Pi: at the ends or where the derivative
// -a sin t + b vanishes.
TrendExtreme TrendMaximum(const TrendCoefficients& C) {
  double candidates[4] = {-kPi, kPi, -kPi, -kPi};
  int count = 2;
  const double a = C[1], b = C[2];
  if (a != 0.0 && std::fabs(b) <= std::fabs(a)) {
    const double t1 = std::asin(b / a);
    candidates[count++] = t1;
    candidates[count++] = t1 >= 0.0 ? kPi - t1 : -kPi - t1;
  }
  double bestT = candidates[0];
  double best = TrendAt(C, bestT);
  for (int i = 1; i < count; ++i) {
    const double v = TrendAt(C, candidates[i]);
    if (v > best) {
      best = v;
      bestT = candidates[i];
    }
  }
  return {C[4] + (bestT + kPi) * (C[5] - C[4]) / (2.0 * kPi), best};
}

int32_t FitCosineTrend(std::span<const double> X, std::span<const double> Y, std::span<const int32_t> F, int32_t n,
                       TrendCoefficients& C, double& R, std::string* message) {
  n = SamplesHeld(n, {X.size(), Y.size(), F.size()});
  double xmin = std::numeric_limits<double>::infinity();
  double xmax = -xmin;
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (F[i] != 1) continue;
    ++k;
    xmin = std::min(xmin, X[i]);
    xmax = std::max(xmax, X[i]);
  }
  if (k < kFitMinSamples) {
    if (message) *message = "Not enough points to do interpolation (>5)";
    return kFitTooFewSamples;
  }
  if (!(xmax > xmin)) {
    R = kFailedQuality;
    if (message) *message = "The selected points all lie at one abscissa: no curve can be fitted";
    return kFitSingular;
  }
  TrendCoefficients trial = C;
  trial[4] = xmin;
  trial[5] = xmax;
  DesignMatrix design(k);
  for (int32_t i = 1; i <= n; ++i) {
    if (F[i] != 1) continue;
    const double t = TrendParameter(trial, X[i]);
    design.Add({std::cos(t), t, 1.0}, Y[i]);
  }
  NormalEquations eq;
  std::array<double, 3> abc{};
  if (!design.Equations(eq) || !eq.Solve(abc)) {
    R = kFailedQuality;
    if (message) *message = "The selected points give no single fitted curve";
    return kFitSingular;
  }
  trial[1] = abc[0];
  trial[2] = abc[1];
  trial[3] = abc[2];
  C = trial;
  double sfy = 0.0, sff = 0.0, syy = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    if (F[i] != 1) continue;
    const double f = TrendValue(C, X[i]);
    sfy += f * Y[i];
    sff += f * f;
    syy += Y[i] * Y[i];
  }
  const double correlation = syy * sff != 0.0 ? sfy / std::sqrt(syy * sff) : kFailedQuality;
  R = std::pow(correlation, 10);
  return kFitDone;
}

double TrendValue(const TrendCoefficients& C, double x) { return TrendAt(C, TrendParameter(C, x)); }

double FitLocalParabola(std::span<const double> X, std::span<const double> Y, int32_t n, double x) {
  n = SamplesHeld(n, {X.size(), Y.size()});
  int32_t j = 0;
  for (int32_t i = 1; i < n; ++i)
    if (X[i] <= x && x <= X[i + 1]) j = i;
  if (j == 0) return 0.0;
  int32_t first = j - 4, last = j + 4;
  if (first < 2) first = 1, last = 9;
  if (last > n) first = n - 9, last = n;
  first = std::max(first, 1);
  last = std::min(last, n);
  // Centred abscissae keep the normal equations well conditioned; the x^2
  // coefficient does not depend on the shift.
  double centre = 0.0;
  for (int32_t i = first; i <= last; ++i) centre += X[i];
  centre /= (last - first + 1);
  double distinct[3];
  int nDistinct = 0;
  DesignMatrix design(last - first + 1);
  for (int32_t i = first; i <= last; ++i) {
    const double d = X[i] - centre;
    if (nDistinct < 3 && std::find(distinct, distinct + nDistinct, d) == distinct + nDistinct) distinct[nDistinct++] = d;
    design.Add({d * d, d, 1.0}, Y[i]);
  }
  if (nDistinct < 3) return 0.0;  // fewer than three abscissae fix no parabola
  NormalEquations eq;
  std::array<double, 3> abc{};
  return design.Equations(eq) && eq.Solve(abc) ? abc[0] : 0.0;
}

FormingLimit DetermineFormingLimit(std::span<const double> X, std::span<const double> major,
                                   std::span<const double> minor, std::span<const int32_t> F, int32_t n) {
  FormingLimit out;
  out.Code = FitCosineTrend(X, major, F, n, out.MajorFit, out.MajorQuality, &out.Message);
  if (out.Code != kFitDone) return out;
  out.Code = FitCosineTrend(X, minor, F, n, out.MinorFit, out.MinorQuality, &out.Message);
  if (out.Code != kFitDone) return out;
  const TrendExtreme neck = TrendMaximum(out.MajorFit);
  out.NeckX = neck.X;
  out.MajorLimit = neck.Value;
  out.MinorLimit = TrendValue(out.MinorFit, neck.X);
  return out;
}

}  // namespace vq::tools
