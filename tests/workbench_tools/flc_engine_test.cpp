// The forming-limit determination on a result of the engine itself: speckle
// pictures deformed by a necking-like field, the two forming-limit zones as
// the data file's outlines 1 and 2, the engine's result read back, and the
// limit strain of the profile across the zones against the field's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "batch_driver.h"
#include "example_set.h"
#include "recording_host.h"
#include "results/field_sampling.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"
#include "tools/flc_determination.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// Along y = 80 from x = 40 to 360: major strain 2 + cos t %, minor strain
// -0.5 - 0.3 cos t + 0.2 t %, t from -Pi at x = 44 to Pi at x = 356; the
// neck at x = 200 (abscissa 160) with 3 % and -0.8 %.
double T(double x) { return 2 * kPi * (x - 44) / 312 - kPi; }
double Major(double x) { return 2 + std::cos(T(x)); }
double Minor(double x) { return -0.5 - 0.3 * std::cos(T(x)) + 0.2 * T(x); }
double U(double x) {
  const int n = 400;
  const double h = x / n;
  auto g = [](double s) { return std::exp(Major(s) / 100) - 1; };
  double sum = g(0) + g(x);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * g(i * h);
  return sum * h / 3;
}

TEST(FlcEngine, ZonesOfAnEngineResultGiveTheFieldsLimitStrain) {
  const fs::path dir = vq::test::FreshDir("workbench_tools", "flc_engine");
  vqtest::DisplacementField field;
  field.at = [](double x, double y, double& u, double& v) {
    u = U(x);
    v = (std::exp(Minor(x) / 100) - 1) * (y - 80);
  };
  const int width = 400, height = 160;
  const uint32_t seed = 20261214;
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), vqtest::MakeSpeckle(width, height, seed)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "neck.bmp").string(), vqtest::MakeSpeckle(width, height, seed, field)));
  vqtest::DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "neck.bmp";
  // The editor's zones on the section from (40, 80) to (360, 80), the gap
  // from 190 to 210 over the neck.
  spec.outlines = {vqtest::Rectangle(40, 60, 190, 100), vqtest::Rectangle(210, 60, 360, 100)};
  spec.startPoints = {{110, 80, static_cast<int>(std::lround(U(110))), 0},
                      {290, 80, static_cast<int>(std::lround(U(290))), 0}};
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "neck.don").string(), spec));
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"neck.don"}));
  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  ASSERT_TRUE(vqtest::LoadResult(dir / "neck.res"));

  vq::wb::WorkbenchState& s = vq::wb::State();
  ASSERT_GE(s.NbOutline, 2);
  EXPECT_EQ(s.OutlineX[1][1], 40);
  EXPECT_EQ(s.OutlineX[2][2], 360);
  const vq::tools::FlcField sampled = [](double x, double y, int32_t code) { return vq::wb::DonneIso(x, y, code); };
  std::string message;
  ASSERT_TRUE(vq::tools::TakeFlcProfile(s, 0.5, false, false, sampled, &message)) << message;
  EXPECT_EQ(s.FlcGapWidth, 20);
  EXPECT_EQ(s.FlcSectionLength, 320);
  // The gap holds no pattern: its samples are unused.
  int unusedInGap = 0;
  for (int32_t i = 1; i <= 79; ++i) unusedInGap += s.FlcUsed[i] == 0 && s.FlcAbscissa[i] > 152 && s.FlcAbscissa[i] < 168;
  EXPECT_GE(unusedInGap, 3);
  const vq::tools::FlcGraph major = vq::tools::ComputeFlcGraph(s, vq::tools::FlcQuantity::Major, true);
  ASSERT_EQ(major.code, vq::tools::kFitDone) << major.message;
  const vq::tools::FlcGraph minor = vq::tools::ComputeFlcGraph(s, vq::tools::FlcQuantity::Minor, false);
  ASSERT_EQ(minor.code, vq::tools::kFitDone) << minor.message;
  std::printf("engine neck: major limit %.4f %% (field 3), minor at the neck %.4f %% (field -0.8), neck at %.2f "
              "(field 160), quality %.4f\n",
              major.limit, minor.limit, major.neckX, major.quality);
  EXPECT_NEAR(major.limit, 3.0, 0.1);
  EXPECT_NEAR(minor.limit, -0.8, 0.1);
  EXPECT_NEAR(major.neckX, 160, 4);
}

}  // namespace
