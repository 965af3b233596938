// The value of a quantity at any picture point, the distortion correction
// and its surface fit, the automatic range trim, and a smooth non-uniform
// field against the interpolation's own error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "results/distortion_fit.h"
#include "results/field_sampling.h"
#include "results/result_reader.h"
#include "results/strain_ranges.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;
using vqtest::AffineField;
using vqtest::SyntheticResult;

constexpr double kPi = 3.14159265358979323846;

// Builds a 9 by 7 block of pattern centres, x from 40 to 120 and y from 40 to 100 in steps of 10,
// so 63 centres in all, plus one centre at (180, 140) far from the rest; the test below expects
// that lone pattern to give a value only while ShowBad is set.
SyntheticResult BlockWithLonePattern() {
  SyntheticResult r;
  r.field = AffineField(0.01, 0.002, 0.003, -0.01, 0.5, 0.25, 100, 80);
  for (int x = 40; x <= 120; x += 10)
    for (int y = 40; y <= 100; y += 10) r.centres.emplace_back(x, y);
  r.centres.emplace_back(180, 140);
  return r;
}

// Each code from 0 to 17 is tried with ShowBad both off and on; a point left of the picture and
// the empty cell at (150, 40) must give kNoValue for all of them.
TEST(FieldSampling, NoValueOutsideTheMeshInEmptyCellsAndForMeshCodes) {
  ASSERT_TRUE(vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "nowhere"),
                                                              "s.res", BlockWithLonePattern())));
  WorkbenchState& s = State();
  for (int showBad : {0, 1}) {
    s.ShowBad = showBad;
    for (int32_t code = 0; code <= 17; ++code) {
      EXPECT_EQ(DonneIso(-5, 50, code), kNoValue);
      EXPECT_EQ(DonneIso(150, 40, code), kNoValue);  // a cell without a pattern
    }
  }
  // The loop leaves ShowBad at 1, so it is set again before each lone-pattern check.
  s.ShowBad = 0;
  EXPECT_EQ(DonneIso(180, 140, CodeU), kNoValue);  // the rejected lone pattern
  s.ShowBad = 1;
  EXPECT_NE(DonneIso(180, 140, CodeU), kNoValue);
  s.ShowBad = 0;
  // The mesh, the vectors and code 18 give no value even inside a good cell, while CodeE1 does.
  EXPECT_EQ(DonneIso(80, 60, CodeMesh), kNoValue);
  EXPECT_EQ(DonneIso(80, 60, CodeVectors), kNoValue);
  EXPECT_EQ(DonneIso(80, 60, 18), kNoValue);
  EXPECT_NE(DonneIso(80, 60, CodeE1), kNoValue);
}

TEST(FieldSampling, TheCellCentreIsTheMeanOfItsNodesAndFinalToInitialTurnsDisplacements) {
  SyntheticResult r = BlockWithLonePattern();
  // A field with curvature, so that node values differ from the field.
  r.field = [](double x, double y, double& u, double& v) {
    u = 0.3 + 1e-4 * x * x;
    v = -0.2 + 5e-5 * x * y;
  };
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "centre"), "c.res", r)));
  WorkbenchState& s = State();
  // GridIndexAt picks the element under the point; its corner nodes are read through Node[1] to
  // Node[4], one-based.
  const ElementRecord& el = s.ElemTab[GridIndexAt(80, 60)];
  double mu = 0, mv = 0, me = 0;
  for (int k = 1; k <= 4; ++k) {
    mu += s.NodeTab[el.Node[k]].U / 4;
    mv += s.NodeTab[el.Node[k]].V / 4;
    me += s.NodeTab[el.Node[k]].E11 / 4;
  }
  EXPECT_NEAR(DonneIso(80, 60, CodeU), mu, 1e-12);
  EXPECT_NEAR(DonneIso(80, 60, CodeV), mv, 1e-12);
  EXPECT_NEAR(DonneIso(80, 60, CodeE11), me, 1e-12);
  const double norm = DonneIso(80, 60, CodeNorm);
  // Switching to the final configuration must negate U and V while leaving the norm unchanged, so
  // the norm is stored before the switch.
  s.InitialConfig = 0;
  EXPECT_NEAR(DonneIso(80, 60, CodeU), -mu, 1e-12);
  EXPECT_NEAR(DonneIso(80, 60, CodeV), -mv, 1e-12);
  EXPECT_EQ(DonneIso(80, 60, CodeNorm), norm);
}

