// The criterion: window test, invariances, penalty and window caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "criterion.h"
#include "pattern_solver.h"
#include "solver_fixture.h"
#include "speckle.h"

namespace {

using solvertest::JobOptions;
using solvertest::LoadPictures;
using solvertest::PictureOf;

constexpr int kL = 10;

class Criterion : public ::testing::Test {
 protected:
  void Load(const vq::GreyPicture& ref, const vq::GreyPicture& def, int criterion, int interpolation = 1,
            int16_t incremental = 0) {
    JobOptions o;
    o.criterion = criterion;
    o.interpolation = interpolation;
    o.incremental = incremental;
    LoadPictures(job, ref, def, o);
    dz::FillShapeTables(job, dz::BilinearField{}, kL);
  }
  dz::EngineJob job;
  vq::GreyPicture speckle = vqtest::MakeSpeckle(60, 50, 13);
};

TEST_F(Criterion, WindowTestBoundsForBothKinds) {
  // Zero shape tables, L = 10, h = 5, W = 60, H = 50: every sample must lie
  // 3 pixels inside the picture, so the candidate passes from h + 3 to
  // W - h - 3 along x (H - h - 3 along y), bounds included.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double X, Y;
    bool inside;
  } cases[] = {{52, 25, true},  {52.001, 25, false}, {8, 25, true},   {7.999, 25, false},
               {30, 42, true},  {30, 42.001, false}, {30, 8, true},   {30, 7.999, false},
               {nan, 25, false}, {30, nan, false},   {1e300, 25, false}, {-1e300, 25, false}};
  for (int kind : {0, 1}) {
    Load(speckle, speckle, kind);
    dz::EvaluateCriterion(job, 30, 25, 52.001, 25, kL);
    EXPECT_FALSE(job.scratch.PixelCache.filled);  // the penalty leaves the cache alone
    for (const auto& c : cases) {
      const auto o = dz::EvaluateCriterion(job, 30, 25, c.X, c.Y, kL);
      EXPECT_EQ(o.measured, c.inside) << kind << " " << c.X << "," << c.Y;
      if (!c.inside) {
        EXPECT_EQ(o.value, 100000.0);
      }
    }
  }
}

TEST_F(Criterion, StretchedWindowsKeepTheSameMarginAtEveryBorder) {
  // A window stretched by 1 pixel along x and y (au = bv = 1 over L = 10):
  // its offsets about the centre run from -0.5 to 0.5, so its extreme
  // samples reach h + 0.5 on either side of the candidate. The bounds are
  // mirror images: 8.5 and W - 8.5 along x, 8.5 and H - 8.5 along y.
  Load(speckle, speckle, 1);
  dz::BilinearField stretch;
  stretch.au = 1;
  stretch.bv = 1;
  dz::FillShapeTables(job, stretch, kL);
  struct Case {
    double X, Y;
    bool inside;
  } cases[] = {{8.5, 25, true},  {8.499, 25, false}, {51.5, 25, true}, {51.501, 25, false},
               {30, 8.5, true},  {30, 8.499, false}, {30, 41.5, true}, {30, 41.501, false}};
  for (const auto& c : cases)
    EXPECT_EQ(dz::EvaluateCriterion(job, 30, 25, c.X, c.Y, kL).measured, c.inside) << c.X << "," << c.Y;
}

