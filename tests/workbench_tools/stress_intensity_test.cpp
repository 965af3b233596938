// Stress intensity factors against ground truth: result files whose patterns
// carry the plane-stress crack-tip displacement field of known KI and KII,
// read by the result model, give back KI, KII, J and the kink angle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/data_collector.h"
#include "core/workbench_state.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"
#include "tools/stress_intensity.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;
using namespace vq::tools;

constexpr double kPi = 3.14159265358979323846;
constexpr double kE = 210000.0;  // MPa
constexpr double kNu = 0.3;

struct Crack {
  double tipX = 1000, tipY = 1000;  // picture pixels
  double angle = 0;                // direction from start to tip, radians, y upwards
  double length = 800;             // pixels
  double KI = 0, KII = 0;          // Pa x unit^(1/2)
  double unit = 1.0;               // units per pixel
};

// The asymptotic plane-stress displacement field of the crack, in picture
// pixels (x right, y down), with the tip at rest.
vqtest::Field CrackTipField(const Crack& k) {
  return [k](double x, double y, double& u, double& v) {
    const double E = kE * 1e6, mu = E / (2 * (1 + kNu)), kappa = (3 - kNu) / (1 + kNu);
    const double c = std::cos(k.angle), sn = std::sin(k.angle);
    const double X = (x - k.tipX) * k.unit, Y = -(y - k.tipY) * k.unit;
    const double x1 = X * c + Y * sn, x2 = -X * sn + Y * c;
    const double r = std::hypot(x1, x2);
    const double t = std::atan2(x2, x1);
    const double a = std::sqrt(r / (2 * kPi)) / (2 * mu);
    const double ch = std::cos(t / 2), sh = std::sin(t / 2), ct = std::cos(t);
    const double u1 = a * (k.KI * ch * (kappa - ct) + k.KII * sh * (kappa + 2 + ct));
    const double u2 = a * (k.KI * sh * (kappa - ct) - k.KII * ch * (kappa - 2 + ct));
    const double ux = u1 * c - u2 * sn, uy = u1 * sn + u2 * c;
    u = ux / k.unit;
    v = -uy / k.unit;
  };
}

// The crack and the material of the state.
void SetCrack(const Crack& k) {
  WorkbenchState& s = State();
  s.YoungModulus = kE;
  s.PoissonRatio = kNu;
  s.UnitPX = s.UnitPY = k.unit;
  SetCrackDefinition(s, CrackDefinition{k.tipX - k.length * std::cos(k.angle), k.tipY + k.length * std::sin(k.angle),
                                        k.tipX, k.tipY, s.RayonFissure});
}

// A 2000 x 2000 result of grid step 10 carrying the field.
vqtest::SyntheticResult CrackResult(const Crack& k) {
  vqtest::SyntheticResult r;
  r.lima = r.hima = 2000;
  r.x0 = r.y0 = 10;
  r.x1 = r.y1 = 1990;
  r.field = CrackTipField(k);
  return r;
}

// Loads the result of the crack and sets the crack and the material.
void LoadCrackResult(const Crack& k, const std::string& name) {
  ASSERT_TRUE(vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_tools", "sif_" + name),
                                                              name + ".res", CrackResult(k))));
  SetCrack(k);
}

// The kink angle of the maximum tangential stress, crack frame, y upwards.
double KinkAngle(double KI, double KII) {
  if (KII == 0) return 0;
  const double q = KI / KII;
  return 2 * std::atan((q - (KII > 0 ? 1 : -1) * std::sqrt(q * q + 8)) / 4);
}

// Collects what the listing sends to the data collector.
class RecordingCollector : public CollectorOperations {
 public:
  void ResetCollector() override { text = State().CollectorTitle + State().CollectorHeads; ++resets; }
  void AppendToCollector(const std::string& row) override { text += row; rows.push_back(row); }
  std::string text;
  std::vector<std::string> rows;
  int resets = 0;
};

