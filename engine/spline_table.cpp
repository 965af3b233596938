#include "spline_table.h"

#include <algorithm>

#include "worker_pool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dz {

namespace {

// The build writes the entries of one power a of fx together: entries
// 4 (a - 1) + j for a = 1..3 and 12 + j for a = 0, with the power
// (j + 1) % 4 of fy, as kSplinePowers lists them.
constexpr bool EntriesGroupedByPowerOfFx() {
  for (int k = 0; k < BicubicTable::kCoefficients; ++k) {
    const int a = k < 12 ? k / 4 + 1 : 0, j = k < 12 ? k % 4 : k - 12;
    if (kSplinePowers[k].a != a || kSplinePowers[k].b != (j + 1) % 4) return false;
  }
  return true;
}
static_assert(EntriesGroupedByPowerOfFx());

// Writes a block of the table (64 bytes, on a 64-byte boundary: see
// ZeroedBytes). A table is far larger
// than the caches and written once, far ahead of its first read: where the
// processor can, the block goes straight to memory, as one whole line,
// without the line being read first or pushing the pictures out of the
// caches. The table holds the same bytes either way.
inline void StoreBlock(const float* block, float* to) {
#if defined(__SSE2__)
  _mm_stream_ps(to, _mm_load_ps(block));
  _mm_stream_ps(to + 4, _mm_load_ps(block + 4));
  _mm_stream_ps(to + 8, _mm_load_ps(block + 8));
  _mm_stream_ps(to + 12, _mm_load_ps(block + 12));
#else
  std::copy(block, block + BicubicTable::kStride, to);
#endif
}

// Makes the stores of StoreBlock visible to every thread that later
// synchronises with this one, as plain stores are.
inline void FinishStores() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// The entries of column x, y = 2..H - 2: they read the pixels only and
// write their own blocks, so columns can be built in any order, on any
// thread, with the same values.
void BuildColumn(const GreyTable& pixels, BicubicTable& table, int x) {
  const int H = table.Height();
  // Row sums of each order a along x (weights times 15) of picture row r,
  // and from four of them the entry sums of each order b along y: whole
  // numbers below 500,000, which 64-bit reals hold and add exactly, in any
  // order. Each entry is its sum over 225, rounded once to 64 bits and once
  // to 32 bits, the same as from whole-number arithmetic. The sums of a row
  // are formed once and serve the four pixels of the column that use them.
  auto rowSums = [&](int r, double (&out)[4]) {
    double g[4];
    for (int p = 0; p < 4; ++p) g[p] = pixels.At(x + p - 1, r);
    for (int a = 0; a < 4; ++a)
      out[a] = kSplineWeights15[a][0] * g[0] + kSplineWeights15[a][1] * g[1] + kSplineWeights15[a][2] * g[2] +
               kSplineWeights15[a][3] * g[3];
  };
  double rows[4][4];  // [q][a], rows y - 1 .. y + 2
  if (H - 2 < 2) return;
  for (int q = 0; q < 3; ++q) rowSums(1 + q, rows[q]);
  for (int y = 2; y <= H - 2; ++y) {
    rowSums(y + 2, rows[3]);
    // sums[a][j]: power a of fx, power (j + 1) % 4 of fy; the entries of
    // powers a = 1, 2, 3 of fx are 4 (a - 1) + j, those of fx^0 are 12 + j
    // (j < 3; fx^0 fy^0 is the pixel itself).
    double sums[4][4];
    for (int a = 0; a < 4; ++a)
      for (int j = 0; j < 4; ++j)
        sums[a][j] = kSplineWeights15[(j + 1) % 4][0] * rows[0][a] + kSplineWeights15[(j + 1) % 4][1] * rows[1][a] +
                     kSplineWeights15[(j + 1) % 4][2] * rows[2][a] + kSplineWeights15[(j + 1) % 4][3] * rows[3][a];
    // The block is formed whole, its unused last place 0, and written in
    // one piece (see StoreBlock).
    alignas(16) float block[BicubicTable::kStride];
    for (int a = 1; a < 4; ++a)
      for (int j = 0; j < 4; ++j) block[4 * (a - 1) + j] = static_cast<float>(sums[a][j] / 225.0);
    for (int j = 0; j < 3; ++j) block[12 + j] = static_cast<float>(sums[0][j] / 225.0);
    block[15] = 0;
    StoreBlock(block, table.Block(x, y));
    for (int q = 0; q < 3; ++q)
      for (int a = 0; a < 4; ++a) rows[q][a] = rows[q + 1][a];
  }
  FinishStores();
}

bool Buildable(const GreyTable& pixels, const BicubicTable& table) {
  return !pixels.Empty() && !table.Empty() && pixels.Width() >= table.Width() && pixels.Height() >= table.Height();
}

}  // namespace

