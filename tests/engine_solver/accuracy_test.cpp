// Accuracy of the pattern solver against ground truth: synthetic speckle
// pictures (fixed seeds, no noise) moved by a known field, solved from a
// zero estimate. Each case prints its mean and largest centre errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "pattern_solver.h"
#include "solver_fixture.h"
#include "speckle.h"

namespace {

using solvertest::JobOptions;
using solvertest::LoadPictures;

constexpr int kSize = 144;  // room for L = 32 patterns and their corner windows
const int kCentresX[] = {60, 72, 84};
const int kCentresY[] = {64, 80};

struct ErrorStats {
  double sum = 0, max = 0;
  int count = 0, rejected = 0;
  void Add(double e) {
    sum += e;
    max = std::max(max, e);
    ++count;
  }
  double Mean() const { return count ? sum / count : 0; }
};

struct TranslationCase {
  int L;
  int interpolation;
  int criterion;
  double meanBound, maxBound;
};

void PrintTo(const TranslationCase& c, std::ostream* os) {
  *os << "L " << c.L << " interpolation " << c.interpolation << " criterion " << c.criterion;
}

class Translations : public ::testing::TestWithParam<TranslationCase> {};

// Shifts t = 0, 0.1, ..., 1 pixel: u = t along x and v = 1 - t along y, so
// every tenth of a pixel is met in both directions.
TEST_P(Translations, CentreDisplacementWithinBounds) {
  const auto& c = GetParam();
  ErrorStats stats;
  for (int k = 0; k <= 10; ++k) {
    const double u = 0.1 * k, v = 1 - 0.1 * k;
    const auto pair = vqtest::MakeSpecklePair(kSize, kSize, 1000 + k, vqtest::Translation(u, v));
    dz::EngineJob job;
    JobOptions o;
    o.interpolation = c.interpolation;
    o.criterion = c.criterion;
    LoadPictures(job, pair.reference, pair.deformed, o);
    for (int x : kCentresX)
      for (int y : kCentresY) {
        int L = c.L;
        dz::BilinearField out;
        if (dz::SolvePattern(job, x, y, dz::BilinearField{}, L, out, 0) == 0) {
          ++stats.rejected;
          continue;
        }
        stats.Add(std::fabs(out.CentreU() - u));
        stats.Add(std::fabs(out.CentreV() - v));
      }
  }
  std::printf("translation L=%2d %-8s %-7s: mean |error| %.4f px, max %.4f px, rejected %d\n", c.L,
              c.interpolation ? "spline" : "bilinear", c.criterion ? "crossed" : "square", stats.Mean(), stats.max,
              stats.rejected);
  EXPECT_EQ(stats.rejected, 0);
  EXPECT_LE(stats.Mean(), c.meanBound);
  EXPECT_LE(stats.max, c.maxBound);
}

// Spline and crossed: the product's target. The other settings are held to
// the looser bounds they are known to meet.
INSTANTIATE_TEST_SUITE_P(
    Cases, Translations,
    ::testing::Values(TranslationCase{10, 1, 1, 0.01, 0.05}, TranslationCase{16, 1, 1, 0.01, 0.05},
                      TranslationCase{32, 1, 1, 0.01, 0.05}, TranslationCase{10, 1, 0, 0.01, 0.05},
                      TranslationCase{16, 1, 0, 0.01, 0.05}, TranslationCase{32, 1, 0, 0.01, 0.05},
                      TranslationCase{10, 0, 1, 0.02, 0.06}, TranslationCase{16, 0, 1, 0.02, 0.06},
                      TranslationCase{32, 0, 1, 0.02, 0.06}, TranslationCase{10, 0, 0, 0.02, 0.06},
                      TranslationCase{16, 0, 0, 0.02, 0.06}, TranslationCase{32, 0, 0, 0.02, 0.06}),
    [](const auto& info) {
      const auto& c = info.param;
      return "L" + std::to_string(c.L) + (c.interpolation ? "_spline" : "_bilinear") +
             (c.criterion ? "_crossed" : "_square");
    });

struct StrainCase {
  int L;
  double strain;  // dudx = strain, dvdy = strain / 2
  double shift;   // rigid shift (u, v) = (shift, -shift) at the field's origin
};

void PrintTo(const StrainCase& c, std::ostream* os) {
  *os << "L " << c.L << " strain " << c.strain << " shift " << c.shift;
}

class Strains : public ::testing::TestWithParam<StrainCase> {};

// A uniform strain about the picture's middle: the centre displacement and
// the gradients au/L, bu/L, av/L, bv/L against the field.
TEST_P(Strains, CentreAndGradientsFollowTheField) {
  const auto& c = GetParam();
  const double exx = c.strain, eyy = c.strain / 2, mid = kSize / 2.0;
  const auto pair = vqtest::MakeSpecklePair(kSize, kSize, 77, vqtest::Affine(c.shift, -c.shift, exx, 0, 0, eyy, mid, mid));
  dz::EngineJob job;
  LoadPictures(job, pair.reference, pair.deformed);
  ErrorStats centre;
  double gradientError = 0;
  for (int x : kCentresX)
    for (int y : kCentresY) {
      int L = c.L;
      dz::BilinearField out;
      if (dz::SolvePattern(job, x, y, dz::BilinearField{}, L, out, 0) == 0) {
        ++centre.rejected;
        continue;
      }
      const double u = c.shift + exx * (x - mid), v = -c.shift + eyy * (y - mid);
      centre.Add(std::fabs(out.CentreU() - u));
      centre.Add(std::fabs(out.CentreV() - v));
      gradientError = std::max({gradientError, std::fabs(out.au / c.L - exx), std::fabs(out.bu / c.L),
                                std::fabs(out.av / c.L), std::fabs(out.bv / c.L - eyy)});
    }
  std::printf("strain %.0f%% shift %.2f L=%2d: mean |centre error| %.4f px, max %.4f px, max gradient error %.5f\n",
              100 * c.strain, c.shift, c.L, centre.Mean(), centre.max, gradientError);
  EXPECT_EQ(centre.rejected, 0);
  EXPECT_LE(centre.Mean(), 0.01);
  EXPECT_LE(centre.max, 0.05);
  EXPECT_LE(gradientError, 0.004);
}

INSTANTIATE_TEST_SUITE_P(Cases, Strains,
                         ::testing::Values(StrainCase{10, 0.01, 0}, StrainCase{16, 0.01, 0.37},
                                           StrainCase{16, 0.02, 0}, StrainCase{32, 0.02, 0.37},
                                           StrainCase{10, 0.05, 0.37}, StrainCase{16, 0.05, 0},
                                           StrainCase{32, 0.05, 0}, StrainCase{32, 0.05, 0.37}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return "L" + std::to_string(c.L) + "_strain" +
                                  std::to_string(static_cast<int>(std::lround(100 * c.strain))) +
                                  (c.shift != 0 ? "_shifted" : "");
                         });

}  // namespace

