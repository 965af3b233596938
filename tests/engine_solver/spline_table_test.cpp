// Spline coefficients and the two sub-pixel samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "solver_fixture.h"
#include "spline_table.h"
#include "speckle.h"
#include "worker_pool.h"

namespace {

using solvertest::PictureOf;

dz::GreyTable TableOf(const vq::GreyPicture& p) {
  dz::GreyTable t;
  t.Allocate(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) t.At(x, y) = p.At(x, y);
  return t;
}

dz::BicubicTable Built(const dz::GreyTable& t) {
  dz::BicubicTable b;
  b.Allocate(t.Width(), t.Height());
  dz::BuildBicubicTable(t, b);
  return b;
}

// Weight of order n at offset p (-1..2).
double Weight(int n, int p) { return dz::kSplineWeights15[n][p + 1] / 15.0; }

TEST(SplineWeights, EachOrderSumsToItsValueAtOffsetsMinusOneToTwo) {
  // At fx = 1 the cell reproduces the sample at offset +1: order 0 to 3
  // weights add up to 0, 0, 1, 0 at offsets -1, 0, +1, +2.
  for (int p = -1; p <= 2; ++p) {
    double sum = 0;
    for (int n = 0; n <= 3; ++n) sum += Weight(n, p);
    EXPECT_NEAR(sum, p == 1 ? 1.0 : 0.0, 1e-15) << p;
  }
  for (int n = 1; n <= 3; ++n) {
    double sum = 0;
    for (int p = -1; p <= 2; ++p) sum += Weight(n, p);
    EXPECT_NEAR(sum, 0.0, 1e-15) << n;  // a constant gives no coefficient
  }
}

TEST(SplineTable, ImpulseGivesTheTwoDimensionalWeights) {
  // One bright pixel at (20, 20): the coefficient k of pixel (x, y) is
  // w_a(20 - x) w_b(20 - y) * 255.
  const auto t = TableOf(PictureOf(40, 40, [](int x, int y) { return x == 20 && y == 20 ? 255 : 0; }));
  const auto b = Built(t);
  EXPECT_NEAR(b.Coefficient(21, 21, 0) / 255.0, 49.0 / 225.0, 1e-6);   // P(x - 1, y - 1) in entry 0
  EXPECT_NEAR(b.Coefficient(20, 20, 5) / 255.0, 729.0 / 225.0, 1e-6);  // P(x, y) in entry 5
  for (int x = 18; x <= 22; ++x)
    for (int y = 18; y <= 22; ++y)
      for (int k = 0; k < 15; ++k) {
        const int a = dz::kSplinePowers[k].a, bb = dz::kSplinePowers[k].b;
        const int p = 20 - x, q = 20 - y;
        const double expected = (p < -1 || p > 2 || q < -1 || q > 2) ? 0.0 : Weight(a, p) * Weight(bb, q) * 255;
        ASSERT_NEAR(b.Coefficient(x, y, k), expected, 1e-4) << x << "," << y << " k " << k;
      }
}

TEST(SplineTable, RampAlongXIsReproducedExactly) {
  const auto t = TableOf(PictureOf(60, 30, [](int x, int) { return x; }));
  const auto b = Built(t);
  // The last built column and row (W - 2, H - 2) take the zero margin as
  // their fourth samples; everywhere before them the ramp is exact.
  for (int x = 2; x <= 57; ++x)
    for (int y = 2; y <= 27; ++y)
      for (int k = 0; k < 15; ++k) ASSERT_EQ(b.Coefficient(x, y, k), k == 3 ? 1.0f : 0.0f) << x << "," << y << " " << k;
  EXPECT_DOUBLE_EQ(dz::SplineSample(t, b, 10.25, 7.5), 10.25);
  EXPECT_DOUBLE_EQ(dz::SplineSample(t, b, 56.9, 26.2), 56.9);
}

TEST(SplineTable, ConstantPictureAndUnbuiltBorderGiveZeros) {
  const auto flat = Built(TableOf(PictureOf(20, 20, [](int, int) { return 140; })));
  for (int x = 0; x <= 17; ++x)
    for (int y = 0; y <= 17; ++y)
      for (int k = 0; k < 15; ++k) ASSERT_EQ(flat.Coefficient(x, y, k), 0.0f);
  const auto t = TableOf(vqtest::MakeSpeckle(30, 20, 4));
  const auto b = Built(t);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(b.Coefficient(1, 5, k), 0.0f);
    EXPECT_EQ(b.Coefficient(29, 5, k), 0.0f);  // x > W - 2
    EXPECT_EQ(b.Coefficient(5, 19, k), 0.0f);  // y > H - 2
  }
}

