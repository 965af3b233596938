#include "corner_solver.h"

#include <algorithm>
#include <cmath>

#include "criterion.h"
#include "number_format.h"
#include "worker_pool.h"

namespace dz {
namespace {

constexpr double kProbe = 1e-10;
constexpr int kMaxIterations = 25;
// A corner's comparable area: the positions of its window in the deformed
// picture at which the criterion can compare it (ComparableArea). At the
// edge of that area a descent cannot tell a minimum lying there from a
// criterion that falls on beyond it; JudgeEdgeEnd does, with these values
// (pixels):
// - the largest spacing of the values it fits a quadratic to (the precision
//   step when smaller): well inside the criterion's valley, whose width is
//   that of a speckle;
constexpr double kEdgeSpacing = 0.05;
// - how far past a side the criterion's minimum may lie for the corner to
//   be solved on that side, in either pass: bilinear sampling alone moves
//   the minimum from the true match by a hundredth of a pixel and more, and
//   the window's shape, taken from the previous sweep's corners, moves the
//   edge by as much (the coarse pass's step of a pixel would let a corner
//   whose match lies well past the edge hold the pattern there);
constexpr double kEdgeTolerance = 0.05;
// - how far past the area an estimate may lie and start on its edge
//   instead (StartAt): a window at the edge crosses it when the next
//   sweep's shape moves the edge; and how near that edge the descent from
//   such a start must end (the precision step when larger);
constexpr double kStartReach = 0.1;
// - how far inside a side a position put on it lies: enough for the
//   evaluation's own test to pass.
constexpr double kInside = 1e-7;
// How many times a descent that stopped at the edge short of the minimum
// lying there goes on from that minimum.
constexpr int kMaxResumes = 2;

// Nearest whole number, halves to even, for scan bounds (kept in a range
// that whole numbers hold; positions there are outside any picture).
long long NearestScan(double v) {
  if (std::isnan(v)) return 0;
  if (v > 1e9) v = 1e9;
  if (v < -1e9) v = -1e9;
  return static_cast<long long>(vq::RoundHalfEven(v));
}

// Outcomes are compared measured first, then by value: a window that was
// compared with the picture beats one that was not, whatever the values
// (under the square criterion a poor match over a large window sums to
// more than the penalty). Between two measured outcomes, or two penalties,
// the values decide as they always did.
// Whether (a, aMeasured) is worse than (b, bMeasured).
bool Worse(double a, bool aMeasured, double b, bool bMeasured) {
  if (aMeasured != bMeasured) return bMeasured;
  return a > b;
}
// Whether (a, aMeasured) is as good as (b, bMeasured) or better.
bool NoWorse(double a, bool aMeasured, double b, bool bMeasured) {
  if (aMeasured != bMeasured) return aMeasured;
  return a <= b;
}

struct Search {
  const EngineJob& job;
  SolverScratch& w;
  double cx, cy;
  int L;

  // Where the corner's window can be compared with the deformed picture.
  DeformedWindowArea area;
  // Current position, its value and whether that value was measured.
  double px = 0, py = 0, f0 = 0;
  bool f0Measured = false;
  // Set by Descend: the last round started measured and one of its probes
  // or its move reached a window that could not be compared, past the sides
  // of `area` in `edgeSides` (none when the window was in the area, a
  // degenerate crossed correlation). The descent stopped at the edge of the
  // area where windows can be compared: at a minimum lying there, or
  // pressed against the edge by a criterion that falls beyond it
  // (JudgeEdgeEnd tells them apart).
  bool endedAtTheEdge = false;
  int edgeSides = 0;

  // The sides of `area` that (X, Y) lies beyond.
  enum Side { kRight = 1, kLeft = 2, kBelow = 4, kAbove = 8 };
  int SidesPast(double X, double Y) const {
    return (X > area.xhi ? kRight : 0) | (X < area.xlo ? kLeft : 0) | (Y > area.yhi ? kBelow : 0) |
           (Y < area.ylo ? kAbove : 0);
  }
  // Notes an outcome of the round at (X, Y) that could not be compared.
  void NotePast(double X, double Y, bool measured) {
    if (measured) return;
    endedAtTheEdge = true;
    edgeSides |= SidesPast(X, Y);
  }

