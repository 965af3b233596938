#include "spline_table.h"

#include "worker_pool.h"

namespace dz {

namespace {

// The entries of column x, y = 2..H - 2: they read the pixels only and
// write their own blocks, so columns can be built in any order, on any
// thread, with the same values.
void BuildColumn(const GreyTable& pixels, BicubicTable& table, int x) {
  const int H = table.Height();
  // Row sums of each order along x, in whole numbers (weights times 15), of
  // picture row r; the coefficients are exact quotients by 225, rounded
  // once to 32 bits. Whole numbers add exactly, so the sums of a row are
  // formed once and serve the four pixels of the column that use them.
  auto rowSums = [&](int r, long long (&out)[4]) {
    int g[4];
    for (int p = 0; p < 4; ++p) g[p] = pixels.At(x + p - 1, r);
    for (int a = 0; a < 4; ++a) {
      long long s = 0;
      for (int p = 0; p < 4; ++p) s += static_cast<long long>(kSplineWeights15[a][p]) * g[p];
      out[a] = s;
    }
  };
  long long rows[4][4];  // [q][a], rows y - 1 .. y + 2
  if (H - 2 < 2) return;
  for (int q = 0; q < 3; ++q) rowSums(1 + q, rows[q]);
  for (int y = 2; y <= H - 2; ++y) {
    rowSums(y + 2, rows[3]);
    for (int k = 0; k < BicubicTable::kCoefficients; ++k) {
      const int a = kSplinePowers[k].a, b = kSplinePowers[k].b;
      long long s = 0;
      for (int q = 0; q < 4; ++q) s += static_cast<long long>(kSplineWeights15[b][q]) * rows[q][a];
      table.Coefficient(x, y, k) = static_cast<float>(static_cast<double>(s) / 225.0);
    }
    for (int q = 0; q < 3; ++q)
      for (int a = 0; a < 4; ++a) rows[q][a] = rows[q + 1][a];
  }
}

bool Buildable(const GreyTable& pixels, const BicubicTable& table) {
  return !pixels.Empty() && !table.Empty() && pixels.Width() >= table.Width() && pixels.Height() >= table.Height();
}

}  // namespace

void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table) {
  if (!Buildable(pixels, table)) return;
  for (int x = 2; x <= table.Width() - 2; ++x) BuildColumn(pixels, table, x);
}

void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table, WorkerPool& pool) {
  if (!Buildable(pixels, table) || table.Width() < 4) return;
  const std::size_t columns = static_cast<std::size_t>(table.Width() - 3);
  pool.Run(columns, [&](std::size_t item, int) { BuildColumn(pixels, table, static_cast<int>(item) + 2); });
}

double SampleRefBicubic(const EngineJob& job, double x, double y) {
  // Inside passes: a NaN position gives 0.
  if (!(x >= 2 && x < job.W - 1 && y >= 2 && y < job.H - 1)) return 0;
  if (job.RefBicubic.Empty() || job.RefPixels.Empty()) return 0;
  return SplineSample(job.RefPixels, job.RefBicubic, x, y);
}

}  // namespace dz