TEST(SplineTable, BuiltOnSeveralThreadsIsTheSameTableByteForByte) {
  // Two tables over one picture, one built column after column on this
  // thread, the other with its columns shared out over a pool: every byte
  // of the table is the same, the unbuilt border and the unused places of
  // the blocks included.
  const auto t = TableOf(vqtest::MakeSpeckle(67, 45, 11));
  const auto one = Built(t);
  const std::size_t bytes = std::size_t{68} * 46 * dz::BicubicTable::kStride * sizeof(float);
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    dz::WorkerPool pool(threads);
    dz::BicubicTable shared;
    shared.Allocate(t.Width(), t.Height());
    dz::BuildBicubicTable(t, shared, pool);
    EXPECT_EQ(std::memcmp(one.Block(0, 0), shared.Block(0, 0), bytes), 0);
  }
}

TEST(SubPixelSamples, WholePositionsGiveThePixelAndCellsJoinContinuously) {
  const auto t = TableOf(vqtest::MakeSpeckle(40, 40, 21));
  const auto b = Built(t);
  for (int x = 3; x < 36; x += 5)
    for (int y = 3; y < 36; y += 3) {
      EXPECT_EQ(dz::SplineSample(t, b, x, y), t.At(x, y));
      EXPECT_EQ(dz::BilinearSample(t, x, y), t.At(x, y));
      // Just left of / above a cell edge equals the next cell's value.
      const double e = 1e-9;
      EXPECT_NEAR(dz::SplineSample(t, b, x + 1 - e, y + 0.3), dz::SplineSample(t, b, x + 1, y + 0.3), 1e-5);
      EXPECT_NEAR(dz::SplineSample(t, b, x + 0.6, y + 1 - e), dz::SplineSample(t, b, x + 0.6, y + 1), 1e-5);
      EXPECT_NEAR(dz::BilinearSample(t, x + 1 - e, y + 0.3), dz::BilinearSample(t, x + 1, y + 0.3), 1e-6);
    }
}

TEST(SubPixelSamples, BilinearSampleOfTheFourNeighbours) {
  const auto t = TableOf(PictureOf(10, 10, [](int x, int y) { return x == 4 && y == 4 ? 100 : (x == 5 && y == 5 ? 40 : 0); }));
  // g00 = 100, g10 = 0, g01 = 0, g11 = 40 at (4, 4).
  EXPECT_DOUBLE_EQ(dz::BilinearSample(t, 4.5, 4.5), (100 + 0 + 0 + 40) / 4.0);
  EXPECT_DOUBLE_EQ(dz::BilinearSample(t, 4.25, 4.0), 75.0);
}

TEST(SubPixelSamples, SplineOfASmoothPatternIsCloserThanBilinear) {
  // Samples of a smooth pattern between pixels: the spline follows it to
  // a fraction of a grey level.
  vqtest::SpecklePattern pattern(48, 48, 5);
  const auto picture = vqtest::MakeSpeckle(48, 48, 5);
  const auto t = TableOf(picture);
  const auto b = Built(t);
  double splineErr = 0, bilinearErr = 0;
  int n = 0;
  for (double x = 10.13; x < 38; x += 1.37)
    for (double y = 10.41; y < 38; y += 1.29) {
      const double truth = pattern.Intensity(x, y);
      splineErr += std::fabs(dz::SplineSample(t, b, x, y) - truth);
      bilinearErr += std::fabs(dz::BilinearSample(t, x, y) - truth);
      ++n;
    }
  EXPECT_LT(splineErr / n, 0.5 * bilinearErr / n);
}

