#include "field_composition.h"

namespace dz {

namespace {

// The field at (X, Y) of its square, u then v.
void FieldAt(const BilinearField& f, double X, double Y, double& u, double& v) {
  u = ((X * f.au + f.du) + Y * f.bu) + (X * f.cu) * Y;
  v = ((X * f.av + f.dv) + Y * f.bv) + (X * f.cv) * Y;
}

// The point at offset (x, y) from the pattern's centre, in the coordinates
// 0..1 of the square `s`.
void InSquare(const FieldOverSquare& s, double x, double y, double& X, double& Y) {
  X = (x - s.x) / s.side + 0.5;
  Y = (y - s.y) / s.side + 0.5;
}

}  // namespace

BilinearField ComposeFields(const FieldOverSquare& previous, const FieldOverSquare& step, double side) {
  const double h = side / 2;
  // The corners TL, TR, BR, BL of the square, from its centre.
  const double cornerX[4] = {-h, h, h, -h};
  const double cornerY[4] = {-h, -h, h, h};
  double u[4], v[4];
  for (int k = 0; k < 4; ++k) {
    double X, Y, pu, pv, ou, ov;
    InSquare(previous, cornerX[k], cornerY[k], X, Y);
    FieldAt(previous.field, X, Y, pu, pv);
    InSquare(step, cornerX[k] + pu, cornerY[k] + pv, X, Y);
    FieldAt(step.field, X, Y, ou, ov);
    u[k] = pu + ou;
    v[k] = pv + ov;
  }
  return FieldFromCorners({u[0], u[1], u[2], u[3]}, {v[0], v[1], v[2], v[3]});
}

}  // namespace dz
