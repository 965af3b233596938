// Jobs of the engine through the batch driver, on one thread and on
// the machine's hardware threads (DAZEVE_THREADS): patterns per second and
// the job's peak memory (resident set above what the process held before).
// Two speckle pairs, both with a sub-pixel shift and a uniform strain of
// 1 %, one start point, spline interpolation and the crossed criterion:
//  - small: 500 x 330 pictures, grid step 10, 1,410 patterns, where the
//    hand-out of patterns to the threads weighs most against the solves;
//  - 1024: 1024 x 1024 pictures, grid step 10, 8,649 patterns.
// Pattern sizes 8 and 16 on both, and 32 on the large pair. And the
// incremental job of a chain with and without spots on its later picture,
// with its good patterns and their worst error against the known field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "batch_driver.h"
#include "engine_host.h"
#include "example_set.h"
#include "job_data.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

// Resident set in kB from /proc/self/status ("VmRSS" or "VmHWM").
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

// Starts a new peak of the resident set (Linux: writing 5 to clear_refs).
void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

// The pictures and data files, in a folder of this process's own (two
// runs side by side do not share it), removed when the program ends.
struct BenchFolder {
  fs::path path = fs::temp_directory_path() / ("vq_engine_job_bench_" + std::to_string(getpid()));
  BenchFolder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

struct PictureCase {
  const char* name;
  int width, height, gridStep, margin;
};
constexpr PictureCase kCases[] = {{"small", 500, 330, 10, 12}, {"1024", 1024, 1024, 10, 48}};

// The folder of case `c`, its pictures made on first use; the data file of
// pattern size L is "L.don" in it.
const fs::path& CaseFolder(int c) {
  static const BenchFolder folder;
  static fs::path made[std::size(kCases)];
  fs::path& d = made[c];
  if (!d.empty()) return d;
  const PictureCase& pc = kCases[c];
  d = folder.path / pc.name;
  fs::create_directories(d);
  const auto field = vqtest::Affine(0.3, -0.2, 0.01, 0, 0, 0.01, pc.width / 2.0, pc.height / 2.0);
  vqtest::WriteSpeckleBmp((d / "ref.bmp").string(), vqtest::MakeSpeckle(pc.width, pc.height, 99));
  vqtest::WriteSpeckleBmp((d / "def.bmp").string(), vqtest::MakeSpeckle(pc.width, pc.height, 99, field));
  for (int lpat : {8, 16, 32}) {
    vqtest::DataFileSpec s;
    s.picRef = "ref.bmp";
    s.picDef = "def.bmp";
    s.lpatMin = s.lpatMax = lpat;
    s.lgrid = pc.gridStep;
    s.interpolation = 1;
    s.criterion = 1;
    s.outlines = {vqtest::Rectangle(pc.margin, pc.margin, pc.width - pc.margin, pc.height - pc.margin)};
    s.startPoints = {{pc.width / 2, pc.height / 2, 0, 0}};
    vqtest::WriteDataFile((d / (std::to_string(lpat) + ".don")).string(), s);
  }
  return d;
}

// FNV-1a fingerprint of a file's bytes, in hexadecimal: shown beside the
// figures, so that runs on other numbers of threads, or of another build,
// can be seen to write the same result.
std::string Fingerprint(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned long long h = 1469598103934665603ULL;
  char c;
  while (in.get(c)) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", h);
  return text;
}

// Counts the patterns and the bad patterns of the job from its end lines.
class CountingHost : public dz::NullEngineHost {
 public:
  long patterns = 0, bad = 0;
  bool failed = false;
  void AppendLog(const std::string& line) override {
    const std::string key = "Number of pattern : ", badKey = "Number of bad pattern :";
    if (line.rfind(key, 0) == 0) patterns = std::stol(line.substr(key.size()));
    if (line.rfind(badKey, 0) == 0) bad = std::stol(line.substr(badKey.size()));
    if (line.rfind("Error", 0) == 0 || line.rfind("*", 0) == 0) failed = true;
  }
};

// Arguments: case (0 small, 1 the 1024 pair), pattern size, threads.
void BM_DirectJob(benchmark::State& state) {
  const int c = static_cast<int>(state.range(0));
  const int lpat = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  setenv("DAZEVE_THREADS", std::to_string(threads).c_str(), 1);
  const fs::path dir = CaseFolder(c);
  const std::string job = std::to_string(lpat) + ".don";
  vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {job});
  long patterns = 0, bad = 0;
  long peakKb = 0;
  for (auto _ : state) {
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    CountingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    peakKb = std::max(peakKb, StatusKb("VmHWM:") - before);
    if (host.failed) state.SkipWithError("the job failed");
    patterns += host.patterns;
    bad = host.bad;
  }
  state.SetLabel(std::string(kCases[c].name) + ", result " + Fingerprint(dz::ResultPathFor((dir / job).string())));
  state.counters["patterns_per_s"] = benchmark::Counter(static_cast<double>(patterns), benchmark::Counter::kIsRate);
  state.counters["patterns"] = static_cast<double>(patterns) / static_cast<double>(state.iterations());
  state.counters["bad"] = static_cast<double>(bad);
  state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["threads"] = threads;
}