  CriterionOutcome Eval(double X, double Y) { return EvaluateCriterion(job, w, cx, cy, X, Y, L, false); }

  void Set(double X, double Y, const CriterionOutcome& o) {
    px = X;
    py = Y;
    f0 = o.value;
    f0Measured = o.measured;
  }

  // Every whole position from (x0, y0) to (x1, y1) in steps of `step`, Y
  // outer, X inner; the last of equal best values wins.
  void Scan(long long x0, long long x1, long long y0, long long y1, long long step) {
    double best = 1e15;
    bool bestMeasured = false;
    double bx = px, by = py;
    auto consider = [&](long long X, long long Y, const CriterionOutcome& o) {
      if (NoWorse(o.value, o.measured, best, bestMeasured)) {
        best = o.value;
        bestMeasured = o.measured;
        bx = static_cast<double>(X);
        by = static_cast<double>(Y);
      }
    };
    const long long columns = x1 >= x0 ? (x1 - x0) / step + 1 : 0;
    const long long rows = y1 >= y0 ? (y1 - y0) / step + 1 : 0;
    if (EvaluateSideBySide(x0, y0, step, columns, rows)) {
      const std::vector<CriterionOutcome>& values = w.scanHelpers->values;
      for (long long r = 0; r < rows; ++r)
        for (long long c = 0; c < columns; ++c) consider(x0 + c * step, y0 + r * step, values[r * columns + c]);
    } else {
      for (long long Y = y0; Y <= y1; Y += step)
        for (long long X = x0; X <= x1; X += step)
          consider(X, Y, Eval(static_cast<double>(X), static_cast<double>(Y)));
    }
    px = bx;
    py = by;
    f0 = best;
    f0Measured = bestMeasured;
  }

  // The values of a scan's positions, row after row, evaluated on the
  // threads lent to this scratch: false (nothing done) when none are lent
  // or the scan is too small or too large to share out.
  bool EvaluateSideBySide(long long x0, long long y0, long long step, long long columns, long long rows) {
    constexpr long long kLeast = 64, kMost = 1 << 20, kPositionsAnItem = 16;
    ScanHelpers* helpers = w.scanHelpers;
    if (helpers == nullptr || helpers->pool.Threads() < 2) return false;
    const long long count = columns * rows;
    if (columns <= 0 || rows <= 0 || rows > kMost / columns || count < kLeast) return false;
    helpers->values.resize(static_cast<std::size_t>(count));
    for (std::size_t t = 1; t < helpers->scratch.size(); ++t) helpers->scratch[t].TakeStateOf(w);
    const std::size_t items = static_cast<std::size_t>((count + kPositionsAnItem - 1) / kPositionsAnItem);
    helpers->pool.Run(items, [&](std::size_t item, int worker) {
      SolverScratch& own = worker == 0 ? w : helpers->scratch[static_cast<std::size_t>(worker)];
      const long long first = static_cast<long long>(item) * kPositionsAnItem;
      const long long end = std::min(count, first + kPositionsAnItem);
      for (long long i = first; i < end; ++i) {
        const double X = static_cast<double>(x0 + (i % columns) * step);
        const double Y = static_cast<double>(y0 + (i / columns) * step);
        helpers->values[static_cast<std::size_t>(i)] = EvaluateCriterion(job, own, cx, cy, X, Y, L, false);
      }
    });
    return true;
  }

  enum class Stop { Converged, Exhausted, Flat };