namespace {

// Large patterns near the four borders of a stretched picture: a uniform
// strain of 2 % about the centre carries the corner windows of the outer
// patterns towards the border. Patterns whose corner windows still lie
// inside the picture are solved, at the first and at the last row and
// column alike.
TEST(BorderPatterns, LargePatternsAreSolvedAtEveryBorder) {
  constexpr int kPicture = 256;
  const auto field = vqtest::Affine(0.3, -0.2, 0.02, 0, 0, 0.02, kPicture / 2.0, kPicture / 2.0);
  const auto pair = vqtest::MakeSpecklePair(kPicture, kPicture, 77, field);
  dz::EngineJob job;
  LoadPictures(job, pair.reference, pair.deformed);
  struct Place {
    int x, y;
  } places[] = {{40, 128}, {216, 128}, {128, 40}, {128, 216}, {40, 40}, {216, 216}, {40, 216}, {216, 40}};
  for (const Place& p : places) {
    int L = 32;
    // The estimate a neighbour one grid step away would give: the field
    // over the pattern, off by a fifth of a pixel.
    double u = 0, v = 0;
    field(p.x - L / 2, p.y - L / 2, u, v);
    dz::BilinearField estimate;
    estimate.au = 0.02 * L;
    estimate.bv = 0.02 * L;
    estimate.du = u + 0.2;
    estimate.dv = v - 0.2;
    dz::BilinearField out;
    ASSERT_EQ(dz::SolvePattern(job, p.x, p.y, estimate, L, out, 0), -1) << p.x << "," << p.y;
    field(p.x, p.y, u, v);
    EXPECT_NEAR(out.CentreU(), u, 0.02) << p.x << "," << p.y;
    EXPECT_NEAR(out.CentreV(), v, 0.02) << p.x << "," << p.y;
  }
}

}  // namespace

namespace {

// Small patterns over a pure shift, on a sparse speckle whose dark
// background leaves some 9 x 9 windows almost without texture: every
// pattern of the grid is either accepted near the shift or refused before
// solving because its texture index is below 0.25. No corner, window or
// shape test refuses a textured pattern of a rigid shift.
TEST(SmallPatterns, PureShiftRefusesOnlyPoorTexture) {
  constexpr int kPicture = 160, kL = 8;
  constexpr double kU = 1.3, kV = -0.7;
  vqtest::SpeckleOptions sparse;
  sparse.density = 0.03;
  const auto pair = vqtest::MakeSpecklePair(kPicture, kPicture, 3, vqtest::Translation(kU, kV), sparse);
  dz::EngineJob job;
  JobOptions o;
  o.lpatMax = kL;
  LoadPictures(job, pair.reference, pair.deformed, o);
  ErrorStats stats;
  int poorTexture = 0;
  for (int x = 2 * kL; x <= kPicture - 2 * kL; x += kL)
    for (int y = 2 * kL; y <= kPicture - 2 * kL; y += kL) {
      // The estimate a solved neighbour would give, off by a fifth of a pixel.
      dz::BilinearField estimate;
      estimate.du = kU + 0.2;
      estimate.dv = kV - 0.2;
      int L = kL;
      dz::BilinearField out;
      if (dz::SolvePattern(job, x, y, estimate, L, out, 0) == -1) {
        stats.Add(std::fabs(out.CentreU() - kU));
        stats.Add(std::fabs(out.CentreV() - kV));
        continue;
      }
      ++poorTexture;
      EXPECT_LT(dz::PatternQuality(job, x, y, kL), 0.25) << x << "," << y;
      EXPECT_EQ(L, kL + 1) << x << "," << y;  // refused before solving
    }
  std::printf("pure shift L=%d: %d accepted, mean |error| %.4f px, max %.4f px; %d refused for poor texture\n", kL,
              stats.count / 2, stats.Mean(), stats.max, poorTexture);
  EXPECT_GT(poorTexture, 0);  // the picture does hold such windows
  EXPECT_LE(stats.Mean(), 0.01);
  EXPECT_LE(stats.max, 0.1);
}

}  // namespace
