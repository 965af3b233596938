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
// cache); crossed with the window from the cache; the grey levels of a
// window pair read for a match (the reference window read, the cache left
// as it is).
enum class Mode { Square, CrossedRead, CrossedCached, Pair };

// The loop of one evaluation, for one sampling, reference variant and mode:
// the choices are made once, outside the loop.
template <bool kSpline, RefKind kRef, Mode kMode>
auto Loop(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L, int x0, int y0,
          PatternCache& cache, WindowPair* pair = nullptr) {
  const ShapeTables& s = w.shape;
  const int h = L / 2;
  // The rows of the window before the shape offsets, Y + (j - h), the same
  // for every column: formed once per evaluation, the sums unchanged.
  double rowY[kShapeSize];
  for (int j = 0; j <= L; ++j) rowY[j] = Y + (j - h);
  double S = 0, Sfg = 0, Sgg = 0, Sff = 0;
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
      } else if constexpr (kMode == Mode::Pair) {
        pair->f[i * side + j] = f;
        pair->g[i * side + j] = g;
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
  } else if constexpr (kMode == Mode::Pair) {
    pair->side = side;
    return true;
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
  const bool spline = SamplesBySpline(w.Interpolation);
  if (spline && job.DefBicubic.Empty()) return std::nullopt;
  if (job.settings.IncrementalJob != 0) {
    if (spline) return compare.template operator()<true, RefKind::Point>();
    return compare.template operator()<false, RefKind::Point>();
  }
  if (spline) return compare.template operator()<true, RefKind::Pixel>();
  return compare.template operator()<false, RefKind::Pixel>();
}

// Reads a window pair, for one sampling and reference variant.
template <bool kSpline, RefKind kRef>
bool ReadPair(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L,
              WindowPair& pair) {
  int x0 = 0, y0 = 0;
  if constexpr (kRef == RefKind::Pixel) {
    x0 = NearestInt(cx);
    y0 = NearestInt(cy);
  }
  // A pair neither reads nor fills a window cache: the loop is handed one
  // only to name it.
  return Loop<kSpline, kRef, Mode::Pair>(job, w, cx, cy, X, Y, L, x0, y0, w.PixelCache, &pair);
}

}  // namespace

PixelSet AllPixels(int side) {
  PixelSet all{};
  std::fill(all.begin(), all.begin() + side * side, true);
  return all;
}

PixelSet AllPixels(const WindowPair& pair) { return AllPixels(pair.side); }

bool ReadWindowPair(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L,
                    WindowPair& pair) {
  return OnThePictures(job, w, cx, cy, X, Y, L, [&]<bool kSpline, RefKind kRef>() {
           return ReadPair<kSpline, kRef>(job, w, cx, cy, X, Y, L, pair);
         }).value_or(false);
}

WindowMatch MatchOf(const WindowPair& p, const PixelSet& kept) {
  const int n = p.Pixels(), side = p.side;
  double count = 0, Sf = 0, Sg = 0;
  for (int k = 0; k < n; ++k)
    if (kept[k]) {
      Sf += p.f[k];
      Sg += p.g[k];
      ++count;
    }
  WindowMatch m;
  if (count < 2) return m;
  const double mf = Sf / count, mg = Sg / count;
  // Centred sums; the squared differences of neighbouring reference grey
  // levels, both kept, one pixel apart (down a column and across to the
  // next one) and two apart.
  double ff = 0, gg = 0, fg = 0, near = 0, nearPairs = 0, far = 0, farPairs = 0;
  for (int k = 0; k < n; ++k) {
    if (!kept[k]) continue;
    const double df = p.f[k] - mf, dg = p.g[k] - mg;
    ff += df * df;
    gg += dg * dg;
    fg += df * dg;
    const int i = k / side, j = k % side;
    auto difference = [&](int other, double& sum, double& pairs) {
      if (!kept[other]) return;
      const double d = p.f[k] - p.f[other];
      sum += d * d;
      ++pairs;
    };
    if (j > 0) difference(k - 1, near, nearPairs);
    if (i > 0) difference(k - side, near, nearPairs);
    if (j > 1) difference(k - 2, far, farPairs);
    if (i > 1) difference(k - 2 * side, far, farPairs);
  }
  m.keptFraction = count / n;
  m.referenceVariance = ff > 0 ? ff / count : 0;
  const double d = std::sqrt(ff * gg);
  m.correlation = ff > 0 && gg > 0 && d > 0 ? fg / d : 0;
  if (!(ff > 0) || nearPairs == 0) return m;
  // Differences of neighbours count the window's features: n = pairs D1 /
  // V, with D1 their mean square and V the variance. Noise of variance s2
  // adds 2 s2 to the mean squared difference of two pixels at any distance;
  // a texture smooth at the scale of a pixel adds about four times as much
  // two pixels apart as one apart. So D1 and D2 (two apart) hold noise of
  // variance s2 = (4 D1 - D2) / 6. The texture holds nt = pairs (D1 - 2 s2)
  // / (V - s2) features, the noise 2 pairs; an unrelated window correlates
  // by chance with the whole as with a share a = (V - s2) / V of texture
  // and 1 - a of noise, whose chance correlations add by their squares:
  // the window holds 1 / (a^2 / nt + (1 - a)^2 / (2 pairs)) features. A
  // window without noise holds n, one of noise alone 2 pairs, one of a
  // faint texture under noise mostly what its texture holds. A texture that
  // spreads the grey levels at all holds one feature at least: its count
  // then falls smoothly from 2 pairs to 1 as its share grows, whatever
  // the estimates of its differences, which noise leaves uncertain when the
  // window holds little else.
  const double V = m.referenceVariance, D1 = near / nearPairs;
  const double noise =
      std::min(V, farPairs > 0 ? std::max(0.0, (4 * D1 - far / farPairs) / 6) : 0.0);
  const double a = (V - noise) / V;
  const double noiseShare = (1 - a) * (1 - a) / (2 * nearPairs);
  const double textureFeatures = a > 0 ? std::max(1.0, nearPairs * std::max(0.0, D1 - 2 * noise) / (V - noise)) : 1.0;
  m.features = 1 / (a * a / textureFeatures + noiseShare);
  return m;
}

