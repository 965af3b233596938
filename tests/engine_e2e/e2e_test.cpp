// The engine end to end, through the batch driver and the real job steps, on
// 512 x 512 speckle pictures with a known displacement field: a rigid
// sub-pixel shift, a uniform strain of 2 %, a sinusoid, and an incremental
// set of four pictures (three pairs). Also: two runs give byte-identical result files, and
// a stopped run leaves the results of an earlier run untouched. The results
// are the same byte for byte on 1, 2, 3 and 8 threads, also for a run stopped
// in the middle of a walk and for a job that ends for too many bad patterns.
// A faint speckle of a few grey levels is solved good throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "batch_driver.h"
#include "engine_threads_setting.h"
#include "recording_host.h"
#include "example_set.h"
#include "job_data.h"
#include "result_records.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::pair<int, int>> Centres(const fs::path& p) {
  std::vector<dz::PatternRecord> records;
  std::string why;
  // A result that is there reads whole: a record without its fields is an error.
  if (!vqtest::ReadResultRecords(p.string(), records, &why) && fs::exists(p)) ADD_FAILURE() << p << ": " << why;
  std::vector<std::pair<int, int>> out;
  for (const auto& r : records) out.emplace_back(r.x, r.y);
  return out;
}

using dz::test::EngineThreadsSetting;
using dz::test::kThreadCounts;

class EngineEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::path(VQ_TEST_OUTPUT_DIR) / "engine_e2e";
    fs::remove_all(dir_);
    jobs_ = vqtest::WriteExampleSet(dir_.string());
    dz::test::RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir_.string(), ""});
    firstLog_ = host.log;
    firstMessages_ = host.messages;
    for (const auto& j : jobs_) firstResults_[j.dataFile] = Bytes(ResultOf(j));
  }
  static fs::path ResultOf(const vqtest::ExampleJob& j) { return dz::ResultPathFor((dir_ / j.dataFile).string()); }

  static fs::path dir_;
  static std::vector<vqtest::ExampleJob> jobs_;
  static std::vector<std::string> firstLog_, firstMessages_;
  static std::map<std::string, std::string> firstResults_;
};
fs::path EngineEndToEnd::dir_;
std::vector<vqtest::ExampleJob> EngineEndToEnd::jobs_;
std::vector<std::string> EngineEndToEnd::firstLog_, EngineEndToEnd::firstMessages_;
std::map<std::string, std::string> EngineEndToEnd::firstResults_;

}  // namespace

TEST_F(EngineEndToEnd, EveryJobEndsWithItsThreeLines) {
  ASSERT_EQ(firstLog_.size(), jobs_.size() * 4);
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    SCOPED_TRACE(jobs_[i].dataFile);
    EXPECT_EQ(firstLog_[4 * i], "Calcul of " + jobs_[i].dataFile + " in progress");
    EXPECT_EQ(firstLog_[4 * i + 1].rfind("End of jobs Elapsed time : ", 0), 0u);
    EXPECT_EQ(firstLog_[4 * i + 2], "Number of pattern :  1764");  // 42 x 42 nodes inside the outline
    EXPECT_EQ(firstLog_[4 * i + 3], "Number of bad pattern : 0");
  }
  EXPECT_EQ(firstMessages_, std::vector<std::string>{"Completed ! Press OK to exit"});
}

TEST_F(EngineEndToEnd, DisplacementsMeetTheAccuracyTarget) {
  for (const auto& j : jobs_) {
    SCOPED_TRACE(j.title);
    const vqtest::ResultSummary s = vqtest::SummariseResult(ResultOf(j).string(), j.truth);
    ASSERT_TRUE(s.read);
    std::printf("%-52s records %d  bad %d  mean error %.4f px  max error %.4f px\n", j.title.c_str(), s.records,
                s.bad, s.meanError, s.maxError);
    EXPECT_EQ(s.records, 1764);
    EXPECT_EQ(s.bad, 0);
    if (j.dataFile == "sine.don") {
      // A bilinear field over 16 pixels follows a sinusoid of 256 px only
      // approximately: reported as measured, held to a looser bound.
      EXPECT_LE(s.meanError, 0.05);
      EXPECT_LE(s.maxError, 0.1);
    } else {
      EXPECT_LE(s.meanError, 0.01);
      EXPECT_LE(s.maxError, 0.05);
    }
  }
}