// An incremental chain: 512 x 512 pictures, each shifted (0.35, 0.25) px
// from the one before, the third with `patches` patches of one random grey
// each, 4 to 10 px a side (dust, a reflection), at random places (fixed
// seeds). The direct job on the first pair is run once; the benchmark
// times the incremental job on the second pair, whose patterns on or next
// to a patch are refused: with 60 patches, about a quarter of them.
const fs::path& SpottedChainFolder(int patches, int lpat) {
  static const BenchFolder folder;
  static std::map<std::pair<int, int>, fs::path> made;
  fs::path& d = made[{patches, lpat}];
  if (!d.empty()) return d;
  constexpr int kSize = 512, kMargin = 48;
  constexpr uint32_t kSeed = 20261214;
  d = folder.path / ("spotted" + std::to_string(patches) + "_" + std::to_string(lpat));
  fs::create_directories(d);
  vqtest::WriteSpeckleBmp((d / "p0.bmp").string(), vqtest::MakeSpeckle(kSize, kSize, kSeed));
  vqtest::WriteSpeckleBmp((d / "p1.bmp").string(),
                          vqtest::MakeSpeckle(kSize, kSize, kSeed, vqtest::Translation(0.35, 0.25)));
  vq::GreyPicture spotted = vqtest::MakeSpeckle(kSize, kSize, kSeed, vqtest::Translation(0.7, 0.5));
  std::mt19937 random(7);
  for (int k = 0; k < patches; ++k) {
    const int side = std::uniform_int_distribution<int>(4, 10)(random);
    const int x0 = std::uniform_int_distribution<int>(kMargin, kSize - kMargin - side)(random);
    const int y0 = std::uniform_int_distribution<int>(kMargin, kSize - kMargin - side)(random);
    const auto grey = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
    for (int y = y0; y < y0 + side; ++y)
      for (int x = x0; x < x0 + side; ++x) spotted.pixels[static_cast<std::size_t>(y) * kSize + x] = grey;
  }
  vqtest::WriteSpeckleBmp((d / "p2.bmp").string(), spotted);
  vqtest::DataFileSpec s;
  s.picRef = "p0.bmp";
  s.picDef = "p1.bmp";
  s.lpatMin = s.lpatMax = lpat;
  s.outlines = {vqtest::Rectangle(kMargin, kMargin, kSize - kMargin, kSize - kMargin)};
  s.startPoints = {{kSize / 2, kSize / 2, 0, 0}};
  vqtest::WriteDirectThenIncremental(d.string(), s, "p2.bmp");
  vq::WriteTextLinesAtomic((d / "entre.dat").string(), {"d.don"});
  dz::NullEngineHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({d.string(), ""});
  vq::WriteTextLinesAtomic((d / "entre.dat").string(), {"i.don"});
  return d;
}

// Arguments: patches, pattern size, threads.
void BM_SpottedIncrementalJob(benchmark::State& state) {
  const int patches = static_cast<int>(state.range(0));
  const int lpat = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  setenv("DAZEVE_THREADS", std::to_string(threads).c_str(), 1);
  const fs::path& dir = SpottedChainFolder(patches, lpat);
  long patterns = 0, bad = 0;
  for (auto _ : state) {
    CountingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    if (host.failed) state.SkipWithError("the job failed");
    patterns += host.patterns;
    bad = host.bad;
  }
  // Good patterns against the known field (from the first picture).
  const vqtest::ResultSummary summary =
      vqtest::SummariseResult((dir / "i.res").string(), vqtest::Translation(0.7, 0.5));
  state.SetLabel("chain, result " + Fingerprint(dir / "i.res"));
  state.counters["good"] = summary.good;
  state.counters["worst_px"] = summary.maxError;
  state.counters["patterns_per_s"] = benchmark::Counter(static_cast<double>(patterns), benchmark::Counter::kIsRate);
  state.counters["bad"] = static_cast<double>(bad);
  state.counters["threads"] = threads;
}

void Cases(benchmark::internal::Benchmark* b) {
  const int hardware = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (int c = 0; c < static_cast<int>(std::size(kCases)); ++c) {
    for (int lpat : {8, 16, 32}) {
      if (c == 0 && lpat == 32) continue;
      b->Args({c, lpat, 1});
      if (hardware > 1) b->Args({c, lpat, hardware});
    }
  }
}

}  // namespace

// The small jobs take some tens of milliseconds: more iterations keep their
// figures steady.
BENCHMARK(BM_DirectJob)->Apply(Cases)->ArgNames({"case", "lpat", "threads"})->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void SpottedCases(benchmark::internal::Benchmark* b) {
  const int hardware = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (int patches : {0, 60}) {
    b->Args({patches, 16, 1});
    if (hardware > 1) b->Args({patches, 16, hardware});
  }
}
BENCHMARK(BM_SpottedIncrementalJob)->Apply(SpottedCases)->ArgNames({"patches", "lpat", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
