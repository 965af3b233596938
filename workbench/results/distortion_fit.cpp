/*
 * Fits two cubic polynomial surfaces to the displacements of the records flagged -1 in a result
 * file, and uses them to correct measured displacements. ReadDataResults collects those records
 * and calls FitCubicSurface once for each displacement component over the same points. It stores
 * both coefficient sets and one shared frame (origin, scale) in the shared state, and Polynomial
 * reads them back at every evaluation. CorrectedDisplacement takes off the surfaces' change
 * between the reference and deformed positions, and SetCorrectedMeans averages those values over
 * MeanPatterns for SubtractedMean. ClearSurfaces zeroes the surfaces before each read and in
 * ForgetDistortion.
 */
#include "results/distortion_fit.h"

#include <algorithm>
#include <cmath>

#include "core/workbench_state.h"
#include "job_data.h"
#include "number_format.h"
#include "profile.h"
#include "result_text.h"
#include "text_file.h"

namespace vq::wb {

namespace {

// Number of basis terms. Index 0 of the basis and coefficient arrays is padding, so the arrays
// hold 11 entries and the loops run from 1 to kTerms.
constexpr int kTerms = 10;

// The basis in the fitted frame, entries 1..10.
std::array<double, 11> Basis(double x, double y) {
  // Entry 0 is multiplied by nothing: Polynomial's loop starts at 1, so a value stored in coef[0]
  // is never read.
  return {0.0, x * x * x, y * y * y, x * x * y, x * y * y, x * x, y * y, x * y, x, y, 1.0};
}

double Polynomial(const std::array<double, 11>& c, double x, double y) {
  const WorkbenchState& s = State();
  // A zero scale falls back to 1 so the division below never divides by zero; ClearSurfaces also
  // resets it to 1.
  const double scale = s.SurfaceScale != 0.0 ? s.SurfaceScale : 1.0;
  // The same centring and scaling as in FitCubicSurface, so coefficients fitted in that frame
  // apply to raw picture coordinates. With origin (100, 200) and scale 50, the point (150, 200)
  // maps to (1, 0) and the sum is c[1] + c[5] + c[8] + c[10].
  const auto b = Basis((x - s.SurfaceOriginX) / scale, (y - s.SurfaceOriginY) / scale);
  double sum = 0.0;
  for (int k = 1; k <= kTerms; ++k) sum += c[k] * b[k];
  return sum;
}

void ClearSurfaces(WorkbenchState& s) {
  s.SurfaceCoefU.fill(0.0);
  s.SurfaceCoefV.fill(0.0);
  s.SurfaceOriginX = s.SurfaceOriginY = 0.0;
  s.SurfaceScale = 1.0;
  // Zero fit points goes with the zeroed coefficients: no fit is held.
  s.NbFitPoints = 0;
}

}  // namespace

SurfaceFitStatus FitCubicSurface(const std::vector<double>& xs, const std::vector<double>& ys,
                                 const std::vector<double>& values, CubicSurface& surface) {
  // Vectors of unequal length are cut to the shortest, and the extra entries are ignored.
  const std::size_t n = std::min({xs.size(), ys.size(), values.size()});
  // Ten unknowns need at least ten equations. Nine points return TooFewPoints before `surface` is
  // touched.
  if (n < static_cast<std::size_t>(kTerms)) return SurfaceFitStatus::TooFewPoints;
  double ox = 0.0, oy = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    ox += xs[k];
    oy += ys[k];
  }
  ox /= static_cast<double>(n);
  oy /= static_cast<double>(n);
  double scale = 0.0;
  // The scale is the largest absolute deviation of either coordinate from the centroid. Every
  // centred point then lies in [-1, 1] on both axes, so the cubic and constant columns keep
  // comparable magnitudes.
  for (std::size_t k = 0; k < n; ++k) scale = std::max({scale, std::fabs(xs[k] - ox), std::fabs(ys[k] - oy)});
  // All points at one spot give scale 0, and a non-finite input gives a non-finite scale; both
  // cases are reported as Singular.
  if (!(scale > 0.0) || !std::isfinite(scale)) return SurfaceFitStatus::Singular;

