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

  // Current position, its value and whether that value was measured.
  double px = 0, py = 0, f0 = 0;
  bool f0Measured = false;
  // Set by Descend: the last round started measured and its gradient probe
  // or its move reached a window that could not be compared. The criterion
  // falls towards a position past the edge of the area where windows can be
  // compared: the descent stopped at that edge, not at a minimum.
  bool endedAtTheEdge = false;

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
      endedAtTheEdge = fStartMeasured && (!ox.measured || !oy.measured);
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
        endedAtTheEdge = true;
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
      if (fStartMeasured && !f0Measured) endedAtTheEdge = true;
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
  Search search{job, w, cx, cy, L};

  if (scanFirst == -1) {
    search.Scan(NearestScan(cx - R + su), NearestScan(cx + R + su), NearestScan(cy - R + sv),
                NearestScan(cy + R + sv), 1);
  } else {
    search.Set(cx + su, cy + sv, search.Eval(cx + su, cy + sv));
  }

  bool fallbackUsed = false;
  bool firstDescent = true;
  for (;;) {
    const Search::Stop stop = search.Descend(precisionStep, R, firstDescent);
    firstDescent = false;
    if (stop == Search::Stop::Flat) return failed;
    // Not measured: a measured window always beats the penalty, so the
    // descent ends not measured only when no window it tried could be
    // compared (each reaches past a picture, reference or deformed, or the
    // crossed correlation was degenerate). Ended at the edge: its last
    // round reached past the area where windows can be compared, the
    // criterion falling towards a match past the picture. Either way the
    // corner fails at once: the fallback scan would find a whole window
    // near the estimate, not the corner's match.
    if (!search.f0Measured || search.endedAtTheEdge) return failed;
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