// Result lines of a distortion input whose good records carry (d1, d2).
fs::path WriteDistortion(const std::string& dir, const vqtest::Field& f, int goodRecords = -1,
                         bool withLgrid = true) {
  SyntheticResult r;
  r.lima = 2000;
  r.hima = 1500;
  r.lgrid = 50;
  r.x0 = 100;
  r.x1 = 1900;
  r.y0 = 100;
  r.y1 = 1400;
  r.field = f;
  // With the default of -1 the first test short-circuits and kept never moves; otherwise only the
  // first goodRecords centres, taken column by column, are kept. The full grid is 37 columns (100
  // to 1900) by 27 rows (100 to 1400), which gives 999 centres.
  int kept = 0;
  for (int x = r.x0; x <= r.x1; x += 50)
    for (int y = r.y0; y <= r.y1; y += 50)
      if (goodRecords < 0 || kept++ < goodRecords) r.centres.emplace_back(x, y);
  std::vector<std::string> lines = vqtest::SyntheticResultLines(r);
  // rfind(prefix, 0) == 0 tests for a line that starts with "  Lgrid=", so only that header line
  // is dropped.
  if (!withLgrid) std::erase_if(lines, [](const std::string& l) { return l.rfind("  Lgrid=", 0) == 0; });
  const fs::path p = vq::test::FreshDir("workbench_results", dir) / "distortion.res";
  vq::WriteTextLinesAtomic(p.string(), lines);
  return p;
}

// A cubic distortion of a 2000 x 1500 picture, up to about 2 px.
void Cubic(double x, double y, double& u, double& v) {
  // Dividing by 1000 keeps the terms near unity. At (1000, 1000), X = Y = 1, so u = 0.3 + 0.5 -
  // 0.2 + 0.4 - 0.3 + 0.1 = 0.8 and v = -0.1 + 0.2 + 0.6 - 0.25 = 0.45.
  const double X = x / 1000, Y = y / 1000;
  u = 0.3 + 0.5 * X - 0.2 * Y + 0.4 * X * X * X - 0.3 * X * Y * Y + 0.1 * Y * Y;
  v = -0.1 + 0.2 * X * Y + 0.6 * Y * Y * Y - 0.25 * X * X * Y;
}

// The centre value of a 16-pixel pattern's record of the cubic field: the
// mean of the field at the pattern's corners, itself a cubic of (x, y).
void RecordedCubic(double x, double y, double& u, double& v) {
  // Each of the four corners at plus or minus 8 px on both axes adds a quarter of the field there.
  u = v = 0;
  for (double dx : {-8.0, 8.0})
    for (double dy : {-8.0, 8.0}) {
      double a, b;
      Cubic(x + dx, y + dy, a, b);
      u += a / 4;
      v += b / 4;
    }
}

TEST(DistortionFit, ReproducesACubicSurfaceOnLargeCoordinates) {
  ResetState();
  std::vector<std::string> messages;
  ASSERT_TRUE(ReadDataResults(WriteDistortion("cubic", Cubic).string(),
                              [&](const std::string& m) { messages.push_back(m); }));
  EXPECT_TRUE(messages.empty());
  // Every one of the 999 records of the full grid must reach the fit.
  EXPECT_EQ(State().NbFitPoints, 37 * 27);
  for (double x : {120.0, 777.0, 1500.0, 1880.0})
    for (double y : {110.0, 640.0, 1390.0}) {
      double u, v;
      RecordedCubic(x, y, u, v);
      // The surfaces give the negated recorded field, and points near every edge of the picture
      // are checked to 1e-9.
      EXPECT_NEAR(EvalSurfaceU(x, y), -u, 1e-9);
      EXPECT_NEAR(EvalSurfaceV(x, y), -v, 1e-9);
    }
}

