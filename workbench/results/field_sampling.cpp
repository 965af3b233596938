/*
 * Evaluates one display quantity at a picture point from the mesh node table. DonneIso finds the
 * element under the point and checks that its pattern is in use. It then weights the element's
 * four nodes bilinearly, using the point's offset from the pattern centre in half-steps, and
 * combines the requested node field. Displacement codes also pass through CorrectedDisplacement,
 * SubtractedMean and ConfigurationSign, and strain components and the principal angle can be
 * rotated into the user's axes.
 */
#include "results/field_sampling.h"

#include <array>
#include <cmath>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "results/distortion_fit.h"
#include "results/result_mesh.h"
#include "results/strain_ranges.h"

namespace vq::wb {

double DonneIso(double x, double y, int32_t code, bool rotate) {
  const WorkbenchState& s = State();
  const int32_t e = GridIndexAt(x, y);
  // Each guard below returns kNoValue, which lies far outside any map range.
  if (e <= 0 || static_cast<std::size_t>(e) >= s.ElemTab.size()) return kNoValue;
  const ElementRecord& el = s.ElemTab[e];
  const int32_t p = el.Pattern;
  if (p <= 0 || static_cast<std::size_t>(p) >= s.PatValid.size()) return kNoValue;
  if (!PatternUsed(s, p)) return kNoValue;
  const double h = s.GridStep / 2.0;
  // Measured from the pattern centre in half-steps, so the cell's edges fall at -1 and 1.
  const double xi = (x - s.PatX[p]) / h, eta = (y - s.PatY[p]) / h;
  const std::array<double, 5> w = CornerWeights(xi, eta);
  // Applies the corner weights to whichever NodeRecord member the pointer selects.
  auto at = [&](double NodeRecord::*field) {
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k) sum += w[k] * (s.NodeTab[el.Node[k]].*field);
    return sum;
  };
  const double c2 = s.AxisCos2, s2 = s.AxisSin2;
  switch (code) {
    case CodeE1: return at(&NodeRecord::E1);
    case CodeE2: return at(&NodeRecord::E2);
    case CodeU:
    case CodeV:
    case CodeNorm: {
      // The mean is taken off only when SubtractMean is exactly 1.
      const double m = s.SubtractMean == 1 ? 1.0 : 0.0;
      double u = 0.0, v = 0.0, meanU = 0.0, meanV = 0.0;
      // The correction is applied before the mean is taken off, matching the corrected mean that
      // SubtractedMean returns when correction is active.
      CorrectedDisplacement(x, y, at(&NodeRecord::U), at(&NodeRecord::V), u, v);
      SubtractedMean(meanU, meanV);
      u -= m * meanU;
      v -= m * meanV;
      if (code == CodeNorm) return std::sqrt(u * u + v * v);
      const double sign = ConfigurationSign(s);
      // Projects onto the user's axes. With AxisAngle a quarter turn, U becomes v and V becomes
      // -u, before the sign is applied.
      const double c = rotate ? std::cos(s.AxisAngle) : 1.0, sn = rotate ? std::sin(s.AxisAngle) : 0.0;
      return sign * (code == CodeU ? c * u + sn * v : -sn * u + c * v);
    }
    case CodeRotation: return at(&NodeRecord::Rotation);
    case CodeIsostatic: return at(&NodeRecord::E1) - at(&NodeRecord::E2);
    case CodeE11:
    case CodeE22:
    case CodeE12: {
      const double e11 = at(&NodeRecord::E11), e22 = at(&NodeRecord::E22), e12 = at(&NodeRecord::E12);
      if (!rotate) return code == CodeE11 ? e11 : (code == CodeE22 ? e22 : e12);
      // The usual tensor rotation through the double-angle cosine and sine; AxisCos2 1 with
      // AxisSin2 0 returns the components unchanged.
      const double mean = (e11 + e22) / 2.0, diff = (e11 - e22) / 2.0;
      if (code == CodeE11) return mean + diff * c2 + e12 * s2;
      if (code == CodeE22) return mean - diff * c2 - e12 * s2;
      return -diff * s2 + e12 * c2;
    }
    case CodeAngle: {
      // Interpolated as an axis direction (period half a turn), then, with
      // rotate, measured from the user's axis 1.
      constexpr double kDeg = 180.0 / 3.14159265358979323846;
      double sin2 = 0.0, cos2 = 0.0;
      for (int k = 1; k <= 4; ++k) {
        // The node angles are doubled, so directions half a turn apart give the same sine and
        // cosine, and their weighted sums average as axes rather than as vectors.
        const double a = 2.0 * s.NodeTab[el.Node[k]].Teta / kDeg;
        sin2 += w[k] * std::sin(a);
        cos2 += w[k] * std::cos(a);
      }
      const double teta = MeanAxisAngle(sin2, cos2);
      return (rotate ? WrapQuarterTurn(teta - s.AxisAngle) : teta) * kDeg;
    }
    case CodeAccuracy: return at(&NodeRecord::Accuracy);
    case CodeE3:
    case CodeFlcDiagram:
    // All three forming-limit codes sample E3.
    case CodeFlcDetermination: return at(&NodeRecord::E3);
    case CodeShear: return at(&NodeRecord::Shear);
    default: return kNoValue;
  }
}

}  // namespace vq::wb
