// Strains, rotations, shear angles and ranges of affine fields against the
// textbook values of finite-strain kinematics, exact to 1e-9: records are made
// from the field by the engine's record writer, read back, meshed and
// computed as in a load.
#include <gtest/gtest.h>

#include <cmath>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "results/field_sampling.h"
#include "results/strain_ranges.h"
#include "synthetic_result.h"
#include "test_files.h"

namespace {

using namespace vq::wb;
using vqtest::AffineField;
using vqtest::SyntheticResult;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;
constexpr double kTol = 1e-9;

// Strains of a homogeneous deformation with displacement gradient
// [[ux, uy], [vx, vy]], from F, C = F^T F, its eigen decomposition and the
// polar decomposition F = R U with U = sqrt(C); percent and degrees.
struct Textbook {
  double E11, E22, E12, EI, EII, EIII, Teta, Rotation, Shear;
  bool tetaDefined;
};

Textbook Expect(double ux, double uy, double vx, double vy) {
  const double f11 = 1 + ux, f12 = uy, f21 = vx, f22 = 1 + vy;
  const double c11 = f11 * f11 + f21 * f21, c22 = f12 * f12 + f22 * f22, c12 = f11 * f12 + f21 * f22;
  Textbook t{};
  t.E11 = 50 * (c11 - 1);
  t.E22 = 50 * (c22 - 1);
  t.E12 = 50 * c12;
  const double mean = (c11 + c22) / 2, rad = std::hypot((c11 - c22) / 2, c12);
  const double l1 = mean + rad, l2 = mean - rad;
  t.EI = 50 * std::log(l1);
  t.EII = 50 * std::log(l2);
  t.EIII = -(t.EI + t.EII);
  t.tetaDefined = rad > 1e-12;
  // Eigenvector of l1: (c12, l1 - c11), or (l1 - c22, c12) when that is longer.
  double ex = c12, ey = l1 - c11;
  if (std::hypot(l1 - c22, c12) > std::hypot(ex, ey)) {
    ex = l1 - c22;
    ey = c12;
  }
  double teta = std::atan2(ey, ex);
  if (teta > kPi / 2 + 1e-12) teta -= kPi;
  if (teta <= -kPi / 2 + 1e-12) teta += kPi;
  t.Teta = teta * kDeg;
  // U = (C + sqrt(det C) I) / sqrt(tr C + 2 sqrt(det C)); R = F U^-1.
  const double sdet = std::sqrt(c11 * c22 - c12 * c12);
  const double k = std::sqrt(c11 + c22 + 2 * sdet);
  const double u11 = (c11 + sdet) / k, u22 = (c22 + sdet) / k, u12 = c12 / k;
  const double udet = u11 * u22 - u12 * u12;
  const double r11 = (f11 * u22 - f12 * u12) / udet, r21 = (f21 * u22 - f22 * u12) / udet;
  t.Rotation = std::atan2(r21, r11) * kDeg;
  t.Shear = 2 * std::atan(std::sqrt(l2 / l1)) * kDeg;
  return t;
}

struct AffineCase {
  const char* name;
  double a, b, c, d;  // ux, uy, vx, vy
  double u0 = 0, v0 = 0;
};

std::ostream& operator<<(std::ostream& o, const AffineCase& c) { return o << c.name; }

const double kC2 = std::cos(2 * kPi / 180), kS2 = std::sin(2 * kPi / 180);
const double kC120 = std::cos(120 * kPi / 180), kS120 = std::sin(120 * kPi / 180);
const AffineCase kCases[] = {
    {"translation", 0, 0, 0, 0, 0.4, -0.3},
    {"x_stretch", 0.01, 0, 0, 0},
    {"y_stretch", 0, 0, 0, 0.01},
    {"simple_shear", 0, 0.02, 0, 0},
    {"rigid_rotation_2deg", kC2 - 1, -kS2, kS2, kC2 - 1},
    // Beyond a quarter turn the rotation keeps its quadrant.
    {"rigid_rotation_120deg", kC120 - 1, -kS120, kS120, kC120 - 1},
    {"general_F", 0.03, 0.01, -0.02, 0.015, 0.2, -0.1},
};

// Difference of two axis directions in degrees, in (-90, 90].
double AxisGap(double a, double b) {
  double d = std::fmod(a - b, 180.0);
  if (d > 90) d -= 180;
  if (d <= -90) d += 180;
  return d;
}

// Every valid node holds the textbook strains; so does the sampling inside
// every valid pattern's cell; every strain range is the single value.
void ExpectHomogeneous(const Textbook& t) {
  const WorkbenchState& s = State();
  int nodes = 0;
  for (int32_t n = 1; n <= s.NbNode; ++n) {
    const NodeRecord& r = s.NodeTab[n];
    if (r.Valid != -1) continue;
    ++nodes;
    SCOPED_TRACE("node " + std::to_string(r.X) + "," + std::to_string(r.Y));
    EXPECT_NEAR(r.E11, t.E11, kTol);
    EXPECT_NEAR(r.E22, t.E22, kTol);
    EXPECT_NEAR(r.E12, t.E12, kTol);
    EXPECT_NEAR(r.E1, t.EI, kTol);
    EXPECT_NEAR(r.E2, t.EII, kTol);
    EXPECT_NEAR(r.E3, t.EIII, kTol);
    if (t.tetaDefined) {
      EXPECT_NEAR(AxisGap(r.Teta, t.Teta), 0.0, kTol);
    }
    EXPECT_NEAR(r.Rotation, t.Rotation, kTol);
    EXPECT_NEAR(r.Shear, t.Shear, kTol);
  }
  EXPECT_GT(nodes, 100);
  for (int32_t i = 1; i <= s.NbPat; ++i) {
    if (s.PatValid[i] != -1) continue;
    const double x = s.PatX[i] + 1.5, y = s.PatY[i] - 2.0;
    EXPECT_NEAR(DonneIso(x, y, CodeE11), t.E11, kTol);
    EXPECT_NEAR(DonneIso(x, y, CodeE12), t.E12, kTol);
    EXPECT_NEAR(DonneIso(x, y, CodeE1), t.EI, kTol);
    EXPECT_NEAR(DonneIso(x, y, CodeIsostatic), t.EI - t.EII, kTol);
    EXPECT_NEAR(DonneIso(x, y, CodeShear), t.Shear, kTol);
  }
  auto expectRange = [&](int32_t code, double v, double widen) {
    const MinMaxPair& p = s.MinMaxTable[MinMaxPairOf(code)];
    SCOPED_TRACE("range of code " + std::to_string(code));
    EXPECT_NEAR(p.Min, v - widen, kTol);
    EXPECT_GE(p.Max, v + widen - kTol);
    EXPECT_LE(p.Max, v + widen + 0.001 + kTol);
    EXPECT_EQ(p.SavedMax, p.Max);
    EXPECT_EQ(p.SavedMin, p.Min);
  };
  expectRange(CodeE11, t.E11, 0);
  expectRange(CodeE22, t.E22, 0);
  expectRange(CodeE12, t.E12, 0);
  expectRange(CodeE1, t.EI, 0);
  expectRange(CodeE2, t.EII, 0);
  expectRange(CodeE3, t.EIII, 0);
  expectRange(CodeIsostatic, t.EI - t.EII, 0);
  if (t.tetaDefined && std::fabs(t.Teta) < 89) expectRange(CodeAngle, t.Teta, 0.01);
  expectRange(CodeRotation, t.Rotation, 0.01);
  expectRange(CodeShear, t.Shear, 0.01);
}

class AffineFields : public ::testing::TestWithParam<AffineCase> {};

TEST_P(AffineFields, GiveTheTextbookStrainsEverywhere) {
  const AffineCase& c = GetParam();
  SyntheticResult r;
  r.field = AffineField(c.a, c.b, c.c, c.d, c.u0, c.v0, 100, 80);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", c.name), "affine.res", r)));
  ExpectHomogeneous(Expect(c.a, c.b, c.c, c.d));

  // The displacement ranges: the field at the outermost valid nodes.
  const WorkbenchState& s = State();
  double uLo = 1e9, uHi = -1e9, vLo = 1e9, vHi = -1e9;
  for (int32_t n = 1; n <= s.NbNode; ++n) {
    if (s.NodeTab[n].Valid != -1) continue;
    double u, v;
    r.field(s.NodeTab[n].X, s.NodeTab[n].Y, u, v);
    EXPECT_NEAR(s.NodeTab[n].U, u, kTol);
    EXPECT_NEAR(s.NodeTab[n].V, v, kTol);
    uLo = std::min(uLo, u), uHi = std::max(uHi, u), vLo = std::min(vLo, v), vHi = std::max(vHi, v);
  }
  const MinMaxPair& pu = s.MinMaxTable[MinMaxPairOf(CodeU)];
  const MinMaxPair& pv = s.MinMaxTable[MinMaxPairOf(CodeV)];
  // A range of no width is widened by 0.001 (values equal up to rounding may not be).
  EXPECT_NEAR(pu.Min, uLo, kTol);
  EXPECT_GE(pu.Max, uHi - kTol);
  EXPECT_LE(pu.Max, std::max(uHi, uLo + 0.001) + kTol);
  EXPECT_NEAR(pv.Min, vLo, kTol);
  EXPECT_GE(pv.Max, vHi - kTol);
  EXPECT_LE(pv.Max, std::max(vHi, vLo + 0.001) + kTol);
}

INSTANTIATE_TEST_SUITE_P(Textbook, AffineFields, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextbookValues, StretchAndShearGiveTheHandbookFigures) {
  Textbook x = Expect(0.01, 0, 0, 0);
  EXPECT_NEAR(x.E11, 1.005, 1e-12);
  EXPECT_NEAR(x.EI, 100 * std::log(1.01), 1e-12);
  EXPECT_NEAR(x.EI, 0.995033, 1e-6);
  EXPECT_NEAR(x.Teta, 0, 1e-12);
  Textbook sh = Expect(0, 0.02, 0, 0);
  EXPECT_NEAR(sh.E12, 1.0, 1e-12);
  EXPECT_NEAR(sh.Teta, 45.2865, 1e-4);
  EXPECT_NEAR(sh.Rotation, -0.5729, 1e-4);
  // Simple shear: principal stretch gamma / 2 + sqrt(1 + gamma^2 / 4).
  EXPECT_NEAR(sh.EI, 100 * std::log(0.01 + std::sqrt(1.0001)), 1e-12);
  Textbook y = Expect(0, 0, 0, 0.01);
  EXPECT_NEAR(y.Teta, 90, 1e-12);
}

// Pattern sizes other than the grid step: the record's own size, and the
// engine's rounding of an odd LpatMin where a record gives none.
struct SizeCase {
  const char* name;
  int lpatMin, lpatMax, recordSize, lgrid;
};
std::ostream& operator<<(std::ostream& o, const SizeCase& c) { return o << c.name; }

class PatternSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PatternSizes, DoNotShiftTheNodes) {
  const SizeCase& c = GetParam();
  SyntheticResult r;
  r.lpatMin = c.lpatMin;
  r.lpatMax = c.lpatMax;
  r.recordSize = c.recordSize;
  r.lgrid = c.lgrid;
  r.x0 = r.y0 = 2 * (c.lgrid / 2) * 4;
  r.x1 = r.x0 + 2 * (c.lgrid / 2) * 12;
  r.y1 = r.y0 + 2 * (c.lgrid / 2) * 8;
  r.lima = r.x1 + 60;
  r.hima = r.y1 + 60;
  r.field = AffineField(0.03, 0.01, -0.02, 0.015, 0.2, -0.1, 100, 80);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", c.name), "sizes.res", r)));
  ExpectHomogeneous(Expect(0.03, 0.01, -0.02, 0.015));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PatternSizes,
                         ::testing::Values(SizeCase{"size_24_step_10", 16, 32, 24, 10},
                                           SizeCase{"size_8_step_12", 8, 8, 8, 12},
                                           SizeCase{"odd_lpatmin_11_no_size", 11, 11, 0, 10},
                                           SizeCase{"odd_lpatmin_9_no_size", 9, 9, 0, 10},
                                           SizeCase{"odd_lgrid_7", 16, 16, 16, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// Recomputes the ranges after a change of the window's options, as its
// handlers do.
void Recompute() {
  MinMaxDeplacement();
  MinMaxDeformation();
}

TEST(FinalToInitial, DescribesTheStretchOnTheDeformedConfiguration) {
  SyntheticResult r;
  r.field = AffineField(0.01, 0, 0, 0);
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "final"), "x.res", r)));
  WorkbenchState& s = State();
  const MinMaxPair initialU = s.MinMaxTable[MinMaxPairOf(CodeU)];
  s.InitialConfig = 0;
  Recompute();
  // The inverse map x -> X = x / 1.01: gradient of -U over x is -0.01 / 1.01.
  const Textbook t = Expect(-0.01 / 1.01, 0, 0, 0);
  EXPECT_NEAR(t.EII, -100 * std::log(1.01), 1e-12);
  EXPECT_NEAR(t.Teta, 90, 1e-12);
  ExpectHomogeneous(t);
  const MinMaxPair& u = s.MinMaxTable[MinMaxPairOf(CodeU)];
  EXPECT_NEAR(u.Max, -initialU.Min, kTol);
  EXPECT_NEAR(u.Min, -initialU.Max, kTol);
  EXPECT_NEAR(DonneIso(100, 80, CodeU), -1.0, kTol);
  EXPECT_NEAR(DonneIso(100, 80, CodeNorm), 1.0, kTol);
}

