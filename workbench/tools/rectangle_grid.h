// The rectangle grid: the displayed quantity sampled on a regular grid over
// a rectangle of the picture, at least 31 samples along each side of 30
// pixels or more and every pixel along a shorter side, written as a
// tab-separated table for the clipboard. Rows run along x from left to
// right; columns along y from the lower edge of the rectangle up (picture y
// grows downwards). Cells without a value hold one blank, so the table keeps
// its shape.
#pragma once

#include <string>

#include "tools/selection_values.h"

namespace vq::wb {

struct RectangleGrid {
  // Corners put in order: x0 <= x1, y0 <= y1 (picture pixels).
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double stepX = 1, stepY = 1;  // whole pixels, at least 1
  // Samples along each side, counted once from the side and its step: a
  // sample lands on the far edge only when the side is a whole number of steps.
  long countX = 1, countY = 1;

  double X(long i) const { return x0 + static_cast<double>(i) * stepX; }
  double Y(long j) const { return y1 - static_cast<double>(j) * stepY; }
};

// The grid between two opposite corners, given in any order.
RectangleGrid RectangleGridOf(double cornerX0, double cornerY0, double cornerX1, double cornerY1);

// The table's first line: the chosen file, the displayed file, the quantity
// and its unit.
std::string RectangleGridTitle(const WorkbenchState& s);
// The legend the collector shows in place of the heads: how the clipboard
// table is laid out (four lines).
std::string RectangleGridLegend();

// The clipboard text: the title, the row of y positions (behind an empty
// first cell), then one row per x position with its values. Displacements
// are scaled by the calibration, as are the positions.
std::string RectangleGridText(const WorkbenchState& s, const RectangleGrid& grid, const FieldSampler& sample);

}  // namespace vq::wb
