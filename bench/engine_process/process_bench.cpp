// The program dazeve, started as a process on one direct job of a 4096 x
// 4096 speckle pair (pattern size 16, grid step 10, 160,000 patterns) with
// the machine's hardware threads: the wall time from its start to its end,
// against the "Elapsed time" its log gives for the walk and the result.
// The difference is what the job costs outside the walk: the program's
// start, the run's 500 ms start delay, the pictures, the tables, the grid
// and the program's end. The figures:
//  - wall_s: the process, start to end;
//  - logged_s: the log's "Elapsed time";
//  - outside_s: wall_s - logged_s - 0.5 (the start delay);
//  - wall_over_logged: (wall_s - 0.5) / logged_s.
// The program runs offscreen, its final message answered by itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../dazeve_process.h"
#include "example_set.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 4096;

struct BenchFolder {
  fs::path path = fs::temp_directory_path() / ("vq_engine_process_bench_" + std::to_string(getpid()));
  BenchFolder() {
    fs::remove_all(path);
    fs::create_directories(path);
    const auto field = vqtest::Affine(0.3, -0.2, 0.01, 0, 0, 0.01, kSide / 2.0, kSide / 2.0);
    // The two pictures are made side by side: each takes some seconds.
    std::thread deformed([&] {
      vqtest::WriteSpeckleBmp((path / "def.bmp").string(), vqtest::MakeSpeckle(kSide, kSide, 99, field));
    });
    vqtest::WriteSpeckleBmp((path / "ref.bmp").string(), vqtest::MakeSpeckle(kSide, kSide, 99));
    deformed.join();
    vqtest::DataFileSpec s;
    s.picRef = "ref.bmp";
    s.picDef = "def.bmp";
    s.lpatMin = s.lpatMax = 16;
    s.lgrid = 10;
    s.interpolation = 1;
    s.criterion = 1;
    s.outlines = {vqtest::Rectangle(48, 48, kSide - 48, kSide - 48)};
    s.startPoints = {{kSide / 2, kSide / 2, 0, 0}};
    vqtest::WriteDataFile((path / "job.don").string(), s);
    vq::WriteTextLinesAtomic((path / "entre.dat").string(), {"job.don"});
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Runs dazeve on `folder` with `threads` threads; its standard output (the
// log) into `log`. False when it cannot be started or fails.
bool RunEngine(const fs::path& folder, int threads, std::string& log) {
  return bench::RunDazeve(DZ_DAZEVE_PATH, folder, threads, [&](pid_t, std::string_view piece) { log.append(piece); });
}

// The seconds of the log's "Elapsed time" line, or -1.
double LoggedSeconds(const std::string& log) {
  const std::string key = "Elapsed time : ";
  const std::size_t at = log.find(key);
  return at == std::string::npos ? -1 : std::strtod(log.c_str() + at + key.size(), nullptr);
}

void BM_EngineProcess(benchmark::State& state) {
  static const BenchFolder folder;
  const int threads = static_cast<int>(state.range(0));
  double wall = 0, logged = 0;
  for (auto _ : state) {
    std::string log;
    const auto start = std::chrono::steady_clock::now();
    const bool ran = RunEngine(folder.path, threads, log);
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double l = LoggedSeconds(log);
    if (!ran || l < 0 || log.find("Error") != std::string::npos) {
      state.SkipWithError("the engine failed");
      break;
    }
    wall += w;
    logged += l;
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["wall_s"] = wall / n;
  state.counters["logged_s"] = logged / n;
  state.counters["outside_s"] = (wall - logged) / n - 0.5;
  state.counters["wall_over_logged"] = logged > 0 ? (wall - 0.5 * n) / logged : 0;
  state.counters["threads"] = threads;
}

}  // namespace

BENCHMARK(BM_EngineProcess)
    ->Arg(std::max(1, static_cast<int>(std::thread::hardware_concurrency())))
    ->ArgNames({"threads"})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
