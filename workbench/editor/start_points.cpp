/*
 * Keeps the start-point table of the shared state. A pick on the reference picture appends a point
 * at the centre of the grid pattern under the click. A matching click on the deformed picture
 * gives the current point its displacement and marks it solved with -1 in StartSolved. Points are
 * numbered 1 .. NbStart, and CurStart names the one that the readouts and the match act on.
 */
#include "editor/start_points.h"

#include <cmath>

#include "editor/pattern_grid.h"
#include "number_format.h"

namespace vq::wb {

StartPointPick PickStartPoint(WorkbenchState& s, double x, double y) {
  StartPointPick out;
  const int32_t cell = DonIRec(x, y);
  const int32_t* pattern = cell > 0 ? CheckedAt(s.CellPattern, cell) : nullptr;
  const int32_t p = pattern ? *pattern : 0;
  if (p <= 0 || !CheckedAt(s.PatX, p) || !CheckedAt(s.PatY, p)) {
    out.message = kPickOutsideGrid;
    return out;
  }
  // A count outside 0 .. kMaxStart is taken as no points at all, so the slot indices below stay
  // within 1 .. kMaxStart.
  if (s.NbStart < 0 || s.NbStart > kMaxStart) s.NbStart = 0;  // never indexes past the table
  // A new point gets StartSolved 0 and only MatchStartPoint sets -1, so any other value means the
  // last point still waits for its displacement.
  const bool lastUnsolved = s.NbStart > 0 && s.StartSolved[static_cast<std::size_t>(s.NbStart)] != -1;
  if (s.NbStart >= kMaxStart && !lastUnsolved) {
    out.message = "All " + std::to_string(kMaxStart) +
                  " start points are given: delete them (\"InitialSolution\") to give other ones.";
    return out;
  }
  // With NbStart at kMaxStart and the last point unsolved, NbStart drops by one and climbs back,
  // so the new point takes the dropped point's slot.
  if (lastUnsolved) {
    const auto last = static_cast<std::size_t>(s.NbStart);
    s.StartX[last] = 0;
    s.StartY[last] = 0;
    --s.NbStart;
    out.droppedUnsolved = true;
  }
  ++s.NbStart;
  const auto k = static_cast<std::size_t>(s.NbStart);
  s.StartSolved[k] = 0;
  s.StartDu[k] = 0;
  s.StartDv[k] = 0;
  s.CurStart = s.NbStart;
  s.StartX[k] = s.PatX[static_cast<std::size_t>(p)];
  s.StartY[k] = s.PatY[static_cast<std::size_t>(p)];
  out.picked = true;
  out.index = s.NbStart;
  return out;
}

int32_t AdvisorPercent(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  const double q = DazeveAreaI(static_cast<double>(CInt(x)), static_cast<double>(CInt(y)));
  // Example: a quality of 0.734 gives 73; a quality above 1 or below 0 is held at 100 or 0.
  const long long v = CInt(q * 100);
  return static_cast<int32_t>(v < 0 ? 0 : (v > 100 ? 100 : v));
}

int32_t UnsolvedCurrentStart(const WorkbenchState& s) {
  const int32_t k = s.CurStart;
  if (k < 1 || k > s.NbStart || k > kMaxStart) return 0;
  return s.StartSolved[static_cast<std::size_t>(k)] == 0 ? k : 0;
}

std::string DisplacementReadout(const WorkbenchState& s, double x, double y) {
  const int32_t k = UnsolvedCurrentStart(s);
  if (k == 0) return {};
  const auto uk = static_cast<std::size_t>(k);
  // The offset is shown unrounded, in calibration units; the match rounds it.
  const double du = x - s.StartX[uk], dv = y - s.StartY[uk];
  return "du=" + FormatPattern(du * s.UnitPX, s.ValueFormat) + ", dv=" + FormatPattern(dv * s.UnitPY, s.ValueFormat);
}

std::string GreyReadout(const WorkbenchState& s, const Array2D<int32_t>& grey, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return {};
  const long long px = CInt(x), py = CInt(y);
  if (!grey.Contains(px, py)) return {};
  return "(" + FormatPattern(x * s.UnitPX, s.ValueFormat) + ", " + FormatPattern(y * s.UnitPY, s.ValueFormat) +
         ") G=" + FormatPattern(grey.Get(px, py), "000");
}

bool MatchStartPoint(WorkbenchState& s, double x, double y) {
  const int32_t k = UnsolvedCurrentStart(s);
  if (k == 0 || !std::isfinite(x) || !std::isfinite(y)) return false;
  const auto uk = static_cast<std::size_t>(k);
  s.StartDu[uk] = static_cast<int32_t>(CInt(x - s.StartX[uk]));
  s.StartDv[uk] = static_cast<int32_t>(CInt(y - s.StartY[uk]));
  s.StartSolved[uk] = -1;
  return true;
}

}  // namespace vq::wb
