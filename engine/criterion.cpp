#include "criterion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "number_format.h"
#include "spline_table.h"

namespace dz {
namespace {

// Nearest whole number, halves to even; positions beyond the int range (or
// NaN) give a value that no window test passes.
int NearestInt(double v) {
  if (!(std::fabs(v) < 1e9)) return -1000000000;
  return static_cast<int>(vq::RoundHalfEven(v));
}

enum class RefKind { Pixel, Point };
// Square criterion; crossed reading the reference window (and filling the
// cache); crossed with the window from the cache; the sums of a window
// match (reading the reference window, the cache left as it is).
enum class Mode { Square, CrossedRead, CrossedCached, Match };

// The sums over a window of its reference grey levels f and deformed grey
// levels g that the zero-normalised correlation needs, and the sum of the
// squared differences of neighbouring reference grey levels (down a column
// and across to the next one).
struct MatchSums {
  double Sf = 0, Sg = 0, Sff = 0, Sgg = 0, Sfg = 0, Sdd = 0;
  double n = 0;  // window pixels
};

// The loop of one evaluation, for one sampling, reference variant and mode:
// the choices are made once, outside the loop.
template <bool kSpline, RefKind kRef, Mode kMode>
auto Loop(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L, int x0, int y0,
          PatternCache& cache) {
  const ShapeTables& s = w.shape;
  const int h = L / 2;
  // The rows of the window before the shape offsets, Y + (j - h), the same
  // for every column: formed once per evaluation, the sums unchanged.
  double rowY[kShapeSize];
  for (int j = 0; j <= L; ++j) rowY[j] = Y + (j - h);
  double S = 0, Sfg = 0, Sgg = 0, Sff = 0, Sf = 0, Sg = 0, Sdd = 0;
  // Match: the reference grey levels of this column and of the one before.
  double columnsF[2][kShapeSize];
  // Spline sampling: the positions of every window pixel, column after
  // column, then every sample in one call, before the sums.
  const int side = L + 1;
  double* windowXs = w.samples.X.data();
  double* windowYs = w.samples.Y.data();
  double* windowG = w.samples.g.data();
  if constexpr (kSpline) {
    for (int i = 0; i <= L; ++i) {
      const double* wu = s.WindowU[i].data();
      const double* wv = s.WindowV[i].data();
      const double columnX = X + (i - h);
      double* xs = windowXs + i * side;
      double* ys = windowYs + i * side;
      for (int j = 0; j <= L; ++j) {
        xs[j] = columnX + wu[j];
        ys[j] = rowY[j] + wv[j];
      }
    }
    SplineSamples(job.DefPixels, job.DefBicubic, windowXs, windowYs, side * side, windowG);
  }
  for (int i = 0; i <= L; ++i) {
    const double* wu = s.WindowU[i].data();
    const double* wv = s.WindowV[i].data();
    const double columnX = X + (i - h);
    const uint8_t* refColumn = nullptr;
    if constexpr (kRef == RefKind::Pixel && kMode != Mode::CrossedCached)
      refColumn = job.RefPixels.Column(x0 + i - h) + (y0 - h);
    double* cached = cache.values[i].data();
    const double* columnG = windowG + i * side;
    double* thisF = columnsF[i % 2];
    const double* previousF = columnsF[(i + 1) % 2];
    // The sums take the pixels in order, j = 0..L within column i.
    for (int j = 0; j <= L; ++j) {
      double g;
      if constexpr (kSpline)
        g = columnG[j];
      else
        g = BilinearSample(job.DefPixels, columnX + wu[j], rowY[j] + wv[j]);
      double f;
      if constexpr (kMode == Mode::CrossedCached) {
        f = cached[j];
      } else if constexpr (kRef == RefKind::Pixel) {
        f = refColumn[j];
      } else {
        f = SampleRefBicubic(job, cx + i - h, cy + j - h);
      }
      if constexpr (kMode == Mode::Square) {
        const double d = g - f;
        S += d * d;
      } else if constexpr (kMode == Mode::Match) {
        Sf += f;
        Sg += g;
        Sff += f * f;
        Sgg += g * g;
        Sfg += f * g;
        if (j > 0) Sdd += (f - thisF[j - 1]) * (f - thisF[j - 1]);
        if (i > 0) Sdd += (f - previousF[j]) * (f - previousF[j]);
        thisF[j] = f;
      } else {
        if constexpr (kMode == Mode::CrossedRead) {
          cached[j] = f;
          Sff += f * f;
        }
        Sfg += g * f;
        Sgg += g * g;
      }
    }
  }
  if constexpr (kMode == Mode::Square) {
    return CriterionOutcome{S, true};
  } else if constexpr (kMode == Mode::Match) {
    return MatchSums{Sf, Sg, Sff, Sgg, Sfg, Sdd, double(side) * double(side)};
  } else {
    if constexpr (kMode == Mode::CrossedCached) {
      Sff = cache.Sff;
    } else {
      cache.Sff = Sff;
      cache.filled = true;
      ++w.WindowReads;
    }
    const double d = std::sqrt(Sgg * Sff);
    if (d > 0) return CriterionOutcome{std::fabs((1 - Sfg / d) * kCriterionPenalty), true};
    return CriterionOutcome{kCriterionPenalty, false};
  }
}

template <bool kSpline, RefKind kRef>
CriterionOutcome Evaluate(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L,
                          bool reloadPattern) {
  // The reference window's centre and its cache key.
  int x0 = 0, y0 = 0, keyX = 0, keyY = 0;
  if constexpr (kRef == RefKind::Pixel) {
    x0 = NearestInt(cx);
    y0 = NearestInt(cy);
    keyX = x0;
    keyY = y0;
  } else {
    keyX = NearestInt(100 * cx);
    keyY = NearestInt(100 * cy);
  }
  PatternCache& cache = kRef == RefKind::Pixel ? w.PixelCache : w.PointCache;
  if (w.Dazeveation == 0)
    return Loop<kSpline, kRef, Mode::Square>(job, w, cx, cy, X, Y, L, x0, y0, cache);
  if (!reloadPattern && cache.filled && cache.keyX == keyX && cache.keyY == keyY && cache.size == L)
    return Loop<kSpline, kRef, Mode::CrossedCached>(job, w, cx, cy, X, Y, L, x0, y0, cache);
  // The window is read anew: the keys change before the loop, the cache
  // counts as filled once the loop has stored every value and the sum.
  cache.filled = false;
  cache.keyX = keyX;
  cache.keyY = keyY;
  cache.size = L;
  return Loop<kSpline, kRef, Mode::CrossedRead>(job, w, cx, cy, X, Y, L, x0, y0, cache);
}

// Whether both windows of an evaluation lie on their pictures, so that the
// evaluation compares them: the deformed window's samples at least
// kSampleMargin inside the deformed picture, and the reference window on
// pixels of the reference picture, never in the grey table's zero margin.
bool WindowsOnThePictures(const EngineJob& job, const SolverScratch& w, double cx, double cy, double X, double Y,
                          int L) {
  const ShapeTables& s = w.shape;
  const int h = L / 2;
  // Each test is written so that only a window on the picture passes (a NaN
  // position or offset never does).
  // The deformed window: every sample in m..W - m along x and m..H - m
  // along y, m = kSampleMargin, the same margin at all four borders
  // whatever the pattern size.
  const double W = job.W, H = job.H, m = kSampleMargin;
  if (!(X + h + s.WindowMaxU <= W - m && Y + h + s.WindowMaxV <= H - m && X - h + s.WindowMinU >= m &&
        Y - h + s.WindowMinV >= m))
    return false;
  // The reference window. A direct job reads pixels x0 - h..x0 + h: they
  // must be pixels of the picture (0..W - 1), not the grey table's zero
  // margin beyond it. An incremental job samples cx - h..cx + h, which must
  // lie where the reference picture is sampled (2 <= x < W - 1; outside,
  // SampleRefBicubic reads 0).
  if (job.settings.IncrementalJob == 0) {
    const int x0 = NearestInt(cx), y0 = NearestInt(cy);
    return x0 - h >= 0 && y0 - h >= 0 && x0 + h <= job.W - 1 && y0 + h <= job.H - 1;
  }
  return cx - h >= 2 && cy - h >= 2 && cx + h < W - 1 && cy + h < H - 1;
}

// What `compare` gives for the job's sampling and reference variant
// (compare.template operator()<kSpline, kRef>()), where both windows lie on
// their pictures and can be compared; otherwise nothing.
template <typename Compare>
auto OnThePictures(const EngineJob& job, const SolverScratch& w, double cx, double cy, double X, double Y, int L,
                   const Compare& compare)
    -> std::optional<decltype(compare.template operator()<true, RefKind::Pixel>())> {
  if (L < 2 || L > kShapeSize - 1 || L % 2 != 0 || job.DefPixels.Empty()) return std::nullopt;
  if (!WindowsOnThePictures(job, w, cx, cy, X, Y, L)) return std::nullopt;
  const bool spline = w.Interpolation != 0;
  if (spline && job.DefBicubic.Empty()) return std::nullopt;
  if (job.settings.IncrementalJob != 0) {
    if (spline) return compare.template operator()<true, RefKind::Point>();
    return compare.template operator()<false, RefKind::Point>();
  }
  if (spline) return compare.template operator()<true, RefKind::Pixel>();
  return compare.template operator()<false, RefKind::Pixel>();
}

// The sums of a window match, for one sampling and reference variant.
template <bool kSpline, RefKind kRef>
MatchSums Match(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L) {
  int x0 = 0, y0 = 0;
  if constexpr (kRef == RefKind::Pixel) {
    x0 = NearestInt(cx);
    y0 = NearestInt(cy);
  }
  // The match neither reads nor fills a window cache: the loop is handed
  // one only to name it.
  return Loop<kSpline, kRef, Mode::Match>(job, w, cx, cy, X, Y, L, x0, y0, w.PixelCache);
}

// The grey levels of a window pair, column after column: the reference's
// f and the deformed picture's g, each read as the criterion reads it.
struct WindowPair {
  std::array<double, kShapeSize * kShapeSize> f, g;
  int side = 0;
};

template <bool kSpline, RefKind kRef>
bool ReadPair(const EngineJob& job, const SolverScratch& w, double cx, double cy, double X, double Y, int L,
              WindowPair& pair) {
  const ShapeTables& s = w.shape;
  const int h = L / 2;
  const int x0 = NearestInt(cx), y0 = NearestInt(cy);
  pair.side = L + 1;
  for (int i = 0; i <= L; ++i)
    for (int j = 0; j <= L; ++j) {
      const double gx = X + (i - h) + s.WindowU[i][j], gy = Y + (j - h) + s.WindowV[i][j];
      double g;
      if constexpr (kSpline)
        g = SplineSample(job.DefPixels, job.DefBicubic, gx, gy);
      else
        g = BilinearSample(job.DefPixels, gx, gy);
      double f;
      if constexpr (kRef == RefKind::Pixel)
        f = job.RefPixels.At(x0 + i - h, y0 + j - h);
      else
        f = SampleRefBicubic(job, cx + i - h, cy + j - h);
      pair.f[i * pair.side + j] = f;
      pair.g[i * pair.side + j] = g;
    }
  return true;
}

// The sums over the pixels kept (keep[k]): their count, the means of f
// and g, the centred sums of ff, gg and fg, and the squared differences of
// neighbouring reference grey levels both kept.
struct KeptSums {
  double count = 0, mf = 0, mg = 0, ff = 0, gg = 0, fg = 0, dd = 0;
};

KeptSums SumsOf(const WindowPair& p, const std::array<bool, kShapeSize * kShapeSize>& keep) {
  const int n = p.side * p.side;
  KeptSums s;
  double Sf = 0, Sg = 0;
  for (int k = 0; k < n; ++k)
    if (keep[k]) {
      Sf += p.f[k];
      Sg += p.g[k];
      ++s.count;
    }
  if (s.count < 2) return s;
  s.mf = Sf / s.count;
  s.mg = Sg / s.count;
  for (int k = 0; k < n; ++k) {
    if (!keep[k]) continue;
    s.ff += (p.f[k] - s.mf) * (p.f[k] - s.mf);
    s.gg += (p.g[k] - s.mg) * (p.g[k] - s.mg);
    s.fg += (p.f[k] - s.mf) * (p.g[k] - s.mg);
    const int i = k / p.side, j = k % p.side;
    if (j > 0 && keep[k - 1]) s.dd += (p.f[k] - p.f[k - 1]) * (p.f[k] - p.f[k - 1]);
    if (i > 0 && keep[k - p.side]) s.dd += (p.f[k] - p.f[k - p.side]) * (p.f[k] - p.f[k - p.side]);
  }
  return s;
}

// The match of the pixels kept: correlation, variance and features, as
// MatchWindows gives them for a whole window.
WindowMatch MatchOf(const KeptSums& s, int n) {
  WindowMatch m;
  if (s.count < 2) return m;
  m.compared = true;
  m.referenceVariance = s.ff > 0 ? s.ff / s.count : 0;
  m.features = s.ff > 0 ? s.count * s.dd / s.ff : 0;
  const double d = std::sqrt(s.ff * s.gg);
  m.correlation = s.ff > 0 && s.gg > 0 && d > 0 ? s.fg / d : 0;
  m.keptFraction = s.count / n;
  return m;
}

}  // namespace

WindowMatch MatchWindowsLeavingOutliers(const EngineJob& job, SolverScratch& w, double cx, double cy, double X,
                                        double Y, int L) {
  WindowPair pair;
  const std::optional<bool> read = OnThePictures(job, w, cx, cy, X, Y, L, [&]<bool kSpline, RefKind kRef>() {
    return ReadPair<kSpline, kRef>(job, w, cx, cy, X, Y, L, pair);
  });
  if (!read) return {};
  const int n = pair.side * pair.side;
  std::array<bool, kShapeSize * kShapeSize> keep;
  std::fill(keep.begin(), keep.begin() + n, true);
  KeptSums sums = SumsOf(pair, keep);
  WindowMatch m = MatchOf(sums, n);
  // Twice: the straight line g = mg + a (f - mf) through the pixels kept,
  // and the pixels kept anew: those within kOutlierSpread robust standard
  // deviations (1.4826 times the median distance) of that line.
  std::array<double, kShapeSize * kShapeSize> residual, sorted;
  for (int round = 0; round < 2 && m.compared; ++round) {
    if (!(sums.ff > 0)) break;
    const double a = sums.fg / sums.ff;
    int kept = 0;
    for (int k = 0; k < n; ++k) {
      residual[k] = std::fabs(pair.g[k] - sums.mg - a * (pair.f[k] - sums.mf));
      if (keep[k]) sorted[kept++] = residual[k];
    }
    std::nth_element(sorted.begin(), sorted.begin() + kept / 2, sorted.begin() + kept);
    const double bound = kOutlierSpread * 1.4826 * sorted[kept / 2];
    if (!(bound > 0)) break;
    for (int k = 0; k < n; ++k) keep[k] = residual[k] <= bound;
    sums = SumsOf(pair, keep);
    m = MatchOf(sums, n);
  }
  return m;
}

WindowMatch MatchWindows(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L) {
  const std::optional<MatchSums> sums = OnThePictures(job, w, cx, cy, X, Y, L, [&]<bool kSpline, RefKind kRef>() {
    return Match<kSpline, kRef>(job, w, cx, cy, X, Y, L);
  });
  if (!sums) return {};
  const MatchSums& s = *sums;
  // Centred sums: n var(f), n var(g) and n cov(f, g).
  const double ff = s.Sff - s.Sf * s.Sf / s.n;
  const double gg = s.Sgg - s.Sg * s.Sg / s.n;
  const double fg = s.Sfg - s.Sf * s.Sg / s.n;
  WindowMatch m;
  m.compared = true;
  m.referenceVariance = ff > 0 ? ff / s.n : 0;
  m.features = ff > 0 ? s.n * s.Sdd / ff : 0;
  const double d = std::sqrt(ff * gg);
  m.correlation = ff > 0 && gg > 0 && d > 0 ? fg / d : 0;
  return m;
}

DeformedWindowArea ComparableArea(const EngineJob& job, const ShapeTables& s, int L) {
  // The deformed window's test of WindowsOnThePictures, solved for X and Y.
  const double h = L / 2, W = job.W, H = job.H, m = kSampleMargin;
  return {m + h - s.WindowMinU, W - m - h - s.WindowMaxU, m + h - s.WindowMinV, H - m - h - s.WindowMaxV};
}

CriterionOutcome EvaluateCriterion(const EngineJob& job, SolverScratch& w, double cx, double cy, double X,
                                   double Y, int L, bool reloadPattern) {
  return OnThePictures(job, w, cx, cy, X, Y, L, [&]<bool kSpline, RefKind kRef>() {
           return Evaluate<kSpline, kRef>(job, w, cx, cy, X, Y, L, reloadPattern);
         }).value_or(CriterionOutcome{});
}

CriterionOutcome EvaluateCriterion(EngineJob& job, double cx, double cy, double X, double Y, int L,
                                   bool reloadPattern) {
  job.scratch.Dazeveation = job.settings.params.Dazeveation;
  job.scratch.Interpolation = job.settings.params.Interpolation;
  return EvaluateCriterion(job, job.scratch, cx, cy, X, Y, L, reloadPattern);
}

}  // namespace dz
