// The displacement of a pattern, as the solvers find it, the walk passes it
// on and a result file's record holds it.
#pragma once

namespace dz {

// Displacement of a pattern: u = au X + bu Y + cu X Y + du (v alike), with X
// and Y running 0..1 over the pattern from its top-left corner.
struct BilinearField {
  double au = 0, bu = 0, cu = 0, du = 0;
  double av = 0, bv = 0, cv = 0, dv = 0;

  double CentreU() const { return au / 2 + bu / 2 + cu / 4 + du; }
  double CentreV() const { return av / 2 + bv / 2 + cv / 4 + dv; }
};

// One component's values at a pattern's four corners.
struct CornerValues {
  double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
};

// The field that takes these values at the corners (u, then v). Every
// routine that turns corner values into a field comes here, so that the
// coefficients are summed in one order: c = ((tl + br) - bl) - tr.
inline BilinearField FieldFromCorners(const CornerValues& u, const CornerValues& v) {
  BilinearField f;
  f.au = u.topRight - u.topLeft;
  f.bu = u.bottomLeft - u.topLeft;
  f.cu = ((u.topLeft + u.bottomRight) - u.bottomLeft) - u.topRight;
  f.du = u.topLeft;
  f.av = v.topRight - v.topLeft;
  f.bv = v.bottomLeft - v.topLeft;
  f.cv = ((v.topLeft + v.bottomRight) - v.bottomLeft) - v.topRight;
  f.dv = v.topLeft;
  return f;
}

}  // namespace dz