TEST(DistortionFit, SurfaceFitOnExactPointsAndItsFailures) {
  std::vector<double> xs, ys, zs;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 30; ++j) {
      // A 40 by 30 grid of 1200 exact cubic values with x from 1000 to 1975 and y from 500 to
      // 1225.
      xs.push_back(1000 + 25.0 * i);
      ys.push_back(500 + 25.0 * j);
      double u, v;
      Cubic(xs.back(), ys.back(), u, v);
      zs.push_back(u);
    }
  CubicSurface surface;
  ASSERT_EQ(FitCubicSurface(xs, ys, zs, surface), SurfaceFitStatus::Fitted);
  // The fitted surface is copied into State because EvalSurfaceU reads its coefficients, origin
  // and scale from there.
  State().SurfaceCoefU = surface.coef;
  State().SurfaceOriginX = surface.originX;
  State().SurfaceOriginY = surface.originY;
  State().SurfaceScale = surface.scale;
  // A stride of 97 checks 13 points: indices 0, 97, up to 1164.
  for (std::size_t k = 0; k < zs.size(); k += 97) EXPECT_NEAR(EvalSurfaceU(xs[k], ys[k]), -zs[k], 1e-9);
  // Points on one line cannot fix ten terms; nine points are too few.
  std::vector<double> line(xs.begin(), xs.begin() + 30), same(30, 700.0), vals(zs.begin(), zs.begin() + 30);
  // The first 30 xs all come from i = 0 and so equal 1000. With x fixed at 700, every point lies
  // at (700, 1000), and the fit must report Singular.
  EXPECT_EQ(FitCubicSurface(same, line, vals, surface), SurfaceFitStatus::Singular);
  std::vector<double> nine(9, 1.0);
  // Nine points for ten terms must give TooFewPoints.
  EXPECT_EQ(FitCubicSurface(nine, nine, nine, surface), SurfaceFitStatus::TooFewPoints);
}

TEST(DistortionFit, AFileThatCannotBeFittedSaysSoAndTurnsTheCorrectionOff) {
  struct Case {
    const char* name;
    fs::path file;
    const char* message;
  };
  // Three failing inputs: a file with only 9 good records, a file whose Lgrid line is removed, and
  // a path in a fresh directory where no file is written.
  const Case cases[] = {
      {"few", WriteDistortion("few", Cubic, 9), "fewer than 10 good patterns"},
      {"no_lgrid", WriteDistortion("no_lgrid", Cubic, -1, false), "Invalid Interpolation coefficient"},
      {"missing", vq::test::FreshDir("workbench_results", "missing") / "none.res", "Invalid Interpolation coefficient"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();
    // The correction is switched on and a nonzero coefficient is put at index 10 first, so the
    // checks below show that a failed read clears both.
    State().DistortionOn = -1;
    State().SurfaceCoefU[10] = 5;
    std::vector<std::string> messages;
    EXPECT_FALSE(ReadDataResults(c.file.string(), [&](const std::string& m) { messages.push_back(m); }));
    // Each failure must produce exactly one message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.message), std::string::npos);
    EXPECT_EQ(State().DistortionOn, 0);
    EXPECT_EQ(State().SurfaceCoefU[10], 0.0);
  }
}

TEST(DistortionCorrection, ATranslationDistortionChangesNothing) {
  const fs::path shift = WriteDistortion("shift", AffineField(0, 0, 0, 0, 0.7, -0.4));
  SyntheticResult r;
  r.field = AffineField(0.02, 0.01, -0.01, 0.015, 0.3, 0.2, 100, 80);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "corrected"), "c.res", r)));
  WorkbenchState& s = State();
  // Both configurations are checked; the file is read again on each pass, since DistortionOn is
  // reset to 0 to take the uncorrected values.
  for (int16_t config : {int16_t{-1}, int16_t{0}}) {
    SCOPED_TRACE(config);
    s.InitialConfig = config;
    s.DistortionOn = 0;
    // The ranges are recomputed before each snapshot, because MinMaxTable holds whatever the last
    // MinMax calls stored.
    MinMaxDeplacement();
    MinMaxDeformation();
    // (93, 71) is not on the node grid, so the sampled values come from interpolation inside a
    // cell.
    const double u = DonneIso(93, 71, CodeU), e11 = DonneIso(93, 71, CodeE11), teta = DonneIso(93, 71, CodeAngle);
    const MinMaxPair range = s.MinMaxTable[MinMaxPairOf(CodeV)];
    s.DistortionOn = -1;
    ASSERT_TRUE(ReadDataResults(shift.string(), {}));
    MinMaxDeplacement();
    MinMaxDeformation();
    EXPECT_NEAR(DonneIso(93, 71, CodeU), u, 1e-9);
    EXPECT_NEAR(DonneIso(93, 71, CodeE11), e11, 1e-9);
    EXPECT_NEAR(DonneIso(93, 71, CodeAngle), teta, 1e-9);
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeV)].Max, range.Max, 1e-9);
  }
}

