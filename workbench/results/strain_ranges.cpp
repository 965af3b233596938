/*
 * Computes the display ranges of displacements and strains for the loaded result and stores them
 * in MinMaxTable. MinMaxDeplacement gathers the corrected displacement of each valid corner node
 * of an eligible element, rotates it into the user axes and takes the ranges of U, V and the norm.
 * MinMaxDeformation works out the strains at the four corners of each element from its bilinear
 * interpolation, averages them into the shared nodes, then takes the ranges of the node values.
 * MinMaxDeformation does nothing while the U or V maximum still holds the search start value,
 * which MinMaxDeplacement leaves there when no node qualifies, so it runs after MinMaxDeplacement.
 * With KeepMinMax set, neither function stores ranges; with AutoMinMax set, TrimRangeByHistogram
 * narrows each stored range.
 */
#include "results/strain_ranges.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/shared_routines.h"
#include "number_format.h"
#include "results/distortion_fit.h"
#include "results/result_mesh.h"

namespace vq::wb {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStrainLow = 99999.0;  // start values of the strain range search
constexpr double kStrainHigh = -99999.0;

// Natural coordinates of the corners 1..4 (top-left, bottom-left,
// bottom-right, top-right), y downwards.
constexpr double kXi[5] = {0, -1, -1, 1, 1};
constexpr double kEta[5] = {0, -1, 1, 1, -1};


// The pattern's element when it takes part in the ranges and strains.
int32_t EligibleElement(const WorkbenchState& s, int32_t i, bool forStrains) {
  // A position that maps to index 0, to an index beyond ElemTab, or to an element with no pattern
  // excludes the pattern; strains then need PatternUsed, displacement ranges PatValid.
  const int32_t e = GridIndexAt(s.PatX[i], s.PatY[i]);
  if (e <= 0 || static_cast<std::size_t>(e) >= s.ElemTab.size() || s.ElemTab[e].Pattern == 0) return 0;
  if (forStrains) return PatternUsed(s, i) ? e : 0;
  return s.PatValid[i] != 0 ? e : 0;
}

int32_t PatternCount(const WorkbenchState& s) {
  // The pattern arrays are indexed from 1, so NbPat is capped at their size less one.
  return std::min<int32_t>(s.NbPat, static_cast<int32_t>(s.PatX.size()) - 1);
}

// Starts inverted (max -99999, min 99999) so the first Widen sets both bounds; a range that
// nothing widens stays inverted.
struct Range {
  double max = kStrainHigh, min = kStrainLow;
  void Widen(double v) {
    if (v > max) max = v;
    if (v < min) min = v;
  }
};

void Store(MinMaxPair& p, double max, double min) {
  p.Max = p.SavedMax = max;
  p.Min = p.SavedMin = min;
}

// The user-axes strain components from picture-axes ones.
void StrainsInUserAxes(const WorkbenchState& s, double e11, double e22, double e12, double& r11, double& r22,
                       double& r12) {
  // With AxisCos2 = 1 and AxisSin2 = 0 the components come back unchanged: r11 = e11, r22 = e22,
  // r12 = e12.
  const double mean = (e11 + e22) / 2.0, diff = (e11 - e22) / 2.0;
  r11 = mean + diff * s.AxisCos2 + e12 * s.AxisSin2;
  r22 = mean - diff * s.AxisCos2 - e12 * s.AxisSin2;
  r12 = -diff * s.AxisSin2 + e12 * s.AxisCos2;
}

}  // namespace

double MeanAxisAngle(double sin2, double cos2) {
  // Two zero sums give atan2 no direction, so 0 is returned; otherwise halving the doubled angle
  // gives the mean, e.g. sin2 = 1, cos2 = 0 gives π/4.
  if (sin2 == 0.0 && cos2 == 0.0) return 0.0;
  return WrapQuarterTurn(std::atan2(sin2, cos2) / 2.0);
}

double WrapHalfTurn(double a) {
  // fmod keeps the sign of a, so the two shifts bring the result into (-π, π]; e.g. 3π/2 becomes
  // -π/2.
  a = std::fmod(a, 2.0 * kPi);
  if (a > kPi) a -= 2.0 * kPi;
  if (a <= -kPi) a += 2.0 * kPi;
  return a;
}

double WrapQuarterTurn(double a) {
  // The same with a period of π, into (-π/2, π/2]; e.g. 3π/4 becomes -π/4.
  a = std::fmod(a, kPi);
  if (a > kPi / 2.0) a -= kPi;
  if (a <= -kPi / 2.0) a += kPi;
  return a;
}