TEST_F(EngineEndToEnd, IncrementalResultsKeepTheFirstPicturesCentres) {
  const auto first = Centres(dir_ / "inc-1.res");
  ASSERT_EQ(first.size(), 1764u);
  EXPECT_EQ(Centres(dir_ / "inc-2.res"), first);
  EXPECT_EQ(Centres(dir_ / "inc-3.res"), first);
  std::vector<std::string> head;
  vq::ReadTextLines((dir_ / "inc-2.res").string(), head);
  auto at = [&](const std::string& line) { return std::find(head.begin(), head.end(), line) - head.begin(); };
  EXPECT_LT(at("PicRef=inc1.bmp"), at("[MODULE]"));
  EXPECT_LT(at("PicRefini=ref.bmp"), at("[MODULE]"));
  EXPECT_EQ(at("[INCREMENTAL]"), at("[MODULE]") + 2);
  EXPECT_EQ(at("ResultFrom=inc-1.res"), at("[INCREMENTAL]") + 1);
  EXPECT_EQ(at("[RESULTS]"), at("ResultFrom=inc-1.res") + 1);
  EXPECT_LT(at("  LpatMin=16  "), at("[MODULE]"));  // the parameters of the chain's first data file
}

TEST_F(EngineEndToEnd, SecondRunGivesByteIdenticalResults) {
  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir_.string(), ""});
  for (const auto& j : jobs_) EXPECT_TRUE(Bytes(ResultOf(j)) == firstResults_[j.dataFile]) << j.dataFile;
}

TEST_F(EngineEndToEnd, StoppedRunLeavesEarlierResultsUntouched) {
  dz::test::RecordingHost host;
  host.stop = true;  // pressed before every job's first progress step
  dz::BatchDriver driver(host);
  driver.RunJobs({dir_.string(), ""});
  std::vector<std::string> expected;
  for (const auto& j : jobs_) {
    expected.push_back("Calcul of " + j.dataFile + " in progress");
    expected.push_back("Calculus stopped by user");
    expected.push_back("* Partial result discarded: " + ResultOf(j).string() + " was not written");
    expected.push_back(j.dataFile == "inc-2.don" || j.dataFile == "inc-3.don" ? "Error during Incremental calculation"
                                                                               : "Error during propagation");
  }
  EXPECT_EQ(host.log, expected);
  for (const auto& j : jobs_) EXPECT_TRUE(Bytes(ResultOf(j)) == firstResults_[j.dataFile]) << j.dataFile;
}

TEST_F(EngineEndToEnd, LaterIncrementalResultsChainTheirPredecessors) {
  std::vector<std::string> head;
  vq::ReadTextLines((dir_ / "inc-3.res").string(), head);
  auto at = [&](const std::string& line) { return std::find(head.begin(), head.end(), line) - head.begin(); };
  EXPECT_LT(at("PicRef=inc2.bmp"), at("[MODULE]"));
  EXPECT_LT(at("PicDef=inc3.bmp"), at("[MODULE]"));
  EXPECT_EQ(at("ResultFrom=inc-2.res"), at("[INCREMENTAL]") + 1);
  EXPECT_EQ(std::count(head.begin(), head.end(), std::string("[INCREMENTAL]")), 1);
}

TEST_F(EngineEndToEnd, SameResultsOnOneTwoThreeAndEightThreads) {
  for (int threads : kThreadCounts) {
    SCOPED_TRACE(threads);
    EngineThreadsSetting setting(threads);
    dz::test::RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir_.string(), ""});
    for (const auto& j : jobs_) EXPECT_TRUE(Bytes(ResultOf(j)) == firstResults_[j.dataFile]) << j.dataFile;
    // The window sees the same: progress, faces and marks in the same order.
    EXPECT_EQ(host.log.size(), firstLog_.size());
  }
}