  // Gradient descent from (px, py, f0). `firstDescent`: a start whose
  // criterion is exactly flat over whole-pixel moves is reported as Flat.
  // Each round measures the criterion at steps s and s / 2 down the
  // gradient and fits a parabola through the three values (one that opens
  // downwards halves s instead); it moves down the gradient by the
  // parabola's minimum t* (by 2 when |t*| exceeds 2), or, when t* lies
  // behind the start, by |t*| / `behindShrink`. When the point
  // reached is worse than the start or than a point measured in the round,
  // the better point is kept and the move divided by `worseShrink` for each
  // such case. The move is the next round's s; the stop test multiplies it
  // back by both shrinks (`worseShrink` once, however many cases divided
  // it), so that a move made small by a shrink does not pass for
  // convergence as readily as a small parabola step. The constants 13 (the
  // first step, FirstDescentStep), 100 and 10000 (the shrinks) are the
  // method's tuned values: every result file depends on them to the last
  // digit. Points are compared measured first (Worse): from a measured
  // start, a round whose steps reach a window that cannot be compared fits
  // no parabola but keeps its best point and halves s, and a move past
  // that edge is taken back; such a last round sets endedAtTheEdge.
  Stop Descend(double precisionStep, double radius, bool firstDescent) {
    endedAtTheEdge = false;
    double s = 0;
    int counter = 1;
    for (;;) {
      const double p0x = px, p0y = py, fStart = f0;
      const bool fStartMeasured = f0Measured;
      double behindShrink = 1, worseShrink = 1;
      const CriterionOutcome ox = Eval(p0x + kProbe, p0y), oy = Eval(p0x, p0y + kProbe);
      const double gx = ox.value - f0;
      const double gy = oy.value - f0;
      endedAtTheEdge = false;
      edgeSides = 0;
      if (fStartMeasured) {
        NotePast(p0x + kProbe, p0y, ox.measured);
        NotePast(p0x, p0y + kProbe, oy.measured);
      }
      const double n = std::sqrt(gx * gx + gy * gy);
      if (!(n >= kProbe)) {
        // Flat at the start: either the start is the minimum already, or
        // the window holds no grey-level information. Moves of a whole
        // pixel tell them apart.
        if (firstDescent && counter == 1 && IsFlatAround(p0x, p0y)) return Stop::Flat;
        return Stop::Converged;
      }
      if (counter == 1) s = FirstDescentStep(n, radius);
      const double dx = std::fabs(gx) < kProbe ? 0.0 : gx / n;
      const double dy = std::fabs(gy) < kProbe ? 0.0 : gy / n;

      const double p1x = p0x - s * dx, p1y = p0y - s * dy;
      const CriterionOutcome o1 = Eval(p1x, p1y);
      s = s / 2;
      const double p2x = p0x - s * dx, p2y = p0y - s * dy;
      const CriterionOutcome o2 = Eval(p2x, p2y);
      const double f1 = o1.value, f2 = o2.value;
      if (fStartMeasured && (!o1.measured || !o2.measured)) {
        // A step reached past the edge of the area where windows can be
        // compared: no parabola through a penalty. The best measured point
        // is kept and the steps halved, as for a parabola that opens
        // downwards.
        s = s / 2;
        if (Worse(f0, f0Measured, f2, o2.measured)) Set(p2x, p2y, o2);
        if (Worse(f0, f0Measured, f1, o1.measured)) Set(p1x, p1y, o1);
        NotePast(p1x, p1y, o1.measured);
        NotePast(p2x, p2y, o2.measured);
        ++counter;
        if (counter > kMaxIterations) return Stop::Exhausted;
        continue;
      }

      const double a = ((f0 + f1) / 2 - f2) / (s * s);
      const double b = (2 * f2 - 1.5 * f0 - 0.5 * f1) / s;
      if (a < 0) {
        s = s / 2;
        if (NoWorse(f1, o1.measured, f0, f0Measured)) Set(p1x, p1y, o1);
        ++counter;
        if (counter > kMaxIterations) return Stop::Exhausted;
        continue;
      }
      double t = 0;
      if (a > 0) {
        const double tStar = -b / (2 * a);
        if (std::fabs(tStar) > 2) {
          t = 2;
        } else if (tStar >= 0) {
          t = tStar;
        } else if (tStar < 0) {
          t = -tStar / 100;
          behindShrink = 100;
        }
        // A NaN t* (only from non-finite values) leaves t at 0.
      }
      Set(p0x - t * dx, p0y - t * dy, Eval(p0x - t * dx, p0y - t * dy));
      if (fStartMeasured) NotePast(px, py, f0Measured);
      if (Worse(f0, f0Measured, fStart, fStartMeasured)) {
        t /= 10000;
        worseShrink = 10000;
        px = p0x;
        py = p0y;
        f0 = fStart;
        f0Measured = fStartMeasured;
      }
      if (Worse(f0, f0Measured, f1, o1.measured)) {
        t /= 10000;
        worseShrink = 10000;
        Set(p1x, p1y, o1);
      }
      if (Worse(f0, f0Measured, f2, o2.measured)) {
        t /= 10000;
        worseShrink = 10000;
        Set(p2x, p2y, o2);
      }
      s = t;
      if (!(t > precisionStep / (behindShrink * worseShrink))) return Stop::Converged;  // NaN stops too
      if (counter >= kMaxIterations) return Stop::Converged;
      ++counter;
    }
  }

