#include "spline_table.h"

namespace dz {

void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table) {
  const int W = table.Width(), H = table.Height();
  if (pixels.Empty() || table.Empty() || pixels.Width() < W || pixels.Height() < H) return;
  for (int x = 2; x <= W - 2; ++x) {
    for (int y = 2; y <= H - 2; ++y) {
      // Row sums of each order along x for the four rows q = -1..2, in
      // whole numbers (weights times 15); the coefficients are exact
      // quotients by 225, rounded once to 32 bits.
      long long rows[4][4];  // [a][q]
      for (int q = 0; q < 4; ++q) {
        int g[4];
        for (int p = 0; p < 4; ++p) g[p] = pixels.At(x + p - 1, y + q - 1);
        for (int a = 0; a < 4; ++a) {
          long long s = 0;
          for (int p = 0; p < 4; ++p) s += static_cast<long long>(kSplineWeights15[a][p]) * g[p];
          rows[a][q] = s;
        }
      }
      for (int k = 0; k < BicubicTable::kCoefficients; ++k) {
        const int a = kSplinePowers[k].a, b = kSplinePowers[k].b;
        long long s = 0;
        for (int q = 0; q < 4; ++q) s += static_cast<long long>(kSplineWeights15[b][q]) * rows[a][q];
        table.Coefficient(x, y, k) = static_cast<float>(static_cast<double>(s) / 225.0);
      }
    }
  }
}

double SampleRefBicubic(const EngineJob& job, double x, double y) {
  // Inside passes: a NaN position gives 0.
  if (!(x >= 2 && x < job.W - 1 && y >= 2 && y < job.H - 1)) return 0;
  if (job.RefBicubic.Empty() || job.RefPixels.Empty()) return 0;
  return SplineSample(job.RefPixels, job.RefBicubic, x, y);
}

}  // namespace dz