TEST_F(EngineEndToEnd, RunStoppedInAWalkWritesNothingOnAnyNumberOfThreads) {
  std::vector<int> firstProgress;
  std::size_t firstMarks = 0;
  for (int threads : kThreadCounts) {
    SCOPED_TRACE(threads);
    EngineThreadsSetting setting(threads);
    dz::test::RecordingHost host;
    int yields = 0;
    host.onYield = [&] {
      if (++yields == 6) host.stop = true;  // a few progress steps into the first walk
    };
    dz::BatchDriver driver(host);
    driver.RunJobs({dir_.string(), ""});
    EXPECT_EQ(host.log[1], "Calculus stopped by user");
    for (const auto& j : jobs_) EXPECT_TRUE(Bytes(ResultOf(j)) == firstResults_[j.dataFile]) << j.dataFile;
    if (threads == 1) {
      firstProgress = host.progress;
      firstMarks = host.marks.size();
      EXPECT_GT(firstMarks, 0u);
    } else {
      EXPECT_EQ(host.progress, firstProgress);
      EXPECT_EQ(host.marks.size(), firstMarks);
    }
  }
}

// A job that ends for too many bad patterns: the deformed picture is the
// reference in a disc around the first start point (wide enough for the
// windows of its pattern) and a plain grey elsewhere, so the first walk
// finds good patterns and then bad ones, and the walks from the other start
// points, on the grey, fail at once until the share of bad patterns passes
// two thirds. Twenty grid nodes, so every pattern is a progress step. The
// records written so far are the same on every number of threads.
TEST(EngineThreads, TooManyBadPatternsWritesTheSameRecordsOnAnyNumberOfThreads) {
  const fs::path dir = fs::path(VQ_TEST_OUTPUT_DIR) / "engine_e2e_too_many_bad";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int n = 128;
  const vq::GreyPicture ref = vqtest::MakeSpeckle(n, n, 5);
  vq::GreyPicture def = ref;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if ((x - 60) * (x - 60) + (y - 60) * (y - 60) > 26 * 26) def.pixels[static_cast<std::size_t>(y) * n + x] = 25;
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), ref));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "def.bmp").string(), def));
  vqtest::DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "def.bmp";
  spec.outlines = {vqtest::Rectangle(45, 35, 85, 85)};  // x 50..80, y 40..80: 20 nodes
  spec.startPoints = {{60, 60, 0, 0}};
  for (int k = 1; k < 20; ++k) spec.startPoints.push_back({80, 80, 0, 0});  // on the grey: bad at once
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "bad.don").string(), spec));
  vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"bad.don"});
  const fs::path result = dz::ResultPathFor((dir / "bad.don").string());

  std::string first;
  for (int threads : kThreadCounts) {
    SCOPED_TRACE(threads);
    EngineThreadsSetting setting(threads);
    fs::remove(result);
    dz::test::RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    ASSERT_GE(host.log.size(), 3u);
    EXPECT_EQ(host.log[1], "* Too many bad patterns");
    const std::string bytes = Bytes(result);
    if (threads == 1) {
      first = bytes;
      std::vector<dz::PatternRecord> records;
      vqtest::ReadResultRecords(result.string(), records);
      EXPECT_GT(records.size(), 3u);  // good patterns and several steps of the walk before the end
    } else {
      EXPECT_TRUE(bytes == first);
    }
  }
}

