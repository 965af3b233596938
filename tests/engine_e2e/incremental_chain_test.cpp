// An incremental chain under rotation and strain, through the batch driver:
// a 640 x 480 speckle, a direct job from the reference picture to a picture
// rotated 1.5 degrees and sheared 0.8 % about the centre, then an
// incremental job from that picture to one strained 1 % more along x. The
// increment differs by some 6 px across the picture, so a pattern that
// starts from the field of a pattern far away starts that far off. Each
// incremental record starts from the field solved good at a grid
// neighbour: over both pattern sizes and both criteria no pattern is
// written good with its centre more than half a pixel off the known field,
// and each job keeps at least the right patterns of the rule that started
// every record from the last record solved good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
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

constexpr int kWidth = 640, kHeight = 480;
constexpr int kMargin = 20;  // the outline's distance from the picture's border
constexpr uint32_t kSeed = 5309;
constexpr double kOff = 0.5;  // largest error of a pattern written good, px

const double kAngle = 1.5 * std::acos(-1.0) / 180;

// From the reference picture to the direct job's picture (rotation 1.5
// degrees and shear 0.8 %), and to the incremental job's (1 % more along
// x), both about the picture's centre.
vqtest::DisplacementField FirstField() {
  return vqtest::Affine(0, 0, std::cos(kAngle) - 1, 0.008 - std::sin(kAngle), std::sin(kAngle),
                        std::cos(kAngle) - 1, kWidth / 2.0, kHeight / 2.0);
}
vqtest::DisplacementField SecondField() {
  return vqtest::Affine(0, 0, std::cos(kAngle) - 1 + 0.01, 0.008 - std::sin(kAngle), std::sin(kAngle),
                        std::cos(kAngle) - 1, kWidth / 2.0, kHeight / 2.0);
}

struct ChainCase {
  const char* name;
  int L, criterion;
  // Right patterns (good, centre within half a pixel of the field) of the
  // incremental job under the earlier rule (every record started from the
  // field of the last record solved good, or from zero with a scan after a
  // failure), counted with that rule (the engine at 776bc30) on these
  // pictures. That rule also wrote 7 to 14 patterns good, up to 5.5-7.9 px
  // off.
  int rightBefore;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

struct JobCount {
  int records = 0, good = 0, right = 0;
  std::vector<std::string> off;  // patterns written good off the field
};

JobCount CountJob(const fs::path& result, const vqtest::DisplacementField& truth) {
  JobCount count;
  std::vector<dz::PatternRecord> records;
  std::string why;
  EXPECT_TRUE(vqtest::ReadResultRecords(result.string(), records, &why)) << result << ": " << why;
  for (const auto& r : records) {
    ++count.records;
    if (r.flag != -1) continue;
    ++count.good;
    double u = 0, v = 0;
    truth(r.x, r.y, u, v);
    const double e = std::hypot(r.d1 - u, r.d2 - v);
    if (e <= kOff) {
      ++count.right;
    } else {
      std::ostringstream s;
      s << "(" << r.x << ", " << r.y << "): u " << r.d1 << " for " << u << ", v " << r.d2 << " for " << v << ", " << e
        << " px off";
      count.off.push_back(s.str());
    }
  }
  return count;
}

// The three pictures, made once and copied into each case's folder.
const fs::path& Pictures() {
  static const fs::path dir = [] {
    const fs::path d = vq::test::FreshDir("engine_incremental_chain", "pictures");
    EXPECT_TRUE(vqtest::WriteSpeckleBmp((d / "ref.bmp").string(), vqtest::MakeSpeckle(kWidth, kHeight, kSeed)));
    EXPECT_TRUE(vqtest::WriteSpeckleBmp((d / "p1.bmp").string(),
                                        vqtest::MakeSpeckle(kWidth, kHeight, kSeed, FirstField())));
    EXPECT_TRUE(vqtest::WriteSpeckleBmp((d / "p2.bmp").string(),
                                        vqtest::MakeSpeckle(kWidth, kHeight, kSeed, SecondField())));
    return d;
  }();
  return dir;
}

class IncrementalChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(IncrementalChain, NoPatternWrittenGoodIsOffTheFieldAndTheRightOnesAreKept) {
  const ChainCase& c = GetParam();
  const fs::path dir = vq::test::FreshDir("engine_incremental_chain", c.name);
  for (const char* p : {"ref.bmp", "p1.bmp", "p2.bmp"}) fs::copy_file(Pictures() / p, dir / p);
  vqtest::DataFileSpec direct;
  direct.picRef = "ref.bmp";
  direct.picDef = "p1.bmp";
  direct.lpatMin = direct.lpatMax = c.L;
  direct.lgrid = 10;
  direct.criterion = c.criterion;
  direct.outlines = {vqtest::Rectangle(kMargin, kMargin, kWidth - kMargin, kHeight - kMargin)};
  direct.startPoints = {{kWidth / 2, kHeight / 2, 0, 0}};
  ASSERT_TRUE(vqtest::WriteDirectThenIncremental(dir.string(), direct, "p2.bmp"));

  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});

  const JobCount first = CountJob(dir / "d.res", FirstField());
  const JobCount next = CountJob(dir / "i.res", SecondField());
  std::printf("%s: direct job %d records, %d good, %d right; incremental job %d records, %d good, %d right, %zu off\n",
              c.name, first.records, first.good, first.right, next.records, next.good, next.right, next.off.size());
  ASSERT_GT(first.records, 2000);
  EXPECT_TRUE(first.off.empty()) << "direct job, first of " << first.off.size() << ": " << first.off.front();
  EXPECT_EQ(next.records, first.records);
  std::string offs;
  for (std::size_t k = 0; k < next.off.size() && k < 5; ++k) offs += "\n  " + next.off[k];
  EXPECT_TRUE(next.off.empty()) << next.off.size() << " patterns written good off the field, among them:" << offs;
  EXPECT_GE(next.right, c.rightBefore);
}

INSTANTIATE_TEST_SUITE_P(SizesCriteria, IncrementalChain,
                         ::testing::Values(ChainCase{"L8_Square", 8, 0, 2606}, ChainCase{"L8_Crossed", 8, 1, 2603},
                                           ChainCase{"L16_Square", 16, 0, 2565},
                                           ChainCase{"L16_Crossed", 16, 1, 2567}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