  // Starts at the estimate (X, Y). An estimate whose window lies past the
  // comparable area by no more than `reach` along each axis starts just
  // inside the area's edge instead: a descent from a window that cannot be
  // compared has nowhere to go, and a corner solved at the edge in one
  // sweep lies past it in the next when the new shape of the window moves
  // the edge. Further out, the start stays where it is, not measured, and
  // the corner fails.
  // Returns the sides of `area` the start was moved across (0: none).
  int StartAt(double X, double Y, double reach) {
    Set(X, Y, Eval(X, Y));
    if (f0Measured) return 0;
    const double xlo = area.xlo + kInside, xhi = area.xhi - kInside;
    const double ylo = area.ylo + kInside, yhi = area.yhi - kInside;
    if (!(xlo <= xhi && ylo <= yhi)) return 0;  // no window fits the picture
    const double x = X > xhi ? xhi : X < xlo ? xlo : X;
    const double y = Y > yhi ? yhi : Y < ylo ? ylo : Y;
    if (!(std::fabs(x - X) <= reach && std::fabs(y - Y) <= reach)) return 0;
    Set(x, y, Eval(x, y));
    return SidesPast(X, Y);
  }

  // The sides of `area` that (px, py) lies within `reach` of.
  int SidesWithin(double reach) const {
    return (area.xhi - px <= reach ? kRight : 0) | (px - area.xlo <= reach ? kLeft : 0) |
           (area.yhi - py <= reach ? kBelow : 0) | (py - area.ylo <= reach ? kAbove : 0);
  }