CornerStrains StrainsFromGradient(double ux, double uy, double vx, double vy, bool finalConfig,
                                  double edgeDirection) {
  CornerStrains r;
  // Green-Lagrange strain E = (FᵀF − I)/2 with F = [[1+ux, uy], [vx, 1+vy]].
  r.E11 = ux + (ux * ux + vx * vx) / 2.0;
  r.E22 = vy + (uy * uy + vy * vy) / 2.0;
  r.E12 = (uy + vx) / 2.0 + (ux * uy + vx * vy) / 2.0;
  const double R = std::sqrt((r.E11 - r.E22) * (r.E11 - r.E22) + 4.0 * r.E12 * r.E12);
  // 1 + E11 + E22 ± R are the eigenvalues of C = I + 2E, the squared principal stretches, so half
  // their log is the logarithmic strain; e.g. ux = 0.1 alone gives major 1.21 and E1 = ln 1.1 ≈
  // 0.0953. A non-positive value gives 0.
  const double major = 1.0 + r.E11 + r.E22 + R, minor = 1.0 + r.E11 + r.E22 - R;
  r.E1 = major > 0.0 ? std::log(major) / 2.0 : 0.0;
  r.E2 = minor > 0.0 ? std::log(minor) / 2.0 : 0.0;
  // E3 follows from constant volume, so E1 + E2 + E3 = 0.
  r.E3 = -(r.E1 + r.E2);
  // Direction of the major principal strain; 0 when the strain is isotropic.
  const double teta0 = WrapQuarterTurn(std::atan2(2.0 * r.E12, r.E11 - r.E22) / 2.0);
  // In the final configuration, edgeDirection, wrapped to half a turn, is added before the
  // quarter-turn wrap.
  r.Teta = finalConfig ? WrapQuarterTurn(teta0 + WrapHalfTurn(edgeDirection)) : teta0;
  // Rotation of the polar decomposition F = R U.
  r.Rotation = std::atan2(vx - uy, 2.0 + ux + vy);
  const double c11 = (1.0 + ux) * (1.0 + ux) + vx * vx;
  const double c22 = uy * uy + (1.0 + vy) * (1.0 + vy);
  const double c12 = uy * (1.0 + ux) + vx * (1.0 + vy);
  const double root = std::sqrt((c11 - c22) * (c11 - c22) + 4.0 * c12 * c12) / 2.0;
  // l1 ≥ l2 are the eigenvalues of C = FᵀF, clamped at 0 against rounding.
  const double l1 = std::max(0.0, (c11 + c22) / 2.0 + root), l2 = std::max(0.0, (c11 + c22) / 2.0 - root);
  // With no deformation l1 = l2 = 1 and Shear = 2·atan(1) = π/2.
  r.Shear = 2.0 * std::atan2(std::sqrt(l2), std::sqrt(l1));
  return r;
}

void TrimRangeByHistogram(const std::vector<double>& values, double& maximum, double& minimum) {
  const double w = maximum - minimum;
  // A zero, reversed, NaN or infinite width leaves the range as it is.
  if (!(w > 0.0) || !std::isfinite(w)) return;
  // Bin b holds values whose position t in the range lies in [b/100, (b+1)/100); only t = 1 lands
  // in bin 100, and values outside the range are skipped.
  std::array<long long, 101> bins{};
  for (double x : values) {
    const double t = (x - minimum) / w;
    if (!(t >= 0.0 && t <= 1.0)) continue;
    const int b = std::clamp(static_cast<int>(std::floor(100.0 * t)), 0, 100);
    ++bins[static_cast<std::size_t>(b)];
  }
  long long peak = 0;
  // The peak search starts at bin 1, so bin 0 never sets it, and a tie keeps the lower bin.
  int peakBin = 1;
  for (int b = 1; b <= 100; ++b) {
    if (bins[b] > peak) {
      peak = bins[b];
      peakBin = b;
    }
  }
  // level is 1% of the peak count; e.g. a peak of 200 gives 2.
  const double level = static_cast<double>(peak) / 100.0;
  int upper = -1, lower = -1;
  // upper ends as the highest bin above the peak whose count drops below level after a bin above
  // it, so only the sparse tail past the last dense bin is cut; e.g. bin 89 with 5 and bin 90 with
  // 0 give maximum = min + 0.9·w.
  for (int b = peakBin; b <= 100; ++b)
    if (bins[b] < level && bins[b - 1] > level) upper = b;
  // lower ends as the lowest such drop met scanning down from the peak.
  for (int b = peakBin; b >= 1; --b)
    if (b + 1 <= 100 && bins[b] < level && bins[b + 1] > level) lower = b;
  const double oldMin = minimum;
  if (upper >= 0) maximum = oldMin + upper / 100.0 * w;
  if (lower >= 0) minimum = oldMin + lower / 100.0 * w;
}