void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table) {
  if (!Buildable(pixels, table)) return;
  for (int x = 2; x <= table.Width() - 2; ++x) BuildColumn(pixels, table, x);
}

void BuildBicubicTable(const GreyTable& pixels, BicubicTable& table, WorkerPool& pool) {
  if (!Buildable(pixels, table) || table.Width() < 4) return;
  // The table's fresh pages are first touched side by side, a run of 2 MiB
  // (one large page) an item, so that the system's work of providing them
  // is shared out too; the columns, handed out one at a time in order,
  // would otherwise wait on the same page. Writing 0 leaves an entry as it
  // was.
  const std::size_t bytes = table.Bytes();
  pool.Run(PageRuns(bytes), [&](std::size_t item, int) { ProvidePageRun(table.Block(0, 0), bytes, item); });
  const std::size_t columns = static_cast<std::size_t>(table.Width() - 3);
  pool.Run(columns, [&](std::size_t item, int) { BuildColumn(pixels, table, static_cast<int>(item) + 2); });
}

#if defined(__GNUC__) && defined(__x86_64__)

namespace {

#define DZ_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Four lanes as SplinePolynomial takes them. The template is built without
// AVX, and clang refuses a 256-bit vector handed by value to such a routine
// from this AVX2 code, inlined or not; wrapped in a struct every operation
// is still one per lane. A Lanes value is returned in a register with AVX
// and through memory without it, so SplinePolynomial, these operators and
// the entries' reader are always inlined into the AVX2 routine: were one
// of them called (in a build without inlining), caller and callee would
// disagree on where the value is.
struct Lanes {
  __m256d v;
};
[[gnu::always_inline]] inline Lanes operator+(const Lanes& a, const Lanes& b) { return {a.v + b.v}; }
[[gnu::always_inline]] inline Lanes operator*(const Lanes& a, const Lanes& b) { return {a.v * b.v}; }

// Entry k of four cells as lanes, from the registers c.
struct LaneEntries {
  const __m256d* c;
  [[gnu::always_inline]] Lanes operator()(int k) const { return Lanes{c[k]}; }
};

// Eight entries (from `from` on) of four cells' blocks b0..b3 turned into
// registers of four 64-bit reals, one cell a lane: c[k] holds entry
// from + k. Every conversion is exact.
DZ_AVX2 void TransposeEight(const float* b0, const float* b1, const float* b2, const float* b3, int from,
                            __m256d* c) {
  const __m256 r0 = _mm256_loadu_ps(b0 + from), r1 = _mm256_loadu_ps(b1 + from);
  const __m256 r2 = _mm256_loadu_ps(b2 + from), r3 = _mm256_loadu_ps(b3 + from);
  // Pairs of cells: entries 0, 1 | 4, 5 and 2, 3 | 6, 7.
  const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(r0, r1)), t1 = _mm256_castps_pd(_mm256_unpackhi_ps(r0, r1));
  const __m256d t2 = _mm256_castps_pd(_mm256_unpacklo_ps(r2, r3)), t3 = _mm256_castps_pd(_mm256_unpackhi_ps(r2, r3));
  // The four cells: entry s in the low half, s + 4 in the high half.
  const __m256 u0 = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t2)), u1 = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t2));
  const __m256 u2 = _mm256_castpd_ps(_mm256_unpacklo_pd(t1, t3)), u3 = _mm256_castpd_ps(_mm256_unpackhi_pd(t1, t3));
  c[0] = _mm256_cvtps_pd(_mm256_castps256_ps128(u0));
  c[1] = _mm256_cvtps_pd(_mm256_castps256_ps128(u1));
  c[2] = _mm256_cvtps_pd(_mm256_castps256_ps128(u2));
  c[3] = _mm256_cvtps_pd(_mm256_castps256_ps128(u3));
  c[4] = _mm256_cvtps_pd(_mm256_extractf128_ps(u0, 1));
  c[5] = _mm256_cvtps_pd(_mm256_extractf128_ps(u1, 1));
  c[6] = _mm256_cvtps_pd(_mm256_extractf128_ps(u2, 1));
  c[7] = _mm256_cvtps_pd(_mm256_extractf128_ps(u3, 1));
}