  // What the end of a descent that stopped at the edge of the comparable
  // area is: its last round reached past a side, or it lies within
  // `spacing` of one. A quadratic through the values at the end and at
  // points one and two spacings from it, inwards along the normal of each
  // such side and both ways along an axis without one, gives the
  // criterion's minimum near the end, and the best comparable position:
  // that minimum, or the side where the minimum lies past it.
  // - Short: the end lies further than the precision step from the best
  //   comparable position. Judged from afar the quadratic gives no more than
  //   a direction: (px, py) moves to that position, for the descent to go
  //   on from there (a move past the edge taken back ends a descent as if
  //   converged, short of a minimum lying at the edge).
  // - AtMinimum: the end lies there, and the minimum lies on the comparable
  //   side, or past it by no more than kEdgeTolerance: a minimum of the
  //   criterion lying on the comparable side.
  // - FallsPast: the end lies there, but the minimum lies further past a
  //   side, or the quadratic has no minimum: the criterion still falls
  //   towards windows that cannot be compared. So also when the descent
  //   reached no side (a degenerate crossed window), or a point of the
  //   quadratic cannot be compared.
  enum class EdgeEnd { AtMinimum, Short, FallsPast };
  EdgeEnd JudgeEdgeEnd(double precisionStep, double spacing) {
    const int sides = edgeSides | SidesWithin(spacing);
    if (sides == 0 || !f0Measured) return EdgeEnd::FallsPast;
    const double d = spacing;
    // Per axis, the outward direction of such a side (+1 or -1), or 0.
    const double outX = (sides & kRight) != 0 ? 1 : (sides & kLeft) != 0 ? -1 : 0;
    const double outY = (sides & kBelow) != 0 ? 1 : (sides & kAbove) != 0 ? -1 : 0;
    // Slope and curvature at the end along one axis: from the end and two
    // points inwards towards a side, else from a point on either side.
    struct Axis {
      double slope, curvature;
      bool measured;
    };
    auto along = [&](double ex, double ey, double out) -> Axis {
      if (out != 0) {
        const CriterionOutcome p1 = Eval(px - out * d * ex, py - out * d * ey);
        const CriterionOutcome p2 = Eval(px - 2 * out * d * ex, py - 2 * out * d * ey);
        return {out * (3 * f0 - 4 * p1.value + p2.value) / (2 * d), (f0 - 2 * p1.value + p2.value) / (d * d),
                p1.measured && p2.measured};
      }
      const CriterionOutcome pp = Eval(px + d * ex, py + d * ey), pm = Eval(px - d * ex, py - d * ey);
      return {(pp.value - pm.value) / (2 * d), (pp.value - 2 * f0 + pm.value) / (d * d), pp.measured && pm.measured};
    };
    const Axis ax = along(1, 0, outX), ay = along(0, 1, outY);
    // The cross term from a point inwards (or back) along both axes.
    const double cxo = -(outX != 0 ? outX : 1) * d, cyo = -(outY != 0 ? outY : 1) * d;
    const CriterionOutcome c = Eval(px + cxo, py + cyo);
    if (!ax.measured || !ay.measured || !c.measured) return EdgeEnd::FallsPast;
    const double hxy = (c.value - f0 - ax.slope * cxo - ay.slope * cyo - ax.curvature * cxo * cxo / 2 -
                        ay.curvature * cyo * cyo / 2) /
                       (cxo * cyo);
    const double det = ax.curvature * ay.curvature - hxy * hxy;
    if (!(ax.curvature > 0 && det > 0)) return EdgeEnd::FallsPast;
    // The minimum of the quadratic, relative to the end.
    const double mx = -(ay.curvature * ax.slope - hxy * ay.slope) / det;
    const double my = -(ax.curvature * ay.slope - hxy * ax.slope) / det;
    const double x = px + mx, y = py + my;
    // The best comparable position: the minimum, kept just inside the sides.
    const double bx = outX > 0 ? std::min(x, area.xhi - kInside) : outX < 0 ? std::max(x, area.xlo + kInside) : x;
    const double by = outY > 0 ? std::min(y, area.yhi - kInside) : outY < 0 ? std::max(y, area.ylo + kInside) : y;
    if (!(std::fabs(bx - px) <= precisionStep && std::fabs(by - py) <= precisionStep)) {
      // Judged from afar, the quadratic is no more than a direction.
      Set(bx, by, Eval(bx, by));
      return f0Measured ? EdgeEnd::Short : EdgeEnd::FallsPast;
    }
    // At the best comparable position: the minimum itself, or a side that
    // the minimum lies past.
    if ((outX > 0 ? x - area.xhi : outX < 0 ? area.xlo - x : 0) <= kEdgeTolerance &&
        (outY > 0 ? y - area.yhi : outY < 0 ? area.ylo - y : 0) <= kEdgeTolerance)
      return EdgeEnd::AtMinimum;
    return EdgeEnd::FallsPast;
  }

  // True when the start was measured and moving the window by one pixel
  // either way along x and y changes the criterion by nothing at all.
  bool IsFlatAround(double x, double y) {
    if (!f0Measured) return false;
    const double offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& o : offsets) {
      const CriterionOutcome c = Eval(x + o[0], y + o[1]);
      if (c.measured && c.value != f0) return false;
    }
    return true;
  }
};

}  // namespace