void MinMaxDeplacement() {
  WorkbenchState& s = State();
  // Runs even when KeepMinMax keeps the stored ranges.
  SetCorrectedMeans();
  if (s.KeepMinMax != 0) return;
  // The mean displacement is subtracted only when SubtractMean is exactly 1.
  const double m = s.SubtractMean == 1 ? 1.0 : 0.0;
  double meanU = 0.0, meanV = 0.0;
  SubtractedMean(meanU, meanV);
  const double sign = ConfigurationSign(s);
  // Rotation into the user axes; e.g. (u, v) = (1, 0) with AxisAngle π/2 gives (0, -1).
  const double c = std::cos(s.AxisAngle), sn = std::sin(s.AxisAngle);
  MinMaxPair& pu = s.MinMaxTable[MinMaxPairOf(CodeU)];
  MinMaxPair& pv = s.MinMaxTable[MinMaxPairOf(CodeV)];
  MinMaxPair& pn = s.MinMaxTable[MinMaxPairOf(CodeNorm)];
  // When no node qualifies, these search start values stay, and MinMaxDeformation then does
  // nothing.
  for (MinMaxPair* p : {&pu, &pv, &pn}) {
    p->Max = kRangeSearchMax;
    p->Min = kRangeSearchMin;
  }
  // The values in the user axes, one per valid corner node of an eligible
  // element, as the field sampling gives them.
  std::vector<double> us, vs, norms;
  const int32_t n = PatternCount(s);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t e = EligibleElement(s, i, false);
    if (e == 0) continue;
    for (int k = 1; k <= 4; ++k) {
      const NodeRecord& node = s.NodeTab[s.ElemTab[e].Node[k]];
      // Only nodes with Valid -1 count; a node shared by elements is pushed once per element.
      if (node.Valid != -1) continue;
      double uc = 0.0, vc = 0.0;
      CorrectedDisplacement(node.X, node.Y, node.U, node.V, uc, vc);
      const double u = sign * (uc - m * meanU), v = sign * (vc - m * meanV);
      us.push_back(c * u + sn * v);
      vs.push_back(-sn * u + c * v);
      norms.push_back(std::sqrt(u * u + v * v));
    }
  }
  if (us.empty()) return;
  const auto [uLo, uHi] = std::minmax_element(us.begin(), us.end());
  const auto [vLo, vHi] = std::minmax_element(vs.begin(), vs.end());
  const auto [nLo, nHi] = std::minmax_element(norms.begin(), norms.end());
  double uMax = *uHi, uMin = *uLo, vMax = *vHi, vMin = *vLo;
  // The norm range is widened in squares; e.g. a constant norm 2 gives Max √4.001 ≈ 2.00025 and
  // Min 2.
  double n2Max = *nHi * *nHi, n2Min = *nLo * *nLo;
  // A flat field gets a width of 0.001, so TrimRangeByHistogram, which skips a zero width, still
  // works on it.
  if (uMax == uMin) uMax = uMin + 0.001;
  if (vMax == vMin) vMax = vMin + 0.001;
  if (n2Max == n2Min) n2Max = n2Min + 0.001;
  Store(pu, uMax, uMin);
  Store(pv, vMax, vMin);
  Store(pn, std::sqrt(n2Max), std::sqrt(n2Min));
  // Only Max and Min are trimmed; SavedMax and SavedMin keep the untrimmed range.
  if (s.AutoMinMax != 0) {
    TrimRangeByHistogram(us, pu.Max, pu.Min);
    TrimRangeByHistogram(vs, pv.Max, pv.Min);
    TrimRangeByHistogram(norms, pn.Max, pn.Min);
  }
}

