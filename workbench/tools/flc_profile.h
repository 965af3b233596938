// The strain profile of the forming-limit determination: the major and minor
// strain sampled at 79 points along a section through the necking zone,
// taken either across the band drawn in the analysis window or across the
// two forming-limit zones that the editor stored as outlines 1 and 2.
// Plain C++: the field is read through a function, so the sampler runs on
// any field, the result model's or a test's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/workbench_state.h"

namespace vq::tools {

inline constexpr int32_t kFlcSamples = 79;  // the run is divided into 80 steps
inline constexpr double kFlcNoValue = 99999.0;

// Sides of the profile (FlcSide).
inline constexpr int32_t kFlcAll = 0, kFlcLeft = 1, kFlcRight = 2;

// A quadrilateral, points 1..4 (element 0 unused): the edges 1-4 and 2-3 run
// across the section.
struct FlcQuad {
  std::array<double, 5> x{}, y{};
};

// The band that the forming-limit line lays around the line from (x0, y0) to
// (x1, y1), `halfWidth` on either side, perpendicular to it: points 1 and 2
// on one side (at the line's start and end), 3 and 4 on the other (end,
// start), point 5 repeating point 1 (element 0 unused).
struct FlcBandOutline {
  std::array<double, 6> x{}, y{};
};
FlcBandOutline FlcBandAroundLine(double x0, double y0, double x1, double y1, double halfWidth);

// The drawn band (selection points 1..4) or the editor's zones (outlines 1
// and 2) of the shared state.
void FlcBandFromState(const wb::WorkbenchState& s, FlcQuad& band);
void FlcZonesFromState(const wb::WorkbenchState& s, FlcQuad& zone1, FlcQuad& zone2);

// What a profile keeps besides its samples. With `keep` the lengths, the
// mirror point, the abscissae, the used flags and the bounds stay as the
// previous profile left them.
struct FlcProfileGeometry {
  double SectionLength = 0.0;  // length of the run the samples spread over, pixels
  double GapWidth = 0.0;       // gap between the zones along the section
  double MirrorPoint = 0.0;    // abscissa of the gap's middle; one-sided profiles mirror about it
  double StartX = 0.0, StartY = 0.0, EndX = 0.0, EndY = 0.0;  // the whole section
  // Largest and smallest major and minor strain, widened by 10 (percent).
  double MajorMax = 0.0, MajorMin = 0.0, MinorMax = 0.0, MinorMin = 0.0;
};

// Value of a quantity (0 major strain, 1 minor strain) at a picture point;
// kFlcNoValue where the field has none.
using FlcField = std::function<double(double x, double y, int32_t code)>;

// Whether a profile asked to keep the geometry of the one before keeps it:
// only when a profile with a section stands. The first profile of all is
// taken whole, whatever was asked (and so are its limit lines placed).
bool FlcKeepsGeometry(bool keep, int32_t count, double sectionLength);

// Takes a profile at section position t (0..1, from the side of points 1 and
// 2 towards 4 and 3). `fromBand`: `zone1` is the drawn band and serves as
// both zones, and the one-sided profiles read only inside it (the mirror
// point is the band's middle). Every run goes along the unit direction of
// the section over the length it keeps, so each sample is read where its
// abscissa says. A sample where the field has no value is marked unused and
// left out of the bounds; it keeps its old values. With `keep` the geometry
// of the profile before stays; the first profile of all is taken whole.
// Refuses (false, `message` said, naming the drawn line or the zones,
// nothing changed) a section of no length.
bool SampleFlcProfile(const FlcQuad& zone1, const FlcQuad& zone2, bool fromBand, double t, bool keep, int32_t side,
                      const FlcField& field, wb::FlcProfileSamples& samples, int32_t& count,
                      FlcProfileGeometry& geometry, std::string* message);

}  // namespace vq::tools
