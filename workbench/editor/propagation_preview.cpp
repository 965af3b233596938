#include "editor/propagation_preview.h"

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "editor/pattern_grid.h"
#include "number_format.h"

namespace vq::wb {

namespace {

// The directions examined at each dequeue, by the count of dequeues of the
// current start point (1 .. 4, then again from 1).
const std::vector<int>& DirectionsOfCycle(int cycle) {
  static const std::vector<int> kCycle1{1, 2, 3, 4};
  static const std::vector<int> kCycle2{8, 7, 6, 5, 4, 3, 2, 1};
  static const std::vector<int> kCycle3{4, 3, 2, 1};
  switch (cycle) {
    case 2: return kCycle2;
    case 3: return kCycle3;
    default: return kCycle1;
  }
}

template <typename T>
void ZeroAll(std::vector<T>& v) {
  std::fill(v.begin(), v.end(), T{});
}

// The unreached pattern at (x - dx g, y - dy g) of `cur`, searched within
// ColumnWindow pattern numbers; 0 when there is none.
int32_t Neighbour(const WorkbenchState& s, int32_t cur, int direction) {
  const double g = s.GridStep;
  const int32_t first = std::max(1, cur - s.ColumnWindow);
  const int32_t last = std::min(s.NbPat, cur + s.ColumnWindow);
  const double cx = s.PatX[static_cast<std::size_t>(cur)], cy = s.PatY[static_cast<std::size_t>(cur)];
  const double dx = kPreviewDX[direction] * g, dy = kPreviewDY[direction] * g;
  for (int32_t m = first; m <= last; ++m) {
    const auto um = static_cast<std::size_t>(m);
    if (s.PatternState[um] != 0 || m == cur) continue;
    const double ey = dy - cy + s.PatY[um], ex = dx - cx + s.PatX[um];
    if (static_cast<double>(CLng(ey * ey + ex * ex)) < g) return m;
  }
  return 0;
}

// Whether the per-pattern tables hold patterns 0 .. NbPat.
bool TablesHoldGrid(const WorkbenchState& s) {
  const auto need = static_cast<std::size_t>(s.NbPat) + 1;
  return s.NbPat > 0 && s.PatX.size() >= need && s.PatY.size() >= need && s.PatternState.size() >= need &&
         s.PropagationQueue.size() >= need && s.PatternParent.size() >= need;
}

}  // namespace

int32_t PropagationPreview::VisitColour(int32_t position, int32_t nbPat) {
  if (nbPat <= 0) return ValueColor(0.0, 1);
  return ValueColor(static_cast<double>(position) / nbPat, 1);
}

std::string PropagationPreview::CountText() {
  const WorkbenchState& s = State();
  return Str(s.ReachedCount) + " found patterns / " + Str(s.NbPat) + " patterns, " + Str(s.BadPatCount) +
         " are marked as bad";
}

void PropagationPreview::PropagArea() {
  WorkbenchState& s = State();
  if (PropagationComplete) return;
  // Without patterns there is nothing to reach, and saving stays disabled.
  if (!TablesHoldGrid(s)) return;
  if (hooks.status) hooks.status(kPropagationWaitText);

  const int32_t firstStart = std::clamp(s.CurStart, 0, std::min(s.NbStart, kMaxStart));
  bool complete = false;
  for (int32_t st = firstStart; st >= 1 && !complete; --st) {
    const auto us = static_cast<std::size_t>(st);
    if (s.StartSolved[us] != -1) continue;  // only solved start points seed the visit
    const int32_t cell = DonIRec(s.StartX[us], s.StartY[us]);
    const int32_t p0 =
        cell > 0 && static_cast<std::size_t>(cell) < s.CellPattern.size() ? s.CellPattern[static_cast<std::size_t>(cell)] : 0;
    if (p0 < 1 || p0 > s.NbPat) continue;  // on no pattern
    if (s.PatternState[static_cast<std::size_t>(p0)] != 0) {
      // Reached from an earlier start point: its visit added it already.
    } else {
      // The queue of this start point continues the whole visiting order.
      int32_t head = s.ReachedCount + 1, tail = s.ReachedCount;
      s.PropagationQueue[static_cast<std::size_t>(head)] = p0;
      s.PatternState[static_cast<std::size_t>(p0)] = -1;
      s.PatternParent[static_cast<std::size_t>(p0)] = 0;
      int cycle = 0;
      const int32_t startTail = tail + 1;
      while (tail < head) {
        ++tail;
        const int32_t cur = s.PropagationQueue[static_cast<std::size_t>(tail)];
        if (hooks.drawPattern)
          hooks.drawPattern(cur, tail == startTail ? Rgb(255, 0, 0) : VisitColour(tail, s.NbPat));
        // About five yields per visit of the whole grid: whenever the count
        // of this visit passes a fifth of NbPat.
        const long long local = tail - s.ReachedCount;
        if (hooks.yield && (local * 5) / s.NbPat != ((local - 1) * 5) / s.NbPat && !hooks.yield()) return;
        ++cycle;
        s.PatternState[static_cast<std::size_t>(cur)] = -1;
        const std::vector<int>& directions = DirectionsOfCycle(cycle);
        if (cycle == 4) cycle = 0;
        for (int k : directions) {
          const int32_t m = Neighbour(s, cur, k);
          if (m == 0 || head >= s.NbPat) continue;  // every pattern is queued at most once
          s.PatternState[static_cast<std::size_t>(m)] = -1;
          ++head;
          s.PropagationQueue[static_cast<std::size_t>(head)] = m;
          s.PatternParent[static_cast<std::size_t>(m)] = cur;
        }
      }
      s.ReachedCount = tail;
    }
    if (s.ReachedCount >= s.NbPat - s.BadPatCount) complete = true;
  }

  if (!complete) {
    if (s.CurStart < s.NbStart) ++s.CurStart;
    if (!NavigationActive && hooks.message) hooks.message(" Give a new initial solution to continue propagation");
    PropagationComplete = false;
    if (hooks.status) hooks.status(CountText());
    if (hooks.completed) hooks.completed(false);
    return;
  }
  if (hooks.status) hooks.status("Now, you can give a extra initial solution or save tha data file : " + CountText());
  PropagationComplete = true;
  if (hooks.completed) hooks.completed(true);
}

void PropagationPreview::AffichePropag() const {
  const WorkbenchState& s = State();
  if (!hooks.drawPattern || s.ReachedCount <= 0) return;
  const int32_t last = std::min<int32_t>(s.ReachedCount, static_cast<int32_t>(s.PropagationQueue.size()) - 1);
  for (int32_t i = 1; i <= last; ++i)
    hooks.drawPattern(s.PropagationQueue[static_cast<std::size_t>(i)],
                      ValueColor(static_cast<double>(i) / s.ReachedCount, 1));
}

void DeleteSoluIni(PropagationPreview& preview) {
  WorkbenchState& s = State();
  preview.PropagationComplete = false;
  s.BadPatCount = 0;
  s.ReachedCount = 0;
  ZeroAll(s.PatternParent);
  ZeroAll(s.BadPatList);
  ZeroAll(s.PatternState);
  ZeroAll(s.PropagationQueue);
  s.NbStart = 0;
  s.StartX.fill(0);
  s.StartY.fill(0);
  s.StartDu.fill(0);
  s.StartDv.fill(0);
  s.StartSolved.fill(0);
}

}  // namespace vq::wb