double PromisedFall(const WindowPair& p, const PixelSet& kept, double rho) {
  // The differences to the next column (x) and the next row (y) at every
  // pixel kept with both neighbours, and the reference grey level there.
  const int side = p.side;
  auto each = [&](auto&& take) {
    for (int i = 0; i + 1 < side; ++i)
      for (int j = 0; j + 1 < side; ++j) {
        const int k = i * side + j;
        if (kept[k] && kept[k + side] && kept[k + 1]) take(p.f[k], p.f[k + side] - p.f[k], p.f[k + 1] - p.f[k]);
      }
  };
  double n = 0, Sf = 0, Sx = 0, Sy = 0;
  each([&](double f, double x, double y) {
    Sf += f;
    Sx += x;
    Sy += y;
    ++n;
  });
  if (n < 3) return 0;
  const double mf = Sf / n, mx = Sx / n, my = Sy / n;
  double ff = 0, xx = 0, yy = 0, xy = 0, xf = 0, yf = 0;
  each([&](double f, double x, double y) {
    f -= mf;
    x -= mx;
    y -= my;
    ff += f * f;
    xx += x * x;
    yy += y * y;
    xy += x * y;
    xf += x * f;
    yf += y * f;
  });
  if (!(ff > 0)) return 0;
  // The differences less their parts along the grey levels themselves
  // (what a change of contrast absorbs; their means, what a change of
  // brightness absorbs, are already out).
  const double a = xx - xf * xf / ff, b = yy - yf * yf / ff, c = xy - xf * yf / ff;
  const double weakest = 0.5 * (a + b) - std::sqrt(0.25 * (a - b) * (a - b) + c * c);
  return std::max(0.0, weakest) * rho * rho / (2 * ff);
}

PixelSet PixelsOnTheLine(const WindowPair& pair) {
  const int n = pair.Pixels();
  PixelSet keep = AllPixels(pair);
  // Twice: the straight line g = mg + a (f - mf) through the pixels kept,
  // and the pixels kept anew: those within kOutlierSpread robust standard
  // deviations (1.4826 times the median distance) of that line.
  std::array<double, WindowPair::kCapacity> residual, sorted;
  for (int round = 0; round < 2; ++round) {
    double count = 0, Sf = 0, Sg = 0;
    for (int k = 0; k < n; ++k)
      if (keep[k]) {
        Sf += pair.f[k];
        Sg += pair.g[k];
        ++count;
      }
    if (count < 2) break;
    const double mf = Sf / count, mg = Sg / count;
    double ff = 0, fg = 0;
    for (int k = 0; k < n; ++k)
      if (keep[k]) {
        ff += (pair.f[k] - mf) * (pair.f[k] - mf);
        fg += (pair.f[k] - mf) * (pair.g[k] - mg);
      }
    if (!(ff > 0)) break;
    const double a = fg / ff;
    int kept = 0;
    for (int k = 0; k < n; ++k) {
      residual[k] = std::fabs(pair.g[k] - mg - a * (pair.f[k] - mf));
      if (keep[k]) sorted[kept++] = residual[k];
    }
    std::nth_element(sorted.begin(), sorted.begin() + kept / 2, sorted.begin() + kept);
    const double bound = kOutlierSpread * 1.4826 * sorted[kept / 2];
    if (!(bound > 0)) break;
    for (int k = 0; k < n; ++k) keep[k] = residual[k] <= bound;
  }
  return keep;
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