TEST(DistortionCorrection, RangesAndSamplingAgreeInTheFinalConfiguration) {
  // The surfaces are evaluated at the deformed position X + U in both
  // descriptions: the U range holds exactly the negated corrected node values.
  const fs::path cubic = WriteDistortion("cubic_final", Cubic);
  SyntheticResult r;
  r.field = AffineField(0.02, 0, 0, 0.01, 1.5, -2.0, 100, 80);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "final_corrected"), "c.res", r)));
  WorkbenchState& s = State();
  s.InitialConfig = 0;
  s.DistortionOn = -1;
  ASSERT_TRUE(ReadDataResults(cubic.string(), {}));
  MinMaxDeplacement();
  MinMaxDeformation();
  // The expected U range is rebuilt from the valid nodes (Valid == -1) only, starting from bounds
  // that any node value replaces.
  double lo = 1e9, hi = -1e9;
  for (int32_t n = 1; n <= s.NbNode; ++n) {
    const NodeRecord& node = s.NodeTab[n];
    if (node.Valid != -1) continue;
    double u0, v0, u1, v1;
    RecordedCubic(node.X, node.Y, u0, v0);
    RecordedCubic(node.X + node.U, node.Y + node.V, u1, v1);
    // The recorded distortion at the deformed position minus its value at the initial position is
    // taken off the node's U, and the result is negated as in the final configuration.
    const double corrected = -(node.U - (u1 - u0));
    lo = std::min(lo, corrected);
    hi = std::max(hi, corrected);
  }
  EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeU)].Min, lo, 1e-9);
  EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeU)].Max, hi, 1e-9);
}

TEST(RangeTrim, HistogramsTheValuesOfTheRange) {
  std::vector<double> values;
  // The values 0, 0.01, up to 0.99 appear ten times each, and the single 10.0 stretches the range
  // far past them.
  for (int i = 0; i < 1000; ++i) values.push_back((i % 100) / 100.0);  // 0 .. 0.99, even
  values.push_back(10.0);                                              // one stray value
  double max = 10.0, min = 0.0;
  TrimRangeByHistogram(values, max, min);
  EXPECT_NEAR(max, 1.0, 1e-12);  // the first empty bin above the values
  EXPECT_EQ(min, 0.0);           // no crossing below: the bound stays
  double flatMax = 2.0, flatMin = 2.0;
  // With equal bounds there is no width to split into bins, and the maximum must stay at 2.
  TrimRangeByHistogram({2.0, 2.0}, flatMax, flatMin);
  EXPECT_EQ(flatMax, 2.0);
  double nanMax = std::nan(""), nanMin = 0.0;
  // A NaN maximum must come back as NaN.
  TrimRangeByHistogram({1.0, std::nan("")}, nanMax, nanMin);
  EXPECT_TRUE(std::isnan(nanMax));
}

