// One load of a 1024 x 1024 result at grid step 5 (41,616 patterns of a
// smooth field): the result file read into the state, the mesh built and
// validated, displacements, strains and all ranges computed. Also the
// sampling of every pixel of the field, as one map of the picture does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/workbench_state.h"
#include "results/field_sampling.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"

namespace {

std::filesystem::path LargeResult() {
  static const std::filesystem::path path = [] {
    vqtest::SyntheticResult r;
    r.lima = r.hima = 1024;
    r.lgrid = 5;
    r.lpatMin = r.lpatMax = 16;
    r.x0 = r.y0 = 6;
    r.x1 = r.y1 = 1016;
    r.field = [](double x, double y, double& u, double& v) {
      u = 0.01 * (x - 512) + 0.5 * std::sin(x / 80.0);
      v = -0.004 * (y - 512) + 0.3 * std::cos(y / 60.0);
    };
    return vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", "bench"), "large.res", r);
  }();
  return path;
}

void BM_LoadResult(benchmark::State& state) {
  const auto path = LargeResult();
  vqtest::FreshAnalysisState(path);
  vq::wb::LecSeq();
  for (auto _ : state) {
    if (!vq::wb::LecRes(1, 0)) state.SkipWithError("the result did not load");
    benchmark::DoNotOptimize(vq::wb::State().NodeTab.data());
  }
  state.counters["patterns"] = vq::wb::State().NbPat;
  state.counters["nodes"] = vq::wb::State().NbNode;
}
BENCHMARK(BM_LoadResult)->Unit(benchmark::kMillisecond);

void BM_SampleEveryPixel(benchmark::State& state) {
  const auto path = LargeResult();
  vqtest::FreshAnalysisState(path);
  vq::wb::LecSeq();
  vq::wb::LecRes(1, 0);
  for (auto _ : state) {
    double sum = 0;
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x) {
        const double v = vq::wb::DonneIso(x, y, vq::wb::CodeE1);
        if (v != vq::wb::kNoValue) sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SampleEveryPixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
