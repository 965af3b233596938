// One direct job on a 1024 x 1024 speckle pair (uniform strain of 1 % and a
// sub-pixel shift), grid step 10, one start point, spline interpolation and
// the crossed criterion, pattern sizes 16 and 32: patterns per second and
// the job's peak memory (resident set above what the process held before),
// on one thread and on the machine's hardware threads (DAZEVE_THREADS).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& Folder() {
  static const BenchFolder folder;
  static const fs::path dir = [] {
    const fs::path d = folder.path;
    fs::remove_all(d);
    fs::create_directories(d);
    const int n = 1024;
    const auto field = vqtest::Affine(0.3, -0.2, 0.01, 0, 0, 0.01, n / 2.0, n / 2.0);
    vqtest::WriteSpeckleBmp((d / "ref.bmp").string(), vqtest::MakeSpeckle(n, n, 99));
    vqtest::WriteSpeckleBmp((d / "def.bmp").string(), vqtest::MakeSpeckle(n, n, 99, field));
    for (int lpat : {16, 32}) {
      vqtest::DataFileSpec s;
      s.picRef = "ref.bmp";
      s.picDef = "def.bmp";
      s.lpatMin = s.lpatMax = lpat;
      s.lgrid = 10;
      s.interpolation = 1;
      s.criterion = 1;
      s.outlines = {vqtest::Rectangle(48, 48, n - 48, n - 48)};
      s.startPoints = {{n / 2, n / 2, 0, 0}};
      vqtest::WriteDataFile((d / ("job" + std::to_string(lpat) + ".don")).string(), s);
    }
    return d;
  }();
  return dir;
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

// Counts the patterns of the job from its end line.
class CountingHost : public dz::NullEngineHost {
 public:
  long patterns = 0;
  bool failed = false;
  void AppendLog(const std::string& line) override {
    const std::string key = "Number of pattern : ";
    if (line.rfind(key, 0) == 0) patterns = std::stol(line.substr(key.size()));
    if (line.rfind("Error", 0) == 0 || line.rfind("*", 0) == 0) failed = true;
  }
};

void BM_DirectJob(benchmark::State& state) {
  const int lpat = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  setenv("DAZEVE_THREADS", std::to_string(threads).c_str(), 1);
  const fs::path dir = Folder();
  vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"job" + std::to_string(lpat) + ".don"});
  long patterns = 0;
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
  }
  state.SetLabel("result " + Fingerprint(dz::ResultPathFor((dir / ("job" + std::to_string(lpat) + ".don")).string())));
  state.counters["patterns_per_s"] = benchmark::Counter(static_cast<double>(patterns), benchmark::Counter::kIsRate);
  state.counters["patterns"] = static_cast<double>(patterns) / static_cast<double>(state.iterations());
  state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["threads"] = threads;
}

void Sizes(benchmark::internal::Benchmark* b) {
  const int hardware = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (int lpat : {16, 32}) {
    b->Args({lpat, 1});
    if (hardware > 1) b->Args({lpat, hardware});
  }
}

}  // namespace

BENCHMARK(BM_DirectJob)->Apply(Sizes)->ArgNames({"lpat", "threads"})->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