TEST(SampleRefBicubic, ZeroOutsideTheBuiltArea) {
  dz::EngineJob job;
  const auto ref = vqtest::MakeSpeckle(30, 25, 8);
  solvertest::JobOptions o;
  o.incremental = -1;
  solvertest::LoadPictures(job, ref, ref, o);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
    bool zero;
  } cases[] = {{1.9, 10, true},  {-0.5, 10, true}, {29, 10, true},  {28 + 0.9, 10, false},
               {2.0, 10, false}, {10, 1.5, true},  {10, 23.5, false}, {10, 24, true},
               {nan, 10, true},  {10, nan, true},  {1e300, 10, true}};
  for (const auto& c : cases) {
    const double s = dz::SampleRefBicubic(job, c.x, c.y);
    if (c.zero)
      EXPECT_EQ(s, 0.0) << c.x << "," << c.y;
    else
      EXPECT_EQ(s, dz::SplineSample(job.RefPixels, job.RefBicubic, c.x, c.y)) << c.x << "," << c.y;
  }
  EXPECT_EQ(dz::SampleRefBicubic(job, 7, 9), ref.At(7, 9));
}

}  // namespace

namespace {

// The spline sample as its formula reads, entry by entry from the table,
// every product and sum in 64-bit reals, left to right.
double SplineByFormula(const dz::GreyTable& p, const dz::BicubicTable& t, double X, double Y) {
  const int ix = static_cast<int>(X), iy = static_cast<int>(Y);
  const double fx = X - ix, fy = Y - iy;
  double c[15];
  for (int k = 0; k < 15; ++k) c[k] = t.Coefficient(ix, iy, k);
  return p.At(ix, iy) + fx * (c[3] + fx * (c[7] + fx * c[11])) + fy * (c[12] + fy * (c[13] + fy * c[14])) +
         fx * fy *
             (c[0] + fy * (c[1] + fy * c[2]) + fx * (c[4] + fx * c[8]) +
              fx * fy * (c[5] + fy * c[6] + fx * c[9] + fx * fy * c[10]));
}

TEST(SplineSample, SameToTheLastBitAsItsFormula) {
  const dz::GreyTable t = TableOf(vqtest::MakeSpeckle(64, 48, 31));
  const dz::BicubicTable b = Built(t);
  std::uint64_t state = 12345;
  auto next = [&] {  // a fixed sequence of positions over the built area
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int n = 0; n < 20000; ++n) {
    const double X = 2 + next() * 59.999, Y = 2 + next() * 43.999;
    const double got = dz::SplineSample(t, b, X, Y), want = SplineByFormula(t, b, X, Y);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << X << "," << Y << ": " << got << " " << want;
  }
}

}  // namespace

namespace {

// The batched samples against the single sample, byte for byte, for the
// layouts a criterion window gives them: columns of a sheared and stretched
// window (cells that follow each other down a column, with jumps where a
// row is skipped or repeated and where the column moves), random positions
// (four unrelated cells a register), and every count from 1 to 40 (groups
// of four and the short group at the end).
TEST(SplineSamples, SameToTheLastBitAsTheSingleSample) {
  const dz::GreyTable t = TableOf(vqtest::MakeSpeckle(96, 80, 41));
  const dz::BicubicTable b = Built(t);
  std::uint64_t state = 777;
  auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  auto expectSame = [&](const std::vector<double>& X, const std::vector<double>& Y) {
    std::vector<double> g(X.size(), -1.0);
    dz::SplineSamples(t, b, X.data(), Y.data(), static_cast<int>(X.size()), g.data());
    for (std::size_t s = 0; s < X.size(); ++s) {
      const double want = dz::SplineSample(t, b, X[s], Y[s]);
      ASSERT_EQ(std::memcmp(&g[s], &want, sizeof want), 0)
          << "sample " << s << " of " << X.size() << " at " << X[s] << "," << Y[s] << ": " << g[s] << " " << want;
    }
  };
  for (int L : {2, 8, 16, 32}) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(L);
      // A window of side L + 1 at a random place, under a random strain,
      // shear and rotation of up to 20 %, column after column.
      const double x0 = 10 + next() * 30, y0 = 10 + next() * 20;
      const double a = 0.4 * next() - 0.2, bb = 0.4 * next() - 0.2, c = 0.4 * next() - 0.2, d = 0.4 * next() - 0.2;
      std::vector<double> X, Y;
      for (int i = 0; i <= L; ++i)
        for (int j = 0; j <= L; ++j) {
          X.push_back(x0 + i + a * i + bb * j);
          Y.push_back(y0 + j + c * i + d * j);
        }
      expectSame(X, Y);
    }
  }
  for (int n = 1; n <= 40; ++n) {
    std::vector<double> X, Y;
    for (int s = 0; s < n; ++s) {
      X.push_back(2 + next() * 91.999);
      Y.push_back(2 + next() * 75.999);
    }
    expectSame(X, Y);
  }
}

}  // namespace
