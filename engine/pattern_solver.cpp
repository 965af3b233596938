#include "pattern_solver.h"

#include <cmath>
#include <optional>

#include "bilinear_field.h"
#include "corner_solver.h"
#include "criterion.h"
#include "number_format.h"

namespace dz {
namespace {

constexpr int kMaxSweeps = 16;

// Corner displacements of a field: TL, TR, BR, BL.
struct Corners {
  double u[4], v[4];
};
enum { kTL = 0, kTR = 1, kBR = 2, kBL = 3 };

Corners CornersOf(const BilinearField& f) {
  Corners c;
  c.u[kTL] = f.du;
  c.u[kTR] = f.du + f.au;
  c.u[kBR] = f.du + f.au + f.bu + f.cu;
  c.u[kBL] = f.du + f.bu;
  c.v[kTL] = f.dv;
  c.v[kTR] = f.dv + f.av;
  c.v[kBR] = f.dv + f.av + f.bv + f.cv;
  c.v[kBL] = f.dv + f.bv;
  return c;
}

BilinearField FieldOf(const Corners& c) {
  return FieldFromCorners({c.u[kTL], c.u[kTR], c.u[kBR], c.u[kBL]}, {c.v[kTL], c.v[kTR], c.v[kBR], c.v[kBL]});
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// A solved pattern is accepted only where its windows match: the shape
// tests pass for any field whose four corners move together, a wrong match
// included, and the walk would hand such a field on to every neighbour.
// Each corner's window, as the corner solver placed it, must hold texture
// and correlate with the deformed picture, zero-normalised (a change of
// brightness and contrast between the pictures moves nothing), better than
// a wrong match can. The corner windows cover the pattern, and each shows a
// wrong match that a window over the whole pattern averages out. The
// bounds below were measured on speckle pairs with a known field: fine,
// medium, coarse and sparse speckle; noise of 1-5 grey levels; the deformed
// picture blurred by a Gaussian of sigma 1-1.5 px; patches of random grey;
// a lighting change; featureless holes; sizes 8 to 32; estimates up to 8 px
// off, so that wrong matches were found too.
//
// kTexture: a reference window must spread by a grey level at least
// (variance 1). A window of one grey matches anything, and one holding
// only the faint tail of a speckle correlates 0.95-0.99 with windows a
// pixel and more away from its match, in sparse speckle.
constexpr double kTexture = 1.0;
// A correlation of kCornerMatch or more holds: on sharp pictures a right
// match correlates above 0.97, and a wrong one in fine or medium speckle
// below 0.9 (in coarse speckle it may reach 0.99, which no bound on the
// correlation alone tells from a right match). It is what the window test
// asked before it weighed the window's features: a pattern it accepted is
// accepted still, with the same record.
constexpr double kCornerMatch = 0.95;
// Below that, the correlation must stand above chance. An unrelated window
// correlates by chance the more, the fewer independent grey-level features
// n it holds (WindowMatch::features): Fisher's z = atanh(r) of such a
// correlation spreads by some 1 / sqrt(n) about 0. The corner solver moves
// a window to where it correlates best, so a wrong match is the best of
// many chances. Measured with the features as MatchOf counts them, on
// patterns solved from estimates 1.5-8 px off (fine, medium, coarse, faint
// noisy and defocused speckle, sizes 8-32, both criteria): the corners
// that settled more than 4 px from their match, below kCornerMatch,
// reached z sqrt(n) = 11.6, 8-10 at most sizes. Those 1-4 px off lie on
// the flank of the right match's peak rather than at chance: up to 11 at
// size 8, 16-19 at size 24, 24 at size 32, which no bound on z sqrt(n)
// tells from right matches: the window must also lie at the top of its
// peak and fix its place (below). A right match on a fine speckle whose
// deformed picture is blurred by sigma 1.5 px, under noise of 3 grey
// levels, correlates 0.73-0.91, z sqrt(n) (least to median) 11-14 at size
// 12, 14-18 at size 16 and 23-35 from size 24 on (8-10 at size 8, whose
// windows hold too few features to tell it from chance: the walk's larger
// sizes take those patterns). kChance lies between.
constexpr double kChance = 12.0;
// Features are counted net of noise (WindowMatch::features): noise adds
// to the differences of neighbouring grey levels as much as a fine speckle
// does, but an unrelated window correlates with noise less, not more, by
// chance. Counted with the noise, windows of low contrast and noise of
// 2-5 grey levels (in a coarse speckle, or a sliver of texture at a hole's
// edge) had wrong matches above kChance: with no other texture bound, a
// sweep of speckle spread 3-40 grey levels, noise 0-5 and the deformed
// picture blurred by 0-1.5 px had 574 patterns written 1-2.6 px off, up to
// a fifth of the good ones in a faint noisy coarse speckle. A floor on the
// window's variance refused those, and with them every right match of a
// speckle spread over fewer than 10 grey levels, whatever its noise.
// Counted net of noise, the same sweep had 2 patterns written more than a
// pixel off (1.21 px at most), and a right match of a faint speckle holds
// as a bright one does.
// Below kChanceCorrelation, a window must correlate as kCornerMatch asks: a
// window whose deformed picture is mostly another texture (60 % another
// fine speckle) correlates 0.49-0.62 at the right field, with features
// enough for z sqrt(n) 12-17, and tells little of which texture it follows.
constexpr double kChanceCorrelation = 0.6;
// One corner's window may fall short of these (a speck of dust, a
// reflection or a scratch covering most of it, or moving the corner a
// little from its match) when the other three match, each at the top of
// its correlation's peak, and it lies where they put it: within
// kOneCornerReach of the fourth corner of the parallelogram of the three
// (an affine field across the pattern, which speckle pairs with a smooth
// field follow to a few hundredths of a pixel). Its window must still hold
// texture. Half a pixel, the error a right record may have: with a pixel,
// spotted pairs had 0.25 % of their patterns written more than a pixel
// off (0.05 % with half a pixel).
constexpr double kOneCornerReach = 0.5;
// A window held above chance once the pixels straying from the line of the
// others are left out must keep kKeptAtLeast of its pixels: a patch of
// 4-10 px may cover a third of a window of 17 px. A wrong match has no
// line for a few pixels to stray from and keeps 94-100 % of them, its
// correlation hardly raised. As the line test stands it seldom leaves out
// more than a sixth of a window (see kOutlierSpread), so that the bound
// seldom decides: of some 400,000 windows of spotted and patched speckle
// short of kCornerMatch (at their match, 0.7 and 1.5 px off), one kept
// between a half and two thirds of its pixels and stood above chance on
// the line.
constexpr double kKeptAtLeast = 2.0 / 3.0;
// How far beside a corner held above chance its window is compared again
// (pixels): its correlation must be no higher there. Under a lighting
// gradient the crossed criterion's minimum may lie 1-1.5 px from the match
// at every corner, each window correlating above chance there; half a
// pixel towards the match each correlates better. Compared a pixel beside,
// the lighting sets had 75 patterns written more than a pixel off instead
// of 56 (as many as before the window test weighed features).
constexpr double kPeakReach = 0.5;
// At the job's largest pattern size no larger size follows a refusal, and
// two bounds give way to what a right match of a faint or noisy speckle
// shows there. A window held above chance need not be at the very top of
// its peak: the top of the parabola through its correlations at the window
// and kPeakReach beside it, along x and along y, must lie within
// kLastSizePeakReach of it. The crossed criterion's minimum lies a few
// tenths of a pixel from the correlation's peak in a faint speckle (its
// sums are those of the raw grey levels, which a faint texture about a
// mid grey barely moves): a faint speckle under noise of 3 grey levels at
// size 16 lost 10-15 % of its right patterns and whole jobs at their
// start. While a larger size remains, the window must be at the top, so
// that the larger size, whose windows hold more texture, measures the
// pattern: allowed at every size, half a pixel let through patterns 1-1.5
// px off in low-contrast noisy speckle that the larger sizes measure right.
constexpr double kLastSizePeakReach = 0.5;
// And the one corner that falls short may lie kLastSizeCornerReach from
// where the other three put it: the corners of a right match of a faint
// speckle under noise scatter by a few tenths of a pixel each, and the
// fourth corner of their parallelogram by twice that; half a pixel lost
// the start pattern, and with it the whole job, of half the faint noisy
// pairs at a single size. Refused at a smaller size, such a pattern is
// tried at a larger one first.
constexpr double kLastSizeCornerReach = 0.75;
// A window fixes its place only where its correlation falls all around:
// compared again kFixedWithin from where it lies, in eight directions, it
// must correlate lower by at least kFallShare of what it lacks of 1 (its
// shortfall, which noise, blur and a change of lighting make). A window
// that slides along an edge of a coarse speckle, along a faint gradient or
// past a lone speck correlates as well 1.5 px away, or better: on such
// windows the corner solver stops anywhere along the edge, and a
// correlation of 0.97-0.99 there vouches for nothing. Coarse speckle
// (blobs of 4.5-5.5 px, spread 10-18 grey levels, noise 1-3) had 1.2 % of
// its good patterns more than a pixel off without this test, 0.4 % with a
// tenth, 0.2 % with a fifth; low-contrast, lit and noisy sets lost a
// quarter to an eighth of their patterns more than a pixel off and kept
// more right ones, the larger sizes measuring what the small ones refuse.
constexpr double kFallShare = 0.1;
constexpr double kFixedWithin = 1.5;
// The comparisons are spared where the window's own grey levels promise
// kFallPromised times the fall asked (PromisedFall): a sharp or fine
// speckle, whose correlation falls steeply, three windows in four. The
// promise overstates the fall 1.5 px away (by 20 to 80 times, as medians,
// on coarse, lit, exposed and noisy windows); of 5,269 windows that failed
// the test in sets of lit, exposed, spotted, noisy, holed, cracked and
// faint pictures, 16 were promised more, at the edges of featureless holes
// and of the picture.
constexpr double kFallPromised = 100.0;

// Whether a correlation stands above chance for the window's features.
bool AboveChance(const WindowMatch& m) {
  return m.correlation >= kChanceCorrelation && std::atanh(m.correlation) * std::sqrt(m.features) >= kChance;
}

// Whether a corner window with texture correlates as a right match: at
// least kCornerMatch, or short of 1 by no more than the rounding of grey
// levels explains. Rounding each picture's grey levels to whole numbers
// adds a variance of 1/12 to the reference window and at most that to the
// deformed one (its samples are interpolated between rounded pixels); two
// windows of variance s^2 that match exactly then correlate at least about
// 1 - 1 / (12 s^2), which in a faint window (a speckle spread over a few
// grey levels) falls below kCornerMatch.
bool CorrelatesAsARightMatch(const WindowMatch& m) {
  const double r = m.correlation, s2 = m.referenceVariance;
  return r >= kCornerMatch || 1 - r <= 1 / (12 * s2);
}

// A corner window where the corner solver left it: the corner (cx, cy) of
// the reference picture, its window at (X, Y) in the deformed picture, the
// pattern size and whether it is the job's largest.
struct CornerWindow {
  const EngineJob& job;
  SolverScratch& w;
  double cx, cy, X, Y;
  int L;
  bool lastSize;

  // The correlation of the pixels `pixels` with the window moved by (dx, dy),
  // or nothing where it leaves its pictures.
  std::optional<double> CorrelationBeside(const PixelSet& pixels, double dx, double dy, WindowPair& pair) const {
    if (!ReadWindowPair(job, w, cx, cy, X + dx, Y + dy, L, pair)) return std::nullopt;
    return MatchOf(pair, pixels).correlation;
  }
};

// Whether the window lies at the top of the peak of the correlation of the
// pixels `pixels`, `correlation` at the window: read kPeakReach beside it
// along x and y (those off their pictures not read), they correlate no
// better; at the job's largest size, the parabola through the three values
// along each axis opens downward with its top within kLastSizePeakReach of
// the window (an axis read on one side only: no better there).
bool AtPeak(const CornerWindow& c, const PixelSet& pixels, double correlation) {
  WindowPair beside;
  for (int axis = 0; axis < 2; ++axis) {
    const double dx = axis == 0 ? kPeakReach : 0, dy = axis == 1 ? kPeakReach : 0;
    const std::optional<double> ahead = c.CorrelationBeside(pixels, dx, dy, beside);
    const std::optional<double> behind = c.CorrelationBeside(pixels, -dx, -dy, beside);
    if (!c.lastSize || !ahead || !behind) {
      if ((ahead && *ahead > correlation) || (behind && *behind > correlation)) return false;
      continue;
    }
    const double bend = 2 * correlation - *ahead - *behind;
    if (!(bend > 0 && std::fabs(kPeakReach * (*ahead - *behind) / (2 * bend)) <= kLastSizePeakReach)) return false;
  }
  return true;
}

// Whether the window fixes its place: the pixels `pixels` of the window
// pair `pair` read there, `correlation` at the window, correlate lower by
// kFallShare of their shortfall kFixedWithin away in eight directions
// (those off their pictures not read).
bool FixesItsPlace(const CornerWindow& c, const WindowPair& pair, const PixelSet& pixels, double correlation) {
  const double fall = kFallShare * (1 - correlation);
  if (PromisedFall(pair, pixels, kFixedWithin) * correlation >= kFallPromised * fall) return true;
  const double r = kFixedWithin, d = r * std::sqrt(0.5);
  const double offsets[8][2] = {{r, 0}, {-r, 0}, {0, r}, {0, -r}, {d, d}, {d, -d}, {-d, d}, {-d, -d}};
  WindowPair beside;
  for (const auto& o : offsets) {
    const std::optional<double> there = c.CorrelationBeside(pixels, o[0], o[1], beside);
    if (there && *there > correlation - fall) return false;
  }
  return true;
}

// Whether the window pair read at the window, matching `whole` as a whole,
// correlates above chance, as a whole or once the pixels straying from the
// line of the others (a patch) are left out, and lies at the top of the
// correlation's peak of the pixels that stay, fixing its place. Where the
// window holds two motions (it straddles a crack or a hole's edge), the
// pixels of one stray from the line of the other's, and the window's best
// compromise between the two is no peak of the pixels that stay. And the
// criterion's minimum may lie a pixel and more from the peak when the
// pictures' lighting differs, where the window still correlates above
// chance.
bool MatchesAboveChance(const CornerWindow& c, const WindowPair& pair, const WindowMatch& whole) {
  const PixelSet staying = PixelsOnTheLine(pair);
  const WindowMatch onTheLine = MatchOf(pair, staying);
  const bool aboveChance =
      AboveChance(whole) || (onTheLine.keptFraction >= kKeptAtLeast && onTheLine.referenceVariance >= kTexture &&
                             AboveChance(onTheLine));
  return aboveChance && AtPeak(c, staying, onTheLine.correlation) &&
         FixesItsPlace(c, pair, staying, onTheLine.correlation);
}

// Whether the corner windows of the pattern of size L, with its corners at
// (refX, refY) in the reference picture and at (refX, refY) + the corner
// displacements in the deformed one, match. Each window is shaped by the
// shape tables of the last sweep, as the corner solver compared it. A
// window off its picture is not judged: the corner solver compared it
// nowhere. A window that correlates as a right match must still fix its
// place; one that falls short is a weak corner.
bool CornerWindowsMatch(const EngineJob& job, SolverScratch& w, const double refX[4], const double refY[4],
                        const Corners& corners, int L) {
  const bool lastSize = L >= job.settings.params.LpatMax;
  const PixelSet all = AllPixels(L + 1);
  int weakCorners = 0;
  bool matchesRight[4] = {false, false, false, false};
  double correlation[4] = {0, 0, 0, 0};
  WindowPair pair;
  for (int k = 0; k < 4; ++k) {
    const CornerWindow c{job, w, refX[k], refY[k], refX[k] + corners.u[k], refY[k] + corners.v[k], L, lastSize};
    if (!ReadWindowPair(job, w, c.cx, c.cy, c.X, c.Y, L, pair)) continue;
    const WindowMatch m = MatchOf(pair, all);
    if (!(m.referenceVariance >= kTexture)) return false;
    correlation[k] = m.correlation;
    if (CorrelatesAsARightMatch(m))
      matchesRight[k] = FixesItsPlace(c, pair, all, m.correlation);
    else if (MatchesAboveChance(c, pair, m))
      continue;
    if (!matchesRight[k]) ++weakCorners;
  }
  if (weakCorners == 0) return true;
  if (weakCorners > 1) return false;
  // How far any corner lies from the fourth corner of the parallelogram of
  // the other three: the same for each.
  const double du = corners.u[kBR] + corners.u[kTL] - corners.u[kBL] - corners.u[kTR];
  const double dv = corners.v[kBR] + corners.v[kTL] - corners.v[kBL] - corners.v[kTR];
  if (!(std::hypot(du, dv) <= (lastSize ? kLastSizeCornerReach : kOneCornerReach))) return false;
  // The three that match must lie at their matches, not beside them.
  for (int k = 0; k < 4; ++k) {
    if (!matchesRight[k]) continue;
    const CornerWindow c{job, w, refX[k], refY[k], refX[k] + corners.u[k], refY[k] + corners.v[k], L, lastSize};
    if (!AtPeak(c, all, correlation[k])) return false;
  }
  return true;
}

}  // namespace

void FillShapeTables(ShapeTables& s, const BilinearField& f, int L) {
  if (L < 1 || L > kShapeSize - 1) return;
  s.size = L;
  s.ShapeMinU = s.ShapeMinV = 1e15;
  s.ShapeMaxU = s.ShapeMaxV = -1e15;
  const double dL = L, dL2 = dL * dL;
  // u = i au / L + j bu / L + (i cu / L^2) j (v alike): each term that
  // depends on i or on j alone is formed once, by the same operations.
  double iau[kShapeSize], icu[kShapeSize], iav[kShapeSize], icv[kShapeSize];
  double jbu[kShapeSize], jbv[kShapeSize];
  for (int k = 0; k <= L; ++k) {
    iau[k] = k * f.au / dL;
    icu[k] = k * f.cu / dL2;
    iav[k] = k * f.av / dL;
    icv[k] = k * f.cv / dL2;
    jbu[k] = k * f.bu / dL;
    jbv[k] = k * f.bv / dL;
  }
  for (int j = 0; j <= L; ++j) {
    for (int i = 0; i <= L; ++i) {
      const double u = iau[i] + jbu[j] + icu[i] * j;
      const double v = iav[i] + jbv[j] + icv[i] * j;
      s.ShapeU[i][j] = u;
      s.ShapeV[i][j] = v;
      if (u < s.ShapeMinU) s.ShapeMinU = u;
      if (u > s.ShapeMaxU) s.ShapeMaxU = u;
      if (v < s.ShapeMinV) s.ShapeMinV = v;
      if (v > s.ShapeMaxV) s.ShapeMaxV = v;
    }
  }
  // The window of a corner is centred on that corner: offsets relative to
  // the window's centre pixel (h, h).
  const int h = L / 2;
  const double u0 = s.ShapeU[h][h], v0 = s.ShapeV[h][h];
  for (int i = 0; i <= L; ++i) {
    for (int j = 0; j <= L; ++j) {
      s.WindowU[i][j] = s.ShapeU[i][j] - u0;
      s.WindowV[i][j] = s.ShapeV[i][j] - v0;
    }
  }
  s.WindowMinU = s.ShapeMinU - u0;
  s.WindowMaxU = s.ShapeMaxU - u0;
  s.WindowMinV = s.ShapeMinV - v0;
  s.WindowMaxV = s.ShapeMaxV - v0;
}

void FillShapeTables(EngineJob& job, const BilinearField& field, int L) { FillShapeTables(job.scratch.shape, field, L); }

double PatternQuality(const EngineJob& job, int xi, int yi, int L) {
  const int h = L / 2;
  const GreyTable& p = job.RefPixels;
  if (L < 0 || xi - h < 0 || yi - h < 0) return 0;
  if (!p.Holds(xi + h, yi + h)) return 0;
  const double N = double(2 * h + 1) * double(2 * h + 1);
  long long sum = 0;
  for (int x = xi - h; x <= xi + h; ++x)
    for (int y = yi - h; y <= yi + h; ++y) sum += p.At(x, y);
  const double m = double(sum) / N;
  const long long mr = static_cast<long long>(vq::RoundHalfEven(m));
  double S1 = 0, S2 = 0;
  for (int x = xi - h; x <= xi + h; ++x)
    for (int y = yi - h; y <= yi + h; ++y) {
      const long long g = p.At(x, y);
      S1 += double(mr * g);
      S2 += double(g * g);
    }
  const double S3 = N * double(mr * mr);
  if (S3 * S2 == 0) return 0;
  return 1 - std::fabs(S1 / std::sqrt(S3 * S2)) * std::fabs(m - 128) / 128;
}

bool PatternShapeAcceptable(const BilinearField& field, int L, bool full) {
  const Corners c = CornersOf(field);
  const double dL = L;
  // Deformed corner positions, relative to the reference top-left corner.
  const double xTL = c.u[kTL], yTL = c.v[kTL];
  const double xTR = dL + c.u[kTR], yTR = c.v[kTR];
  const double xBR = dL + c.u[kBR], yBR = dL + c.v[kBR];
  const double xBL = c.u[kBL], yBL = dL + c.v[kBL];
  const double A1 = Cross(xTR - xTL, yTR - yTL, xBL - xTL, yBL - yTL);
  const double A2 = Cross(xBL - xBR, yBL - yBR, xTR - xBR, yTR - yBR);
  const double A3 = Cross(xBR - xTR, yBR - yTR, xTL - xTR, yTL - yTR);
  const double A4 = Cross(xTL - xBL, yTL - yBL, xBR - xBL, yBR - yBL);
  const double L2 = dL * dL;

  // Each test is written so that only a passing value passes (NaN fails).
  const bool t1 = A1 > 0 && A2 > 0 && A3 > 0 && A4 > 0;
  const double s12 = A1 + A2, s34 = A3 + A4;
  const bool balance = s12 != 0 && s34 != 0 && std::fabs(A1 / s12 - A3 / s34) <= 0.6;
  const bool t3 = s12 <= 15 * L2;
  if (!full) return t1 && balance && t3;
  const double s24 = A2 + A4;
  const double ratio = s24 != 0 ? (A1 + A3) / s24 : 0;
  const bool t4 = s24 != 0 && ratio <= 2 && ratio >= 0.5;
  const double edges[4] = {
      (xTL - xTR) * (xTL - xTR) + (yTL - yTR) * (yTL - yTR),
      (xTR - xBR) * (xTR - xBR) + (yTR - yBR) * (yTR - yBR),
      (xBR - xBL) * (xBR - xBL) + (yBR - yBL) * (yBR - yBL),
      (xBL - xTL) * (xBL - xTL) + (yBL - yTL) * (yBL - yTL),
  };
  bool t5 = true;
  for (double e : edges) t5 = t5 && e <= 5 * L2 && e >= 0.04 * L2;
  return t1 && balance && t3 && t4 && t5;
}

int16_t SolvePattern(const EngineJob& job, SolverScratch& w, double x, double y, const BilinearField& fieldIn, int& L,
                     BilinearField& fieldOut, int16_t scanFirst) {
  const JobSettings& settings = job.settings;
  auto rejectBeforeSolving = [&]() -> int16_t {
    fieldOut = fieldIn;
    L = settings.params.LpatMax + 1;
    return 0;
  };
  // Sizes the shape tables and the criterion hold.
  if (L < 2 || L > kShapeSize - 1 || L % 2 != 0) return rejectBeforeSolving();
  const double dL = L;
  const bool placed = dL <= x && x <= job.W - dL && dL <= y && y <= job.H - dL;
  if (!placed) return rejectBeforeSolving();
  const double quality =
      PatternQuality(job, static_cast<int>(vq::RoundHalfEven(x)), static_cast<int>(vq::RoundHalfEven(y)), L);
  if (!(quality >= 0.25)) return rejectBeforeSolving();

  // Coarse pass: square criterion, whole-pixel precision; the job's
  // interpolation. The fine pass puts the job's settings in force, and so
  // does every return.
  struct JobSettingsOnReturn {
    SolverScratch& w;
    const JobSettings& s;
    ~JobSettingsOnReturn() { w.TakeSettings(s); }
  } onReturn{w, settings};
  w.TakeSettings(settings);
  w.Dazeveation = 0;
  w.PrecisionStep = 1;
  w.ConvergenceLimit = 1;
  bool finePass = false;

  const int h = L / 2;
  const double refX[4] = {x - h, x + h, x + h, x - h};
  const double refY[4] = {y - h, y - h, y + h, y + h};

  BilinearField field = fieldIn;
  Corners corners = CornersOf(field);
  double uc = field.CentreU(), vc = field.CentreV();
  int sweeps = 0;
  for (;;) {
    const double oldUc = uc, oldVc = vc;
    FillShapeTables(w.shape, field, L);
    const Corners start = corners;
    for (int k = 0; k < 4; ++k) {
      const CornerResult r = SolveCorner(job, w, refX[k], refY[k], start.u[k], start.v[k], L, scanFirst);
      if (r.CornerFailed != 0) {
        fieldOut = fieldIn;
        return 0;
      }
      corners.u[k] = r.u;
      corners.v[k] = r.v;
    }
    field = FieldOf(corners);
    uc = field.CentreU();
    vc = field.CentreV();
    ++sweeps;
    if (sweeps >= kMaxSweeps) {
      // Did not converge: the short acceptance test.
      fieldOut = field;
      if (!PatternShapeAcceptable(field, L, false) || settings.IncrementalJob != 0) return 0;
      return CornerWindowsMatch(job, w, refX, refY, corners, L) ? int16_t{-1} : int16_t{0};
    }
    const double d2 = (oldVc - vc) * (oldVc - vc) + (oldUc - uc) * (oldUc - uc);
    if (!(d2 <= w.ConvergenceLimit)) continue;
    if (!finePass) {
      finePass = true;
      w.TakeSettings(settings);
      w.ConvergenceLimit = w.PrecisionStep * w.PrecisionStep;
      continue;
    }
    fieldOut = field;
    const bool accepted = PatternShapeAcceptable(field, L, true) && CornerWindowsMatch(job, w, refX, refY, corners, L);
    return accepted ? int16_t{-1} : int16_t{0};
  }
}

bool PatternWindowsMatch(EngineJob& job, double x, double y, const BilinearField& field, int L) {
  if (L < 2 || L > kShapeSize - 1 || L % 2 != 0) return false;
  SolverScratch& w = job.scratch;
  w.TakeSettings(job.settings);
  FillShapeTables(w.shape, field, L);
  const int h = L / 2;
  const double refX[4] = {x - h, x + h, x + h, x - h};
  const double refY[4] = {y - h, y - h, y + h, y + h};
  return CornerWindowsMatch(job, w, refX, refY, CornersOf(field), L);
}

int16_t SolvePattern(EngineJob& job, double x, double y, const BilinearField& fieldIn, int& L,
                     BilinearField& fieldOut, int16_t scanFirst) {
  return SolvePattern(job, job.scratch, x, y, fieldIn, L, fieldOut, scanFirst);
}

}  // namespace dz