double FirstDescentStep(double n, double radius) {
  const double s = std::fabs(13.0 / std::log(n));
  return s <= radius ? s : radius;  // also for n = 1 (infinite) and NaN
}

CornerResult SolveCorner(const EngineJob& job, SolverScratch& w, double cx, double cy, double su, double sv, int L,
                         int16_t scanFirst) {
  const CornerResult failed{su, sv, -1};
  const double R = (job.settings.params.LargeStrain != 0 ? 2.0 : 1.0) * L;
  const double precisionStep = w.PrecisionStep;
  const double spacing = std::min(precisionStep, kEdgeSpacing);
  // How near the edge a descent from a start moved onto it must end.
  const double reach = std::max(precisionStep, kStartReach);
  Search search{job, w, cx, cy, L, ComparableArea(job, w.shape, L)};
  int startMoved = 0;

  if (scanFirst == -1) {
    search.Scan(NearestScan(cx - R + su), NearestScan(cx + R + su), NearestScan(cy - R + sv),
                NearestScan(cy + R + sv), 1);
  } else {
    startMoved = search.StartAt(cx + su, cy + sv, kStartReach);
  }

  // A start moved onto the edge stands for a window at the edge: it is
  // solved there or not at all (no fallback scan).
  bool fallbackUsed = startMoved != 0;
  bool firstDescent = true;
  int resumed = 0;
  for (;;) {
    Search::Stop stop = search.Descend(precisionStep, R, firstDescent);
    firstDescent = false;
    if (stop == Search::Stop::Flat) return failed;
    // Not measured: a measured window always beats the penalty, so the
    // descent ends not measured only when no window it tried could be
    // compared (each reaches past a picture, reference or deformed, or the
    // crossed correlation was degenerate). The corner fails at once: the
    // fallback scan would find a whole window near the estimate, not the
    // corner's match.
    if (!search.f0Measured) return failed;
    // At the edge of the comparable area (the last round reached past it,
    // or the end lies within a spacing of it): a minimum lying there is
    // solved as a converged descent's end is, also after a descent that
    // ran out of rounds against the edge; a descent that stopped short of
    // it goes on from it; and a criterion that still falls towards windows
    // that cannot be compared fails the corner at once, for the reason
    // above.
    if (search.endedAtTheEdge || search.SidesWithin(spacing) != 0) {
      switch (search.JudgeEdgeEnd(precisionStep, spacing)) {
        case Search::EdgeEnd::FallsPast: return failed;
        case Search::EdgeEnd::Short:
          if (++resumed > kMaxResumes) return failed;
          continue;
        case Search::EdgeEnd::AtMinimum: stop = Search::Stop::Converged; break;
      }
    }
    // A descent from a start moved onto the edge that leaves the edge has
    // found another match than the estimate's.
    if (startMoved != 0 && (search.SidesWithin(reach) & startMoved) != startMoved) return failed;
    const double u = search.px - cx, v = search.py - cy;
    const double distance = std::sqrt((u - su) * (u - su) + (v - sv) * (v - sv));
    // Solved: near enough to the estimate and the descent not exhausted.
    if (distance <= 2.0 * L && stop == Search::Stop::Converged) return CornerResult{u, v, 0};
    if (fallbackUsed) return failed;
    fallbackUsed = true;
    search.Scan(NearestScan(cx - R / 2 + su), NearestScan(cx + R / 2 + su), NearestScan(cy - R / 2 + sv),
                NearestScan(cy + R / 2 + sv), 2);
  }
}

CornerResult SolveCorner(EngineJob& job, double cx, double cy, double su, double sv, int L, int16_t scanFirst) {
  job.scratch.TakeSettings(job.settings);
  return SolveCorner(job, job.scratch, cx, cy, su, sv, L, scanFirst);
}

}  // namespace dz
