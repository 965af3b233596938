// Grey levels at real positions: the bilinear sample, and the spline sample
// from a table of 15 coefficients per pixel built once per picture. The
// polynomial of a pixel is the tensor product of natural cubic splines
// through its 4 x 4 neighbourhood, taken on the cell between the pixel and
// its right and lower neighbours; entry k holds the coefficient of
// fx^a fy^b as listed in kSplinePowers (the constant term is the pixel).
#pragma once

#include "engine_job.h"

namespace dz {

class WorkerPool;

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
// The same, the columns shared out over the threads of `pool`: the table is
// the same to the last bit.
void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table, WorkerPool& pool);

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

// The spline polynomial of one cell at the offsets (fx, fy), from the
// pixel's grey level P and its 15 entries c(k) (k = 0..14):
//   P + fx (c3 + fx (c7 + fx c11)) + fy (c12 + fy (c13 + fy c14))
//     + fx fy (c0 + fy (c1 + fy c2) + fx (c4 + fx c8) + fx fy (c5 + fy c6 + fx c9 + fx fy c10))
// summed left to right, every product and sum in 64-bit reals. This is the
// one written form of the formula: the single sample and the batched
// samples both evaluate it, so they give the same value to the last bit.
// V is a 64-bit real or a vector of them (one sample a lane, every
// operation lane by lane). The routine is always inlined, and so must be
// V's operations and `c`: a vector of four reals handed to or returned from
// a routine compiled without AVX takes another calling convention than in
// the AVX2 code that uses it, so no call may remain between them, whatever
// the optimisation level (the compiler refuses to build a call it cannot
// inline).
template <typename V, typename Entry>
[[gnu::always_inline]] inline V SplinePolynomial(const V& P, const Entry& c, const V& fx, const V& fy) {
  const V fxfy = fx * fy;
  const V A = fx * (c(3) + fx * (c(7) + fx * c(11))), B = fy * (c(12) + fy * (c(13) + fy * c(14)));
  const V D = c(0) + fy * (c(1) + fy * c(2)), E = fx * (c(4) + fx * c(8));
  const V inner = c(5) + fy * c(6) + fx * c(9) + fxfy * c(10);
  return P + A + B + fxfy * (D + E + fxfy * inner);
}

// Spline sample at (X, Y); the caller keeps the whole parts inside the
// table's built area.
inline double SplineSample(const GreyTable& p, const BicubicTable& t, double X, double Y) {
  const int ix = static_cast<int>(X), iy = static_cast<int>(Y);
  const double fx = X - ix, fy = Y - iy;
  const float* c = t.Block(ix, iy);
  const auto entry = [c](int k) { return static_cast<double>(c[k]); };
  return SplinePolynomial<double>(p.At(ix, iy), entry, fx, fy);
}

// Spline samples at the n positions (X[s], Y[s]) into g[s], each the same
// to the last bit as SplineSample at that position; the caller keeps every
// whole part inside the table's built area. Where the processor has AVX2,
// the positions are taken four at a time, one a lane of a vector register,
// each lane doing the operations of the single sample.
void SplineSamples(const GreyTable& p, const BicubicTable& t, const double* X, const double* Y, int n, double* g);

// Spline sample of the job's reference picture, 0 where the whole part of
// (x, y) lies outside the built area 2..W - 2, 2..H - 2 (NaN included).
double SampleRefBicubic(const EngineJob& job, double x, double y);

}  // namespace dz
