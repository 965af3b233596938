/*
 * Takes a forming-limit profile into the shared state, fits and draws its graph, and changes which
 * samples the fit uses. TakeFlcProfile fills FlcProfile with its geometry and bounds.
 * ComputeFlcGraph reads those samples through the FlcUsed flags and writes FlcFitCoef.
 * UseSamplesBetween and PickFlcSample rewrite FlcUsed, so only a later ComputeFlcGraph shows their
 * choice. Samples are numbered from 1 to n, n being FlcSampleCount clamped to 0..kMaxFlcSample.
 */
#include "flc_determination.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vq::tools {

namespace {

constexpr int32_t kMarkerStep = 3;      // every third sample is marked
constexpr int32_t kTrendSteps = 50;     // segments of the drawn trend curve
constexpr int32_t kCurvatureSteps = 80; // segments of the drawn curvature curve
constexpr double kLimitLineGap = 50.0;  // closest the lines come through a drag, abscissa units

// The clamp keeps every loop over samples inside the arrays: a negative count gives no sample, and
// a count above kMaxFlcSample stops there.
int32_t SampleCount(const wb::WorkbenchState& s) { return std::clamp(s.FlcSampleCount, 0, wb::kMaxFlcSample); }

}  // namespace

bool FlcZoneOutlinesExist(const wb::WorkbenchState& s) {
  return s.NbOutline >= 2 && s.Nbox[1] >= 4 && s.Nbox[2] >= 4;
}

bool ResultDefinesFlcZones(const wb::WorkbenchState& s) {
  // An xstrict or ystrict of -1 means the result has no [CLF] point, whatever its outlines.
  return s.xstrict != -1 && s.ystrict != -1 && FlcZoneOutlinesExist(s);
}

FlcSource FlcDeterminationSource(const wb::WorkbenchState& s, bool flcLineTool) {
  if (s.PickMode == kPickAnalysisLine && flcLineTool) return FlcSource::DrawnBand;
  return ResultDefinesFlcZones(s) ? FlcSource::ResultZones : FlcSource::None;
}

FlcSource FlcSourceOfAChoice(const wb::WorkbenchState& s, bool flcLineTool, bool collectorOpen) {
  // An open collector takes the band away, because the choice closes the collector and that ends
  // the picking.
  return FlcDeterminationSource(s, flcLineTool && !collectorOpen);
}

bool TakeFlcProfile(wb::WorkbenchState& s, double t, bool keep, bool fromBand, const FlcField& field,
                    std::string* message, bool* kept) {
  if (!fromBand && !FlcZoneOutlinesExist(s)) {
    if (message) *message = kNoFlcZoneText;
    return false;
  }
  FlcQuad zone1, zone2;
  if (fromBand) {
    FlcBandFromState(s, zone1);
    // A band is one quad, so the same quad serves as both zones.
    zone2 = zone1;
  } else {
    FlcZonesFromState(s, zone1, zone2);
  }
  FlcProfileGeometry g;
  g.SectionLength = s.FlcSectionLength;
  g.GapWidth = s.FlcGapWidth;
  g.MirrorPoint = s.FlcMirrorPoint;
  g.MajorMax = s.FlcBounds.EpsIMax;
  g.MajorMin = s.FlcBounds.EpsIMin;
  g.MinorMax = s.FlcBounds.EpsIIMax;
  g.MinorMin = s.FlcBounds.EpsIIMin;
  // The profile and count are copies, so a failed sampling leaves the state untouched.
  wb::FlcProfileSamples samples = s.FlcProfile;
  int32_t count = s.FlcSampleCount;
  // Computed before the sampling, which may change count and the section length that it reads.
  const bool keeps = FlcKeepsGeometry(keep, count, g.SectionLength);
  if (!SampleFlcProfile(zone1, zone2, fromBand, t, keep, s.FlcSide, field, samples, count, g, message)) return false;
  s.FlcProfile = samples;
  s.FlcSampleCount = count;
  s.FlcSectionLength = g.SectionLength;
  s.FlcGapWidth = g.GapWidth;
  s.FlcMirrorPoint = g.MirrorPoint;
  s.FlcBounds = {g.MajorMax, g.MajorMin, g.MinorMax, g.MinorMin};
  s.FlcSectionStart = {g.StartX, g.StartY};
  s.FlcSectionEnd = {g.EndX, g.EndY};
  s.FlcProfileDone = -1;
  if (kept) *kept = keeps;
  return true;
}

const std::array<double, wb::kMaxFlcSample + 1>& FlcValues(const wb::WorkbenchState& s, FlcQuantity q) {
  return q == FlcQuantity::Major ? s.FlcEpsI : s.FlcEpsII;
}

double FlcLowerBound(const wb::WorkbenchState& s, FlcQuantity q) {
  return q == FlcQuantity::Major ? s.FlcBounds.EpsIMin : s.FlcBounds.EpsIIMin;
}

double FlcUpperBound(const wb::WorkbenchState& s, FlcQuantity q) {
  return q == FlcQuantity::Major ? s.FlcBounds.EpsIMax : s.FlcBounds.EpsIIMax;
}