TEST_F(Criterion, ReferenceWindowsAreComparedOnlyOnThePicture) {
  // L = 10, h = 5, W = 60, H = 50, the deformed window well inside. A
  // direct job reads the reference pixels x0 - h..x0 + h (x0 the nearest
  // whole number to cx): they must be pixels of the picture, 0..W - 1 and
  // 0..H - 1, not the zero margin of the grey table beyond. An incremental
  // job samples cx - h..cx + h, which must lie where the reference picture
  // is sampled, 2 <= x < W - 1 and 2 <= y < H - 1. Anything else is the
  // penalty, not measured.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int16_t incremental;
    double cx, cy;
    bool measured;
  } cases[] = {
      {0, 5, 25, true},        {0, 4, 25, false},      {0, 54, 25, true},      {0, 55, 25, false},
      {0, 30, 5, true},        {0, 30, 4, false},      {0, 30, 44, true},      {0, 30, 45, false},
      {0, 54.4, 44.4, true},   {0, 54.6, 25, false},   {0, 30, 44.6, false},   {0, nan, 25, false},
      {-1, 7, 25, true},       {-1, 6.99, 25, false},  {-1, 53.99, 25, true},  {-1, 54, 25, false},
      {-1, 30, 7, true},       {-1, 30, 6.99, false},  {-1, 30, 43.99, true},  {-1, 30, 44, false},
      {-1, nan, 25, false},
  };
  for (int kind : {0, 1})
    for (const auto& c : cases) {
      Load(speckle, speckle, kind, 1, c.incremental);
      const auto o = dz::EvaluateCriterion(job, c.cx, c.cy, 30, 25, kL);
      EXPECT_EQ(o.measured, c.measured) << kind << " " << c.incremental << " " << c.cx << "," << c.cy;
      if (!c.measured) {
        EXPECT_EQ(o.value, 100000.0);
      }
    }
}

TEST_F(Criterion, IdenticalWindowsGiveZero) {
  for (int interpolation : {0, 1}) {
    Load(speckle, speckle, 0, interpolation);
    EXPECT_EQ(dz::DazeveationCriterion(job, 30, 25, 30, 25, kL), 0.0);
    EXPECT_GT(dz::DazeveationCriterion(job, 30, 25, 30.4, 25, kL), 0.0);
    Load(speckle, speckle, 1, interpolation);
    EXPECT_NEAR(dz::DazeveationCriterion(job, 30, 25, 30, 25, kL), 0.0, 1e-9);
  }
}

TEST_F(Criterion, CrossedIgnoresAScaleOfTheDeformedGreyLevelsButNotAnOffset) {
  const auto half = PictureOf(60, 50, [&](int x, int y) { return speckle.At(x, y) / 2; });
  const auto full = PictureOf(60, 50, [&](int x, int y) { return 2 * (speckle.At(x, y) / 2); });
  const auto raised = PictureOf(60, 50, [&](int x, int y) { return speckle.At(x, y) / 2 + 20; });
  for (double dx : {0.0, 0.35, -1.2}) {
    Load(speckle, half, 1);
    const double a = dz::DazeveationCriterion(job, 30, 25, 30 + dx, 25.2, kL);
    Load(speckle, full, 1);
    const double b = dz::DazeveationCriterion(job, 30, 25, 30 + dx, 25.2, kL);
    Load(speckle, raised, 1);
    const double c = dz::DazeveationCriterion(job, 30, 25, 30 + dx, 25.2, kL);
    EXPECT_NEAR(a, b, 1e-7 * (1 + a)) << dx;
    EXPECT_GT(std::fabs(c - a), 1.0) << dx;
  }
}

TEST_F(Criterion, BlackReferenceWindowGivesThePenaltyUnderTheCrossedKind) {
  const auto black = PictureOf(60, 50, [](int, int) { return 0; });
  Load(black, speckle, 1);
  for (double X : {28.0, 30.0, 31.5}) {
    const auto o = dz::EvaluateCriterion(job, 30, 25, X, 25, kL);
    EXPECT_EQ(o.value, 100000.0);
    EXPECT_FALSE(o.measured);
  }
}

TEST_F(Criterion, CrossedCriterionReadsAWindowOncePerCorner) {
  Load(speckle, speckle, 1);
  const double first = dz::DazeveationCriterion(job, 30, 25, 30.3, 25.1, kL);
  dz::DazeveationCriterion(job, 30, 25, 29.7, 24.6, kL);
  EXPECT_EQ(job.scratch.WindowReads, 1);
  EXPECT_EQ(dz::DazeveationCriterion(job, 30, 25, 30.3, 25.1, kL, true), first);  // read anew, same value
  EXPECT_EQ(job.scratch.WindowReads, 2);
  dz::DazeveationCriterion(job, 31, 25, 30.3, 25.1, kL);  // another corner
  EXPECT_EQ(job.scratch.WindowReads, 3);
  dz::FillShapeTables(job, dz::BilinearField{}, 8);
  dz::DazeveationCriterion(job, 31, 25, 30.3, 25.1, 8);  // another size
  EXPECT_EQ(job.scratch.WindowReads, 4);

  // The square criterion never fills the cache: a crossed evaluation after
  // it at a new corner reads the window.
  Load(speckle, speckle, 0);
  dz::DazeveationCriterion(job, 20, 20, 20, 20, kL);
  EXPECT_FALSE(job.scratch.PixelCache.filled);
  job.settings.params.Dazeveation = 1;
  const long long before = job.scratch.WindowReads;
  dz::DazeveationCriterion(job, 20, 20, 20, 20, kL);
  EXPECT_EQ(job.scratch.WindowReads, before + 1);
}

