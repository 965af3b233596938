// Criterion evaluations and pattern solves per second, for the pattern
// sizes 8, 16 and 32, both criteria and both interpolations; and the spline
// table of a 1024 x 1024 picture, from fresh memory, on one thread and on
// the machine's hardware threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "criterion.h"
#include "pattern_solver.h"
#include "solver_fixture.h"
#include "speckle.h"
#include "spline_table.h"
#include "worker_pool.h"

namespace {

constexpr int kSize = 256;

const vqtest::SpecklePair& Pictures() {
  static const vqtest::SpecklePair pair =
      vqtest::MakeSpecklePair(kSize, kSize, 99, vqtest::Affine(0.37, -0.21, 0.01, 0.002, -0.001, 0.005, 128, 128));
  return pair;
}

void LoadJob(dz::EngineJob& job, int criterion, int interpolation) {
  solvertest::JobOptions o;
  o.criterion = criterion;
  o.interpolation = interpolation;
  solvertest::LoadPictures(job, Pictures().reference, Pictures().deformed, o);
}

// Arguments: L, criterion (0 square, 1 crossed), interpolation (0 bilinear, 1 spline).
void BM_Criterion(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  dz::EngineJob job;
  LoadJob(job, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  dz::BilinearField f;
  f.au = 0.01 * L;
  f.bv = 0.005 * L;
  dz::FillShapeTables(job, f, L);
  double X = 128.37, sum = 0;
  for (auto _ : state) {
    // Same corner, moving candidate: the crossed criterion serves the
    // reference window from its cache, as in a corner solve.
    X += 1e-3;
    if (X > 129) X = 128.37;
    sum += dz::DazeveationCriterion(job, 128, 128, X, 127.8, L);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * (L + 1) * (L + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Criterion)->ArgsProduct({{8, 16, 32}, {0, 1}, {0, 1}})->ArgNames({"L", "crossed", "spline"});

// Whole patterns solved from a zero estimate over a grid of centres.
void BM_SolvePattern(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  dz::EngineJob job;
  LoadJob(job, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  const int scanFirst = static_cast<int>(state.range(3)) ? -1 : 0;
  int x = 64, y = 64, good = 0;
  for (auto _ : state) {
    int size = L;
    dz::BilinearField out;
    good += dz::SolvePattern(job, x, y, dz::BilinearField{}, size, out, static_cast<int16_t>(scanFirst)) != 0;
    x += 8;
    if (x > 192) {
      x = 64;
      y = y >= 192 ? 64 : y + 8;
    }
  }
  state.SetItemsProcessed(state.iterations());  // patterns per second
  state.counters["good"] = double(good) / double(state.iterations());
}
BENCHMARK(BM_SolvePattern)
    ->ArgsProduct({{8, 16, 32}, {0, 1}, {0, 1}, {0}})
    ->Args({16, 1, 1, 1})
    ->ArgNames({"L", "crossed", "spline", "scan"})
    ->Unit(benchmark::kMicrosecond);

// Argument: threads. Each iteration allocates the table anew, so the time
// includes the system's work of providing its 64 MiB.
void BM_BuildSplineTable(benchmark::State& state) {
  constexpr int kSide = 1024;
  static const vq::GreyPicture picture = vqtest::MakeSpeckle(kSide, kSide, 7);
  dz::GreyTable pixels;
  pixels.Allocate(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels.At(x, y) = picture.At(x, y);
  dz::WorkerPool pool(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    dz::BicubicTable table;
    table.Allocate(kSide, kSide);
    dz::BuildBicubicTable(pixels, table, pool);
    benchmark::DoNotOptimize(table.Coefficient(kSide / 2, kSide / 2, 0));
  }
}
BENCHMARK(BM_BuildSplineTable)
    ->Arg(1)
    ->Arg(std::max(1, static_cast<int>(std::thread::hardware_concurrency())))
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
