// The corner and pattern solvers: quality, position and shape tests, corner
// failures, scans, and the job settings in force after every exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <limits>

#include "bilinear_field.h"
#include "corner_solver.h"
#include "pattern_solver.h"
#include "solver_fixture.h"
#include "speckle.h"
#include "worker_pool.h"

namespace {

using solvertest::JobOptions;
using solvertest::LoadPictures;
using solvertest::PictureOf;

// ---- pattern quality ----

TEST(PatternQuality, UniformAndBorderWindows) {
  struct Case {
    int grey;
    double quality;
  } cases[] = {{128, 1.0}, {64, 0.5}, {255, 1.0 / 128}, {0, 0.0}, {192, 0.5}};
  for (const auto& c : cases) {
    dz::EngineJob job;
    const auto p = PictureOf(40, 40, [&](int, int) { return c.grey; });
    LoadPictures(job, p, p);
    EXPECT_NEAR(dz::PatternQuality(job, 20, 20, 10), c.quality, 1e-12) << c.grey;
  }
  dz::EngineJob job;
  const auto p = PictureOf(40, 40, [](int, int) { return 128; });
  LoadPictures(job, p, p);
  EXPECT_EQ(dz::PatternQuality(job, 4, 20, 10), 0.0);   // reaches x = -1
  EXPECT_EQ(dz::PatternQuality(job, 20, 4, 10), 0.0);
  EXPECT_EQ(dz::PatternQuality(job, 5, 5, 10), 1.0);    // from x = 0
  // A dark window whose mean rounds to 0 has no quality.
  const auto dark = PictureOf(40, 40, [](int x, int y) { return (x + y) % 5 == 0 ? 1 : 0; });
  LoadPictures(job, dark, dark);
  EXPECT_EQ(dz::PatternQuality(job, 20, 20, 10), 0.0);
}

// ---- acceptance of the deformed shape ----

struct Point {
  double x, y;
};

// The field of a pattern of size L whose corners land at the given
// positions (relative to the reference top-left corner).
dz::BilinearField FieldFromCorners(int L, Point tl, Point tr, Point br, Point bl) {
  const double uTL = tl.x, vTL = tl.y, uTR = tr.x - L, vTR = tr.y, uBR = br.x - L, vBR = br.y - L;
  const double uBL = bl.x, vBL = bl.y - L;
  dz::BilinearField f;
  f.du = uTL;
  f.au = uTR - uTL;
  f.bu = uBL - uTL;
  f.cu = uBR + uTL - uBL - uTR;
  f.dv = vTL;
  f.av = vTR - vTL;
  f.bv = vBL - vTL;
  f.cv = vBR + vTL - vBL - vTR;
  return f;
}

struct ShapeCase {
  const char* name;
  Point tl, tr, br, bl;
  bool full, shortTest;
};

TEST(PatternShape, AcceptanceTestsAtTheirBounds) {
  // L = 10: L^2 = 100, edges within 4..500, area bound 1500 for A1 + A2.
  const ShapeCase cases[] = {
      {"undeformed", {0, 0}, {10, 0}, {10, 10}, {0, 10}, true, true},
      {"moved and rotated", {3, 1}, {12.9, 2.4}, {11.5, 12.3}, {1.6, 10.9}, true, true},
      {"corner pushed inside", {0, 0}, {10, 0}, {4, 4}, {0, 10}, false, false},
      {"folded", {0, 0}, {10, 0}, {0, 10}, {10, 10}, false, false},
      {"edge at 5 L^2", {0, 0}, {20, 10}, {20, 20}, {0, 10}, true, true},
      {"edge beyond 5 L^2", {0, 0}, {20, 10.001}, {20, 20.001}, {0, 10}, false, true},
      {"edge at 0.04 L^2", {0, 0}, {2, 0}, {2, 10}, {0, 10}, true, true},
      {"edge below 0.04 L^2", {0, 0}, {1.999, 0}, {1.999, 10}, {0, 10}, false, true},
      {"top and bottom ratio 2", {0, 0}, {10, 0}, {7.5, 10}, {2.5, 10}, true, true},
      {"top and bottom ratio beyond 2", {0, 0}, {10, 0}, {7.499, 10}, {2.5, 10}, false, true},
      {"unbalanced diagonals", {0, 0}, {10, 0}, {9.9, 1}, {0, 10}, false, false},
      {"area at 15 L^2", {0, 0}, {30, 0}, {30, 25}, {0, 25}, false, true},
      {"area beyond 15 L^2", {0, 0}, {30, 0}, {30, 25.01}, {0, 25.01}, false, false},
  };
  for (const auto& c : cases) {
    const auto f = FieldFromCorners(10, c.tl, c.tr, c.br, c.bl);
    EXPECT_EQ(dz::PatternShapeAcceptable(f, 10, true), c.full) << c.name;
    EXPECT_EQ(dz::PatternShapeAcceptable(f, 10, false), c.shortTest) << c.name;
  }
  dz::BilinearField bad;
  bad.au = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(dz::PatternShapeAcceptable(bad, 10, true));
  EXPECT_FALSE(dz::PatternShapeAcceptable(bad, 10, false));
}

// ---- corner solver ----

TEST(CornerSolver, FirstStepIsAlwaysFinite) {
  EXPECT_EQ(dz::FirstDescentStep(1.0, 16), 16.0);
  EXPECT_EQ(dz::FirstDescentStep(1.0 + 1e-15, 16), 16.0);
  EXPECT_NEAR(dz::FirstDescentStep(1e-10, 16), 13.0 / std::log(1e10), 1e-12);
  EXPECT_NEAR(dz::FirstDescentStep(1e6, 16), 13.0 / std::log(1e6), 1e-12);
  EXPECT_EQ(dz::FirstDescentStep(std::numeric_limits<double>::quiet_NaN(), 8), 8.0);
  EXPECT_EQ(dz::FirstDescentStep(std::numeric_limits<double>::infinity(), 8), 0.0);
}

class Solver : public ::testing::Test {
 protected:
  void Load(const vq::GreyPicture& ref, const vq::GreyPicture& def, JobOptions o = {}) {
    o.precision = 100;
    LoadPictures(job, ref, def, o);
  }
  dz::EngineJob job;
};

TEST_F(Solver, CornerFindsAShiftFromItsEstimateOrByScanning) {
  const auto pair = vqtest::MakeSpecklePair(96, 96, 31, vqtest::Translation(3.4, -2.3));
  Load(pair.reference, pair.deformed);
  dz::FillShapeTables(job, dz::BilinearField{}, 16);
  const auto near = dz::SolveCorner(job, 48, 48, 3, -2, 16, 0);
  EXPECT_EQ(near.CornerFailed, 0);
  EXPECT_NEAR(near.u, 3.4, 0.03);
  EXPECT_NEAR(near.v, -2.3, 0.03);
  const auto scanned = dz::SolveCorner(job, 48, 48, 0, 0, 16, -1);
  EXPECT_EQ(scanned.CornerFailed, 0);
  EXPECT_NEAR(scanned.u, 3.4, 0.03);
  EXPECT_NEAR(scanned.v, -2.3, 0.03);
}

TEST_F(Solver, CornerWithoutInformationOrOutsideThePictureFails) {
  // A uniform picture: the criterion is flat, nothing is measured.
  const auto flat = PictureOf(80, 80, [](int, int) { return 128; });
  Load(flat, flat);
  dz::FillShapeTables(job, dz::BilinearField{}, 10);
  for (int16_t scan : {int16_t{0}, int16_t{-1}}) {
    const auto r = dz::SolveCorner(job, 40, 40, 0.25, -0.5, 10, scan);
    EXPECT_EQ(r.CornerFailed, -1);
    EXPECT_EQ(r.u, 0.25);
    EXPECT_EQ(r.v, -0.5);
  }
  // A corner whose windows never lie inside the picture: every value is
  // the same penalty and nothing was compared where the descent ends, so
  // the corner fails with its estimate, with or without a scan first.
  const auto s = vqtest::MakeSpeckle(80, 80, 3);
  Load(s, s);
  dz::FillShapeTables(job, dz::BilinearField{}, 10);
  for (int16_t scan : {int16_t{0}, int16_t{-1}}) {
    const auto outside = dz::SolveCorner(job, 4, 40, 0.25, -0.5, 10, scan);
    EXPECT_EQ(outside.CornerFailed, -1);
    EXPECT_EQ(outside.u, 0.25);
    EXPECT_EQ(outside.v, -0.5);
  }
  // A corner by the border, its window compared at the estimate and at the
  // match, windows a fraction of a pixel further out reaching past the
  // picture: solved at the match.
  const auto pair = vqtest::MakeSpecklePair(80, 80, 3, vqtest::Translation(1.3, 0.2));
  Load(pair.reference, pair.deformed);
  dz::FillShapeTables(job, dz::BilinearField{}, 10);
  const auto r = dz::SolveCorner(job, 8.0, 40, 0.25, 0, 10, 0);
  EXPECT_EQ(r.CornerFailed, 0);
  EXPECT_NEAR(r.u, 1.3, 0.05);
  EXPECT_NEAR(r.v, 0.2, 0.05);
  // An estimate with a NaN never gives a solved corner.
  const auto n = dz::SolveCorner(job, 40, 40, std::numeric_limits<double>::quiet_NaN(), 0, 10, 0);
  EXPECT_EQ(n.CornerFailed, -1);
}

TEST_F(Solver, EqualScanValuesLeaveTheLastPositionInScanOrder) {
  // A picture repeating every 8 pixels both ways matches the corner's
  // window exactly at (0, 0), (+-8, 0), (0, +-8), ... : the scan keeps the
  // last of them (largest Y, then largest X), and the descent, already at
  // an exact match, stays there.
  const auto tile = vqtest::MakeSpeckle(8, 8, 61);
  const auto periodic = PictureOf(96, 96, [&](int x, int y) { return tile.At(x % 8, y % 8); });
  Load(periodic, periodic);
  dz::FillShapeTables(job, dz::BilinearField{}, 10);
  const auto r = dz::SolveCorner(job, 48, 48, 0, 0, 10, -1);
  EXPECT_EQ(r.CornerFailed, 0);
  EXPECT_EQ(r.u, 8.0);
  EXPECT_EQ(r.v, 8.0);
}

TEST_F(Solver, LargeStrainWidensTheScan) {
  const auto pair = vqtest::MakeSpecklePair(120, 120, 17, vqtest::Translation(15.3, 0.4));
  JobOptions o;
  o.largeStrain = 1;
  Load(pair.reference, pair.deformed, o);
  dz::FillShapeTables(job, dz::BilinearField{}, 10);
  const auto r = dz::SolveCorner(job, 50, 60, 0, 0, 10, -1);
  EXPECT_EQ(r.CornerFailed, 0);
  EXPECT_NEAR(r.u, 15.3, 0.05);
  EXPECT_NEAR(r.v, 0.4, 0.05);
}

TEST_F(Solver, ScansSharedOutOverThreadsGiveThePlainScansOutcome) {
  // Each case is solved twice from a scan, once on the calling thread alone
  // and once with a pool lent to the scans: corners and whole patterns must
  // agree to the last bit, and both must find the known field.
  struct Case {
    const char* name;
    int criterion;
    int16_t incremental;
    int largeStrain;
    int L;
  };
  const Case cases[] = {
      {"crossed, direct", 1, 0, 0, 16},   {"square, direct", 0, 0, 0, 10},
      {"crossed, incremental", 1, -1, 0, 12}, {"large strain", 1, 0, 1, 10},
  };
  const auto field = vqtest::Affine(2.6, -1.7, 0.02, 0.01, -0.01, 0.015, 60, 60);
  const auto pair = vqtest::MakeSpecklePair(120, 120, 23, field);
  dz::WorkerPool pool(4);
  std::vector<dz::SolverScratch> helperScratch(static_cast<std::size_t>(pool.Threads()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobOptions o;
    o.criterion = c.criterion;
    o.incremental = c.incremental;
    o.largeStrain = c.largeStrain;
    Load(pair.reference, pair.deformed, o);
    dz::ScanHelpers helpers{pool, helperScratch, {}};

    auto solveCorner = [&](bool shared) {
      job.scratch.TakeSettings(job.settings);
      dz::FillShapeTables(job, dz::BilinearField{}, c.L);
      if (!shared) return dz::SolveCorner(job, job.scratch, 58, 61, 0, 0, c.L, -1);
      const dz::LentScanHelpers lent(job.scratch, helpers);
      return dz::SolveCorner(job, job.scratch, 58, 61, 0, 0, c.L, -1);
    };
    const dz::CornerResult alone = solveCorner(false), shared = solveCorner(true);
    EXPECT_EQ(alone.CornerFailed, 0);
    EXPECT_EQ(shared.CornerFailed, alone.CornerFailed);
    EXPECT_EQ(shared.u, alone.u);
    EXPECT_EQ(shared.v, alone.v);
    double u = 0, v = 0;
    field(58, 61, u, v);
    EXPECT_NEAR(alone.u, u, 0.1);
    EXPECT_NEAR(alone.v, v, 0.1);

    auto solvePattern = [&](bool shared, dz::BilinearField& out) {
      int L = c.L;
      if (!shared) return dz::SolvePattern(job, job.scratch, 60, 60, dz::BilinearField{}, L, out, -1);
      const dz::LentScanHelpers lent(job.scratch, helpers);
      return dz::SolvePattern(job, job.scratch, 60, 60, dz::BilinearField{}, L, out, -1);
    };
    dz::BilinearField a, b;
    const int16_t ra = solvePattern(false, a), rb = solvePattern(true, b);
    EXPECT_EQ(rb, ra);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    field(60, 60, u, v);
    EXPECT_NEAR(a.CentreU(), u, 0.1);
    EXPECT_NEAR(a.CentreV(), v, 0.1);
    EXPECT_EQ(job.scratch.scanHelpers, nullptr);
  }
}

TEST_F(Solver, SharedScansStartFromTheWindowsTheScanningThreadHolds) {
  // In an incremental job the crossed criterion keeps the window of a
  // corner for every centre in the same hundredth of a pixel: a corner
  // solved right after one 0.003 px away reuses its window. A scan shared
  // out over threads must compute what the scanning thread alone computes,
  // whatever windows the threads held before. Each case solves a few
  // corners one after the other (from a scan or not, with the pool lent or
  // not) and then the last corner from a scan, once alone and once with the
  // pool lent; the last corners must agree to the last bit.
  struct Step {
    double cx, cy;
    int16_t scan;
    bool lent;
  };
  struct Case {
    const char* name;
    std::vector<Step> before;
  };
  const double cx = 58.004, cy = 61.003;  // the last corner
  const Case cases[] = {
      {"the scanning thread holds a window 0.003 px away", {{58.001, 61.001, 0, false}}},
      {"the scanning thread holds a window 0.003 px away from a shared scan", {{58.001, 61.001, -1, true}}},
      {"the helpers hold a window 0.003 px away", {{58.001, 61.001, -1, true}, {30.5, 40.25, 0, false}}},
      {"the helpers hold a window of another corner", {{30.5, 40.25, -1, true}, {58.001, 61.001, 0, false}}},
      {"nothing held", {}},
  };
  const auto field = vqtest::Affine(2.6, -1.7, 0.02, 0.01, -0.01, 0.015, 60, 60);
  const auto pair = vqtest::MakeSpecklePair(120, 120, 23, field);
  JobOptions o;
  o.incremental = -1;
  Load(pair.reference, pair.deformed, o);
  for (int threads : {2, 4, 8}) {
    dz::WorkerPool pool(threads);
    for (const Case& c : cases) {
      for (int L : {10, 12, 16}) {
        SCOPED_TRACE(std::string(c.name) + ", L " + std::to_string(L) + ", threads " + std::to_string(threads));
        auto lastCorner = [&](bool shared) {
          std::vector<dz::SolverScratch> helperScratch(static_cast<std::size_t>(pool.Threads()));
          for (dz::SolverScratch& w : helperScratch) w.TakeSettings(job.settings);
          dz::ScanHelpers helpers{pool, helperScratch, {}};
          job.ResetCriterionCaches();
          job.scratch.TakeSettings(job.settings);
          dz::FillShapeTables(job, dz::BilinearField{}, L);
          for (const Step& s : c.before) {
            if (shared && s.lent) {
              const dz::LentScanHelpers lent(job.scratch, helpers);
              dz::SolveCorner(job, job.scratch, s.cx, s.cy, 0, 0, L, s.scan);
            } else {
              dz::SolveCorner(job, job.scratch, s.cx, s.cy, 0, 0, L, s.scan);
            }
          }
          if (!shared) return dz::SolveCorner(job, job.scratch, cx, cy, 0, 0, L, -1);
          const dz::LentScanHelpers lent(job.scratch, helpers);
          return dz::SolveCorner(job, job.scratch, cx, cy, 0, 0, L, -1);
        };
        const dz::CornerResult alone = lastCorner(false);
        for (int repeat = 0; repeat < 3; ++repeat) {
          const dz::CornerResult shared = lastCorner(true);
          EXPECT_EQ(shared.CornerFailed, alone.CornerFailed);
          EXPECT_EQ(shared.u, alone.u);
          EXPECT_EQ(shared.v, alone.v);
        }
        double u = 0, v = 0;
        field(cx, cy, u, v);
        EXPECT_EQ(alone.CornerFailed, 0);
        EXPECT_NEAR(alone.u, u, 0.1);
        EXPECT_NEAR(alone.v, v, 0.1);
      }
    }
  }
}

TEST_F(Solver, SharedScanKeepsTheLastOfEqualValues) {
  const auto tile = vqtest::MakeSpeckle(8, 8, 61);
  const auto periodic = PictureOf(96, 96, [&](int x, int y) { return tile.At(x % 8, y % 8); });
  Load(periodic, periodic);
  dz::FillShapeTables(job, dz::BilinearField{}, 10);
  dz::WorkerPool pool(3);
  std::vector<dz::SolverScratch> helperScratch(static_cast<std::size_t>(pool.Threads()));
  dz::ScanHelpers helpers{pool, helperScratch, {}};
  const dz::LentScanHelpers lent(job.scratch, helpers);
  const auto r = dz::SolveCorner(job, job.scratch, 48, 48, 0, 0, 10, -1);
  EXPECT_EQ(r.CornerFailed, 0);
  EXPECT_EQ(r.u, 8.0);
  EXPECT_EQ(r.v, 8.0);
}

TEST_F(Solver, AWindowPastThePictureNeverBeatsAMeasuredOne) {
  // A shift of half a pixel, and corners whose scans or descents meet
  // windows that reach past the picture. Under the square criterion the
  // squared differences of a poor match over 25 x 25 or 33 x 33 pixels
  // exceed the penalty of a window past the picture: a scan or descent
  // that took the penalty for the better value would settle out of the
  // picture and fail the corner. Every case is solved at the shift.
  struct Case {
    const char* name;
    int criterion, interpolation, L;
    double cx, su, sv;
    int16_t scan;
  } cases[] = {
      {"square, bilinear, scan, L 32", 0, 0, 32, 40, 0, 0, -1},
      {"square, spline, scan, L 32", 0, 1, 32, 40, 0, 0, -1},
      {"square, spline, scan, L 24", 0, 1, 24, 40, 0, 0, -1},
      {"square, spline, descent, L 24", 0, 1, 24, 20, -3, -3, 0},
      {"square, spline, descent, L 32", 0, 1, 32, 22, -1, 4, 0},
      {"crossed, spline, scan, L 32", 1, 1, 32, 40, 0, 0, -1},
      {"crossed, bilinear, descent, L 24", 1, 0, 24, 20, -3, -3, 0},
  };
  const auto pair = vqtest::MakeSpecklePair(80, 80, 7, vqtest::Translation(0.5, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobOptions o;
    o.criterion = c.criterion;
    o.interpolation = c.interpolation;
    Load(pair.reference, pair.deformed, o);
    dz::FillShapeTables(job, dz::BilinearField{}, c.L);
    const auto r = dz::SolveCorner(job, c.cx, 40, c.su, c.sv, c.L, c.scan);
    EXPECT_EQ(r.CornerFailed, 0);
    EXPECT_NEAR(r.u, 0.5, 0.02);
    EXPECT_NEAR(r.v, 0, 0.02);
  }
}

TEST_F(Solver, ACornerAtTheEdgeOfTheComparableAreaIsSolvedOnlyWhereItsMatchLies) {
  // On 100 x 90 with size 16 under a uniform strain of 0.5 %, a corner's
  // window reaches 8.04 px each way from its centre, so that it can be
  // compared for X in 11.04..88.96 and Y in 11.04..78.96 (every sample 3 px
  // inside the picture). Each case puts the corner's true window at one
  // side of that area, or past it, by the displacement along the side's
  // normal (0.37 px along the side). At the side: the criterion's minimum
  // lies on the comparable side, a descent towards it ends against the
  // edge, and the corner is solved at its match; also from an estimate a
  // hair past the edge, which starts on the edge. Past the side: the
  // criterion still falls at the edge, and the corner fails with its
  // estimate rather than be solved at the edge, off its match; so also from
  // an estimate a hair past the edge when the match lies far beyond it,
  // where a descent from the edge inwards would settle on another match.
  // An estimate further past the edge than a tenth of a pixel is not moved
  // onto it: nothing is compared there, and the corner fails.
  const int W = 100, H = 90, L = 16, h = L / 2;
  const double strain = 0.005, reach = 3 + h * (1 + strain);  // the area's distance from the border
  struct Side {
    const char* name;
    double cx, cy;  // the corner
    double nx, ny;  // outward normal
    double edge;    // displacement along the normal that puts the window on the side
  };
  const Side sides[] = {{"right", 80, 45, 1, 0, W - reach - 80},
                        {"left", 20, 45, -1, 0, reach - 20},
                        {"lower", 50, 70, 0, 1, H - reach - 70},
                        {"upper", 50, 20, 0, -1, reach - 20}};
  struct Placement {
    const char* name;
    double beyond;  // true window this far past the side (negative: inside)
    double start;   // estimate this far past the side
    bool solved;
  };
  const Placement placements[] = {{"true window at the side", 0, -0.3, true},
                                  {"true window at the side, estimate a hair past", 0, 0.004, true},
                                  {"true window 0.4 px past the side", 0.4, -0.3, false},
                                  {"true window 0.12 px past the side", 0.12, -0.3, false},
                                  {"true window 0.4 px past, estimate a hair past", 0.4, 0.004, false},
                                  {"true window 5 px past, estimate a hair past", 5, 0.004, false},
                                  {"true window at the side, estimate 0.5 px past", 0, 0.5, false}};
  dz::BilinearField shape;  // the pattern's field less its displacement
  shape.au = strain * L;
  shape.bv = strain * L;
  for (const Side& side : sides)
    for (const Placement& p : placements) {
      const double along = side.edge + p.beyond * (side.nx + side.ny);
      const double u0 = side.nx != 0 ? along : 0.37, v0 = side.nx != 0 ? 0.37 : along;
      const auto pair =
          vqtest::MakeSpecklePair(W, H, 37, vqtest::Affine(u0, v0, strain, 0, 0, strain, side.cx, side.cy));
      const double start = side.edge + p.start * (side.nx + side.ny);
      const double su = side.nx != 0 ? start : 0.37 - 0.2, sv = side.nx != 0 ? 0.37 - 0.2 : start;
      for (int criterion : {0, 1})
        for (int interpolation : {0, 1}) {
          SCOPED_TRACE(::testing::Message() << side.name << " side, " << p.name << ", criterion " << criterion
                                            << ", interpolation " << interpolation);
          JobOptions o;
          o.criterion = criterion;
          o.interpolation = interpolation;
          Load(pair.reference, pair.deformed, o);
          dz::FillShapeTables(job, shape, L);
          const auto r = dz::SolveCorner(job, side.cx, side.cy, su, sv, L, 0);
          if (p.solved) {
            EXPECT_EQ(r.CornerFailed, 0);
            EXPECT_NEAR(r.u, u0, 0.02);
            EXPECT_NEAR(r.v, v0, 0.02);
          } else {
            EXPECT_EQ(r.CornerFailed, -1) << "solved at (" << r.u << ", " << r.v << ")";
            EXPECT_EQ(r.u, su);
            EXPECT_EQ(r.v, sv);
          }
        }
    }
}

// ---- pattern solver ----

void ExpectJobSettings(const dz::EngineJob& job, int criterion, int interpolation, double step) {
  EXPECT_EQ(job.settings.params.Dazeveation, criterion);
  EXPECT_EQ(job.settings.params.Interpolation, interpolation);
  EXPECT_EQ(job.settings.PrecisionStep, step);
  EXPECT_EQ(job.settings.ConvergenceLimit, step * step);
}

dz::BilinearField SomeEstimate() {
  dz::BilinearField f;
  f.du = 0.5;
  f.dv = -0.25;
  f.au = 0.1;
  return f;
}

// The largest distance of a pattern's centre and of its four corners, by
// its field, from the known field.
double LargestError(const dz::BilinearField& f, double x, double y, int L, const vqtest::DisplacementField& truth) {
  const double h = L / 2.0;
  const double cornerX[4] = {x - h, x + h, x + h, x - h}, cornerY[4] = {y - h, y - h, y + h, y + h};
  const double cornerU[4] = {f.du, f.du + f.au, f.du + f.au + f.bu + f.cu, f.du + f.bu};
  const double cornerV[4] = {f.dv, f.dv + f.av, f.dv + f.av + f.bv + f.cv, f.dv + f.bv};
  double u = 0, v = 0;
  truth(x, y, u, v);
  double largest = std::hypot(f.CentreU() - u, f.CentreV() - v);
  for (int k = 0; k < 4; ++k) {
    truth(cornerX[k], cornerY[k], u, v);
    largest = std::max(largest, std::hypot(cornerU[k] - u, cornerV[k] - v));
  }
  return largest;
}

// The field that takes the known field's values at the pattern's corners,
// moved by (du, dv).
dz::BilinearField EstimateOf(const vqtest::DisplacementField& truth, double x, double y, int L, double du, double dv) {
  const double h = L / 2.0;
  dz::CornerValues u, v;
  truth(x - h, y - h, u.topLeft, v.topLeft);
  truth(x + h, y - h, u.topRight, v.topRight);
  truth(x + h, y + h, u.bottomRight, v.bottomRight);
  truth(x - h, y + h, u.bottomLeft, v.bottomLeft);
  for (double* c : {&u.topLeft, &u.topRight, &u.bottomRight, &u.bottomLeft}) *c += du;
  for (double* c : {&v.topLeft, &v.topRight, &v.bottomRight, &v.bottomLeft}) *c += dv;
  return dz::FieldFromCorners(u, v);
}

TEST_F(Solver, PositionTestBoundsAndRejectionBeforeSolving) {
  // L = 10 on 100 x 90: the position test places a centre in 10..90 along x
  // and 10..80 along y. A contraction of 12 % about the centre moves the
  // corners at the bounds 4.8 to 5.4 px inwards, so that their deformed
  // windows lie on the picture, more than a pixel from its edge, at the
  // known field. At the left and top
  // bounds the reference windows begin at column (row) 0: the pattern is
  // solved. At the right and bottom bounds the right (lower) corners'
  // reference windows reach column W (row H), past the picture: they are
  // never compared, and the pattern fails with L unchanged and its
  // estimate. A centre beyond the bounds is rejected before solving.
  const auto field = vqtest::Affine(0, 0, -0.12, 0, 0, -0.12, 50, 45);
  const auto pair = vqtest::MakeSpecklePair(100, 90, 23, field);
  Load(pair.reference, pair.deformed);
  enum class Outcome { RejectedBeforeSolving, Solved, Failed };
  struct Case {
    double x, y;
    Outcome outcome;
  } cases[] = {{10, 45, Outcome::Solved},
               {9.5, 45, Outcome::RejectedBeforeSolving},
               {90, 45, Outcome::Failed},
               {90.5, 45, Outcome::RejectedBeforeSolving},
               {50, 10, Outcome::Solved},
               {50, 9.99, Outcome::RejectedBeforeSolving},
               {50, 80, Outcome::Failed},
               {50, 80.01, Outcome::RejectedBeforeSolving},
               {std::numeric_limits<double>::quiet_NaN(), 45, Outcome::RejectedBeforeSolving}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    const int kL = 10;
    const dz::BilinearField estimate = std::isnan(c.x) ? SomeEstimate() : EstimateOf(field, c.x, c.y, kL, 0.3, -0.2);
    int L = kL;
    dz::BilinearField out;
    const auto r = dz::SolvePattern(job, c.x, c.y, estimate, L, out, 0);
    switch (c.outcome) {
      case Outcome::RejectedBeforeSolving:
        EXPECT_EQ(r, 0);
        EXPECT_EQ(L, 33);  // LpatMax + 1
        EXPECT_EQ(0, std::memcmp(&out, &estimate, sizeof out));
        break;
      case Outcome::Solved:
        EXPECT_EQ(r, -1);
        EXPECT_EQ(L, kL);
        EXPECT_LE(LargestError(out, c.x, c.y, kL, field), 0.1);
        break;
      case Outcome::Failed:
        EXPECT_EQ(r, 0);
        EXPECT_EQ(L, kL);
        EXPECT_EQ(0, std::memcmp(&out, &estimate, sizeof out));
        break;
    }
    ExpectJobSettings(job, 1, 1, 0.01);
  }
}

TEST_F(Solver, APatternAtTheRightOrLowerBoundIsNeverWrittenGoodOff) {
  // The position test places a centre up to x = W - L (y = H - L), where
  // the reference windows of the right (lower) corners reach column W (row
  // H), past the picture. A field that moves those corners 4 to 5 px
  // inwards keeps their deformed windows on the picture. Every position
  // along both bounds, from the known field's estimate and from estimates
  // 0.4 px off: no pattern written good more than half a pixel off the
  // field. One pixel further in the reference windows lie on the picture:
  // most patterns there are solved (those near the other bound's corner
  // of the picture have windows past it), and right.
  const int W = 100, H = 90;
  const auto field = vqtest::Affine(-4.3, -3.6, -0.01, 0.004, -0.003, -0.008, W / 2.0, H / 2.0);
  const auto pair = vqtest::MakeSpecklePair(W, H, 29, field);
  struct Case {
    int L, criterion, interpolation;
  };
  std::vector<Case> cases;
  for (int L : {8, 16, 32})
    for (int criterion : {0, 1})
      for (int interpolation : {0, 1}) cases.push_back({L, criterion, interpolation});
  for (const Case& c : cases) {
    JobOptions o;
    o.criterion = c.criterion;
    o.interpolation = c.interpolation;
    Load(pair.reference, pair.deformed, o);
    for (int inset : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "L " << c.L << ", criterion " << c.criterion << ", interpolation "
                                        << c.interpolation << ", " << inset << " px inside the bound");
      int tried = 0, good = 0;
      for (int border : {0, 1}) {
        // Along the right bound (border 0) and the lower bound (border 1),
        // short of the other bound.
        const int last = (border == 0 ? H : W) - c.L - 1;
        for (int t = c.L; t <= last; ++t)
          for (double off : {0.0, 0.4, -0.4}) {
            const double x = border == 0 ? W - c.L - inset : t, y = border == 0 ? t : H - c.L - inset;
            int L = c.L;
            dz::BilinearField out;
            ++tried;
            if (dz::SolvePattern(job, x, y, EstimateOf(field, x, y, c.L, off, -off), L, out, 0) != -1) continue;
            ++good;
            EXPECT_LE(LargestError(out, x, y, c.L, field), 0.5) << "(" << x << ", " << y << ") from " << off;
          }
      }
      if (inset == 1) {
        EXPECT_GE(good, tried / 2);
      }
    }
  }
}

TEST_F(Solver, APatternWhoseWindowsLieAtTheEdgeOfTheComparableAreaIsSolvedAndOnePastItFails) {
  // On 100 x 90, size 16, under a uniform strain of 0.5 % about the
  // pattern's centre, the right corners' windows can be compared up to
  // X = 100 - 3 - 8 - 0.04 (their samples 3 px inside the picture), the
  // lower corners' up to Y = 90 - 3 - 8 - 0.04. The patterns of a column
  // (a row) are placed so that the true windows of their right (lower)
  // corners lie exactly at that edge: each is solved, right, from
  // estimates on either side of it. Moved 0.4 px further, the true windows
  // lie past the edge: each pattern fails with its estimate rather than be
  // written good with its corners held at the edge.
  const int W = 100, H = 90, L = 16, h = L / 2;
  const double strain = 0.005;
  struct Edge {
    const char* name;
    bool right;     // the right edge, else the lower one
    double centre;  // the pattern's centre across the edge
  };
  const Edge edges[] = {{"right", true, 76}, {"lower", false, 66}};
  for (const Edge& e : edges)
    for (double beyond : {0.0, 0.4}) {
      // The displacement that puts the true window of the far corners
      // `beyond` past the edge: centre + h + d + strain h + h + strain h.
      const double across = (e.right ? W : H) - 3 - 2 * h * (1 + strain) - e.centre + beyond;
      for (double along : {20.0, 30.0, 45.0})
        for (int criterion : {0, 1})
          for (int interpolation : {0, 1}) {
            const double x = e.right ? e.centre : along + 10, y = e.right ? along + 5 : e.centre;
            const double u0 = e.right ? across : 0.37, v0 = e.right ? -0.23 : across;
            const auto field = vqtest::Affine(u0, v0, strain, 0, 0, strain, x, y);
            const auto pair = vqtest::MakeSpecklePair(W, H, 53, field);
            JobOptions o;
            o.criterion = criterion;
            o.interpolation = interpolation;
            Load(pair.reference, pair.deformed, o);
            // Estimates moved along the edge's normal (outwards when
            // positive) and 0.2 px along the edge.
            for (double off : {0.05, 0.0, -0.3, -0.6}) {
              SCOPED_TRACE(::testing::Message() << e.name << " edge, " << beyond << " px past, at (" << x << ", " << y
                                                << "), criterion " << criterion << ", interpolation "
                                                << interpolation << ", estimate " << off << " px out");
              const dz::BilinearField estimate =
                  EstimateOf(field, x, y, L, e.right ? off : 0.2, e.right ? -0.2 : off);
              int size = L;
              dz::BilinearField out;
              const int16_t r = dz::SolvePattern(job, x, y, estimate, size, out, 0);
              EXPECT_EQ(size, L);
              if (beyond == 0) {
                EXPECT_EQ(r, -1);
                EXPECT_LE(LargestError(out, x, y, L, field), 0.05);
              } else {
                EXPECT_EQ(r, 0) << "written good " << LargestError(out, x, y, L, field) << " px off";
                EXPECT_EQ(0, std::memcmp(&out, &estimate, sizeof out));
              }
            }
          }
    }
}

TEST_F(Solver, PoorTextureIsRejectedBeforeSolvingAndUniformGreyIsNeverGood) {
  const auto black = PictureOf(80, 80, [](int, int) { return 0; });
  Load(black, black);
  int L = 10;
  dz::BilinearField out;
  EXPECT_EQ(dz::SolvePattern(job, 40, 40, SomeEstimate(), L, out, 0), 0);
  EXPECT_EQ(L, 33);
  // Grey 128 passes the quality test (quality 1) but carries nothing to
  // measure: the pattern is solved and fails, L unchanged.
  const auto grey = PictureOf(80, 80, [](int, int) { return 128; });
  Load(grey, grey);
  L = 10;
  EXPECT_EQ(dz::SolvePattern(job, 40, 40, SomeEstimate(), L, out, -1), 0);
  EXPECT_EQ(L, 10);
  EXPECT_EQ(out.du, 0.5);
  ExpectJobSettings(job, 1, 1, 0.01);
}

// A square of grey 128 in both pictures, surrounded by the speckle, that
// holds exactly the corner windows of the pattern of size 10 at (40, 40):
// one pixel's move brings speckle into a window, so no corner is flat and
// each stays at its estimate, where its window matches anything. The
// pattern is solved (L unchanged, so that the walk tries a larger size
// whose windows reach the speckle) but never written good.
TEST_F(Solver, AWindowOfOneGreyIsSolvedButNeverWrittenGood) {
  auto s = vqtest::MakeSpeckle(80, 80, 17);
  s = PictureOf(80, 80, [&](int x, int y) { return x >= 30 && x <= 50 && y >= 30 && y <= 50 ? 128 : s.At(x, y); });
  for (int criterion : {0, 1})
    for (int interpolation : {0, 1}) {
      SCOPED_TRACE("criterion " + std::to_string(criterion) + ", interpolation " + std::to_string(interpolation));
      JobOptions o;
      o.criterion = criterion;
      o.interpolation = interpolation;
      Load(s, s, o);
      int L = 10;
      dz::BilinearField out;
      EXPECT_EQ(dz::SolvePattern(job, 40, 40, dz::BilinearField{}, L, out, 0), 0);
      EXPECT_EQ(L, 10);
      // The larger size's corner windows hold speckle: solved and good.
      L = 16;
      EXPECT_EQ(dz::SolvePattern(job, 40, 40, dz::BilinearField{}, L, out, 0), -1);
      EXPECT_NEAR(out.CentreU(), 0, 0.02);
      EXPECT_NEAR(out.CentreV(), 0, 0.02);
    }
}

// A wrong field whose four corners move together passes the shape tests;
// its windows do not match. The pictures are a speckle under a shift of
// (0.4, -0.3); the pattern of size 12 starts from estimates some 7 px off
// along x, y or both, from which its corners descend to minima of the
// criterion that lie together, 1-8 px from the shift, under either
// criterion. Whatever they settle on, the pattern is written good only at
// the known shift; from the known shift it is written good. So also with a
// precision step so fine (a millionth of a pixel) that the fine pass does
// not converge within the 16 sweeps, and the short test decides.
TEST_F(Solver, APatternIsWrittenGoodOnlyWhereItsWindowsMatch) {
  const auto pair = vqtest::MakeSpecklePair(120, 120, 23, vqtest::Translation(0.4, -0.3));
  for (int precision : {100, 1000000})
    for (int criterion : {0, 1})
      for (const double eu : {7.4, -6.6, 0.4})
        for (const double ev : {-0.3, 6.7}) {
          SCOPED_TRACE("precision " + std::to_string(precision) + ", criterion " + std::to_string(criterion) +
                       ", estimate " + std::to_string(eu) + ", " + std::to_string(ev));
          JobOptions o;
          o.criterion = criterion;
          o.precision = precision;
          LoadPictures(job, pair.reference, pair.deformed, o);
          dz::BilinearField estimate;
          estimate.du = eu;
          estimate.dv = ev;
          int L = 12;
          dz::BilinearField out;
          const int16_t good = dz::SolvePattern(job, 60, 60, estimate, L, out, 0);
          if (eu == 0.4 && ev == -0.3) {
            EXPECT_EQ(good, -1);
          }
          if (good == -1) {
            EXPECT_NEAR(out.CentreU(), 0.4, 0.05);
            EXPECT_NEAR(out.CentreV(), -0.3, 0.05);
          }
        }
}

// A change of lighting between the pictures (the deformed grey g shown as
// 0.8 g + 20) leaves a right match written good, under both criteria (the
// square criterion, which compares grey levels as they are, finds it a
// few hundredths of a pixel off).
TEST_F(Solver, ALightingChangeKeepsARightMatchGood) {
  auto pair = vqtest::MakeSpecklePair(120, 120, 29, vqtest::Affine(0.35, -0.25, 0.01, 0, 0, -0.004, 60, 60));
  pair.deformed = PictureOf(120, 120, [&](int x, int y) { return int(std::lround(0.8 * pair.deformed.At(x, y) + 20)); });
  for (int criterion : {0, 1})
    for (int interpolation : {0, 1}) {
      SCOPED_TRACE("criterion " + std::to_string(criterion) + ", interpolation " + std::to_string(interpolation));
      JobOptions o;
      o.criterion = criterion;
      o.interpolation = interpolation;
      Load(pair.reference, pair.deformed, o);
      for (const int L : {10, 16, 24}) {
        int size = L;
        dz::BilinearField out;
        ASSERT_EQ(dz::SolvePattern(job, 60, 60, dz::BilinearField{}, size, out, 0), -1) << L;
        EXPECT_NEAR(out.CentreU(), 0.35, 0.1) << L;
        EXPECT_NEAR(out.CentreV(), -0.25, 0.1) << L;
      }
    }
}

// Pictures as a lab takes them on an ordinary day: the deformed picture
// out of focus (blurred by a Gaussian), noise of 3 grey levels on both,
// or a patch of one grey (a speck of dust, a reflection) over part of one
// corner window. A right match correlates 0.6-0.9 there, short of what a
// sharp pair gives; it is written good, and right, from an estimate
// 0.3 px off, at every centre of a small grid. So too a faint speckle,
// spread over some 6 grey levels about mid grey, under noise or out of
// focus, at the job's largest size, where no larger size follows a
// refusal.
TEST_F(Solver, ASoundPatternOfANoisyDefocusedOrSpottedPairIsWrittenGood) {
  vqtest::SpeckleOptions fine, standard, faint, fainter;
  fine.sigma = 1.2;
  fine.density = 0.07;
  faint.sigma = 1.4;
  faint.density = 0.045 * (1.6 / 1.4) * (1.6 / 1.4);
  faint.background = 118.1;
  faint.white = 140.8;
  fainter.background = 117.9;
  fainter.white = 140.8;
  struct Case {
    const char* name;
    vqtest::SpeckleOptions speckle;
    double blur, noise;
    bool patch;  // a 5 x 5 patch of grey 128 inside the top-left corner window
    int L, criterion, interpolation;
    int largest = 32;  // the job's largest pattern size
    uint32_t seed = 43;
  } cases[] = {
      {"fine speckle, blurred 1.5, noise 3", fine, 1.5, 3, false, 16, 1, 1},
      {"fine speckle, blurred 1.5, noise 3, square, bilinear", fine, 1.5, 3, false, 24, 0, 0},
      {"a patch of grey over part of a corner window", standard, 0, 0, true, 16, 1, 1},
      {"a patch of grey over part of a corner window, square, bilinear", standard, 0, 0, true, 16, 0, 0},
      // Under noise the crossed criterion's minimum lies 0.2-0.5 px from
      // the top of the correlation's peak at some corners; out of focus
      // the corners lie 0.2-0.3 px off each, the fourth 0.69 px from the
      // others' parallelogram at (110, 80).
      {"a faint speckle under noise, size 16 the largest", faint, 0, 3, false, 16, 1, 1, 16, 44},
      {"a faint speckle out of focus, size 12 the largest, bilinear", fainter, 1.5, 0, false, 12, 1, 0, 12},
  };
  const int W = 160, H = 160;
  const auto field = vqtest::Affine(0.35, -0.25, 0.01, 0.003, -0.002, 0.006, W / 2.0, H / 2.0);
  for (const Case& c : cases) {
    vqtest::SpeckleOptions deformed = c.speckle;
    deformed.blur = c.blur;
    deformed.noise = c.noise;
    vqtest::SpeckleOptions reference = c.speckle;
    reference.noise = c.noise;
    const auto ref = vqtest::MakeSpeckle(W, H, c.seed, vqtest::ZeroField(), reference, 1);
    auto def = vqtest::MakeSpeckle(W, H, c.seed, field, deformed, 2);
    JobOptions o;
    o.criterion = c.criterion;
    o.interpolation = c.interpolation;
    o.lpatMax = c.largest;
    const int h = c.L / 2;
    for (int y = 50; y <= 110; y += 30)
      for (int x = 50; x <= 110; x += 30) {
        SCOPED_TRACE(::testing::Message() << c.name << ", L " << c.L << ", at (" << x << ", " << y << ")");
        if (c.patch) {
          // The patch covers 25 pixels at the outer corner of the top-left
          // window, in no other corner's window.
          def = PictureOf(W, H, [&](int px, int py) {
            return px >= x - 2 * h && px < x - 2 * h + 5 && py >= y - 2 * h && py < y - 2 * h + 5 ? 128 : def.At(px, py);
          });
        }
        Load(ref, def, o);
        int L = c.L;
        dz::BilinearField out;
        EXPECT_EQ(dz::SolvePattern(job, x, y, EstimateOf(field, x, y, c.L, 0.3, -0.2), L, out, 0), -1);
        EXPECT_LE(LargestError(out, x, y, c.L, field), 0.5);
        if (c.patch) def = vqtest::MakeSpeckle(W, H, c.seed, field, deformed, 2);
      }
  }
}

// Where the windows of a pattern of size 16 (or as the row says) at (60, 60)
// (or where the row puts it) match, by the field given and the known field
// of the pictures (the test a solved pattern passes): at the known field, or
// not at all. A row at the job's largest size says so; the others are tried
// in a job whose largest size is 32.
TEST_F(Solver, APatternsWindowsMatchOnlyAboveChanceAndWithTexture) {
  enum class Pictures {
    Medium, Coarse, Defocused, FarOutOfFocus, Blended, MostlyAnother, FaintRamp, Ramp, TwoPatches, OnePatch, Faint,
    CoarseDefocused, CoarseFaint, FaintNoisy, LightingGradient, GreySpots, BlackSpots
  };
  const int W = 120, H = 120;
  const auto truth = vqtest::Affine(0.4, -0.3, 0.008, 0, 0, -0.004, W / 2.0, H / 2.0);
  // The reference picture of a speckle and the deformed one, each with its
  // own options (noise, blur).
  auto pairOf = [&](uint32_t seed, const vqtest::SpeckleOptions& reference, const vqtest::SpeckleOptions& deformed) {
    return vqtest::SpecklePair{vqtest::MakeSpeckle(W, H, seed, vqtest::ZeroField(), reference, 1),
                               vqtest::MakeSpeckle(W, H, seed, truth, deformed, 2)};
  };
  auto pictures = [&](Pictures kind) {
    vqtest::SpeckleOptions o;
    o.sigma = 2.2;  // medium speckle
    o.density = 0.025;
    switch (kind) {
      case Pictures::Coarse:
        o.sigma = 3.5;
        o.density = 0.045 * 1.6 * 1.6 / (3.5 * 3.5);
        break;
      case Pictures::Defocused:
      case Pictures::FarOutOfFocus: {
        // Fine speckle, the deformed picture blurred: by 1.5 px with noise
        // of 3 grey levels on both pictures, or by 2 px.
        const bool far = kind == Pictures::FarOutOfFocus;
        const uint32_t seed = far ? 64 : 61;
        o.sigma = 1.2;
        o.density = 0.07;
        o.noise = far ? 0 : 3;
        vqtest::SpeckleOptions blurred = o;
        blurred.blur = far ? 2 : 1.5;
        return pairOf(seed, o, blurred);
      }
      case Pictures::Faint: {
        // A fine speckle spread over some 16 grey levels about mid-grey
        // (a standard deviation of about 4), noise of 1.5 grey levels on
        // the reference and 3 on the deformed picture.
        o.sigma = 1.2;
        o.density = 0.07;
        o.background = 120;
        o.white = 136;
        o.noise = 1.5;
        vqtest::SpeckleOptions noisier = o;
        noisier.noise = 3;
        return pairOf(62, o, noisier);
      }
      case Pictures::CoarseDefocused: {
        // A coarse speckle, noise of 3 grey levels on both, the deformed
        // picture blurred by 1 px.
        o.sigma = 3.5;
        o.density = 0.0094;
        o.noise = 3;
        vqtest::SpeckleOptions blurred = o;
        blurred.blur = 1;
        return pairOf(61, o, blurred);
      }
      case Pictures::MostlyAnother:
        o.sigma = 1.2;
        o.density = 0.07;
        break;
      case Pictures::CoarseFaint:
        // Blobs of 5 px spread over some 14 grey levels about mid grey,
        // noise of 2 on both: windows that slide along the edge of a blob.
        o.sigma = 5;
        o.density = 0.045 * (1.6 / 5) * (1.6 / 5);
        o.background = 104.5;
        o.white = 157;
        o.noise = 2;
        return pairOf(61, o, o);
      case Pictures::FaintNoisy:
        // Blobs of 1.4 px spread over some 6 grey levels about mid grey,
        // noise of 3 on both.
        o.sigma = 1.4;
        o.density = 0.045 * (1.6 / 1.4) * (1.6 / 1.4);
        o.background = 118.1;
        o.white = 140.8;
        o.noise = 3;
        return pairOf(61, o, o);
      case Pictures::LightingGradient:
      case Pictures::GreySpots:
        // Spread over some 30 grey levels, noise of 2 (the spots: 1).
        o.sigma = 1.6;
        o.density = 0.045;
        o.background = 77.6;
        o.white = 192.1;
        o.noise = kind == Pictures::GreySpots ? 1 : 2;
        break;
      case Pictures::FaintRamp:
      case Pictures::Ramp: {
        // Grey 128 + x / step, whole numbers, moved 2 px along x: a window
        // of 17 pixels spreads by some two grey levels (variance 0.53) or
        // four (variance 1.5), and matches itself moved along the ramp.
        const int step = kind == Pictures::FaintRamp ? 8 : 4;
        return vqtest::SpecklePair{PictureOf(W, H, [&](int x, int) { return 128 + x / step; }),
                                   PictureOf(W, H, [&](int x, int) { return 128 + (x - 2) / step; })};
      }
      default: break;
    }
    auto pair = vqtest::MakeSpecklePair(W, H, 61, truth, o);
    if (kind == Pictures::Blended || kind == Pictures::MostlyAnother) {
      // The deformed picture 45 % (or 60 %) another speckle.
      const double another = kind == Pictures::Blended ? 0.45 : 0.6;
      const vq::GreyPicture def = pair.deformed, other = vqtest::MakeSpeckle(W, H, 64, truth, o, 3);
      pair.deformed = PictureOf(W, H, [&](int x, int y) {
        return int(std::lround((1 - another) * def.At(x, y) + another * other.At(x, y)));
      });
    }
    if (kind == Pictures::LightingGradient) {
      // The deformed picture's gain from 0.7 at the left edge to 1.1 at the
      // right one.
      const vq::GreyPicture def = pair.deformed;
      pair.deformed = PictureOf(W, H, [&](int x, int y) {
        return int(std::clamp(std::lround((0.7 + (1.1 - 0.7) * x / W) * def.At(x, y)), 0L, 255L));
      });
    }
    if (kind == Pictures::GreySpots || kind == Pictures::BlackSpots) {
      // Spots of 7 x 7 px on the deformed picture, of grey 128 or black, at
      // a third of the nodes (4 + 16 i, 12 + 16 j) (those where i + j is a
      // multiple of 3).
      const vq::GreyPicture def = pair.deformed;
      pair.deformed = PictureOf(W, H, [&](int x, int y) {
        const int i = int(std::lround((x - 4) / 16.0)), j = int(std::lround((y - 12) / 16.0));
        const bool spot = std::abs(x - 4 - 16 * i) <= 3 && std::abs(y - 12 - 16 * j) <= 3 && (i + j) % 3 == 0;
        return spot ? (kind == Pictures::GreySpots ? 128 : 0) : def.At(x, y);
      });
    }
    if (kind == Pictures::TwoPatches || kind == Pictures::OnePatch) {
      // Black patches on the deformed picture: 5 x 5 px at the top-left and
      // bottom-right corners (a sixth of their windows), or 9 x 9 px at the
      // top-left corner (more than a third of its window).
      const vq::GreyPicture def = pair.deformed;
      pair.deformed = PictureOf(W, H, [&](int x, int y) {
        const int r = kind == Pictures::TwoPatches ? 2 : 4;
        const bool topLeft = std::abs(x - 52) <= r && std::abs(y - 52) <= r;
        const bool bottomRight = kind == Pictures::TwoPatches && std::abs(x - 68) <= r && std::abs(y - 68) <= r;
        return topLeft || bottomRight ? 0 : def.At(x, y);
      });
    }
    return pair;
  };
  struct Case {
    const char* name;
    Pictures kind;
    double x, du, dv;  // the pattern's centre along x; the field given: the known one moved by (du, dv)
    double cornerDu;   // and its bottom-right corner moved by this much more along x
    bool match;
    int L = 16;
    int largest = 32;  // the job's largest pattern size
    double y = 60;     // the pattern's centre along y
    double rightCornersDu = 0;  // both right-hand corners moved by this much more along x
  } cases[] = {
      {"the known field", Pictures::Medium, 60, 0, 0, 0, true},
      {"the right windows off the picture, the known field", Pictures::Medium, 104, 0, 0, 0, true},
      // Wrong fields: the windows correlate by chance.
      {"medium speckle, 1.5 px off", Pictures::Medium, 60, 1.5, -0.5, 0, false},
      {"coarse speckle, 2.5 px off: correlates 0.85-0.9 with few features", Pictures::Coarse, 60, 2.5, 0, 0, false},
      {"one corner 1.5 px off the others' parallelogram", Pictures::Medium, 60, 0, 0, 1.5, false},
      // Correlating 0.75-0.85, z sqrt(n) 11-15: two windows no better than
      // chance or than a pixel beside.
      {"the deformed picture 45 % another speckle, size 24", Pictures::Blended, 60, 0, 0, 0, false, 24},
      // 60 % another fine speckle: the right windows of 33 px correlate
      // 0.49-0.62, z sqrt(n) 12-17, with the features of a fine speckle:
      // three short of the correlation a match is taken at.
      {"the deformed picture 60 % another fine speckle, size 32", Pictures::MostlyAnother, 60, 0, 0, 0, false, 32},
      // Too faint: variance 0.53, correlating 0.90 a pixel along, as rounding
      // alone would explain in so faint a window.
      {"a ramp spread by two grey levels, 1 px along it", Pictures::FaintRamp, 60, 1, 0, 0, false},
      // Variance 1.5, correlating 0.92 two pixels along: more than rounding
      // explains (0.945).
      {"a ramp spread by four grey levels, 2 px along it", Pictures::Ramp, 60, 2, 0, 0, false},
      // Out of focus: the right windows correlate 0.9, those 1.3 px off
      // 0.75-0.8, above chance too, but better a pixel towards the match.
      {"defocused, the known field", Pictures::Defocused, 60, 0, 0, 0, true},
      {"defocused, 1.3 px off", Pictures::Defocused, 60, 1.3, 0, 0, false},
      // Blurred by 2 px, windows of 13 px: the right windows correlate
      // 0.76-0.88, at their peaks, z sqrt(n) 11-12: what a wrong match
      // reaches by chance, so nothing tells them from one.
      {"far out of focus, size 12, the known field", Pictures::FarOutOfFocus, 60, 0, 0, 0, false, 12},
      // A faint speckle under noise holds features as a bright one does:
      // the right windows of 13 px (variance 13-17) correlate 0.74-0.82,
      // z sqrt(n) 12.5-14.1 once its noise is not counted as features, and
      // the fourth 11.7 lies where the other three put it.
      {"a faint speckle under noise, size 12, the known field", Pictures::Faint, 60, 0, 0, 0, true, 12},
      // Three corners at their matches and the fourth 0.7 px off where
      // they put it: no closer than a right record may be.
      {"a faint speckle under noise, one corner 0.7 px off the others' parallelogram", Pictures::Faint, 60, 0, 0, 0.7,
       false},
      // Noise counted as features, the corner 0.7 px off would stand
      // above chance in a defocused coarse speckle under noise.
      {"a defocused coarse speckle under noise, size 8, one corner 0.7 px off the others' parallelogram",
       Pictures::CoarseDefocused, 60, 0, 0, 0.7, false, 8},
      // Specks of dust: the pixels of a patch are left out of the
      // correlation; one window covered more than that may fall short.
      {"patches over two corner windows, the known field", Pictures::TwoPatches, 60, 0, 0, 0, true},
      {"a patch over most of one corner window, the known field", Pictures::OnePatch, 60, 0, 0, 0, true},
      {"a patch over most of one corner window, 1.5 px off", Pictures::OnePatch, 60, 1.5, 0, 0, false},
      // The other three correlate 0.95 and more, but better half a pixel
      // towards their match.
      {"a patch over most of one corner window, 0.7 px off", Pictures::OnePatch, 60, 0.7, 0, 0, false},
      // One weak corner at most: two corners off are two.
      {"the two right-hand corners 1 px off", Pictures::Medium, 60, 0, 0, 0, false, 16, 32, 60, 1},
      // Coarse faint speckle: windows of 13-17 px correlate 0.95-0.98 at
      // the known field and a pixel off alike. A window fixes its place
      // where its correlation 1.5 px away falls by a tenth of its shortfall
      // 1 - r: the right windows of 13 px fall by 0.3-0.55 of theirs 1.5 px
      // away, by -0.01-0.19 a pixel away; a corner 0.8 px off falls by 0.07
      // of its shortfall 1.5 px away and by 0.19 1.75 px away; corners
      // 0.9-1.1 px off correlate better 1-1.5 px towards their match and
      // fall by a tenth from 1.75-3 px on. The grey levels of all of them
      // promise 15-28 times the fall asked, so that the comparisons are
      // spared none of them.
      {"a low-contrast coarse speckle under noise, size 12, the known field", Pictures::CoarseFaint, 36, 0, 0, 0, true,
       12, 32, 36},
      {"a low-contrast coarse speckle under noise, size 12, one corner 0.8 px off the others' parallelogram",
       Pictures::CoarseFaint, 36, 0, 0, -0.8, false, 12, 32, 36},
      {"a low-contrast coarse speckle under noise, size 12, 1.1 px off", Pictures::CoarseFaint, 36, 0, -1.1, 0, false,
       12, 32, 36},
      // A larger size remains: the corners must be at the top of their
      // peaks and one that falls short within half a pixel of the others'
      // parallelogram.
      {"a low-contrast coarse speckle under noise, size 12 of 32, 1.1 px off", Pictures::CoarseFaint, 60, 1.1, 0, 0,
       false, 12, 32, 36},
      // At the largest size: the top of the correlation's parabola within
      // half a pixel, the one corner that falls short within 0.75 px.
      {"a low-contrast coarse speckle under noise, size 12 the largest, 0.9 px off", Pictures::CoarseFaint, 60, 0.9, 0,
       0, false, 12, 12, 36},
      {"a low-contrast coarse speckle under noise, size 16 the largest, one corner 0.9 px off the others' "
       "parallelogram",
       Pictures::CoarseFaint, 44, 0, 0, 0.9, false, 16, 16, 36},
      // The parabola through a right window's correlations tops 0.33-0.42 px
      // from it at one corner of each, and a quarter of a pixel beside
      // correlates better. Under noise the feature count of the
      // faint windows is what stands them above chance: z sqrt(n) 12.3 at
      // two corners of (78, 44), the third short of it; counted with the
      // noise's share over the pairs alone, 11.9 at one of the two.
      {"a low-contrast coarse speckle under noise, size 16 the largest, the known field", Pictures::CoarseFaint, 52, 0, 0,
       0, true, 16, 16, 36},
      {"a faint speckle under noise, size 12 the largest, the known field", Pictures::FaintNoisy, 36, 0, 0, 0, true, 12,
       12, 36},
      {"a faint speckle under noise, size 12 the largest, the known field at (78, 44)", Pictures::FaintNoisy, 78, 0, 0,
       0, true, 12, 12, 44},
      // Under a lighting gradient the windows 0.7 px off correlate
      // 0.92-0.98, each better half a pixel towards its match, none
      // better a pixel towards it.
      {"a lighting gradient, size 8, 0.7 px off", Pictures::LightingGradient, 44, 0.49, 0.49, 0, false, 8, 32, 44},
      // Spots of one grey over corner windows: the line test leaves their
      // pixels out in two rounds (one round keeps the spots' edges: the
      // grey-spotted window of 9 px keeps 97.5 % and correlates 0.88 on the
      // line, three black-spotted ones 0.955, short of chance), and MatchOf
      // counts the differences between pixels kept only (counted across
      // those left out, the grey-spotted window holds 21 features instead
      // of 22, short of chance; the black-spotted corner 0.8 px off,
      // correlating 0.99 on the 70 % of its window kept, 24 instead of
      // 17.5: z sqrt(n) 13.8, above chance).
      {"grey spots, size 8 the largest, the known field", Pictures::GreySpots, 44, 0, 0, 0, true, 8, 8, 62},
      {"black spots, size 12, the known field", Pictures::BlackSpots, 68, 0, 0, 0, true, 12, 32, 44},
      {"black spots, size 12 the largest, one corner 0.8 px off the others' parallelogram", Pictures::BlackSpots, 36, 0,
       0, -0.8, false, 12, 12, 44},
      // The corners correlate 0.54-0.65, z sqrt(n) 10.3-13.4: only the one
      // 0.7 px off reaches 0.6. Two at 0.57-0.58 with z sqrt(n) 12-12.9
      // would stand above chance below 0.6 and leave one weak corner.
      {"the deformed picture 60 % another fine speckle, size 24 the largest, one corner 0.7 px off the others' "
       "parallelogram",
       Pictures::MostlyAnother, 48, 0, 0, 0.7, false, 24, 24, 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int L = c.L;
    const auto pair = pictures(c.kind);
    JobOptions o;
    o.lpatMax = c.largest;
    Load(pair.reference, pair.deformed, o);
    const bool ramp = c.kind == Pictures::FaintRamp || c.kind == Pictures::Ramp;
    dz::BilinearField f = EstimateOf(ramp ? vqtest::Translation(2, 0) : truth, c.x, c.y, L, c.du, c.dv);
    f.cu += c.cornerDu;
    f.au += c.rightCornersDu;
    EXPECT_EQ(dz::PatternWindowsMatch(job, c.x, c.y, f, L), c.match);
  }
}

TEST_F(Solver, JobSettingsAreInForceAfterEveryExit) {
  // Left of x = 30 both pictures are a plain grey that the quality test
  // lets through and that holds nothing to measure.
  auto pair = vqtest::MakeSpecklePair(100, 100, 41, vqtest::Translation(0.3, 0.6));
  for (vq::GreyPicture* p : {&pair.reference, &pair.deformed})
    *p = PictureOf(100, 100, [&](int x, int y) { return x < 30 ? 128 : p->At(x, y); });
  for (int criterion : {0, 1})
    for (int interpolation : {0, 1}) {
      JobOptions o;
      o.criterion = criterion;
      o.interpolation = interpolation;
      Load(pair.reference, pair.deformed, o);
      job.settings.PrecisionStep = 0.02;
      job.settings.ConvergenceLimit = 0.0004;
      struct Exit {
        double x;
        int16_t result;
      } exits[] = {{5, 0} /* position */, {15, 0} /* corner failed */, {50, -1} /* solved */};
      for (const auto& e : exits) {
        int L = 10;
        dz::BilinearField out;
        EXPECT_EQ(dz::SolvePattern(job, e.x, 50, dz::BilinearField{}, L, out, 0), e.result) << e.x;
        ExpectJobSettings(job, criterion, interpolation, 0.02);
      }
    }
}

TEST_F(Solver, IdenticalPicturesGiveNoDisplacement) {
  // Every corner starts at its exact match: a flat start there is the
  // minimum, not a lack of information.
  const auto s = vqtest::MakeSpeckle(100, 100, 8);
  for (int criterion : {0, 1}) {
    JobOptions o;
    o.criterion = criterion;
    Load(s, s, o);
    int L = 16;
    dz::BilinearField out;
    ASSERT_EQ(dz::SolvePattern(job, 50, 50, dz::BilinearField{}, L, out, 0), -1) << criterion;
    EXPECT_NEAR(out.CentreU(), 0, 1e-6);
    EXPECT_NEAR(out.CentreV(), 0, 1e-6);
    EXPECT_NEAR(out.au, 0, 1e-6);
  }
}

TEST_F(Solver, EstimateFarAwayIsFoundByScanning) {
  const auto pair = vqtest::MakeSpecklePair(120, 120, 5, vqtest::Translation(5.3, -4.2));
  Load(pair.reference, pair.deformed);
  int L = 16;
  dz::BilinearField out;
  ASSERT_EQ(dz::SolvePattern(job, 60, 60, dz::BilinearField{}, L, out, -1), -1);
  EXPECT_NEAR(out.CentreU(), 5.3, 0.02);
  EXPECT_NEAR(out.CentreV(), -4.2, 0.02);
}

TEST_F(Solver, IncrementalJobSolvesAPatternCentredBetweenPixels) {
  const auto pair = vqtest::MakeSpecklePair(110, 110, 12, vqtest::Translation(0.45, -0.15));
  JobOptions o;
  o.incremental = -1;
  Load(pair.reference, pair.deformed, o);
  for (double cx : {50.3, 57.71}) {
    int L = 16;
    dz::BilinearField out;
    dz::BilinearField estimate;
    estimate.du = 0.4;
    ASSERT_EQ(dz::SolvePattern(job, cx, 55.55, estimate, L, out, 0), -1) << cx;
    EXPECT_NEAR(out.CentreU(), 0.45, 0.02) << cx;
    EXPECT_NEAR(out.CentreV(), -0.15, 0.02) << cx;
  }
}

}  // namespace
