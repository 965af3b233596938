// Incremental chains of a known homogeneous deformation, through the batch
// driver: speckle stretched about the picture's centre (F = diag(l, l^-1/2))
// to l = 1.3 in four steps, and turned 16 degrees while stretched to 1.16 in
// four steps. A direct job to the first picture, then an incremental job
// for each later picture: the last result's fields carry the deformation
// from the first picture, so their gradient is F - I, as the direct job
// from the first picture to the last one writes it. Adding the steps'
// gradients instead tends to ln l rather than l - 1 (0.272 for 0.3 here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_driver.h"
#include "example_set.h"
#include "job_data.h"
#include "recording_host.h"
#include "result_records.h"
#include "test_files.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 256;
constexpr double kCentre = kSize / 2.0;
constexpr uint32_t kSeed = 8128;
// How far the mean gradient of the records may be from F - I, and the
// gradient of any one record (a record's corners are some 0.02 px off).
constexpr double kGradient = 0.004;
constexpr double kRecordGradient = 0.01;

// The deformation gradient of a picture of the chain: stretch l along x and
// l^-1/2 along y, turned by `degrees` after it.
struct Deformation {
  double l, degrees;
  double F11() const { return std::cos(Angle()) * l; }
  double F12() const { return -std::sin(Angle()) / std::sqrt(l); }
  double F21() const { return std::sin(Angle()) * l; }
  double F22() const { return std::cos(Angle()) / std::sqrt(l); }
  double Angle() const { return degrees * std::acos(-1.0) / 180; }
  vqtest::DisplacementField Field() const {
    return vqtest::Affine(0, 0, F11() - 1, F12(), F21(), F22() - 1, kCentre, kCentre);
  }
};

struct ChainCase {
  const char* name;
  std::vector<Deformation> steps;  // the pictures after the first, from the first
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// The mean gradient over a result's good records, each record's field taken
// over the square of its size, the largest distance of a record's gradient
// from F - I, and the share of good records.
struct Gradient {
  double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
  double farthest = 0;
  int records = 0, good = 0;
};

Gradient MeanGradient(const fs::path& result, const Deformation& d) {
  Gradient g;
  std::vector<dz::PatternRecord> records;
  std::string why;
  EXPECT_TRUE(vqtest::ReadResultRecords(result.string(), records, &why)) << result << ": " << why;
  for (const auto& r : records) {
    ++g.records;
    if (r.flag != -1 || r.size <= 0) continue;
    ++g.good;
    const dz::BilinearField& f = r.field;
    const double dudx = (f.au + f.cu / 2) / r.size, dudy = (f.bu + f.cu / 2) / r.size;
    const double dvdx = (f.av + f.cv / 2) / r.size, dvdy = (f.bv + f.cv / 2) / r.size;
    g.dudx += dudx;
    g.dudy += dudy;
    g.dvdx += dvdx;
    g.dvdy += dvdy;
    for (double e : {dudx - (d.F11() - 1), dudy - d.F12(), dvdx - d.F21(), dvdy - (d.F22() - 1)})
      g.farthest = std::max(g.farthest, std::abs(e));
  }
  if (g.good > 0) {
    g.dudx /= g.good;
    g.dudy /= g.good;
    g.dvdx /= g.good;
    g.dvdy /= g.good;
  }
  return g;
}

void ExpectGradient(const char* job, const Gradient& g, const Deformation& d) {
  std::printf(
      "%s: %d records, %d good; du/dx %.4f, du/dy %.4f, dv/dx %.4f, dv/dy %.4f for %.4f, %.4f, %.4f, %.4f; "
      "a record at most %.4f off\n",
      job, g.records, g.good, g.dudx, g.dudy, g.dvdx, g.dvdy, d.F11() - 1, d.F12(), d.F21(), d.F22() - 1, g.farthest);
  SCOPED_TRACE(job);
  EXPECT_GT(g.records, 100);
  EXPECT_GE(g.good, g.records * 9 / 10);
  EXPECT_NEAR(g.dudx, d.F11() - 1, kGradient);
  EXPECT_NEAR(g.dudy, d.F12(), kGradient);
  EXPECT_NEAR(g.dvdx, d.F21(), kGradient);
  EXPECT_NEAR(g.dvdy, d.F22() - 1, kGradient);
  EXPECT_LE(g.farthest, kRecordGradient);
}

class IncrementalStrain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(IncrementalStrain, LastResultCarriesTheDeformationFromTheFirstPicture) {
  const ChainCase& c = GetParam();
  const fs::path dir = vq::test::FreshDir("engine_incremental_strain", c.name);
  const std::size_t n = c.steps.size();
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p0.bmp").string(), vqtest::MakeSpeckle(kSize, kSize, kSeed)));
  auto picture = [](std::size_t k) { return "p" + std::to_string(k) + ".bmp"; };
  for (std::size_t k = 1; k <= n; ++k)
    ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / picture(k)).string(),
                                        vqtest::MakeSpeckle(kSize, kSize, kSeed, c.steps[k - 1].Field())));

  // The direct job to the first deformed picture, an incremental job for
  // each later one, and a direct job to the last one.
  vqtest::DataFileSpec direct;
  direct.picRef = "p0.bmp";
  direct.picDef = picture(1);
  direct.lpatMin = direct.lpatMax = 16;
  direct.lgrid = 10;
  direct.outlines = {vqtest::Rectangle(64, 64, kSize - 64, kSize - 64)};
  direct.startPoints = {{kSize / 2, kSize / 2, 0, 0}};
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "s1.don").string(), direct));
  std::vector<std::string> jobs = {"s1.don"};
  for (std::size_t k = 2; k <= n; ++k) {
    const std::string name = "s" + std::to_string(k);
    ASSERT_TRUE(vqtest::WriteLaterPairDataFile((dir / (name + ".don")).string(), picture(k - 1), picture(k), "p0.bmp",
                                               "s" + std::to_string(k - 1) + ".res"));
    jobs.push_back(name + ".don");
  }
  direct.picDef = picture(n);
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "last.don").string(), direct));
  jobs.push_back("last.don");
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / "entre.dat").string(), jobs));

  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});

  const Deformation& last = c.steps.back();
  ExpectGradient("direct job", MeanGradient(dir / "last.res", last), last);
  ExpectGradient("incremental chain", MeanGradient(dir / ("s" + std::to_string(n) + ".res"), last), last);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, IncrementalStrain,
    ::testing::Values(ChainCase{"Stretch", {{1.05, 0}, {1.10, 0}, {1.20, 0}, {1.30, 0}}},
                      ChainCase{"TurnWithStretch", {{1.04, 4}, {1.08, 8}, {1.12, 12}, {1.16, 16}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
