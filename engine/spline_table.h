// Grey levels at real positions: the bilinear sample, and the spline sample
// from a table of 15 coefficients per pixel built once per picture. The
// polynomial of a pixel is the tensor product of natural cubic splines
// through its 4 x 4 neighbourhood, taken on the cell between the pixel and
// its right and lower neighbours; entry k holds the coefficient of
// fx^a fy^b as listed in kSplinePowers (the constant term is the pixel).
#pragma once

#include "engine_job.h"

namespace dz {

struct SplinePower {
  int a, b;  // powers of fx and fy
};
inline constexpr SplinePower kSplinePowers[15] = {
    {1, 1}, {1, 2}, {1, 3}, {1, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 0},
    {3, 1}, {3, 2}, {3, 3}, {3, 0}, {0, 1}, {0, 2}, {0, 3}};

// Weights of order n at offsets -1, 0, +1, +2, times 15.
inline constexpr int kSplineWeights15[4][4] = {
    {0, 15, 0, 0}, {-7, -3, 12, -2}, {12, -27, 18, -3}, {-5, 15, -15, 5}};

// Fills the table for x = 2..W - 2 and y = 2..H - 2 (W, H of the table);
// other entries are left as they are. `pixels` must have the table's size.
void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table);

// Bilinear sample at (X, Y); the caller keeps the whole parts and their
// right and lower neighbours inside the table.
inline double BilinearSample(const GreyTable& p, double X, double Y) {
  const int ix = static_cast<int>(X), iy = static_cast<int>(Y);
  const double fx = X - ix, fy = Y - iy;
  const uint8_t* c0 = p.Column(ix) + iy;
  const uint8_t* c1 = p.Column(ix + 1) + iy;
  const int g00 = c0[0], g01 = c0[1], g10 = c1[0], g11 = c1[1];
  const int dx = g10 - g00, dy = g01 - g00, dxy = g11 - g01 - dx;
  return dx * fx + dy * fy + dxy * fx * fy + g00;
}

// Spline sample at (X, Y); the caller keeps the whole parts inside the
// table's built area.
inline double SplineSample(const GreyTable& p, const BicubicTable& t, double X, double Y) {
  const int ix = static_cast<int>(X), iy = static_cast<int>(Y);
  const double fx = X - ix, fy = Y - iy;
  const float* c = t.At(ix, iy);
  const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4], c5 = c[5], c6 = c[6], c7 = c[7];
  const double c8 = c[8], c9 = c[9], c10 = c[10], c11 = c[11], c12 = c[12], c13 = c[13], c14 = c[14];
  return p.At(ix, iy) + fx * (c3 + fx * (c7 + fx * c11)) + fy * (c12 + fy * (c13 + fy * c14)) +
         fx * fy * (c0 + fy * (c1 + fy * c2) + fx * (c4 + fx * c8) + fx * fy * (c5 + fy * c6 + fx * c9 + fx * fy * c10));
}

// Spline sample of the job's reference picture, 0 where the whole part of
// (x, y) lies outside the built area 2..W - 2, 2..H - 2 (NaN included).
double SampleRefBicubic(const EngineJob& job, double x, double y);

}  // namespace dz
