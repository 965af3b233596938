// Grey levels at real positions: the bilinear sample, and the spline sample
// from a table of 15 coefficients per pixel built once per picture. The
// polynomial of a pixel is the tensor product of natural cubic splines
// through its 4 x 4 neighbourhood, taken on the cell between the pixel and
// its right and lower neighbours; entry k holds the coefficient of
// fx^a fy^b as listed in kSplinePowers (the constant term is the pixel).
#pragma once

#include "engine_job.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Spline sample at (X, Y); the caller keeps the whole parts inside the
// table's built area. The value is
//   P + fx (c3 + fx (c7 + fx c11)) + fy (c12 + fy (c13 + fy c14))
//     + fx fy (c0 + fy (c1 + fy c2) + fx (c4 + fx c8) + fx fy (c5 + fy c6 + fx c9 + fx fy c10))
// summed left to right, every product and sum in 64-bit reals. Where two
// parts of it take the same steps (the two cubic terms along x and along y,
// the two quadratic ones inside the cross term, fy c6 and fx c9), they run
// side by side in the two halves of one register: each half does exactly
// the operations of the plain formula, so the value is the same to the last
// bit, whichever of the two ways below is compiled.
inline double SplineSample(const GreyTable& p, const BicubicTable& t, double X, double Y) {
  const int ix = static_cast<int>(X), iy = static_cast<int>(Y);
  const double fx = X - ix, fy = Y - iy;
  const float* c = t.Block(ix, iy);  // 11 14 7 13 | 3 12 2 8 | 1 4 6 9 | 0 5 10 -
  const double fxfy = fx * fy;
#if defined(__SSE2__)
  const __m128 q0 = _mm_loadu_ps(c), q1 = _mm_loadu_ps(c + 4), q2 = _mm_loadu_ps(c + 8), q3 = _mm_loadu_ps(c + 12);
  const __m128d c11c14 = _mm_cvtps_pd(q0), c7c13 = _mm_cvtps_pd(_mm_movehl_ps(q0, q0));
  const __m128d c3c12 = _mm_cvtps_pd(q1), c2c8 = _mm_cvtps_pd(_mm_movehl_ps(q1, q1));
  const __m128d c1c4 = _mm_cvtps_pd(q2), c6c9 = _mm_cvtps_pd(_mm_movehl_ps(q2, q2));
  const __m128d c0c5 = _mm_cvtps_pd(q3);
  const double c10 = static_cast<double>(_mm_cvtss_f32(_mm_movehl_ps(q3, q3)));
  const __m128d xy = _mm_set_pd(fy, fx), yx = _mm_set_pd(fx, fy);
  // fx (c3 + fx (c7 + fx c11)) | fy (c12 + fy (c13 + fy c14))
  __m128d ab = _mm_mul_pd(xy, c11c14);
  ab = _mm_mul_pd(xy, _mm_add_pd(c7c13, ab));
  ab = _mm_mul_pd(xy, _mm_add_pd(c3c12, ab));
  // fy (c1 + fy c2) | fx (c4 + fx c8)
  __m128d de = _mm_mul_pd(yx, c2c8);
  de = _mm_mul_pd(yx, _mm_add_pd(c1c4, de));
  // fy c6 | fx c9
  const __m128d gh = _mm_mul_pd(yx, c6c9);
  const double A = _mm_cvtsd_f64(ab), B = _mm_cvtsd_f64(_mm_unpackhi_pd(ab, ab));
  const double D = _mm_cvtsd_f64(c0c5) + _mm_cvtsd_f64(de), E = _mm_cvtsd_f64(_mm_unpackhi_pd(de, de));
  const double c5 = _mm_cvtsd_f64(_mm_unpackhi_pd(c0c5, c0c5));
  const double inner = c5 + _mm_cvtsd_f64(gh) + _mm_cvtsd_f64(_mm_unpackhi_pd(gh, gh)) + fxfy * c10;
#else
  const double c0 = c[12], c1 = c[8], c2 = c[6], c3 = c[4], c4 = c[9], c5 = c[13], c6 = c[10], c7 = c[2];
  const double c8 = c[7], c9 = c[11], c10 = c[14], c11 = c[0], c12 = c[5], c13 = c[3], c14 = c[1];
  const double A = fx * (c3 + fx * (c7 + fx * c11)), B = fy * (c12 + fy * (c13 + fy * c14));
  const double D = c0 + fy * (c1 + fy * c2), E = fx * (c4 + fx * c8);
  const double inner = c5 + fy * c6 + fx * c9 + fxfy * c10;
#endif
  return p.At(ix, iy) + A + B + fxfy * (D + E + fxfy * inner);
}

// Spline sample of the job's reference picture, 0 where the whole part of
// (x, y) lies outside the built area 2..W - 2, 2..H - 2 (NaN included).
double SampleRefBicubic(const EngineJob& job, double x, double y);

}  // namespace dz
