// The value of a displayed quantity at any point of the reference picture:
// bilinear interpolation of the node values inside the mesh element under
// the point, in the user's axes on request, with the mean taken off, the
// sign of the "Final -> Initial" description and the distortion correction.
#pragma once

#include <cstdint>

#include "core/workbench_state.h"

namespace vq::wb {

// Value of quantity `code` (a display code, 0..17) at picture point (x, y);
// kNoValue (99999) outside the grid, in a cell without a pattern, in the cell of an
// invalid pattern (unless ShowBad is 1), and for the mesh and vector codes.
// With `rotate`, displacements, strain components and the principal angle
// are given in the user's axes.
double DonneIso(double x, double y, int32_t code, bool rotate = true);

}  // namespace vq::wb