void MinMaxDeformation() {
  WorkbenchState& s = State();
  if (s.MinMaxTable[MinMaxPairOf(CodeU)].Max == kRangeSearchMax ||
      s.MinMaxTable[MinMaxPairOf(CodeV)].Max == kRangeSearchMax)
    return;
  // Corners sit at the pattern's centre ± h; e.g. GridStep 10 puts them at ±5.
  const double h = static_cast<double>(CLng(s.GridStep / 2.0));
  const double sign = ConfigurationSign(s);
  // Any InitialConfig other than -1 moves the corners by the node displacement and adds the edge
  // direction to Teta.
  const bool finalConfig = s.InitialConfig != -1;
  const bool corrected = s.DistortionActive != 0;
  std::vector<char> computed(s.ElemTab.size(), 0);
  const int32_t n = PatternCount(s);

  // First pass: the strains at the four corners of every eligible element.
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t e = EligibleElement(s, i, true);
    if (e == 0) continue;
    ElementRecord& el = s.ElemTab[e];
    double x[5], y[5], u[5], v[5];
    for (int c = 1; c <= 4; ++c) {
      const NodeRecord& node = s.NodeTab[el.Node[c]];
      // e.g. corner 1 starts at (PatX − h, PatY − h).
      double px = s.PatX[i] + kXi[c] * h, py = s.PatY[i] + kEta[c] * h;
      if (finalConfig) {
        px += node.U;
        py += node.V;
      }
      if (corrected) {
        const double ex = EvalSurfaceU(px, py), ey = EvalSurfaceV(px, py);
        px += ex;
        py += ey;
      }
      x[c] = px;
      y[c] = py;
      double uc = 0.0, vc = 0.0;
      // The displacement is taken at the node's own position, not at the corner position built
      // above.
      CorrectedDisplacement(node.X, node.Y, node.U, node.V, uc, vc);
      u[c] = sign * uc;
      v[c] = sign * vc;
    }
    const double edge = finalConfig ? SegmentDirection(x[1], y[1], x[2], y[2]) : 0.0;
    CornerStrains corner[5];
    bool defined = true;
    for (int k = 1; k <= 4 && defined; ++k) {
      const double xi = kXi[k], eta = kEta[k];
      // These are the derivatives of the bilinear interpolation over corners 1..4 at (xi, eta) of
      // corner k.
      auto dXi = [&](const double* a) { return ((1 + eta) * (a[3] - a[2]) + (1 - eta) * (a[4] - a[1])) / 4.0; };
      auto dEta = [&](const double* a) { return ((1 - xi) * (a[2] - a[1]) + (1 + xi) * (a[3] - a[4])) / 4.0; };
      const double xXi = dXi(x), xEta = dEta(x), yXi = dXi(y), yEta = dEta(y);
      // For an unfolded square of side 2h in this corner order, xXi = yEta = h and det = h².
      const double det = xXi * yEta - xEta * yXi;
      // A folded or degenerate corner has no strain: the element is left out.
      if (!(det > 0.0) || !std::isfinite(det)) {
        defined = false;
        break;
      }
      const double uXi = dXi(u), uEta = dEta(u), vXi = dXi(v), vEta = dEta(v);
      // The chain rule with the inverted Jacobian gives the gradient in x and y.
      const double ux = (uXi * yEta - uEta * yXi) / det, uy = (uEta * xXi - uXi * xEta) / det;
      const double vx = (vXi * yEta - vEta * yXi) / det, vy = (vEta * xXi - vXi * xEta) / det;
      corner[k] = StrainsFromGradient(ux, uy, vx, vy, finalConfig, edge);
    }
    // One bad corner drops the whole element: its CornerValue stays unwritten and computed stays
    // 0, so it adds to no node mean.
    if (!defined) continue;
    for (int k = 1; k <= 4; ++k) {
      const CornerStrains& c = corner[k];
      const double q[9] = {c.E11, c.E12, c.E22, c.E1, c.E2, c.E3, c.Teta, c.Rotation, c.Shear};
      // Slots 2..10 hold E11, E12, E22, E1, E2, E3, Teta, Rotation and Shear, so Teta is slot 8.
      for (int j = 0; j < 9; ++j) el.CornerValue[k][j + 2] = q[j];
    }
    computed[static_cast<std::size_t>(e)] = 1;
  }

  // Second pass: node values, the means over the computed elements around
  // each node.
  std::vector<char> written(s.NodeTab.size(), 0);
  // A node shared by several elements is written once for each computed element that touches it;
  // the last write stands.
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t e = EligibleElement(s, i, true);
    if (e == 0 || !computed[static_cast<std::size_t>(e)]) continue;
    const ElementRecord& el = s.ElemTab[e];
    for (int c = 1; c <= 4; ++c) {
      double sum[11] = {};
      // The principal angle has a period of half a turn: its mean is the
      // direction of the mean of the doubled-angle unit vectors.
      double sin2 = 0.0, cos2 = 0.0;
      int count = 0;
      auto add = [&](const ElementRecord& from, int corner) {
        ++count;
        for (int q = 2; q <= 10; ++q) sum[q] += from.CornerValue[corner][q];
        sin2 += std::sin(2.0 * from.CornerValue[corner][8]);
        cos2 += std::cos(2.0 * from.CornerValue[corner][8]);
      };
      add(el, c);
      // kSharingSlot picks the neighbour slot and kSharingCorner the corner number within that
      // neighbour; an empty, uncomputed or pattern-less neighbour is skipped.
      for (int t = 0; t < 3; ++t) {
        const int32_t nb = el.Neighbour[kSharingSlot[c][t]];
        if (nb == 0 || !computed[static_cast<std::size_t>(nb)] || s.ElemTab[nb].Pattern == 0) continue;
        add(s.ElemTab[nb], kSharingCorner[c][t]);
      }
      // Stored as count times the circular mean so that the division below yields the mean; e.g.
      // 80° and -80° average to 90°, not 0°.
      sum[8] = count * MeanAxisAngle(sin2, cos2);
      NodeRecord& node = s.NodeTab[el.Node[c]];
      // Strains become percent and angles degrees; e.g. two corners with E1 0.10 and 0.12 give 11.
      const double pct = 100.0 / count, deg = 180.0 / kPi / count;
      node.E11 = sum[2] * pct;
      node.E12 = sum[3] * pct;
      node.E22 = sum[4] * pct;
      node.E1 = sum[5] * pct;
      node.E2 = sum[6] * pct;
      node.E3 = sum[7] * pct;
      node.Teta = sum[8] * deg;
      node.Rotation = sum[9] * deg;
      node.Shear = sum[10] * deg;
      written[static_cast<std::size_t>(el.Node[c])] = 1;
    }
  }

  // Even with KeepMinMax set, the node strains above are already refreshed.
  if (s.KeepMinMax != 0) return;
  // The ranges of the values the field sampling gives at the nodes (strain
  // components and principal angle in the user axes).
  enum { kE1, kE2, kE3, kE11, kE22, kE12, kTeta, kRotation, kShear, kDiff, kCount };
  constexpr int32_t kCodes[kCount] = {CodeE1,    CodeE2,       CodeE3,    CodeE11,   CodeE22,
                                      CodeE12,   CodeAngle,    CodeRotation, CodeShear, CodeIsostatic};
  std::array<std::vector<double>, kCount> values;
  std::array<Range, kCount> ranges;
  const double axisDegrees = s.AxisAngle * 180.0 / kPi;
  // Only valid nodes that got a value in this pass enter the ranges.
  for (int32_t k = 1; k <= s.NbNode && static_cast<std::size_t>(k) < s.NodeTab.size(); ++k) {
    const NodeRecord& node = s.NodeTab[k];
    if (node.Valid != -1 || !written[static_cast<std::size_t>(k)]) continue;
    double r11 = 0, r22 = 0, r12 = 0;
    StrainsInUserAxes(s, node.E11, node.E22, node.E12, r11, r22, r12);
    // Teta is moved into the user axes and wrapped to (-90°, 90°]; e.g. -80° with an axis of 30°
    // becomes 70°.
    const double teta = WrapQuarterTurn((node.Teta - axisDegrees) * kPi / 180.0) * 180.0 / kPi;
    const double q[kCount] = {node.E1, node.E2, node.E3, r11, r22, r12, teta, node.Rotation, node.Shear,
                              node.E1 - node.E2};
    for (int j = 0; j < kCount; ++j) {
      values[j].push_back(q[j]);
      ranges[j].Widen(q[j]);
    }
  }
  for (int j = 0; j < kCount; ++j) {
    Range& r = ranges[j];
    if (r.max == r.min) r.max = r.min + 0.001;
    // The three angle ranges get a margin of 0.01° on each side.
    if (j == kTeta || j == kRotation || j == kShear) {
      r.min -= 0.01;
      r.max += 0.01;
    }
    MinMaxPair& p = s.MinMaxTable[MinMaxPairOf(kCodes[j])];
    Store(p, r.max, r.min);
    if (s.AutoMinMax != 0) {
      TrimRangeByHistogram(values[j], p.Max, p.Min);
      // After trimming, the three angle ranges are widened by another 1° on each side.
      if (j == kTeta || j == kRotation || j == kShear) {
        p.Max += 1.0;
        p.Min -= 1.0;
      }
    }
  }
}

}  // namespace vq::wb
