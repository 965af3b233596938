// Patterns at the picture's border, through the batch driver: a speckle
// under a uniform strain (1 % along x, -0.5 % along y), a direct job and an
// incremental job on it to a second picture (2 %, -1 %, and an offset of
// (0.6, -0.4) px), the outline 3 px from the border and a grid step of 4,
// so that the first and last patterns of every row and column have corners
// whose windows reach past the picture at the known field, or nearly so.
// Such a corner is solved only where its windows lie on both pictures and
// were compared there, at a minimum of the criterion rather than against
// the edge of the area where windows can be compared. Over every pattern
// size, criterion and interpolation: no pattern is written good with its
// centre or any of its corners more than half a pixel off the known field;
// each job keeps good and right at least as many patterns as the corner
// rule that sent such corners to the fallback scan and solved them wherever
// a whole window fitted; and the result files are the same byte for byte
// on 1 and 8 threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_driver.h"
#include "address_sanitizer.h"
#include "engine_threads_setting.h"
#include "example_set.h"
#include "job_data.h"
#include "recording_host.h"
#include "result_records.h"
#include "test_files.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr int kMargin = 3;  // the outline's distance from the picture's border
constexpr uint32_t kSeed = 4711;
constexpr double kOff = 0.5;  // largest error of a pattern written good, px

// From the reference picture to the direct job's picture, and to the
// incremental job's: both uniform strains about the picture's centre.
vqtest::DisplacementField FirstField() {
  return vqtest::Affine(0, 0, 0.01, 0, 0, -0.005, kWidth / 2.0, kHeight / 2.0);
}
vqtest::DisplacementField SecondField() {
  return vqtest::Affine(0.6, -0.4, 0.02, 0, 0, -0.01, kWidth / 2.0, kHeight / 2.0);
}

struct BorderCase {
  const char* name;
  int L, criterion, interpolation;
  // Good patterns within half a pixel of the field that the earlier corner
  // rule (a corner whose descent ended where its window was not compared
  // went to the fallback scan, and was solved wherever the scan and a
  // second descent found a whole window) kept in the direct and in the
  // incremental job, counted with that rule on these pictures.
  int rightBefore[2];
};

void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }

struct JobCount {
  int records = 0, good = 0, goodAtTheBorder = 0, right = 0;
};

JobCount CheckJob(const fs::path& result, const vqtest::DisplacementField& truth, int L) {
  JobCount count;
  std::vector<dz::PatternRecord> records;
  std::string why;
  EXPECT_TRUE(vqtest::ReadResultRecords(result.string(), records, &why)) << result << ": " << why;
  for (const auto& r : records) {
    ++count.records;
    if (r.flag != -1) continue;
    ++count.good;
    const bool atTheBorder = std::min({r.x, r.y, kWidth - r.x, kHeight - r.y}) < 2 * L;
    if (atTheBorder) ++count.goodAtTheBorder;
    const double e = vqtest::LargestError(r, truth);
    if (e <= kOff) ++count.right;
    EXPECT_LE(e, kOff) << result.filename() << ": pattern (" << r.x << ", " << r.y << ") written good " << e
                       << " px off the field";
  }
  return count;
}

class BorderPatterns : public ::testing::TestWithParam<BorderCase> {};

// The sanitizer build runs the jobs once, on 8 threads, and leaves out
// size 32: its corner windows and fallback scans cost minutes there, on the
// same code paths that sizes 8 and 16 take.
#ifdef VQ_UNDER_ADDRESS_SANITIZER
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

TEST_P(BorderPatterns, NoneWrittenGoodIsOffTheFieldAndTheRightOnesAreKept) {
  const BorderCase& c = GetParam();
  if (kSanitizerBuild && c.L == 32) GTEST_SKIP() << "size 32 runs in the normal build";
  const fs::path dir = vq::test::FreshDir("engine_border_patterns", c.name);
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), vqtest::MakeSpeckle(kWidth, kHeight, kSeed)));
  ASSERT_TRUE(
      vqtest::WriteSpeckleBmp((dir / "p1.bmp").string(), vqtest::MakeSpeckle(kWidth, kHeight, kSeed, FirstField())));
  ASSERT_TRUE(
      vqtest::WriteSpeckleBmp((dir / "p2.bmp").string(), vqtest::MakeSpeckle(kWidth, kHeight, kSeed, SecondField())));
  vqtest::DataFileSpec direct;
  direct.picRef = "ref.bmp";
  direct.picDef = "p1.bmp";
  direct.lpatMin = direct.lpatMax = c.L;
  direct.lgrid = 4;
  direct.criterion = c.criterion;
  direct.interpolation = c.interpolation;
  direct.outlines = {vqtest::Rectangle(kMargin, kMargin, kWidth - kMargin, kHeight - kMargin)};
  direct.startPoints = {{kWidth / 2, kHeight / 2, 0, 0}};
  ASSERT_TRUE(vqtest::WriteDirectThenIncremental(dir.string(), direct, "p2.bmp"));

  const fs::path results[2] = {dir / "d.res", dir / "i.res"};
  std::string bytes[2];
  const std::vector<int> threadCounts = kSanitizerBuild ? std::vector<int>{8} : std::vector<int>{1, 8};
  for (int threads : threadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    dz::test::EngineThreadsSetting setting(threads);
    for (const auto& r : results) fs::remove(r);
    dz::test::RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    for (int k = 0; k < 2; ++k) {
      const std::string b = vq::test::ReadBytes(results[k]);
      if (threads == threadCounts.front())
        bytes[k] = b;
      else
        EXPECT_TRUE(b == bytes[k]) << results[k].filename();
    }
  }
  ASSERT_FALSE(bytes[0].empty());
  ASSERT_FALSE(bytes[1].empty());

  const vqtest::DisplacementField truths[2] = {FirstField(), SecondField()};
  const char* jobs[2] = {"direct", "incremental"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(jobs[k]);
    const JobCount n = CheckJob(results[k], truths[k], c.L);
    std::printf("%s, %s job: %d records, %d good (%d of them within %d px of the border), %d right\n", c.name, jobs[k],
                n.records, n.good, n.goodAtTheBorder, 2 * c.L, n.right);
    EXPECT_GE(n.right, c.rightBefore[k]);
    EXPECT_GT(n.goodAtTheBorder, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SizesCriteriaInterpolations, BorderPatterns,
    ::testing::Values(BorderCase{"L8_Square_Bilinear", 8, 0, 0, {875, 850}},
                      BorderCase{"L8_Square_Spline", 8, 0, 1, {875, 850}},
                      BorderCase{"L8_Crossed_Bilinear", 8, 1, 0, {875, 850}},
                      BorderCase{"L8_Crossed_Spline", 8, 1, 1, {875, 850}},
                      BorderCase{"L16_Square_Bilinear", 16, 0, 0, {651, 629}},
                      BorderCase{"L16_Square_Spline", 16, 0, 1, {651, 628}},
                      BorderCase{"L16_Crossed_Bilinear", 16, 1, 0, {651, 630}},
                      BorderCase{"L16_Crossed_Spline", 16, 1, 1, {651, 630}},
                      BorderCase{"L32_Square_Bilinear", 32, 0, 0, {299, 264}},
                      BorderCase{"L32_Square_Spline", 32, 0, 1, {299, 264}},
                      BorderCase{"L32_Crossed_Bilinear", 32, 1, 0, {299, 264}},
                      BorderCase{"L32_Crossed_Spline", 32, 1, 1, {299, 264}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