TEST_F(Criterion, RealCentredWindowsShareACacheWithinAHundredthOfAPixel) {
  Load(speckle, speckle, 1, 1, -1);
  dz::DazeveationCriterion(job, 30.001, 25, 30, 25, kL);
  dz::DazeveationCriterion(job, 30.004, 25, 30, 25, kL);
  EXPECT_EQ(job.scratch.WindowReads, 1);
  dz::DazeveationCriterion(job, 30.014, 25, 30, 25, kL);
  EXPECT_EQ(job.scratch.WindowReads, 2);
  // The real-centred variant samples the reference picture by spline: at a
  // whole centre it compares identical windows.
  EXPECT_NEAR(dz::DazeveationCriterion(job, 30, 25, 30, 25, kL), 0.0, 1e-6);
}

TEST_F(Criterion, InterpolationTwoSamplesTheWholePartOnly) {
  // The spline branch with a table never built: each sample is the pixel
  // at the whole part of its position.
  Load(speckle, speckle, 0, 2);
  EXPECT_EQ(dz::DazeveationCriterion(job, 30, 25, 30.6, 25.9, kL), 0.0);
}

// ---- the features of a window ----

// A window of 17 px (a pattern of size 16) whose reference grey levels are
// given by `grey` (its deformed ones the same: only the reference's count).
template <typename Grey>
dz::WindowPair WindowOf(Grey grey, int side = 17) {
  dz::WindowPair p;
  p.side = side;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) p.f[i * side + j] = p.g[i * side + j] = grey(j, i);
  return p;
}

double FeaturesOf(const dz::WindowPair& p) { return dz::MatchOf(p, dz::AllPixels(p)).features; }

// The neighbouring pairs (down and across) of a window, and their count of
// features with noise and texture alike: pairs D1 / V.
double Pairs(const dz::WindowPair& p) { return 2.0 * p.side * (p.side - 1); }
double PairsTimesD1OverV(const dz::WindowPair& p) {
  const int n = p.Pixels(), s = p.side;
  double mean = 0, V = 0, near = 0;
  for (int k = 0; k < n; ++k) mean += p.f[k] / n;
  for (int k = 0; k < n; ++k) {
    V += (p.f[k] - mean) * (p.f[k] - mean) / n;
    if (k % s > 0) near += (p.f[k] - p.f[k - 1]) * (p.f[k] - p.f[k - 1]);
    if (k / s > 0) near += (p.f[k] - p.f[k - s]) * (p.f[k] - p.f[k - s]);
  }
  return near / V;
}