FlcGraph ComputeFlcGraph(wb::WorkbenchState& s, FlcQuantity q, bool withCurvature) {
  FlcGraph g;
  const int32_t n = SampleCount(s);
  const auto& X = s.FlcAbscissa;
  const auto& E = FlcValues(s, q);
  bool firstUsed = true;
  for (int32_t i = 1; i <= n; i += kMarkerStep) {
    const bool used = s.FlcUsed[i] == 1;
    g.markers.push_back({i, {X[i], E[i]}, used});
    if (!used) continue;
    // Only used markers set the range, so if no marked sample is used, xmin and xmax both stay 0.
    if (firstUsed) g.xmin = X[i];
    firstUsed = false;
    g.xmax = X[i];
  }
  g.code = FitCosineTrend(X, E, s.FlcUsed, n, g.fit, g.quality, &g.message);
  // A failed fit returns the markers alone, with no curves, no limit and FlcFitCoef unchanged.
  if (g.code != kFitDone) return g;
  s.FlcFitCoef = g.fit;

  for (int32_t k = 0; k <= kTrendSteps; ++k) {
    // Evenly spaced: for xmin 0, xmax 100 and k 25, x is 50.
    const double x = g.xmin + (g.xmax - g.xmin) * k / kTrendSteps;
    g.trend.push_back({x, TrendValue(g.fit, x)});
  }
  if (withCurvature) {
    std::vector<double> xs, vs;
    double vmax = -1e15, vmin = 1e15;
    for (int32_t k = 0; k <= kCurvatureSteps; ++k) {
      const double x = g.xmin + (g.xmax - g.xmin) * k / kCurvatureSteps;
      const double v = FitLocalParabola(X, E, n, x);
      xs.push_back(x);
      vs.push_back(v);
      if (k == 0) continue;  // the start point does not set the scale
      vmax = std::max(vmax, v);
      vmin = std::min(vmin, v);
    }
    // Without this, equal values would divide by zero below.
    if (vmax == vmin) vmax = vmin + 0.1;
    const double lower = FlcLowerBound(s, q), upper = FlcUpperBound(s, q);
    // This maps vmin onto the lower bound and vmax onto the upper: for values 2..4 and bounds
    // 0..1, a value of 3 lands at 0.5.
    for (std::size_t k = 0; k < xs.size(); ++k)
      g.curvature.push_back({xs[k], (vs[k] - vmin) * (upper - lower) / (vmax - vmin) + lower});
  }

  if (q == FlcQuantity::Major) {
    const TrendExtreme neck = TrendMaximum(g.fit);
    g.limitFound = true;
    g.limit = neck.Value;
    g.neckX = neck.X;
  } else {
    // The minor limit needs both strains, so both arrays go in, whichever quantity is shown.
    const FormingLimit fl = DetermineFormingLimit(X, s.FlcEpsI, s.FlcEpsII, s.FlcUsed, n);
    if (fl.Code == kFitDone) {
      g.limitFound = true;
      g.limit = fl.MinorLimit;
      g.neckX = fl.NeckX;
    } else {
      g.message = fl.Message;
    }
  }
  return g;
}

double LimitDragTolerance(const wb::WorkbenchState& s) {
  const int32_t n = SampleCount(s);
  if (n == 0) return 0.0;
  // Half the mean spacing: abscissae from 0 to 100 over 50 samples give 100 / 50 / 2 = 1.
  return std::fabs(s.FlcAbscissa[n] - s.FlcAbscissa[1]) / n / 2.0;
}

int32_t LimitLineAt(double x, double lower, double upper, double tolerance, int32_t current) {
  int32_t drag = current;
  if (std::fabs(x - lower) < tolerance) drag = 1;
  // The upper line is tested last, so it wins when both lines are near.
  if (std::fabs(x - upper) < tolerance) drag = 2;
  return drag;
}

void MoveLimitLine(LimitLines& lines, int32_t drag, double x, int32_t side) {
  // This is the mirror about the graph's middle: with graphLeft 0 and width 400, x 100 mirrors to
  // 300.
  const double mirror = lines.graphLeft + lines.graphWidth - x;
  // A move that would bring the lines within kLimitLineGap of each other is ignored, and the line
  // stays where it was.
  if (drag == 1 && x < lines.upper - kLimitLineGap) {
    lines.lower = x;
    if (side != kFlcAll) lines.upper = mirror;
  } else if (drag == 2 && x > lines.lower + kLimitLineGap) {
    lines.upper = x;
    if (side != kFlcAll) lines.lower = mirror;
  }
}

double ClampToGraph(const LimitLines& lines, double x) {
  return std::clamp(x, lines.graphLeft, lines.graphLeft + lines.graphWidth);
}

void UseSamplesBetween(wb::WorkbenchState& s, const LimitLines& lines) {
  const int32_t n = SampleCount(s);
  for (int32_t i = 1; i <= n; ++i)
    s.FlcUsed[i] = s.FlcProfile.Valued[i] && lines.lower <= s.FlcAbscissa[i] && s.FlcAbscissa[i] <= lines.upper ? 1 : 0;
}

int32_t PickFlcSample(wb::WorkbenchState& s, FlcQuantity q, double x, double y) {
  const int32_t n = SampleCount(s);
  const auto& E = FlcValues(s, q);
  double best = 99999999.0;
  int32_t picked = 0;
  for (int32_t i = 1; i <= n; i += kMarkerStep) {
    const double d = (x - s.FlcAbscissa[i]) * (x - s.FlcAbscissa[i]) + (y - E[i]) * (y - E[i]);
    if (d < best) {
      best = d;
      picked = i;
    }
  }
  // With no sample, nothing is picked and the state stays as it was.
  if (picked == 0) return 0;
  s.FlcPickedSample = picked;
  s.FlcUsed[picked] = -s.FlcUsed[picked];
  // The mirror sample counts from the other end: with n 10, sample 4 mirrors to 7.
  const int32_t mirror = n - picked + 1;
  if (s.FlcSide != kFlcAll && mirror != picked) s.FlcUsed[mirror] = -s.FlcUsed[mirror];
  return picked;
}

}  // namespace vq::tools
