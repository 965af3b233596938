// The search of a start point's displacement on the two grey-level pictures:
// a normalised criterion between a fixed and a moving pattern, an exhaustive
// search over +-100 pixels around a guess, and a forward search checked by a
// backward one. Plain C++ over RefGrey, DefGrey, Lima and Hima.
#pragma once

#include <cstdint>
#include <vector>

namespace vq::wb {

// The criterion's mark for a value that cannot be computed.
inline constexpr double kNoCriterion = 1e15;
// Half-width of the search window, pixels.
inline constexpr int kSearchReach = 100;
// Largest pattern size of the criterion.
inline constexpr int kMaxCriterionSize = 40;

// Bumped whenever the grey-level tables are filled again, so that a cached
// pattern is never taken from pictures that are gone.
uint64_t PictureGeneration();
void NotePicturesChanged();

class StartPointSearch {
 public:
  struct Displacement {
    int32_t du = 0, dv = 0;
  };
  // Centre of the next search window; kept for the editor's whole life. In
  // a sequential set each confirmed search moves it to what it found.
  Displacement RunningGuess;

  // |1 - Sfg / sqrt(Sff Sgg)| * 100000 between the fixed pattern centred on
  // (x1, y1) and the moving pattern centred on (x2, y2), both of (L + 1)^2
  // pixels. referenceFixed: fixed on the reference picture, moving on the
  // deformed one; otherwise the other way round. 0 is a perfect match;
  // kNoCriterion when the moving centre is within 2 L of a border, the fixed
  // pattern does not lie wholly inside the picture, or either is black.
  double DazeveationAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t L, bool referenceFixed);

  // The displacement of the pattern at (x, y), searched over +-100 pixels
  // around (x + du0, y + dv0); the first smallest criterion in scan order (rows,
  // then columns) wins. False, du and dv untouched, when no position counts.
  bool FindDuDvCorel(int32_t x, int32_t y, int32_t du0, int32_t dv0, int32_t& du, int32_t& dv,
                     bool referenceFixed);

  // Forward search from the reference, backward search of what it found;
  // accepted when the round trip misses by less than 5 pixels. On success du,
  // dv are the forward result (and, in a sequential set, the new guess); on a
  // rejected round trip they are 0; on a failed search they are untouched.
  bool ChercheSoluArea(int32_t x, int32_t y, int32_t& du, int32_t& dv);

  // Drops the cached fixed pattern.
  void ForgetPatternCache() { cache_.valid = false; }

 private:
  // The fixed pattern of the last criterion and everything it was read from.
  struct PatternCache {
    bool valid = false;
    int32_t x = 0, y = 0, L = 0;
    bool referenceFixed = true;
    uint64_t generation = 0;
    std::vector<double> pixels;  // (L + 1)^2, by (i, j) as i * (L + 1) + j
    double sumSquares = 0;
  };
  PatternCache cache_;
};

}  // namespace vq::wb
