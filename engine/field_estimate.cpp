#include "field_estimate.h"

#include <cstddef>

#include "pattern_grid.h"

namespace dz {

namespace {

// The field u = au X + bu Y + cu X Y + du at (X, Y), summed in this order.
double FieldU(const BilinearField& f, double X, double Y) { return ((X * f.au + f.du) + Y * f.bu) + (X * f.cu) * Y; }
double FieldV(const BilinearField& f, double X, double Y) { return ((X * f.av + f.dv) + Y * f.bv) + (X * f.cv) * Y; }

}  // namespace

BilinearField EstimateOver(const BilinearField& p, int dx, int dy, int g, int L) {
  const double X0 = -static_cast<double>(dx) * g / L;
  const double Y0 = -static_cast<double>(dy) * g / L;
  const CornerValues u{FieldU(p, X0, Y0), FieldU(p, X0 + 1, Y0), FieldU(p, X0 + 1, Y0 + 1), FieldU(p, X0, Y0 + 1)};
  const CornerValues v{FieldV(p, X0, Y0), FieldV(p, X0 + 1, Y0), FieldV(p, X0 + 1, Y0 + 1), FieldV(p, X0, Y0 + 1)};
  return FieldFromCorners(u, v);
}

BilinearField EstimateFrom(const BilinearField& p, int d, int g, int L) {
  return EstimateOver(p, kNeighbourDX[static_cast<std::size_t>(d)], kNeighbourDY[static_cast<std::size_t>(d)], g, L);
}

}  // namespace dz