// The ring 0.4 R .. 0.8 R around the tip is the integration domain. The
// elements whose centre lies within Klarg x GridStep = 30 pixels of the crack
// faces take no part, which cuts the ring where the crack crosses it: mode I
// hardly notices (its integrand is small on the faces), mode II loses the
// share of the cut and comes out low, the more so the smaller the ring
// (measured: -22 % at R = 120, -9 % at 300, -5.5 % at 500, -3.5 % at 800).
// The ring must stay inside the crack's length (the field is discontinuous
// behind the crack's start) and inside the picture: R up to 800 here.
TEST(StressIntensity, PureModesGiveTheirFactorsBackOnALargeRing) {
  const double K = 5e9;  // Pa mm^(1/2), about 160 MPa m^(1/2); tip displacements of a pixel
  const double J0 = K * K / (kE * 1e6);
  for (int mode = 1; mode <= 2; ++mode) {
    Crack k;
    (mode == 1 ? k.KI : k.KII) = K;
    LoadCrackResult(k, "mode" + std::to_string(mode));
    WorkbenchState& s = State();
    double previousKII = 0;
    for (double R : {120.0, 200.0, 300.0, 500.0, 800.0}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " radius " + std::to_string(R));
      s.RayonFissure = R;
      const std::string status = CalculStressIntensity(s);
      const StressIntensity& q = s.StressIntensityResult;
      std::printf("mode %d  R %4.0f  KI/K %.4f  KII/K %.4f  J/J0 %.4f  JfromKs/J0 %.4f  branch %+.2f deg%s\n", mode,
                  R, q.KI / K, q.KII / K, q.J / J0, q.JfromKs / J0, s.CrackAngle * 180 / kPi,
                  status == kStressIntensityBusyText ? "" : "  (warned)");
      EXPECT_TRUE(q.Computed);
      EXPECT_DOUBLE_EQ(s.KiRadiusIn, 0.4 * R);
      EXPECT_DOUBLE_EQ(s.KiRadiusOut, 0.8 * R);
      // The warning below 10 band half-widths (300 pixels).
      EXPECT_EQ(status == kStressIntensityBusyText, R >= 300) << status;
      EXPECT_DOUBLE_EQ(q.KIfromJ, std::sqrt(std::fabs(q.J) * kE * 1e6));
      EXPECT_DOUBLE_EQ(q.JfromKs, (q.KI * q.KI + q.KII * q.KII) / (kE * 1e6));
      if (mode == 1) {
        // Discretisation alone: 0.5 % once the ring spans 15 elements and more.
        if (R >= 300) {
          EXPECT_NEAR(q.KI / K, 1.0, 0.005);
          EXPECT_NEAR(q.J / J0, 1.0, 0.005);
        } else {
          EXPECT_NEAR(q.KI / K, 1.0, 0.02);
        }
        EXPECT_NEAR(q.KII / K, 0.0, 1e-6);
        EXPECT_DOUBLE_EQ(s.CrackAngle, 0.0);  // straight ahead
      } else {
        // Biased low by the cut ring, less and less as the ring grows.
        EXPECT_LT(q.KII / K, 1.0);
        EXPECT_GT(q.KII / K, R >= 300 ? 0.88 : 0.75);
        EXPECT_GT(q.KII, previousKII);
        previousKII = q.KII;
        EXPECT_NEAR(q.KI / K, 0.0, 1e-6);
        // Pure mode II branches 70.5 degrees off the crack, whatever the
        // magnitude: below the crack line on the picture for KII > 0.
        EXPECT_NEAR(s.CrackAngle, -KinkAngle(0, 1), 1e-9);
        EXPECT_NEAR(s.CrackAngle * 180 / kPi, 70.53, 0.01);
      }
    }
  }
}

// A crack at 30 degrees in mixed mode gives the same factors in pixels as in
// a calibrated unit where the field is given in that unit; the branch is
// turned with the crack.
TEST(StressIntensity, ATurnedCrackAndACalibratedUnitGiveTheSameFactors) {
  double KI[2], KII[2], angle[2];
  const double units[2] = {1.0, 0.05};
  for (int i = 0; i < 2; ++i) {
    Crack k;
    k.KI = 3e9;
    k.KII = 2e9;
    k.angle = kPi / 6;
    k.unit = units[i];
    LoadCrackResult(k, "turned");
    WorkbenchState& s = State();
    s.RayonFissure = 800;
    CalculStressIntensity(s);
    KI[i] = s.StressIntensityResult.KI;
    KII[i] = s.StressIntensityResult.KII;
    angle[i] = s.CrackAngle;
    EXPECT_NEAR(KI[i] / k.KI, 1.0, 0.005);
    EXPECT_NEAR(KII[i] / k.KII, 1.0, 0.05);  // the cut ring, as for the straight crack
    // The branch: the crack's picture direction (-30 degrees, y down) less
    // the kink of the factors found.
    EXPECT_NEAR(s.CrackAngle, -kPi / 6 - KinkAngle(KI[i], KII[i]), 1e-12);
    EXPECT_NEAR(s.CrackAngle, -kPi / 6 - KinkAngle(k.KI, k.KII), 2.0 * kPi / 180);
  }
  EXPECT_NEAR(KI[1] / KI[0], 1.0, 1e-9);
  EXPECT_NEAR(KII[1] / KII[0], 1.0, 1e-9);
  EXPECT_NEAR(angle[1], angle[0], 1e-9);
}