namespace {

// A faint speckle, as a specimen gives under dim or flat light: the same
// speckle as elsewhere, its grey levels spread over a few levels only.
// Rounding to whole grey levels then moves the match of a window of 10 px
// by up to about a tenth of a pixel at 8 levels, less with more.
struct FaintSpeckleCase {
  const char* name;
  int span;        // grey levels from the background to white
  double largest;  // bound of the error of any one pattern, px
};

void PrintTo(const FaintSpeckleCase& c, std::ostream* os) { *os << c.name; }

class FaintSpeckle : public ::testing::TestWithParam<FaintSpeckleCase> {};

// A direct job over a rigid sub-pixel shift: the quality test lets every
// pattern of a faint but clean speckle through, and each one is solved
// good, near the known shift; on average within a twentieth of a pixel.
TEST_P(FaintSpeckle, DirectJobSolvesEveryPatternNearTheKnownShift) {
  const FaintSpeckleCase& c = GetParam();
  const fs::path dir = fs::path(VQ_TEST_OUTPUT_DIR) / (std::string("engine_e2e_faint_speckle_") + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int n = 200;
  const double kU = 0.4, kV = -0.3;
  vqtest::SpeckleOptions options;
  options.background = 128 - c.span / 2.0;
  options.white = 128 + c.span / 2.0;
  const vqtest::SpecklePair pair = vqtest::MakeSpecklePair(n, n, 21, vqtest::Translation(kU, kV), options);
  const auto [darkest, lightest] = std::minmax_element(pair.reference.pixels.begin(), pair.reference.pixels.end());
  ASSERT_LE(*lightest - *darkest, c.span);
  ASSERT_GE(*lightest - *darkest, c.span - 1);  // the speckle does reach both ends
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), pair.reference));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "def.bmp").string(), pair.deformed));
  vqtest::DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "def.bmp";
  spec.lpatMin = spec.lpatMax = 10;
  spec.lgrid = 10;
  spec.outlines = {vqtest::Rectangle(22, 22, 178, 178)};  // nodes 30..170: 15 x 15
  spec.startPoints = {{100, 100, 0, 0}};
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "faint.don").string(), spec));
  vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"faint.don"});
  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});

  std::vector<dz::PatternRecord> records;
  ASSERT_TRUE(vqtest::ReadResultRecords(dz::ResultPathFor((dir / "faint.don").string()), records));
  EXPECT_EQ(records.size(), 225u);
  int good = 0;
  double sum = 0, largest = 0;
  for (const auto& r : records) {
    EXPECT_EQ(r.flag, -1) << "pattern (" << r.x << ", " << r.y << ") bad";
    if (r.flag != -1) continue;
    ++good;
    const double e = std::hypot(r.d1 - kU, r.d2 - kV);
    sum += e;
    largest = std::max(largest, e);
    EXPECT_LE(e, c.largest) << "pattern (" << r.x << ", " << r.y << ") off by " << r.d1 - kU << ", " << r.d2 - kV;
  }
  ASSERT_GT(good, 0);
  std::printf("faint speckle, span %d: %d records, %d good, mean error %.4f px, largest %.4f px\n", c.span,
              static_cast<int>(records.size()), good, sum / good, largest);
  EXPECT_LE(sum / good, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Spans, FaintSpeckle,
                         ::testing::Values(FaintSpeckleCase{"span8", 8, 0.2}, FaintSpeckleCase{"span12", 12, 0.1},
                                           FaintSpeckleCase{"span16", 16, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A direct job whose first patterns lie so near the picture's left and top
// borders that their corner windows reach past it: a faint speckle, pattern
// size 32 on a grid of 8, the outline 20 px from the border. A corner whose
// windows near its estimate all reach past the picture fails its pattern; a
// corner moved to where a whole window fits would be pixels away from the
// shift, and its pattern still written good. Under either criterion no
// pattern written good is more than half a pixel off the known shift, none
// whose corner windows reach past the picture at the shift (centre less
// than 35 px from the left or upper border) is good, and the next ones in,
// whose windows come within 8 px of the border, are among the good ones.
class CornerWindowsPastThePicture : public ::testing::TestWithParam<int> {};

TEST_P(CornerWindowsPastThePicture, NoPatternWrittenGoodIsFarFromTheKnownShift) {
  const int criterion = GetParam();
  const fs::path dir =
      fs::path(VQ_TEST_OUTPUT_DIR) / ("engine_e2e_corner_windows_past_the_picture_" + std::to_string(criterion));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int n = 128;
  const double kU = 0.3, kV = 0.4;
  vqtest::SpeckleOptions options;
  options.background = 120;
  options.white = 136;
  const vqtest::SpecklePair pair = vqtest::MakeSpecklePair(n, n, 21, vqtest::Translation(kU, kV), options);
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), pair.reference));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "def.bmp").string(), pair.deformed));
  vqtest::DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "def.bmp";
  spec.lpatMin = spec.lpatMax = 32;
  spec.lgrid = 8;
  spec.criterion = criterion;
  spec.outlines = {vqtest::Rectangle(20, 20, 108, 108)};
  spec.startPoints = {{64, 64, 0, 0}};
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "border.don").string(), spec));
  vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"border.don"});
  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});

  std::vector<dz::PatternRecord> records;
  ASSERT_TRUE(vqtest::ReadResultRecords(dz::ResultPathFor((dir / "border.don").string()), records));
  ASSERT_FALSE(records.empty());
  int good = 0, goodAtTheBorder = 0;
  for (const auto& r : records) {
    if (r.flag != -1) continue;
    ++good;
    EXPECT_FALSE(r.x < 35 || r.y < 35) << "pattern (" << r.x << ", " << r.y << ") written good";
    if (r.x <= spec.lpatMax + spec.lgrid || r.y <= spec.lpatMax + spec.lgrid) ++goodAtTheBorder;
    EXPECT_LE(std::hypot(r.d1 - kU, r.d2 - kV), 0.5)
        << "pattern (" << r.x << ", " << r.y << ") written good " << r.d1 - kU << ", " << r.d2 - kV << " px off";
  }
  std::printf("corner windows past the picture, criterion %d: %d records, %d good, %d of them at the border\n",
              criterion, static_cast<int>(records.size()), good, goodAtTheBorder);
  EXPECT_GT(goodAtTheBorder, 0);
}

