// The program dazeve, started as a process on a list of 601 identical
// direct jobs, its resident set read from /proc when its log (standard
// output) begins job 1, 11, 101 and 601: the memory after 0, 10, 100 and
// 600 jobs. Each job is the small pair of engine_job_bench (500 x 330
// speckle pictures, a sub-pixel shift and a uniform strain of 1 %, grid
// step 10, pattern size 16, 1,410 patterns). What the jobs free goes back
// to the system between jobs once it adds up to a few MiB, so the figures
// after 100 and 600 jobs stay near the one after 10. On one thread and on the machine's hardware
// threads; the program runs offscreen, its final message answered by
// itself. The figures:
//  - MiB_after_N: the resident set after N jobs;
//  - KiB_per_job: (after 600 - after 10) / 590;
//  - s_per_job: the wall time of the whole run over 601 jobs.
// DZ_BENCH_DAZEVE names another build of the program to measure (an older
// one, for a comparison); the program built beside this one by default.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../dazeve_process.h"
#include "example_set.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJobs = 600;
constexpr int kReadAfter[] = {0, 10, 100, kJobs};

// The pictures, the data file and a job list of kJobs + 1 entries naming
// it, in a folder of this process's own, removed when the program ends.
struct BenchFolder {
  fs::path path = fs::temp_directory_path() / ("vq_engine_memory_bench_" + std::to_string(getpid()));
  BenchFolder() {
    fs::remove_all(path);
    fs::create_directories(path);
    const int width = 500, height = 330;
    const auto field = vqtest::Affine(0.3, -0.2, 0.01, 0, 0, 0.01, width / 2.0, height / 2.0);
    vqtest::WriteSpeckleBmp((path / "ref.bmp").string(), vqtest::MakeSpeckle(width, height, 99));
    vqtest::WriteSpeckleBmp((path / "def.bmp").string(), vqtest::MakeSpeckle(width, height, 99, field));
    vqtest::DataFileSpec s;
    s.picRef = "ref.bmp";
    s.picDef = "def.bmp";
    s.lpatMin = s.lpatMax = 16;
    s.lgrid = 10;
    s.outlines = {vqtest::Rectangle(12, 12, width - 12, height - 12)};
    s.startPoints = {{width / 2, height / 2, 0, 0}};
    vqtest::WriteDataFile((path / "job.don").string(), s);
    // One entry more: the figure after the last measured job is read as the
    // entry after it begins.
    vq::WriteTextLinesAtomic((path / "entre.dat").string(), std::vector<std::string>(kJobs + 1, "job.don"));
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Resident set in kB of process `pid`, or -1.
long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

struct RunFigures {
  bool ran = false, failed = false;
  std::map<int, long> residentKb;  // after N jobs
};

// Runs dazeve on `folder` with `threads` threads, reading its log line by
// line as it comes.
RunFigures RunEngine(const fs::path& folder, int threads) {
  RunFigures figures;
  const char* other = std::getenv("DZ_BENCH_DAZEVE");
  const std::string program = other != nullptr && *other != '\0' ? other : DZ_DAZEVE_PATH;
  std::string pending;
  int begun = 0;
  const bool ended = bench::RunDazeve(program, folder, threads, [&](pid_t pid, std::string_view piece) {
    pending.append(piece);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.rfind("Calcul of ", 0) == 0) {
        for (int after : kReadAfter)
          if (begun == after) figures.residentKb[after] = ResidentKb(pid);
        ++begun;
      }
      if (line.rfind("Error", 0) == 0 || line.rfind("*", 0) == 0) figures.failed = true;
    }
  });
  figures.ran = ended && begun == kJobs + 1;
  return figures;
}

void BM_LongJobList(benchmark::State& state) {
  static const BenchFolder folder;
  const int threads = static_cast<int>(state.range(0));
  RunFigures figures;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    figures = RunEngine(folder.path, threads);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (!figures.ran || figures.failed || figures.residentKb.size() != std::size(kReadAfter)) {
    state.SkipWithError("the engine failed");
    return;
  }
  for (int after : kReadAfter)
    state.counters["MiB_after_" + std::to_string(after)] = static_cast<double>(figures.residentKb[after]) / 1024.0;
  state.counters["KiB_per_job"] =
      static_cast<double>(figures.residentKb[kJobs] - figures.residentKb[10]) / static_cast<double>(kJobs - 10);
  state.counters["s_per_job"] = wall / (kJobs + 1);
  state.counters["threads"] = threads;
}

void Threads(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  const int hardware = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  if (hardware > 1) b->Arg(hardware);
}

}  // namespace

// One run of the whole list a case: the figures are those of one long run.
BENCHMARK(BM_LongJobList)->Apply(Threads)->ArgNames({"threads"})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