TEST(StressIntensity, ARingWithoutIntegrationPointsGivesZerosAndTheirRow) {
  Crack k;
  k.KI = 5e9;
  LoadCrackResult(k, "empty");
  WorkbenchState& s = State();
  s.RayonFissure = 5;  // ring 2 .. 4 pixels: the nearest points are 4.08 pixels from the tip
  CalculStressIntensity(s);
  const StressIntensity& q = s.StressIntensityResult;
  EXPECT_TRUE(q.Computed);
  EXPECT_EQ(q.J, 0);
  EXPECT_EQ(q.KI, 0);
  EXPECT_EQ(q.KII, 0);
  EXPECT_EQ(q.KIfromJ, 0);
  EXPECT_EQ(q.JfromKs, 0);
  EXPECT_DOUBLE_EQ(s.CrackAngle, 0.0);
  EXPECT_EQ(StressIntensityRow(s, "a.res", ""),
            "a.res\t\t0.00000000\t0.00000000\t0.00000000\t0.00000000\t0.00000000\t10.000E+02\t10.000E+02\t"
            "50.000E-01\r\n");
}

// A crack that cannot be measured says why on the status line and lists an
// empty row; a later crack that can is measured again.
TEST(StressIntensity, ACrackThatCannotBeMeasuredGivesAStatusAndAnEmptyRow) {
  Crack k;
  k.KI = 5e9;
  LoadCrackResult(k, "refused");
  struct Case {
    const char* what;
    std::function<void(WorkbenchState&)> spoil;
  };
  const Case cases[] = {
      {"no length", [](WorkbenchState& s) { s.XFissureDep = s.XFissureArr, s.YFissureDep = s.YFissureArr; }},
      {"calibration 0", [](WorkbenchState& s) { s.UnitPX = 0; }},
      {"Poisson ratio 1", [](WorkbenchState& s) { s.PoissonRatio = 1; }},
      {"zone radius 0", [](WorkbenchState& s) { s.RayonFissure = 0; }},
  };
  WorkbenchState& s = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCrack(k);
    s.RayonFissure = 500;
    CalculStressIntensity(s);
    ASSERT_TRUE(s.StressIntensityResult.Computed);
    c.spoil(s);
    const std::string status = CalculStressIntensity(s);
    EXPECT_FALSE(s.StressIntensityResult.Computed);
    EXPECT_NE(status, kStressIntensityBusyText);
    EXPECT_EQ(status, StressIntensityRefusal(s));
    EXPECT_FALSE(status.empty());
    EXPECT_EQ(s.StressIntensityResult.KI, 0);
    EXPECT_EQ(StressIntensityRow(s, "b.res", "x\ty"), "b.res\tx\ty\t\t\t\t\t\t\t\t\r\n");
  }
}