// Four samples at a time, one a lane of an AVX2 register: each lane does
// the operations of the single sample in its order (the project's
// floating-point flags forbid fused multiply-adds, and every conversion is
// exact), so every sample is the same to the last bit as SplineSample's.
// The routine is compiled for AVX2 whatever the build's instruction set,
// and runs only where the processor has it.
__attribute__((target("avx2"), flatten)) void SplineSamplesAvx2(const GreyTable& p, const BicubicTable& t,
                                                               const double* X, const double* Y, int n, double* g) {
  constexpr int kLanes = 4;
  const __m128i columnStep = _mm_set1_epi32(t.ColumnStep()), pixelStep = _mm_set1_epi32(p.Rows());
  const float* const blocks = t.Block(0, 0);
  const uint8_t* const pixels = p.Column(0);
  for (int first = 0; first < n; first += kLanes) {
    const int m = std::min(kLanes, n - first);
    __m256d x, y;
    if (m == kLanes) {
      x = _mm256_loadu_pd(X + first);
      y = _mm256_loadu_pd(Y + first);
    } else {
      // Lanes past the last position repeat it; their values are not kept.
      alignas(32) double xs[kLanes], ys[kLanes];
      for (int q = 0; q < kLanes; ++q) {
        xs[q] = X[first + std::min(q, m - 1)];
        ys[q] = Y[first + std::min(q, m - 1)];
      }
      x = _mm256_load_pd(xs);
      y = _mm256_load_pd(ys);
    }
    const __m128i ix = _mm256_cvttpd_epi32(x), iy = _mm256_cvttpd_epi32(y);
    const __m256d fx = x - _mm256_cvtepi32_pd(ix), fy = y - _mm256_cvtepi32_pd(iy);
    // Cell numbers x (H + 1) + y in the table, x (H + 41) + y in the
    // picture: below 2^31 for every picture the reader accepts.
    const __m128i cells = _mm_add_epi32(_mm_mullo_epi32(ix, columnStep), iy);
    const __m128i places = _mm_add_epi32(_mm_mullo_epi32(ix, pixelStep), iy);
    const auto block = [blocks](int cell) { return blocks + static_cast<size_t>(cell) * BicubicTable::kStride; };
    const float* b0 = block(_mm_cvtsi128_si32(cells));
    const float* b1 = block(_mm_extract_epi32(cells, 1));
    const float* b2 = block(_mm_extract_epi32(cells, 2));
    const float* b3 = block(_mm_extract_epi32(cells, 3));
    __m256d c[BicubicTable::kStride];
    TransposeEight(b0, b1, b2, b3, 0, c);
    TransposeEight(b0, b1, b2, b3, 8, c + 8);
    const auto pixel = [pixels](int place) -> int { return pixels[static_cast<unsigned>(place)]; };
    const __m256d P = _mm256_cvtepi32_pd(
        _mm_setr_epi32(pixel(_mm_cvtsi128_si32(places)), pixel(_mm_extract_epi32(places, 1)),
                       pixel(_mm_extract_epi32(places, 2)), pixel(_mm_extract_epi32(places, 3))));
    const __m256d value = SplinePolynomial<Lanes>(Lanes{P}, LaneEntries{c}, Lanes{fx}, Lanes{fy}).v;
    if (m == kLanes) {
      _mm256_storeu_pd(g + first, value);
    } else {
      alignas(32) double values[kLanes];
      _mm256_store_pd(values, value);
      for (int q = 0; q < m; ++q) g[first + q] = values[q];
    }
  }
}

#undef DZ_AVX2

}  // namespace

#endif

void SplineSamples(const GreyTable& p, const BicubicTable& t, const double* X, const double* Y, int n, double* g) {
#if defined(__GNUC__) && defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    SplineSamplesAvx2(p, t, X, Y, n, g);
    return;
  }
#endif
  for (int s = 0; s < n; ++s) g[s] = SplineSample(p, t, X[s], Y[s]);
}

double SampleRefBicubic(const EngineJob& job, double x, double y) {
  // Inside passes: a NaN position gives 0.
  if (!(x >= 2 && x < job.W - 1 && y >= 2 && y < job.H - 1)) return 0;
  if (job.RefBicubic.Empty() || job.RefPixels.Empty()) return 0;
  return SplineSample(job.RefPixels, job.RefBicubic, x, y);
}

}  // namespace dz
