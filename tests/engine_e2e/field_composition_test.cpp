// The composition of a previous record's field with the field solved in an
// incremental step: displacements given as functions of the pixel position,
// each field formed over its own square from its corners, and the composed
// field checked against the composed functions at the corners of the
// record's square. For a homogeneous deformation a bilinear field holds the
// displacement everywhere, so the composition is exact whatever the squares.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "field_composition.h"

namespace {

struct Vec {
  double x = 0, y = 0;
};

// A displacement as a function of the position (from a fixed origin).
using Displacement = std::function<Vec(Vec)>;

// u = t + G p: a homogeneous deformation.
Displacement Homogeneous(Vec t, double g11, double g12, double g21, double g22) {
  return [=](Vec p) { return Vec{t.x + g11 * p.x + g12 * p.y, t.y + g21 * p.x + g22 * p.y}; };
}

// Stretch l along x and l^-1/2 along y, turned by `degrees` after it.
Displacement TurnedStretch(Vec t, double l, double degrees) {
  const double a = degrees * std::acos(-1.0) / 180, c = std::cos(a), s = std::sin(a), m = 1 / std::sqrt(l);
  return Homogeneous(t, c * l - 1, -s * m, s * l, c * m - 1);
}

// The field that takes the displacement's values at the corners of the
// square of side L centred at `centre`.
dz::BilinearField OverSquare(const Displacement& d, Vec centre, double L) {
  const double h = L / 2;
  const Vec tl = d({centre.x - h, centre.y - h}), tr = d({centre.x + h, centre.y - h});
  const Vec br = d({centre.x + h, centre.y + h}), bl = d({centre.x - h, centre.y + h});
  return dz::FieldFromCorners({tl.x, tr.x, br.x, bl.x}, {tl.y, tr.y, br.y, bl.y});
}

struct CompositionCase {
  std::string name;
  Displacement previous;  // from the first picture, about the pattern's centre
  double previousSide;
  Displacement step;      // from the previous picture, about the pattern's centre there
  double stepSide;
  Vec stepOffset;         // the step's square from where the previous field put the centre
  double side;            // the record's square
};

void PrintTo(const CompositionCase& c, std::ostream* os) { *os << c.name; }

class FieldComposition : public ::testing::TestWithParam<CompositionCase> {};

TEST_P(FieldComposition, CarriesEachCornerThroughBothFields) {
  const CompositionCase& c = GetParam();
  // The previous field puts the pattern's centre (the origin) here in the
  // previous picture; the step's square is centred there, or beside it.
  const Vec moved = c.previous({0, 0});
  const Vec stepCentre{moved.x + c.stepOffset.x, moved.y + c.stepOffset.y};
  // The step's displacement is a function of the previous picture's
  // position, from the same origin.
  const Displacement step = [&](Vec p) { return c.step({p.x - moved.x, p.y - moved.y}); };
  const Displacement composed = [&](Vec p) {
    const Vec a = c.previous(p);
    const Vec b = step({p.x + a.x, p.y + a.y});
    return Vec{a.x + b.x, a.y + b.y};
  };
  const dz::BilinearField got =
      dz::ComposeFields({OverSquare(c.previous, {0, 0}, c.previousSide), c.previousSide, 0, 0},
                        {OverSquare(step, stepCentre, c.stepSide), c.stepSide, stepCentre.x, stepCentre.y}, c.side);
  const dz::BilinearField want = OverSquare(composed, {0, 0}, c.side);
  constexpr double kRounding = 1e-12;
  EXPECT_NEAR(got.au, want.au, kRounding);
  EXPECT_NEAR(got.bu, want.bu, kRounding);
  EXPECT_NEAR(got.cu, want.cu, kRounding);
  EXPECT_NEAR(got.du, want.du, kRounding);
  EXPECT_NEAR(got.av, want.av, kRounding);
  EXPECT_NEAR(got.bv, want.bv, kRounding);
  EXPECT_NEAR(got.cv, want.cv, kRounding);
  EXPECT_NEAR(got.dv, want.dv, kRounding);
}

// A bilinear displacement over the square of side L centred at the origin:
// composed with another, the corners still follow both fields exactly.
Displacement Bilinear(double L, Vec t, double gx, double gy, double gxy) {
  return [=](Vec p) {
    const double X = p.x / L + 0.5, Y = p.y / L + 0.5;
    return Vec{t.x + gx * X + gy * Y + gxy * X * Y, t.y - gy * X + gx * Y - gxy * X * Y};
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldComposition,
    ::testing::Values(
        CompositionCase{"TwoTranslations", Homogeneous({2.5, -1}, 0, 0, 0, 0), 16, Homogeneous({0.5, 0.25}, 0, 0, 0, 0),
                        16, {0, 0}, 16},
        CompositionCase{"TwoStretches", TurnedStretch({3, -2}, 1.05, 0), 16, TurnedStretch({0.4, 0.1}, 1.10 / 1.05, 0),
                        16, {0, 0}, 16},
        CompositionCase{"LargeStretches", TurnedStretch({-7, 4}, 1.2, 0), 16, TurnedStretch({1, -3}, 1.3 / 1.2, 0), 16,
                        {0, 0}, 16},
        CompositionCase{"TurnAfterStretch", TurnedStretch({1, 1}, 1.1, 0), 16, TurnedStretch({0, 0}, 1, 10), 16,
                        {0, 0}, 16},
        CompositionCase{"StretchAfterTurn", TurnedStretch({0, 0}, 1, 12), 16, TurnedStretch({-2, 0.5}, 1.15, 0), 16,
                        {0, 0}, 16},
        CompositionCase{"ShearsWithStretch", Homogeneous({0.3, 0.7}, 0.04, 0.03, -0.02, 0.06), 16,
                        Homogeneous({-0.2, 0.1}, -0.03, 0.05, 0.04, 0.02), 16, {0, 0}, 16},
        // The previous record solved at a larger size, this step at another,
        // the record written at a third.
        CompositionCase{"DifferentSizes", TurnedStretch({4, -1}, 1.2, 5), 24, TurnedStretch({0.5, 0.5}, 1.08, -3), 12,
                        {0, 0}, 16},
        CompositionCase{"SmallerPreviousSquare", TurnedStretch({-1, 2}, 1.25, 0), 8, TurnedStretch({0, 1}, 1.1, 8), 32,
                        {0, 0}, 10},
        // The step's square beside the moved centre: its field is
        // extrapolated to the corners beyond it.
        CompositionCase{"StepSquareBesideTheCentre", TurnedStretch({2, 3}, 1.2, 4), 16,
                        TurnedStretch({0.5, -0.5}, 1.1, -6), 16, {3.5, -2.25}, 16},
        CompositionCase{"BilinearFields", Bilinear(16, {1, 2}, 0.8, -0.3, 0.4), 16, Bilinear(16, {0.5, 0}, 0.5, 0.2, -0.6),
                        16, {0, 0}, 16}),
    [](const auto& info) { return info.param.name; });

}  // namespace