// The band: Klarg x GridStep on either side of the crack, from its start to
// its tip; straight along x for a vertical crack, along y for a horizontal one.
TEST(StressIntensity, TheCrackBandCoversTheCrackFacesOnly) {
  WorkbenchState& s = State();
  s.Klarg = 3.0;
  s.GridStep = 10;
  s.WorkRectangle = GridBox{10, 1990, 10, 1990};
  struct Case {
    double x0, y0, x1, y1;  // crack start and tip
    double px, py;
    bool inside;
  };
  const Case cases[] = {
      // horizontal crack (200, 1000) -> (1000, 1000): band y 970 .. 1030
      {200, 1000, 1000, 1000, 600, 1000, true},
      {200, 1000, 1000, 1000, 600, 1025, true},
      {200, 1000, 1000, 1000, 600, 1035, false},
      {200, 1000, 1000, 1000, 1010, 1000, false},  // ahead of the tip
      {200, 1000, 1000, 1000, 190, 1000, false},   // behind the start
      // vertical crack (1000, 200) -> (1000, 1000): band x 970 .. 1030
      {1000, 200, 1000, 1000, 1025, 600, true},
      {1000, 200, 1000, 1000, 1035, 600, false},
      {1000, 200, 1000, 1000, 1000, 1010, false},
      // slanted crack at 45 degrees (picture): the band is 30 pixels across it
      {500, 500, 1000, 1000, 750, 750, true},
      {500, 500, 1000, 1000, 770, 740, true},    // 21 pixels off the line
      {500, 500, 1000, 1000, 780, 730, false},   // 35 pixels off the line
      {500, 500, 1000, 1000, 1020, 1020, false},  // ahead of the tip
  };
  for (const Case& c : cases) {
    s.XFissureDep = c.x0;
    s.YFissureDep = c.y0;
    s.XFissureArr = c.x1;
    s.YFissureArr = c.y1;
    EXPECT_EQ(InsideCrackBand(s, c.px, c.py), c.inside) << c.px << ", " << c.py;
  }
}

TEST(StressIntensity, TheTableHeadsAndRowsOfTheListing) {
  WorkbenchState& s = State();
  s.CurrentFileTitle = "set.seq";
  EXPECT_EQ(StressIntensityTitle(s), "set.seq\r\n");
  EXPECT_EQ(StressIntensityHeads(s, "Force\tTime"),
            "_______\tForce\tTime\t    J     \t    KI    \t    KII   \t KIfromJ  \t JfromKs  \t    Xo    \t     Yo  "
            " \t Radius   \r\n");
  s.StressIntensityResult = StressIntensity{1234.5, 5e9, -2.5e7, 1.5e-3, 0, true};
  s.XFissureArr = 512.25;
  s.YFissureArr = 480;
  s.RayonFissure = 300;
  EXPECT_EQ(StressIntensityRow(s, "step1.res", "12.5"),
            "step1.res\t12.5\t12.345E+02\t50.000E+08\t-25.00E+06\t15.000E-04\t0.00000000\t51.225E+01\t48.000E+01\t"
            "30.000E+01\r\n");
}

// Stepping through a set with a crack lists one row per file, each with the
// factors of its own file.
TEST(StressIntensity, OneRowPerFileOfASequence) {
  const fs::path dir = vq::test::FreshDir("workbench_tools", "sif_sequence");
  const double K[3] = {2e9, 4e9, 6e9};
  for (int i = 0; i < 3; ++i) {
    Crack k;
    k.KI = K[i];
    vqtest::WriteSyntheticResult(dir, "step" + std::to_string(i + 1) + ".res", CrackResult(k));
  }
  vq::WriteTextLinesAtomic((dir / "crack.seq").string(), {"step1.don", "step2.don", "step3.don"});
  vqtest::FreshAnalysisState(dir / "crack.seq");
  ASSERT_TRUE(LecSeq());
  WorkbenchState& s = State();
  Crack k;
  RecordingCollector collector;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(LecRes(i, 0));
    s.StepIndex = i;
    SetCrack(k);
    s.RayonFissure = 500;
    // As a step of the window: the factors computed, then the file's row.
    CalculStressIntensity(s);
    ListStressIntensity(s, i == 1, "", "", collector);
  }
  EXPECT_EQ(collector.resets, 1);
  ASSERT_EQ(collector.rows.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string& row = collector.rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.substr(0, row.find('\t')), "step" + std::to_string(i + 1) + ".res");
    // The KI column of the row: the file's own factor, within the 0.5 % of
    // the method at this radius.
    std::size_t at = 0;
    for (int tab = 0; tab < 3; ++tab) at = row.find('\t', at) + 1;
    const double ki = std::stod(row.substr(at, row.find('\t', at) - at));
    EXPECT_NEAR(ki / K[i], 1.0, 0.005) << row;
  }
  EXPECT_EQ(collector.text.substr(0, collector.text.find("\r\n")), "crack.seq");
}

}  // namespace