  // Design matrix (column-major, n x 10) and right-hand side.
  std::vector<double> a(n * kTerms), b(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const auto row = Basis((xs[k] - ox) / scale, (ys[k] - oy) / scale);
    // Column j holds basis term j + 1 and sits contiguously at a[j*n .. j*n + n), so the
    // reflection loops can walk a column through a plain pointer.
    for (int j = 0; j < kTerms; ++j) a[static_cast<std::size_t>(j) * n + k] = row[j + 1];
  }
  // Householder QR: R overwrites the upper triangle, Q^T b overwrites b.
  std::array<double, kTerms> diag{};
  // The largest |R diagonal| is the reference for the relative rank test after the reduction.
  double largest = 0.0;
  for (int j = 0; j < kTerms; ++j) {
    double* col = &a[static_cast<std::size_t>(j) * n];
    double norm = 0.0;
    for (std::size_t k = static_cast<std::size_t>(j); k < n; ++k) norm += col[k] * col[k];
    norm = std::sqrt(norm);
    // Alpha takes the sign opposite to col[j], so col[j] - alpha adds magnitudes instead of
    // cancelling them. After reflection the column's pivot becomes alpha, which is R's diagonal
    // entry.
    const double alpha = col[j] > 0 ? -norm : norm;
    diag[j] = alpha;
    largest = std::max(largest, std::fabs(alpha));
    // A column already zero from row j down leaves diag[j] at 0, and the rank test then rejects
    // it. Skipping here avoids dividing by a zero vnorm2.
    if (norm == 0.0) continue;
    col[j] -= alpha;  // col[j..n) is now the reflector v
    double vnorm2 = 0.0;
    for (std::size_t k = static_cast<std::size_t>(j); k < n; ++k) vnorm2 += col[k] * col[k];
    if (vnorm2 == 0.0) continue;
    // Applies I - 2 v v^T / (v^T v) to rows j..n-1 of the target; the rows above j, already part
    // of R, are left as they are.
    auto reflect = [&](double* target) {
      double dot = 0.0;
      for (std::size_t k = static_cast<std::size_t>(j); k < n; ++k) dot += col[k] * target[k];
      const double f = 2.0 * dot / vnorm2;
      for (std::size_t k = static_cast<std::size_t>(j); k < n; ++k) target[k] -= f * col[k];
    };
    // Only the columns right of j are reflected. Column j now holds v rather than R's column, so
    // its diagonal is taken from diag[j] and its lower part is never read again.
    for (int m = j + 1; m < kTerms; ++m) reflect(&a[static_cast<std::size_t>(m) * n]);
    // The right-hand side goes through the same sequence of reflections, so its first ten entries
    // end as Q^T b. The entries from 10 on are the residual and are unused.
    reflect(b.data());
  }
  // A diagonal entry far below the largest means the ten terms are not
  // independent over these points.
  for (int j = 0; j < kTerms; ++j)
    if (!(std::fabs(diag[j]) > 1e-10 * largest)) return SurfaceFitStatus::Singular;
  std::array<double, kTerms> c{};
  // Back substitution from the last unknown up. R's entries above the diagonal sit in the stored
  // columns at a[m*n + j] with m > j, and its diagonal comes from diag.
  for (int j = kTerms - 1; j >= 0; --j) {
    double sum = b[static_cast<std::size_t>(j)];
    for (int m = j + 1; m < kTerms; ++m) sum -= a[static_cast<std::size_t>(m) * n + j] * c[m];
    c[j] = sum / diag[j];
  }
  // Rejects a solution that overflowed in back substitution even though the rank test passed.
  for (double v : c)
    if (!std::isfinite(v)) return SurfaceFitStatus::Singular;
  surface.originX = ox;
  surface.originY = oy;
  surface.scale = scale;
  surface.coef.fill(0.0);
  // Shifted by one into the 1-based layout that Basis and Polynomial use; coef[0] stays 0.
  for (int j = 0; j < kTerms; ++j) surface.coef[j + 1] = c[j];
  return SurfaceFitStatus::Fitted;
}

double EvalSurfaceU(double x, double y) { return -Polynomial(State().SurfaceCoefU, x, y); }
double EvalSurfaceV(double x, double y) { return -Polynomial(State().SurfaceCoefV, x, y); }

void CorrectedDisplacement(double x, double y, double u, double v, double& uc, double& vc) {
  if (State().DistortionActive == 0) {
    uc = u;
    vc = v;
    return;
  }
  // Because EvalSurfaceU is minus the polynomial P, uc = u - (P(deformed) - P(reference)). If the
  // fitted P rises by 0.2 between (x, y) and (x + u, y + v), then uc = u - 0.2.
  uc = u + EvalSurfaceU(x + u, y + v) - EvalSurfaceU(x, y);
  vc = v + EvalSurfaceV(x + u, y + v) - EvalSurfaceV(x, y);
}