// What MatchOf counts in windows made in the test, against what each holds:
// white noise holds 2 features a neighbouring pair (an unrelated window
// correlates with it by chance as with that many independent grey levels);
// a faint texture under noise mostly what the same texture without noise
// holds, not its noise's count (a faint speckle spread over 6 grey levels
// under noise of 3 would count 2.5-3.5 times as many, the middle window,
// with its noise); a sharp texture pairs D1 / V, less what its sharpest
// differences look like noise; an edge between two greys a few, however
// much the greys differ, with or without noise. Every window of each row counts between `lowest`
// and `highest` times its row's measure, and the middle one (the median)
// between `middleLow` and `middleHigh` times. The count of white noise fell
// to 0 in 64-77 windows in 1000, wherever its texture estimate came out
// below zero, where a window of noise counts as many as any other.
TEST(WindowFeatures, EachKindOfWindowCountsWhatItHolds) {
  enum class Window { WhiteNoise, FaintUnderNoise, Sharp, Edge };
  enum class Measure { TwoPairs, WithoutNoise, PairsD1OverV };
  struct Case {
    const char* name;
    Window window;
    int side;
    double sigma, noise;  // the speckle's radius (an edge's blur), the noise's standard deviation (grey levels)
    Measure measure;
    double lowest, highest, middleLow, middleHigh;
  } cases[] = {
      {"white noise, 17 px", Window::WhiteNoise, 17, 0, 3, Measure::TwoPairs, 0.1, 1.4, 0.95, 1.05},
      {"white noise, 9 px", Window::WhiteNoise, 9, 0, 3, Measure::TwoPairs, 0.05, 1.5, 0.95, 1.05},
      {"white noise, 33 px", Window::WhiteNoise, 33, 0, 3, Measure::TwoPairs, 0.1, 1.2, 0.95, 1.05},
      {"a speckle spread over 6 grey levels, noise 3", Window::FaintUnderNoise, 17, 1.6, 3, Measure::WithoutNoise,
       1, 2.5, 1.3, 2},
      {"a finer speckle spread over 6 grey levels, noise 3", Window::FaintUnderNoise, 17, 1.2, 3,
       Measure::WithoutNoise, 1, 2.5, 1.3, 2},
      {"a speckle spread over 6 grey levels, noise 1", Window::FaintUnderNoise, 17, 1.6, 1, Measure::WithoutNoise,
       0.9, 1.2, 1, 1.1},
      {"a sharp fine speckle", Window::Sharp, 17, 1.2, 0, Measure::PairsD1OverV, 0.75, 1, 0.8, 0.9},
      {"a sharp speckle", Window::Sharp, 17, 1.6, 0, Measure::PairsD1OverV, 0.75, 1, 0.85, 0.95},
      {"a sharp coarse speckle", Window::Sharp, 17, 2.5, 0, Measure::PairsD1OverV, 0.8, 1, 0.9, 1},
      {"a step from grey 110 to 150", Window::Edge, 17, 0, 0, Measure::TwoPairs, 0, 0.04, 0, 0.04},
      {"a step from grey 110 to 150, noise 1", Window::Edge, 17, 0, 1, Measure::TwoPairs, 0, 0.04, 0, 0.04},
      {"a step from grey 110 to 150 blurred by 1.5 px, noise 1", Window::Edge, 17, 1.5, 1, Measure::TwoPairs, 0,
       0.04, 0, 0.04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(5);
    std::normal_distribution<double> gauss(0, 1);
    auto noisy = [&](double grey) { return std::round(grey + c.noise * gauss(random)); };
    // The speckle about mid grey, spread over some 6 grey levels when faint.
    vqtest::SpeckleOptions o;
    o.sigma = c.window == Window::Edge || c.sigma == 0 ? 1.6 : c.sigma;
    o.density = 0.045 * (1.6 / o.sigma) * (1.6 / o.sigma);
    if (c.window == Window::FaintUnderNoise) {
      o.background = 118;
      o.white = 141;
    }
    const vqtest::SpecklePattern speckle(400, 400, 61, o);
    std::vector<double> ratios;
    for (int w = 0; w < (c.window == Window::WhiteNoise ? 1000 : 225); ++w) {
      // Speckle windows on a grid of 15 x 15 places, 24 px apart.
      const int x0 = 20 + 24 * (w % 15), y0 = 20 + 24 * (w / 15);
      dz::WindowPair window, measured;
      switch (c.window) {
        case Window::WhiteNoise: window = WindowOf([&](int, int) { return noisy(128); }, c.side); break;
        case Window::FaintUnderNoise:
          window = WindowOf([&](int x, int y) { return noisy(speckle.Intensity(x0 + x, y0 + y)); }, c.side);
          measured = WindowOf([&](int x, int y) { return std::round(speckle.Intensity(x0 + x, y0 + y)); }, c.side);
          break;
        case Window::Sharp:
          window = WindowOf([&](int x, int y) { return std::round(speckle.Intensity(x0 + x, y0 + y)); }, c.side);
          break;
        case Window::Edge:
          // The step between columns 8 and 9, blurred by a Gaussian of
          // standard deviation `sigma`, under a new noise each window.
          window = WindowOf(
              [&](int x, int) {
                const double t = x - 8.5;
                return noisy(110 + 40 * (c.sigma > 0 ? 0.5 * (1 + std::erf(t / (c.sigma * std::sqrt(2.0)))) : t > 0));
              },
              c.side);
          break;
      }
      const double measure = c.measure == Measure::TwoPairs       ? 2 * Pairs(window)
                             : c.measure == Measure::WithoutNoise ? FeaturesOf(measured)
                                                                  : PairsTimesD1OverV(window);
      ratios.push_back(FeaturesOf(window) / measure);
    }
    std::sort(ratios.begin(), ratios.end());
    EXPECT_GE(ratios.front(), c.lowest);
    EXPECT_LE(ratios.back(), c.highest);
    EXPECT_GE(ratios[ratios.size() / 2], c.middleLow);
    EXPECT_LE(ratios[ratios.size() / 2], c.middleHigh);
  }
}

// A window whose share of texture grows from 0 (white noise) to 1 (a
// speckle) by thousandths: its count of features moves without a jump,
// each within a factor 2 of the one before. The count fell from some
// thousand to 0 and rose back wherever the texture's estimate crossed zero.
TEST(WindowFeatures, CountMovesWithoutJumpsAsTheTextureGrows) {
  for (const double sigma : {1.2, 1.6, 2.5, 5.0})
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(::testing::Message() << "speckle radius " << sigma << ", seed " << seed);
      vqtest::SpeckleOptions o;
      o.sigma = sigma;
      o.density = 0.045 * (1.6 / sigma) * (1.6 / sigma);
      const vqtest::SpecklePattern speckle(200, 200, 60 + seed, o);
      std::mt19937 random(seed);
      std::normal_distribution<double> gauss(0, 1);
      // The texture and the noise, each of unit variance.
      const dz::WindowPair texture = WindowOf([&](int x, int y) { return speckle.Intensity(100 + x, 100 + y); });
      const dz::WindowPair noise = WindowOf([&](int, int) { return gauss(random); });
      const int n = texture.Pixels();
      double mean = 0, spread = 0;
      for (int k = 0; k < n; ++k) mean += texture.f[k] / n;
      for (int k = 0; k < n; ++k) spread += (texture.f[k] - mean) * (texture.f[k] - mean) / n;
      spread = std::sqrt(spread);
      double before = 0;
      for (int step = 0; step <= 1000; ++step) {
        const double share = step / 1000.0;
        dz::WindowPair p = texture;
        for (int k = 0; k < n; ++k)
          p.f[k] = p.g[k] = 128 + 6 * (share * (texture.f[k] - mean) / spread + (1 - share) * noise.f[k]);
        const double features = FeaturesOf(p);
        ASSERT_GT(features, 0) << "texture share " << share;
        if (step > 0) {
          EXPECT_LE(std::max(features / before, before / features), 2.0) << "texture share " << share;
        }
        before = features;
      }
    }
}