TEST(UserAxes, TurnStrainsDisplacementsAndTheirRanges) {
  SyntheticResult r;
  const double a = 0.03, b = 0.01, c = -0.02, d = 0.015;
  r.field = AffineField(a, b, c, d, 0.2, -0.1, 100, 80);
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "axes"), "f.res", r)));
  WorkbenchState& s = State();
  const Textbook t = Expect(a, b, c, d);
  const MinMaxPair u0 = s.MinMaxTable[MinMaxPairOf(CodeU)], v0 = s.MinMaxTable[MinMaxPairOf(CodeV)];
  for (double degrees : {30.0, 90.0}) {
    SCOPED_TRACE(degrees);
    const double ang = degrees / kDeg;
    s.AxisAngle = ang;
    s.AxisCos2 = std::cos(2 * ang);
    s.AxisSin2 = std::sin(2 * ang);
    Recompute();
    const double cs = std::cos(ang), sn = std::sin(ang);
    const double e11 = t.E11 * cs * cs + t.E22 * sn * sn + 2 * t.E12 * sn * cs;
    const double e22 = t.E11 * sn * sn + t.E22 * cs * cs - 2 * t.E12 * sn * cs;
    const double e12 = (t.E22 - t.E11) * sn * cs + t.E12 * (cs * cs - sn * sn);
    EXPECT_NEAR(DonneIso(101, 82, CodeE11), e11, kTol);
    EXPECT_NEAR(DonneIso(101, 82, CodeE22), e22, kTol);
    EXPECT_NEAR(DonneIso(101, 82, CodeE12), e12, kTol);
    EXPECT_NEAR(DonneIso(101, 82, CodeE11, false), t.E11, kTol);
    double teta = t.Teta - degrees;
    if (teta <= -90) teta += 180;
    EXPECT_NEAR(AxisGap(DonneIso(101, 82, CodeAngle), teta), 0.0, kTol);
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeE11)].Min, e11, kTol);
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeE22)].Min, e22, kTol);
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeE12)].Min, e12, kTol);
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeAngle)].Min, teta - 0.01, kTol);
    // Displacements along the user axes at a point.
    double u, v;
    r.field(101, 82, u, v);
    EXPECT_NEAR(DonneIso(101, 82, CodeU), cs * u + sn * v, kTol);
    EXPECT_NEAR(DonneIso(101, 82, CodeV), -sn * u + cs * v, kTol);
    // Every rotated node value lies in the rotated ranges, which they reach.
    double lo = 1e9, hi = -1e9;
    for (int32_t n = 1; n <= s.NbNode; ++n) {
      if (s.NodeTab[n].Valid != -1) continue;
      const double along = cs * s.NodeTab[n].U + sn * s.NodeTab[n].V;
      lo = std::min(lo, along);
      hi = std::max(hi, along);
    }
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeU)].Min, lo, kTol);
    EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeU)].Max, hi, kTol);
    if (degrees == 90.0) {
      // Axis 1 along y: the U range is the V range, the V range the negated U range.
      EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeU)].Min, v0.Min, kTol);
      EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeU)].Max, v0.Max, kTol);
      EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeV)].Min, -u0.Max, kTol);
      EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeV)].Max, -u0.Min, kTol);
    }
  }
}

