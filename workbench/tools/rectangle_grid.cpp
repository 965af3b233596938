/*
 * Lays a sampling grid over a rectangle given by any two opposite corners and writes the sampled
 * field as tab-separated text. RectangleGridOf orders the corners and steps each side by a
 * thirtieth of its length. RectangleGridText writes a header row of y positions, then one row per
 * x holding the field's value at each y, scaled for the quantity shown.
 */
#include "tools/rectangle_grid.h"

#include <algorithm>
#include <cmath>

namespace vq::wb {

namespace {

// The step along a side: a thirtieth of it in whole pixels, at least 1.
double SideStep(double side) {
  const double step = std::floor(side / 30.0);
  return step >= 1.0 ? step : 1.0;
}

long SampleCount(double side, double step) {
  // A zero, negative or non-finite side yields a single sample.
  if (!std::isfinite(side) || side <= 0) return 1;
  // Example: a side of 95 gets a step of floor(3.17) = 3 and floor(31.67) + 1 = 32 samples.
  return static_cast<long>(std::floor(side / step)) + 1;
}

}  // namespace

RectangleGrid RectangleGridOf(double cornerX0, double cornerY0, double cornerX1, double cornerY1) {
  RectangleGrid g;
  g.x0 = std::min(cornerX0, cornerX1);
  g.x1 = std::max(cornerX0, cornerX1);
  g.y0 = std::min(cornerY0, cornerY1);
  g.y1 = std::max(cornerY0, cornerY1);
  const double width = g.x1 - g.x0, height = g.y1 - g.y0;
  g.stepX = SideStep(width);
  g.stepY = SideStep(height);
  g.countX = SampleCount(width, g.stepX);
  g.countY = SampleCount(height, g.stepY);
  return g;
}

std::string RectangleGridTitle(const WorkbenchState& s) {
  return s.CurrentFileTitle + ", " + DisplayedFileName(s) + ", " + QuantityText(s, s.DisplayCode) + kCrLf;
}

std::string RectangleGridLegend() {
  std::string legend = std::string("\tY\tY\tY\t") + kCrLf;
  for (int k = 0; k < 3; ++k) legend += std::string("X\tvalue\tvalue\tvalue") + kCrLf;
  return legend;
}

std::string RectangleGridText(const WorkbenchState& s, const RectangleGrid& grid, const FieldSampler& sample) {
  const double scale = QuantityScale(s, s.DisplayCode);
  std::string text = s.CollectorTitle;
  // Positions are written in user units, y through UnitPY and x through UnitPX.
  for (long j = 0; j < grid.countY; ++j) text += "\t" + ResultText(s, s.UnitPY * grid.Y(j));
  text += kCrLf;
  for (long i = 0; i < grid.countX; ++i) {
    const double x = grid.X(i);
    text += ResultText(s, s.UnitPX * x);
    for (long j = 0; j < grid.countY; ++j) {
      const double v = sample(x, grid.Y(j), s.DisplayCode);
      // A point with no value leaves a tab and a space, so the columns stay aligned.
      text += v == kNoValue ? std::string("\t ") : "\t" + ResultText(s, v * scale);
    }
    text += kCrLf;
  }
  return text;
}

}  // namespace vq::wb
