// The field a record of an incremental job carries: the previous record's
// field, from the first picture to the previous one, followed by the field
// solved in this step, from the previous picture to this one.
#pragma once

#include "bilinear_field.h"

namespace dz {

// A field and the square it is expressed over: the side in pixels, and the
// square's centre as an offset (x, y) from the pattern's centre in the
// first picture.
struct FieldOverSquare {
  BilinearField field;
  double side = 0;
  double x = 0, y = 0;
};

// The displacement from the first picture to this step's picture over the
// square of side `side` centred on the pattern's centre in the first
// picture. `previous` takes the first picture to the previous one, over a
// square in the first picture; `step` takes the previous picture to this
// one, over a square in the previous picture (its offset counts from the
// same centre, in the previous picture's pixels). Each corner is carried by
// `previous` into the previous picture and from there by `step`, whose
// bilinear field holds beyond its square as well: for a homogeneous
// deformation the result is the composed deformation exactly.
BilinearField ComposeFields(const FieldOverSquare& previous, const FieldOverSquare& step, double side);

}  // namespace dz