TEST(RangeTrim, AutoAdjustTrimsWhatTheRangeWasTakenFrom) {
  SyntheticResult r;
  r.field = AffineField(0.01, 0, 0, 0);
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "auto"), "a.res", r)));
  WorkbenchState& s = State();
  s.AutoMinMax = -1;
  // cos 2θ = -1 and sin 2θ = 0 for θ = π/2, so the axis terms agree with the angle.
  s.AxisAngle = kPi / 2;  // the U range then holds the V values
  s.AxisCos2 = -1;
  s.AxisSin2 = 0;
  MinMaxDeplacement();
  MinMaxDeformation();
  const MinMaxPair& u = s.MinMaxTable[MinMaxPairOf(CodeU)];
  EXPECT_LE(u.Min, u.Max);
  // The Saved bounds hold the untrimmed ranges, and the trimmed Min and Max must stay inside them.
  EXPECT_NEAR(u.SavedMin, 0.0, 1e-12);
  const MinMaxPair& v = s.MinMaxTable[MinMaxPairOf(CodeV)];
  EXPECT_NEAR(v.SavedMin, -1.65, 1e-9);
  EXPECT_GE(v.Min, v.SavedMin);
  EXPECT_LE(v.Max, v.SavedMax);
  EXPECT_GT(v.Max, v.Min);
  // Keep Min-Max: the strains follow the new file, the table does not.
  s.KeepMinMax = -1;
  const auto before = s.MinMaxTable;
  r.field = AffineField(0.03, 0, 0, 0);
  vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "auto2"), "b.res", r);
  s.SeqFilePath[1] = (vq::test::FreshDir("workbench_results", "auto2").parent_path() / "auto2" / "b.res").string();
  vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "auto2"), "b.res", r);
  // LecRes reads the file named in SeqFilePath[1].
  ASSERT_TRUE(LecRes(1, -1));
  // E11 in percent is 100 (e + e²/2). For e = 0.03 that is 100 × (0.03 + 0.00045) = 3.045, which
  // shows that the strains come from the new file.
  EXPECT_NEAR(DonneIso(100, 80, CodeE11, false), 100 * (0.03 + 0.00045), 1e-9);
  // Entry 0 is skipped, and every other range must be left exactly as it was before the load.
  for (std::size_t k = 1; k < before.size(); ++k) {
    EXPECT_EQ(s.MinMaxTable[k].Max, before[k].Max);
    EXPECT_EQ(s.MinMaxTable[k].Min, before[k].Min);
  }
}

TEST(SmoothField, ASinusoidStaysWithinTheInterpolationError) {
  // u = A sin(k x): each record is the bilinear fit of the field over a
  // pattern of L = 16 px, the nodes lie s / 2 = 5 px from the centres.
  const double A = 1.0, k = 2 * kPi / 256;
  // The picture is 640 by 120 px and the patterns cover x from 20 to 620. The wavelength 2π / k is
  // 256 px, so several periods fit across it.
  SyntheticResult r;
  r.lima = 640;
  r.hima = 120;
  r.x0 = 20;
  r.x1 = 620;
  r.y0 = 20;
  r.y1 = 100;
  r.field = [=](double x, double, double& u, double& v) {
    u = A * std::sin(k * x);
    v = 0;
  };
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "sine"), "s.res", r)));
  const WorkbenchState& s = State();
  double uErr = 0, eErr = 0;
  int nodes = 0;
  for (int32_t n = 1; n <= s.NbNode; ++n) {
    const NodeRecord& node = s.NodeTab[n];
    // Invalid nodes and nodes outside the patterned span in x are left out; more than 300 nodes
    // must remain.
    if (node.Valid != -1 || node.X < r.x0 || node.X > r.x1) continue;
    ++nodes;
    const double ux = A * k * std::cos(k * node.X);
    uErr = std::max(uErr, std::fabs(node.U - A * std::sin(k * node.X)));
    // The exact E11 for u' = A k cos(kx) is 100 (u' + u'²/2), in percent.
    eErr = std::max(eErr, std::fabs(node.E11 - 100 * (ux + ux * ux / 2)));
  }
  // Bounds of the two interpolations: the pattern's bilinear fit over L
  // (|u''| L^2 / 8) and the element's difference quotient over s plus the
  // node error it differences (|u'''| s^2 / 6 + 2 (u error) / s).
  const double L = 16, step = 10;
  // With k = 2π/256 and L = 16, uBound = 6.02e-4 × 256 / 8 ≈ 0.0193 px.
  const double uBound = A * k * k * L * L / 8;
  // k³ s² / 6 ≈ 2.46e-4 and 2 uBound / s ≈ 3.86e-3, so eBound ≈ 100 × 4.10e-3 × 1.01 ≈ 0.414 %.
  // The 1 % margin leaves room for rounding.
  const double eBound = 100 * (A * k * k * k * step * step / 6 + 2 * uBound / step) * 1.01;
  std::printf("sinusoid A = 1 px, wavelength 256 px: %d nodes, max |U error| = %.3g px (bound %.3g), "
              "max |E11 error| = %.3g %% (bound %.3g)\n",
              nodes, uErr, uBound, eErr, eBound);
  ::testing::Test::RecordProperty("sine_u_error_px", std::to_string(uErr));
  ::testing::Test::RecordProperty("sine_e11_error_percent", std::to_string(eErr));
  EXPECT_GT(nodes, 300);
  EXPECT_LT(uErr, uBound);
  EXPECT_LT(eErr, eBound);
}

}  // namespace