TEST(SubstractMean, ShiftsTheDisplacementsByTheMeanOfTheGoodPatterns) {
  SyntheticResult r;
  r.field = AffineField(0.01, 0, 0, 0, 0.5, 0.25);
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "mean"), "m.res", r)));
  WorkbenchState& s = State();
  // Centres x = 40..160: mean u = 0.5 + 0.01 * 100.
  EXPECT_NEAR(s.MeanU, 1.5, kTol);
  EXPECT_NEAR(s.MeanV, 0.25, kTol);
  const MinMaxPair before = s.MinMaxTable[MinMaxPairOf(CodeU)];
  const MinMaxPair strainBefore = s.MinMaxTable[MinMaxPairOf(CodeE11)];
  s.SubtractMean = 1;
  MinMaxDeplacement();
  const MinMaxPair& u = s.MinMaxTable[MinMaxPairOf(CodeU)];
  EXPECT_NEAR(u.Min, before.Min - 1.5, kTol);
  EXPECT_NEAR(u.Max, before.Max - 1.5, kTol);
  // The norm range is taken over the shifted values: |U - MeanU| reaches 0.65.
  EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeNorm)].Max, 0.65, kTol);
  EXPECT_NEAR(DonneIso(120, 80, CodeU), 0.5 + 1.2 - 1.5, kTol);
  EXPECT_NEAR(DonneIso(120, 80, CodeV), 0.0, kTol);
  MinMaxDeformation();
  EXPECT_EQ(s.MinMaxTable[MinMaxPairOf(CodeE11)].Min, strainBefore.Min);
}

