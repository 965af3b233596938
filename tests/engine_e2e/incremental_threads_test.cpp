// An incremental chain whose second incremental picture holds patches of
// noise: the records over a patch go bad, and a record after a bad one
// that has no neighbour solved good yet is solved again from a zero
// estimate with a scan of whole-pixel positions (so is the first record of
// each pass), which the engine shares out over its threads. The pattern
// size is twice the grid step, so that patterns two steps apart share
// corners and the crossed criterion meets corners whose window it already
// holds a fraction of a pixel away. The result files are the same byte for
// byte on any number of threads and from one run to the next; the last
// pair reads the second one's records, bad ones included.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch_driver.h"
#include "engine_threads_setting.h"
#include "example_set.h"
#include "job_data.h"
#include "recording_host.h"
#include "result_records.h"
#include "test_files.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 128;
constexpr uint32_t kSeed = 3507;

struct Patch {
  int x, y, side;
};

// The speckle moved by (du, dv), with squares of random grey levels.
vq::GreyPicture NoisyPicture(double du, double dv, const std::vector<Patch>& patches, uint32_t noiseSeed) {
  vq::GreyPicture p = vqtest::MakeSpeckle(kSize, kSize, kSeed, vqtest::Translation(du, dv));
  std::mt19937 random(noiseSeed);
  std::uniform_int_distribution<int> grey(0, 255);
  for (const Patch& patch : patches)
    for (int y = patch.y; y < patch.y + patch.side; ++y)
      for (int x = patch.x; x < patch.x + patch.side; ++x)
        p.pixels[static_cast<std::size_t>(y) * kSize + x] = static_cast<uint8_t>(grey(random));
  return p;
}

// Patches of noise at random places (fixed seed).
std::vector<Patch> Patches(uint32_t seed) {
  constexpr int count = 10, side = 6;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> place(24, kSize - 24 - side);
  std::vector<Patch> patches;
  for (int i = 0; i < count; ++i) patches.push_back({place(random), place(random), side});
  return patches;
}

// The chain: a direct pair (ref -> p1) and two incremental pairs
// (p1 -> p2, p2 -> p3), p2 with patches of noise.
void WriteChain(const fs::path& dir) {
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), NoisyPicture(0, 0, {}, 1)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p1.bmp").string(), NoisyPicture(0.35, 0.25, {}, 1)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p2.bmp").string(), NoisyPicture(0.7, 0.5, Patches(2), 2)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p3.bmp").string(), NoisyPicture(1.05, 0.75, {}, 3)));
  vqtest::DataFileSpec first;
  first.picRef = "ref.bmp";
  first.picDef = "p1.bmp";
  first.lpatMin = first.lpatMax = 8;
  first.lgrid = 4;
  first.outlines = {vqtest::Rectangle(24, 24, kSize - 24, kSize - 24)};
  first.startPoints = {{kSize / 2, kSize / 2, 0, 0}};
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "c-1.don").string(), first));
  const char* pictures[] = {"p1.bmp", "p2.bmp", "p3.bmp"};
  for (int i = 2; i <= 3; ++i) {
    vqtest::DataFileSpec later;
    later.picRef = pictures[i - 2];
    later.picDef = pictures[i - 1];
    later.picRefini = "ref.bmp";
    later.resultFrom = "c-" + std::to_string(i - 1) + ".res";
    std::vector<std::string> l = vqtest::DataFileLines(later);
    l.erase(std::find(l.begin(), l.end(), std::string("[PARAMETERS]")), l.end());
    ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / ("c-" + std::to_string(i) + ".don")).string(), l));
  }
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"c-1.don", "c-2.don", "c-3.don"}));
}

}  // namespace

TEST(IncrementalThreads, ChainWithRescansGivesTheSameBytesOnAnyNumberOfThreads) {
  const fs::path dir = vq::test::FreshDir("engine_incremental_threads", "chain");
  WriteChain(dir);
  const char* results[] = {"c-1.res", "c-2.res", "c-3.res"};
  std::vector<std::string> first;
  struct Run {
    int threads, repeats;
  };
  for (const Run run : {Run{1, 1}, Run{3, 1}, Run{4, 1}, Run{8, 2}}) {
    dz::test::EngineThreadsSetting setting(run.threads);
    for (int repeat = 0; repeat < run.repeats; ++repeat) {
      SCOPED_TRACE("threads " + std::to_string(run.threads) + ", run " + std::to_string(repeat + 1));
      for (const char* r : results) fs::remove(dir / r);
      dz::test::RecordingHost host;
      dz::BatchDriver driver(host);
      driver.RunJobs({dir.string(), ""});
      std::vector<std::string> bytes;
      for (const char* r : results) bytes.push_back(vq::test::ReadBytes(dir / r));
      if (first.empty()) {
        first = bytes;
        // The chain is what it is meant to be: every job ran, the later
        // pairs have bad records, and good ones after them.
        ASSERT_EQ(host.log.size(), 12u) << ::testing::PrintToString(host.log);
        std::vector<dz::PatternRecord> records;
        ASSERT_TRUE(vqtest::ReadResultRecords((dir / "c-3.res").string(), records));
        int bad = 0, goodAfterBad = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
          if (records[i].flag != -1) ++bad;
          if (i > 0 && records[i].flag == -1 && records[i - 1].flag != -1) ++goodAfterBad;
        }
        std::printf("third job: %zu records, %d bad, %d good right after a bad one\n", records.size(), bad,
                    goodAfterBad);
        EXPECT_GT(bad, 0);
        EXPECT_GT(goodAfterBad, 5);
        continue;
      }
      for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_TRUE(bytes[i] == first[i]) << results[i];
    }
  }
}
