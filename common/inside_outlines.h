// Whether a point lies inside the areas of interest: a crossing count over
// the edges of every outline together (a point inside two overlapping
// outlines is outside, inside three it is inside). Used by the engine's
// pattern grid and by the editor's grid, so both keep the same patterns.
#pragma once

#include <vector>

namespace vq {

struct OutlineVertex {
  int x = 0;
  int y = 0;
};
// A closed polygon: its last vertex repeats its first.
using OutlinePolygon = std::vector<OutlineVertex>;

// 1 when (x, y) lies inside the outlines, 0 otherwise. Every edge whose
// crossing with the horizontal line through the point lies at or to the
// right of the point counts. A crossing on a vertex is taken half a pixel
// lower; a horizontal edge counts only for points at (1.5 xmax, 1.5 ymax),
// the far corner beyond the grid box. A vertical edge crosses at its own x.
int InsideOutlines(const std::vector<OutlinePolygon>& outlines, double x, double y, double xmax,
                   double ymax);

// The same count, telling which outline holds the point: 0 when the point is
// outside (the total count is even), otherwise the number (from 1, in the
// order of `outlines`) of the last outline whose own count is odd.
int InsideOutlineNumber(const std::vector<OutlinePolygon>& outlines, double x, double y, double xmax,
                        double ymax);

}  // namespace vq
