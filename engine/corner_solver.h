// Finding the displacement of one pattern corner: the position in the
// deformed picture where the criterion of the corner's window is smallest.
// An optional scan of whole-pixel positions, a gradient descent with a
// three-point line search, and, when the descent ends too far from the
// estimate, one coarser scan over half the radius and a second descent.
#pragma once

#include <cstdint>
#include <vector>

#include "criterion.h"
#include "engine_job.h"

namespace dz {

class WorkerPool;

// The engine's pool lent to the whole-pixel scans of one scratch while its
// thread is the only one solving (the first pattern of a walk, the
// incremental pass): the positions of a scan are evaluated side by side,
// each thread in a scratch of its own that takes the scanning scratch's
// settings, shape tables and window caches first, and the best is chosen
// afterwards in the scan's own order, so the outcome is that of the plain
// scan to the last bit, whatever windows the threads held before.
// `scratch` holds one scratch per thread of the pool; the scanning thread
// works in its own, so the first is not used.
struct ScanHelpers {
  WorkerPool& pool;
  std::vector<SolverScratch>& scratch;
  std::vector<CriterionOutcome> values;  // the current scan's, position by position
};

// Lends `helpers` to the scans of `w` for this object's lifetime.
class LentScanHelpers {
 public:
  LentScanHelpers(SolverScratch& w, ScanHelpers& helpers) : w_(w) { w_.scanHelpers = &helpers; }
  ~LentScanHelpers() { w_.scanHelpers = nullptr; }
  LentScanHelpers(const LentScanHelpers&) = delete;
  LentScanHelpers& operator=(const LentScanHelpers&) = delete;

 private:
  SolverScratch& w_;
};

struct CornerResult {
  double u = 0, v = 0;        // displacement found (the estimate when failed)
  int16_t CornerFailed = 0;   // -1 when the corner could not be solved
};

// First step of a descent from the gradient norm n: |13 / ln n|, kept
// finite and within `radius` (it grows without bound as n nears 1).
double FirstDescentStep(double n, double radius);

// Solves the corner at (cx, cy) of the reference picture from the estimate
// (su, sv), with the shape tables of the current sweep and the criterion
// settings in force. scanFirst -1: start from the best whole-pixel position
// within the search radius (L, or 2 L with LargeStrain) of the estimate.
// Scans and descents compare outcomes measured first, then by value: a
// window past a picture (the penalty) never beats one that was compared.
// An estimate whose window lies just past the area where windows can be
// compared (by a tenth of a pixel at most) starts on its edge, and is
// solved only where its descent ends on that edge again (within a tenth of
// a pixel, or the precision step), without the fallback scan. A descent
// that stops at the edge is judged by a quadratic fitted to the criterion
// there: at a minimum lying on the comparable side (or past it by no more
// than a twentieth of a pixel) the corner is solved; short of such a
// minimum the descent goes on from it.
// A corner fails when its criterion is exactly flat at the start (no
// grey-level information); when a descent ends not measured, which happens
// only when no window it tried could be compared (each reaches past a
// picture, reference or deformed, or the crossed correlation was
// degenerate); when a descent stops at the edge of the comparable area
// with the criterion still falling beyond it (its minimum further past the
// edge: the match lies where windows cannot be compared); or when it ends
// more than 2 L from the estimate, or exhausted, after the fallback scan.
// The shape tables, settings in force and caches are those of `w`.
CornerResult SolveCorner(const EngineJob& job, SolverScratch& w, double cx, double cy, double su, double sv, int L,
                         int16_t scanFirst);
// The same on the job's own scratch with the job's settings in force.
CornerResult SolveCorner(EngineJob& job, double cx, double cy, double su, double sv, int L, int16_t scanFirst);

}  // namespace dz