TEST(RejectedElement, DoesNotDiluteTheStrainOfItsNeighbours) {
  // A block and one pattern touching its bottom-right corner diagonally: the
  // lone pattern's other nodes gather a single corner, so it is rejected;
  // the node it shares keeps the strain of the block.
  SyntheticResult r;
  r.field = AffineField(0.03, 0.01, -0.02, 0.015, 0, 0, 100, 80);
  for (int x = r.x0; x <= r.x1; x += 10)
    for (int y = r.y0; y <= r.y1; y += 10) r.centres.emplace_back(x, y);
  r.centres.emplace_back(r.x1 + 10, r.y1 + 10);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "rejected"), "r.res", r)));
  const WorkbenchState& s = State();
  EXPECT_EQ(s.PatValid[s.NbPat], 0);
  const int32_t shared = s.ElemTab[GridIndexAt(r.x1, r.y1)].Node[3];
  ASSERT_EQ(s.NodeTab[shared].X, r.x1 + 5);
  ASSERT_EQ(s.NodeTab[shared].Valid, -1);
  ExpectHomogeneous(Expect(0.03, 0.01, -0.02, 0.015));
  EXPECT_EQ(DonneIso(r.x1 + 10, r.y1 + 10, CodeE11), 99999.0);
}

}  // namespace

namespace {

TEST(UndeformedElement, HasNoStrainAPrincipalAngleOfZeroAndARightShearAngle) {
  SyntheticResult r;
  r.field = AffineField(0, 0, 0, 0, 0.6, 0.2);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "undeformed"), "u.res", r)));
  WorkbenchState& s = State();
  for (int16_t config : {int16_t{-1}, int16_t{0}}) {
    SCOPED_TRACE(config);
    s.InitialConfig = config;
    MinMaxDeplacement();
    MinMaxDeformation();
    for (int32_t code : {CodeE11, CodeE22, CodeE12, CodeE1, CodeE2, CodeE3, CodeRotation})
      EXPECT_NEAR(DonneIso(100, 80, code), 0.0, 1e-9);
    EXPECT_NEAR(DonneIso(100, 80, CodeAngle), 0.0, 1e-9);
    EXPECT_NEAR(DonneIso(100, 80, CodeShear), 90.0, 1e-9);
  }
}

}  // namespace