TEST(ShapeTables, WindowOffsetsAreCentredOnTheWindow) {
  dz::EngineJob job;
  dz::BilinearField f;
  f.au = 0.8;
  f.bu = 0.3;
  f.cu = 0.16;
  f.du = 5;
  f.av = -0.2;
  f.bv = 0.4;
  f.dv = -2;
  dz::FillShapeTables(job, f, 16);
  const auto& s = job.scratch.shape;
  EXPECT_DOUBLE_EQ(s.ShapeU[16][16], 0.8 + 0.3 + 0.16);  // the constant terms are left out
  EXPECT_DOUBLE_EQ(s.ShapeU[8][8], 0.4 + 0.15 + 0.04);
  EXPECT_EQ(s.WindowU[8][8], 0.0);
  EXPECT_EQ(s.WindowV[8][8], 0.0);
  EXPECT_DOUBLE_EQ(s.WindowU[16][0], 0.8 - (0.4 + 0.15 + 0.04));
  EXPECT_DOUBLE_EQ(s.ShapeMinU, 0.0);
  EXPECT_DOUBLE_EQ(s.ShapeMaxU, 1.26);
  EXPECT_DOUBLE_EQ(s.ShapeMinV, -0.2);
  EXPECT_DOUBLE_EQ(s.WindowMinU, -0.59);
  EXPECT_DOUBLE_EQ(s.WindowMaxV, s.ShapeMaxV - s.ShapeV[8][8]);
}

}  // namespace
