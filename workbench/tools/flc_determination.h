// The forming-limit determination over the shared state: the profile taken
// into FlcProfile, the graph's fits and curves, and the rules of the two
// limit lines and of the clicks that choose the samples of the fit.
// Plain C++: the window draws what these routines compute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "tools/flc_fits.h"
#include "tools/flc_profile.h"

namespace vq::tools {

// PickMode of the analysis line tool: the band drawn in the window serves.
inline constexpr int32_t kPickAnalysisLine = -1;

// Where a determination takes its zones from. The band drawn in the window
// serves while the analysis line tool is chosen to draw forming-limit lines
// (`flcLineTool`; the same tool drawing crack lines leaves the band
// unused); otherwise the zones that the result shown defines (its [CLF]
// point with outlines 1 and 2 of four points at least). The flag that lets
// the quantity list offer the determination stays set after a band is
// dropped (another tool chosen, the collector closed): it does not make the
// result's zones exist, and without them there is none.
enum class FlcSource { DrawnBand, ResultZones, None };
FlcSource FlcDeterminationSource(const wb::WorkbenchState& s, bool flcLineTool);
// Where a determination chosen in the quantity list would take its zones
// from. The choice closes the data collector, whose closing ends the
// picking: the band serves only while the collector (`collectorOpen`) is
// closed.
FlcSource FlcSourceOfAChoice(const wb::WorkbenchState& s, bool flcLineTool, bool collectorOpen);
bool ResultDefinesFlcZones(const wb::WorkbenchState& s);
// Outlines 1 and 2 are there, four points each at least: a section can be
// taken across them.
bool FlcZoneOutlinesExist(const wb::WorkbenchState& s);
inline constexpr const char* kNoFlcZoneText =
    "No forming-limit zone is defined for this result: draw a forming-limit line to define one";

// The quantity of the graph ("Best value for").
enum class FlcQuantity { Major = 0, Minor = 1 };

// Takes a profile at section position t into the state's FlcProfile, with the
// state's FlcSide: from the drawn band (selection points 1..4) when
// `fromBand`, from outlines 1 and 2 otherwise. With `keep` the geometry, the
// abscissae, the used flags and the bounds of the previous profile stay and
// only the strains are read again; the first profile of all is taken whole
// (`kept`, when given, says whether the geometry was kept). False
// (`message` said, the state as it was) when the section has no length, or
// when the zones are asked for and outlines 1 and 2 are not there.
bool TakeFlcProfile(wb::WorkbenchState& s, double t, bool keep, bool fromBand, const FlcField& field,
                    std::string* message, bool* kept = nullptr);

// The values of the quantity in the state, and its graph bounds.
const std::array<double, wb::kMaxFlcSample + 1>& FlcValues(const wb::WorkbenchState& s, FlcQuantity q);
double FlcLowerBound(const wb::WorkbenchState& s, FlcQuantity q);
double FlcUpperBound(const wb::WorkbenchState& s, FlcQuantity q);

struct FlcGraphPoint {
  double x = 0.0, y = 0.0;
};

// What the graph of the profile shows.
struct FlcGraph {
  // Markers: every third sample (1, 4, 7, ...), green when used, red not.
  struct Marker {
    int32_t sample = 0;
    FlcGraphPoint at;
    bool used = false;
  };
  std::vector<Marker> markers;
  // The abscissae of the first and the last marked used sample: the curves
  // are drawn between them (both 0 when no marked sample is used).
  double xmin = 0.0, xmax = 0.0;
  int32_t code = kFitSingular;  // of the fit of the quantity shown
  std::string message;          // why the fit failed
  TrendCoefficients fit{};      // of the quantity shown
  double quality = 0.0;         // R of that fit, 0..1
  std::vector<FlcGraphPoint> trend;      // 51 points from xmin to xmax
  std::vector<FlcGraphPoint> curvature;  // 81 points, scaled onto the graph's height
  // The limit strain of the quantity shown: the largest major strain of the
  // fitted curve over its whole fitted range (the neck), or the fitted minor
  // strain at that neck. `limitFound` false when the fits gave none.
  bool limitFound = false;
  double limit = 0.0;
  double neckX = 0.0;
};

// Fits the profile of the state (its used samples) and computes the curves.
// Writes FlcFitCoef when the fit of the quantity succeeds.
FlcGraph ComputeFlcGraph(wb::WorkbenchState& s, FlcQuantity q, bool withCurvature);

// ---- limit lines ----

// Half a sample spacing: the distance within which a press takes a limit
// line; 0 while the profile holds no sample.
double LimitDragTolerance(const wb::WorkbenchState& s);

// The line a press at x takes: 1 the lower, 2 the upper (which wins when both
// are near), `current` when neither is near.
int32_t LimitLineAt(double x, double lower, double upper, double tolerance, int32_t current);

// The two lines' abscissae and the graph's horizontal extent.
struct LimitLines {
  double lower = 0.0, upper = 0.0;
  double graphLeft = 0.0, graphWidth = 0.0;
};
// Moves line `drag` (1 lower, 2 upper) to x when that keeps the lines 50
// apart; one-sided profiles move the other line to the mirror image about the
// graph's middle. Nothing when the move would bring them closer.
void MoveLimitLine(LimitLines& lines, int32_t drag, double x, int32_t side);
// x clamped into the graph's width.
double ClampToGraph(const LimitLines& lines, double x);
// Samples with a value whose abscissa lies between the lines (inclusive)
// become used, every other sample unused.
void UseSamplesBetween(wb::WorkbenchState& s, const LimitLines& lines);

// The click on the graph at (x, y): the nearest marked sample (1, 4, 7, ...)
// changes the sign of its flag, and for one-sided profiles its mirror too.
// Returns the sample picked (FlcPickedSample), 0 when no sample is marked.
int32_t PickFlcSample(wb::WorkbenchState& s, FlcQuantity q, double x, double y);

}  // namespace vq::tools
