/*
 * Finds a start point's displacement between the reference and deformed pictures by an exhaustive
 * search on a normalised correlation criterion. FindDuDvCorel scans a square around a guessed
 * offset and scores each candidate with DazeveationAREA. DazeveationAREA keeps the fixed pattern's
 * pixels and their sum of squares between calls that share its centre, size, direction and picture
 * generation. ChercheSoluArea searches forward and then back, and accepts the offset only when the
 * two nearly cancel. NotePicturesChanged must follow every change of the pictures, so that the
 * cached pattern is read again.
 */
#include "editor/start_point_search.h"

#include <cmath>

#include "core/workbench_state.h"
#include "number_format.h"

namespace vq::wb {

namespace {
// Bumped by NotePicturesChanged; a cached pattern taken under another generation is read again.
uint64_t gPictureGeneration = 1;
}  // namespace

uint64_t PictureGeneration() { return gPictureGeneration; }
void NotePicturesChanged() { ++gPictureGeneration; }

double StartPointSearch::DazeveationAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t L,
                                         bool referenceFixed) {
  const WorkbenchState& s = State();
  if (L < 1 || L > kMaxCriterionSize) return kNoCriterion;
  const long long lima = s.Lima, hima = s.Hima;
  // The moving centre keeps a margin of 2 L from every border: with L = 8 and Lima = 100, x2 must
  // lie in 16 .. 84.
  if (2LL * L > x2 || x2 > lima - 2LL * L || 2LL * L > y2 || y2 > hima - 2LL * L) return kNoCriterion;
  const Array2D<int32_t>& fixedPicture = referenceFixed ? s.RefGrey : s.DefGrey;
  const Array2D<int32_t>& movingPicture = referenceFixed ? s.DefGrey : s.RefGrey;
  const double half = L / 2.0;
  // The moving pattern lies inside the picture by the margin of 2 L; the
  // tables must hold it too.
  if (!movingPicture.Contains(x2 - L, y2 - L) || !movingPicture.Contains(x2 + L, y2 + L)) return kNoCriterion;

  const std::size_t side = static_cast<std::size_t>(L) + 1;
  const uint64_t generation = PictureGeneration();
  if (!cache_.valid || cache_.x != x1 || cache_.y != y1 || cache_.L != L || cache_.referenceFixed != referenceFixed ||
      cache_.generation != generation) {
    // Invalidated before the reads, so a refusal below leaves no stale pattern in the cache.
    cache_.valid = false;
    const long long left = CLng(x1 - half), right = CLng(x1 + L - half);
    const long long top = CLng(y1 - half), bottom = CLng(y1 + L - half);
    if (left < 0 || top < 0 || right > lima - 1 || bottom > hima - 1 || !fixedPicture.Contains(right, bottom))
      return kNoCriterion;
    cache_.pixels.assign(side * side, 0.0);
    double sff = 0;
    for (int32_t i = 0; i <= L; ++i)
      for (int32_t j = 0; j <= L; ++j) {
        const double f = fixedPicture(static_cast<int32_t>(CLng(x1 + i - half)), static_cast<int32_t>(CLng(y1 + j - half)));
        cache_.pixels[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j)] = f;
        sff += f * f;
      }
    cache_.x = x1;
    cache_.y = y1;
    cache_.L = L;
    cache_.referenceFixed = referenceFixed;
    cache_.generation = generation;
    cache_.sumSquares = sff;
    cache_.valid = true;
  }

  double sfg = 0, sgg = 0;
  for (int32_t i = 0; i <= L; ++i) {
    const int32_t column = x2 + static_cast<int32_t>(CLng(i - half));
    for (int32_t j = 0; j <= L; ++j) {
      const double g = movingPicture(column, y2 + static_cast<int32_t>(CLng(j - half)));
      sfg += cache_.pixels[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j)] * g;
      sgg += g * g;
    }
  }
  const double d = std::sqrt(sgg * cache_.sumSquares);
  if (d <= 0) return kNoCriterion;
  // 100000 times one minus the correlation: 0 for a perfect match, larger as the patterns differ.
  return std::fabs((1.0 - sfg / d) * 100000.0);
}

bool StartPointSearch::FindDuDvCorel(int32_t x, int32_t y, int32_t du0, int32_t dv0, int32_t& du, int32_t& dv,
                                     bool referenceFixed) {
  constexpr int32_t kSize = 8;
  // Each search reads its fixed pattern afresh from the pictures of now.
  ForgetPatternCache();
  double best = kNoCriterion;
  long long bestX = 0, bestY = 0;
  for (long long yy = static_cast<long long>(y) + dv0 - kSearchReach; yy <= static_cast<long long>(y) + dv0 + kSearchReach; ++yy)
    for (long long xx = static_cast<long long>(x) + du0 - kSearchReach; xx <= static_cast<long long>(x) + du0 + kSearchReach;
         ++xx) {
      if (xx < INT32_MIN || xx > INT32_MAX || yy < INT32_MIN || yy > INT32_MAX) continue;
      const double c = DazeveationAREA(x, y, static_cast<int32_t>(xx), static_cast<int32_t>(yy), kSize, referenceFixed);
      if (c < best) {
        best = c;
        bestX = xx;
        bestY = yy;
      }
    }
  if (!(best < 1e10)) return false;
  du = static_cast<int32_t>(bestX - x);
  dv = static_cast<int32_t>(bestY - y);
  return true;
}

bool StartPointSearch::ChercheSoluArea(int32_t x, int32_t y, int32_t& du, int32_t& dv) {
  int32_t du1 = 0, dv1 = 0, du2 = 0, dv2 = 0;
  if (!FindDuDvCorel(x, y, RunningGuess.du, RunningGuess.dv, du1, dv1, true)) return false;
  // The back search starts at the matched point with the guess reversed; a true match returns
  // close to the negated forward offset.
  if (!FindDuDvCorel(x + du1, y + dv1, -RunningGuess.du, -RunningGuess.dv, du2, dv2, false)) return false;
  // e is the length of the round-trip error: du1 = 3, du2 = -3, dv1 = 2, dv2 = -1 give e = 1,
  // which is below 5 and accepted.
  const double e = std::sqrt(static_cast<double>(du1 + du2) * (du1 + du2) + static_cast<double>(dv1 + dv2) * (dv1 + dv2));
  if (e < 5) {
    du = du1;
    dv = dv1;
    if (State().SequenceMode == 0) RunningGuess = {du1, dv1};
    return true;
  }
  du = 0;
  dv = 0;
  return false;
}

}  // namespace vq::wb