void SetCorrectedMeans() {
  WorkbenchState& s = State();
  s.CorrectedMeanU = s.MeanU;
  s.CorrectedMeanV = s.MeanV;
  if (s.DistortionActive == 0) return;
  // The bound covers all four per-pattern arrays, so every index kept below is valid in each of
  // them.
  const std::size_t size = std::min({s.PatX.size(), s.PatY.size(), s.PatU.size(), s.PatV.size()});
  double su = 0.0, sv = 0.0;
  std::size_t count = 0;
  for (const int32_t i : s.MeanPatterns) {
    // The arrays are 1-based: index 0 and indices past the shortest array are skipped and not
    // counted.
    if (i < 1 || static_cast<std::size_t>(i) >= size) continue;
    double uc = 0.0, vc = 0.0;
    CorrectedDisplacement(s.PatX[i], s.PatY[i], s.PatU[i], s.PatV[i], uc, vc);
    su += uc;
    sv += vc;
    ++count;
  }
  // With no usable pattern, the uncorrected means copied at the top stay in place.
  if (count == 0) return;
  s.CorrectedMeanU = su / static_cast<double>(count);
  s.CorrectedMeanV = sv / static_cast<double>(count);
}

void SubtractedMean(double& mu, double& mv) {
  const WorkbenchState& s = State();
  // The corrected values are whatever SetCorrectedMeans last stored; nothing is recomputed here.
  const bool corrected = s.DistortionActive != 0;
  mu = corrected ? s.CorrectedMeanU : s.MeanU;
  mv = corrected ? s.CorrectedMeanV : s.MeanV;
}

void ForgetDistortion() {
  WorkbenchState& s = State();
  ClearSurfaces(s);
  s.DistortionActive = 0;
}

bool ReadDataResults(const std::string& path, const std::function<void(const std::string&)>& message) {
  WorkbenchState& s = State();
  // The surfaces are cleared before anything is read, so every failure below leaves zero surfaces
  // as well as DistortionActive 0.
  ClearSurfaces(s);
  // Each failure path clears the flag, passes the text to `message` when one is given, and yields
  // false for the caller to return.
  auto fail = [&](const std::string& text) {
    s.DistortionActive = 0;
    if (message) message(text);
    return false;
  };
  dz::ResultText text;
  std::string why;
  // A file that cannot be read has no keys either; one refused for its size says so.
  if (dz::ReadResultText(path, text, &why) == dz::ResultTextRead::Refused) return fail(path + " " + why);
  const vq::Profile head(std::move(text.head));
  // The default of -1 stands for a missing key.
  if (head.GetInt("PARAMETERS", "Lgrid", -1) == -1) return fail("Invalid Interpolation coefficient");
  if (head.GetInt("OUTLINES", "Number", -1) == -1) return fail("Invalid Outlines number");

  std::vector<double> xs, ys, d1, d2;
  const dz::RecordLines& lines = text.records;
  {
    std::size_t i = 0;
    while (i < lines.size()) {
      dz::PatternRecord r;
      // On success a record spans four lines (i += 4 below). On failure the scan moves one line
      // on, so it resynchronises on the next record.
      if (!dz::ParsePatternRecord(lines, i, r)) {
        ++i;  // a "[" line, a short line or a record cut short
        continue;
      }
      i += 4;
      // Only records flagged -1 enter the fit.
      if (r.flag != -1) continue;
      xs.push_back(r.x);
      ys.push_back(r.y);
      d1.push_back(r.d1);
      d2.push_back(r.d2);
    }
  }
  CubicSurface u, v;
  const SurfaceFitStatus su = FitCubicSurface(xs, ys, d1, u);
  // The V fit runs only after the U fit succeeds; otherwise sv copies su's status, so a single
  // message reports both.
  const SurfaceFitStatus sv = su == SurfaceFitStatus::Fitted ? FitCubicSurface(xs, ys, d2, v) : su;
  if (su == SurfaceFitStatus::TooFewPoints)
    return fail("The distortion result holds fewer than 10 good patterns: no correction is applied.");
  if (su != SurfaceFitStatus::Fitted || sv != SurfaceFitStatus::Fitted)
    return fail("The distortion surfaces cannot be fitted to the good patterns of this result: no correction is "
                "applied.");
  // Both fits share the frame of the same points.
  s.SurfaceCoefU = u.coef;
  s.SurfaceCoefV = v.coef;
  s.SurfaceOriginX = u.originX;
  s.SurfaceOriginY = u.originY;
  s.SurfaceScale = u.scale;
  // xs, ys and both value vectors grew together, so this equals the n that both fits used.
  s.NbFitPoints = static_cast<int32_t>(xs.size());
  return true;
}

}  // namespace vq::wb
