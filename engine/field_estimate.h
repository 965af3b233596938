// The estimate that a field solved at one pattern gives a pattern some grid
// steps away: the same displacement, re-expressed over the other pattern's
// square. The walk hands a parent's field on this way, and the incremental
// pass a neighbour's or the nearest record's.
#pragma once

#include "bilinear_field.h"

namespace dz {

// The field `p` of a pattern re-expressed over the square of the pattern
// (dx, dy) grid steps away from it, for grid step g and pattern size L.
BilinearField EstimateOver(const BilinearField& p, int dx, int dy, int g, int L);
// The parent's field `p` over the pattern it reaches one grid step away by
// direction d (kNeighbourDX, kNeighbourDY).
BilinearField EstimateFrom(const BilinearField& p, int d, int g, int L);

}  // namespace dz