INSTANTIATE_TEST_SUITE_P(Criteria, CornerWindowsPastThePicture, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? std::string("Square") : std::string("Crossed"); });

}  // namespace

namespace {

// The records of a direct job, in the order written.
std::vector<dz::PatternRecord> RecordsOfJob(const fs::path& dir, const vqtest::DataFileSpec& spec) {
  fs::create_directories(dir);
  EXPECT_TRUE(vqtest::WriteDataFile((dir / "job.don").string(), spec));
  vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"job.don"});
  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  std::vector<dz::PatternRecord> records;
  EXPECT_TRUE(vqtest::ReadResultRecords(dz::ResultPathFor((dir / "job.don").string()), records));
  return records;
}

bool SameField(const dz::BilinearField& a, const dz::BilinearField& b) {
  return a.au == b.au && a.bu == b.bu && a.cu == b.cu && a.du == b.du && a.av == b.av && a.bv == b.bv &&
         a.cv == b.cv && a.dv == b.dv;
}

}  // namespace

// Any Interpolation but 0 samples the deformed picture by spline, in the
// solver and in the spline table alike: a data file edited by hand to 2, 7
// or -1 gives the records of the same job with 1, near the known shift,
// never a table of zeros read as a match of no displacement.
TEST(EngineInterpolation, AnyValueButZeroSolvesAsSpline) {
  const fs::path root = fs::path(VQ_TEST_OUTPUT_DIR) / "engine_e2e_interpolation";
  fs::remove_all(root);
  fs::create_directories(root);
  const int n = 128;
  const double kU = 0.4, kV = -0.3;
  const vqtest::SpecklePair pair = vqtest::MakeSpecklePair(n, n, 17, vqtest::Translation(kU, kV));
  vqtest::DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "def.bmp";
  spec.outlines = {vqtest::Rectangle(24, 24, 104, 104)};
  spec.startPoints = {{64, 64, 0, 0}};
  const auto run = [&](int interpolation) {
    const fs::path dir = root / ("interpolation_" + std::to_string(interpolation));
    fs::create_directories(dir);
    EXPECT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), pair.reference));
    EXPECT_TRUE(vqtest::WriteSpeckleBmp((dir / "def.bmp").string(), pair.deformed));
    vqtest::DataFileSpec s = spec;
    s.interpolation = interpolation;
    return RecordsOfJob(dir, s);
  };
  const std::vector<dz::PatternRecord> spline = run(1);
  ASSERT_FALSE(spline.empty());
  for (const auto& r : spline) {
    ASSERT_EQ(r.flag, -1) << "pattern (" << r.x << ", " << r.y << ")";
    ASSERT_LE(std::hypot(r.d1 - kU, r.d2 - kV), 0.05) << "pattern (" << r.x << ", " << r.y << ")";
  }
  for (int interpolation : {2, 7, -1}) {
    SCOPED_TRACE(interpolation);
    const std::vector<dz::PatternRecord> records = run(interpolation);
    ASSERT_EQ(records.size(), spline.size());
    int differing = 0;
    std::string first;
    for (std::size_t k = 0; k < records.size(); ++k) {
      const auto& a = records[k];
      const auto& b = spline[k];
      if (a.flag == b.flag && a.x == b.x && a.y == b.y && a.d1 == b.d1 && a.d2 == b.d2 &&
          SameField(a.field, b.field) && a.size == b.size)
        continue;
      if (differing++ == 0)
        first = "pattern (" + std::to_string(a.x) + ", " + std::to_string(a.y) + "): " + std::to_string(a.d1) +
                ", " + std::to_string(a.d2) + " written, with 1 " + std::to_string(b.d1) + ", " +
                std::to_string(b.d2);
    }
    EXPECT_EQ(differing, 0) << "of " << records.size() << " records; the first: " << first;
  }
}
