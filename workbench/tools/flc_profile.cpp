/*
 * Builds the forming-limit band around a line and samples the major and minor strain along a
 * section through the band or the two zones, whose quads come from the shared state through
 * FlcBandFromState or FlcZonesFromState. SampleFlcProfile reads the field at 79 steps and fills
 * the samples in place. Unless the geometry is kept, it also sets the section length, mirror
 * point, abscissae, used flags and strain bounds, which a later kept profile reuses.
 */
#include "flc_profile.h"

#include <algorithm>
#include <cmath>

#include "number_format.h"

namespace vq::tools {

namespace {

struct Point {
  double x = 0.0, y = 0.0;
};

// The point at position t on the edge from point a to point b of q.
Point OnEdge(const FlcQuad& q, int a, int b, double t) {
  // t = 0 gives point a, t = 1 gives point b, and t = 0.5 gives the edge's middle.
  return {q.x[a] + (q.x[b] - q.x[a]) * t, q.y[a] + (q.y[b] - q.y[a]) * t};
}

double Distance(Point p, Point q) { return std::hypot(q.x - p.x, q.y - p.y); }

}  // namespace

FlcBandOutline FlcBandAroundLine(double x0, double y0, double x1, double y1, double halfWidth) {
  // The offset of the long sides: across the line, halfWidth long.
  double ox = halfWidth, oy = 0.0;  // a vertical line
  if (x0 != x1) {
    // (p, 1) is perpendicular to the line, since p * (x1 - x0) + (y1 - y0) is zero. Example: (0,
    // 0) to (10, 0) with halfWidth 2 gives p = 0, offset (0, 2) and the outline (0, 2), (10, 2),
    // (10, -2), (0, -2), (0, 2).
    const double p = (y1 - y0) / (x0 - x1);
    const double norm = std::sqrt(p * p + 1.0);
    ox = p / norm * halfWidth;
    oy = 1.0 / norm * halfWidth;
  }
  FlcBandOutline band;
  const double xs[5] = {x0 + ox, x1 + ox, x1 - ox, x0 - ox, x0 + ox};
  const double ys[5] = {y0 + oy, y1 + oy, y1 - oy, y0 - oy, y0 + oy};
  for (int k = 0; k < 5; ++k) {
    band.x[k + 1] = xs[k];
    band.y[k + 1] = ys[k];
  }
  return band;
}

void FlcBandFromState(const wb::WorkbenchState& s, FlcQuad& band) {
  for (int k = 1; k <= 4; ++k) {
    band.x[k] = s.AosX[k];
    band.y[k] = s.AosY[k];
  }
}

void FlcZonesFromState(const wb::WorkbenchState& s, FlcQuad& zone1, FlcQuad& zone2) {
  for (int k = 1; k <= 4; ++k) {
    zone1.x[k] = s.OutlineX[1][k];
    zone1.y[k] = s.OutlineY[1][k];
    zone2.x[k] = s.OutlineX[2][k];
    zone2.y[k] = s.OutlineY[2][k];
  }
}

bool FlcKeepsGeometry(bool keep, int32_t count, double sectionLength) {
  return keep && count > 0 && sectionLength > 0.0;
}

bool SampleFlcProfile(const FlcQuad& zone1, const FlcQuad& zone2, bool fromBand, double t, bool keep, int32_t side,
                      const FlcField& field, wb::FlcProfileSamples& samples, int32_t& count,
                      FlcProfileGeometry& geometry, std::string* message) {
  const FlcQuad& second = fromBand ? zone1 : zone2;
  const Point start = OnEdge(zone1, 1, 4, t);   // outer edge of zone 1
  const Point end = OnEdge(second, 2, 3, t);    // outer edge of zone 2
  const double whole = Distance(start, end);
  // The negated test also refuses a NaN length, which fails every comparison.
  if (!(whole > 0.0) || !std::isfinite(whole)) {
    if (message)
      *message = fromBand ? "The forming-limit line has no length: no profile taken"
                          : "The section across the forming-limit zones has no length: no profile taken";
    return false;
  }
  // Gap and zone widths along the section. The drawn band is one zone cut
  // in two at its middle, with no gap, so that one side never reads beyond it.
  double gap, w1, w2;
  if (fromBand) {
    gap = 0.0;
    w1 = w2 = whole / 2.0;
  } else {
    gap = Distance(OnEdge(zone2, 1, 4, t), OnEdge(zone1, 2, 3, t));
    w1 = Distance(start, OnEdge(zone1, 2, 3, t));
    w2 = Distance(OnEdge(zone2, 1, 4, t), end);
  }
  FlcProfileGeometry& g = geometry;
  keep = FlcKeepsGeometry(keep, count, g.SectionLength);
  // The section's ends are set even when the rest of the geometry is kept.
  g.StartX = start.x;
  g.StartY = start.y;
  g.EndX = end.x;
  g.EndY = end.y;
  if (!keep) {
    g.GapWidth = gap;
    // Example: on the left side, w1 = 30, gap = 10 and w2 = 40 give SectionLength 70 and
    // MirrorPoint 35. The run covers zone 1, the gap, and as far again past the gap's middle.
    g.SectionLength = side == kFlcLeft ? 2.0 * w1 + gap : side == kFlcRight ? 2.0 * w2 + gap : whole;
    g.MirrorPoint = gap / 2.0 + (side == kFlcRight ? w2 : w1);
  }
  const double ux = (end.x - start.x) / whole, uy = (end.y - start.y) / whole;
  // A right profile runs back from the end of zone 2, so its abscissae count from that end.
  const Point from = side == kFlcRight ? end : start;
  const double sign = side == kFlcRight ? -1.0 : 1.0;
  const double dx = sign * g.SectionLength * ux, dy = sign * g.SectionLength * uy;

  auto& hasValue = samples.Valued;
  samples.Abscissa[0] = 0.0;
  for (int32_t i = 1; i <= kFlcSamples; ++i) {
    if (!keep) {
      samples.Used[i] = 0;
      // The abscissa is i / 80 of the section length, kept to tenths through Int. With keep, the
      // old abscissae stay while the points read follow the new start.
      samples.Abscissa[i] = Int(i * g.SectionLength / 80.0 * 10.0) / 10.0;
    }
    const int32_t mirror = 80 - i;
    // Past the mirror point, a one-sided profile copies sample 80 - i, so sample 50 takes sample
    // 30's values. The check mirror < i ensures that sample was already read in this run.
    if (side != kFlcAll && samples.Abscissa[i] > g.MirrorPoint && mirror < i) {
      samples.Major[i] = samples.Major[mirror];
      samples.Minor[i] = samples.Minor[mirror];
      samples.Used[i] = samples.Used[mirror];
      hasValue[i] = hasValue[mirror];
      continue;
    }
    const double x = from.x + dx * i / 80.0, y = from.y + dy * i / 80.0;
    const double major = field(x, y, 0), minor = field(x, y, 1);
    // Major and Minor keep their old values here, and the used flag is cleared even with keep.
    if (major == kFlcNoValue || minor == kFlcNoValue) {
      samples.Used[i] = 0;
      hasValue[i] = false;
      continue;
    }
    samples.Major[i] = major;
    samples.Minor[i] = minor;
    hasValue[i] = true;
    if (!keep) samples.Used[i] = 1;
  }
  count = kFlcSamples;
  if (!keep) {
    // The no-value marker starts each minimum and, negated, each maximum.
    double majorMax = -kFlcNoValue, majorMin = kFlcNoValue, minorMax = -kFlcNoValue, minorMin = kFlcNoValue;
    bool any = false;
    for (int32_t i = 1; i <= kFlcSamples; ++i) {
      if (!hasValue[i]) continue;
      any = true;
      majorMax = std::max(majorMax, samples.Major[i]);
      majorMin = std::min(majorMin, samples.Major[i]);
      minorMax = std::max(minorMax, samples.Minor[i]);
      minorMin = std::min(minorMin, samples.Minor[i]);
    }
    if (!any) majorMax = majorMin = minorMax = minorMin = 0.0;  // an empty graph around 0
    // Each bound gets 10 of margin, so a profile without values spans -10 to 10.
    g.MajorMax = majorMax + 10.0;
    g.MajorMin = majorMin - 10.0;
    g.MinorMax = minorMax + 10.0;
    g.MinorMin = minorMin - 10.0;
  }
  return true;
}

}  // namespace vq::tools
