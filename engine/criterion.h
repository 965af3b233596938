// How badly a window of the reference picture, centred on a pattern corner
// and deformed by the current shape tables, matches the deformed picture at
// a candidate position; smaller is better.
//
// Square criterion (settings.params.Dazeveation 0): the sum of squared
// grey-level differences over the (L + 1)^2 window pixels. Crossed criterion
// (other values): |1 - Sfg / sqrt(Sff Sgg)| * 100000, the normalised
// cross-correlation of the raw grey levels. A window that would leave its
// picture, deformed or reference (or a degenerate crossed correlation)
// gives the penalty 100000, not measured.
#pragma once

#include <array>
#include <cstdint>

#include "engine_job.h"

namespace dz {

inline constexpr double kCriterionPenalty = 100000.0;

// How far inside the picture every deformed sample of a window must lie (in
// pixels, at each of the four borders): the whole parts of the samples and
// their right and lower neighbours are then pixels of the picture, inside
// the area where the spline tables are built (2..W - 2, 2..H - 2). A wider
// margin that grew with the pattern size used to refuse corner windows
// lying well inside the picture, and with them every pattern of the first
// row and column of a large-pattern grid.
inline constexpr double kSampleMargin = 3.0;

// What one evaluation found besides its value.
struct CriterionOutcome {
  double value = kCriterionPenalty;
  bool measured = false;  // false: the penalty, nothing compared
};

// The positions X, Y of a corner window in the deformed picture at which
// every sample of the window, placed by the shape tables `s` for pattern
// size L, lies at least kSampleMargin inside the deformed picture:
// xlo <= X <= xhi and ylo <= Y <= yhi. The evaluation's own test decides a
// position exactly on a bound (the two can differ by the rounding of one
// subtraction); and nothing is compared, wherever the position, when the
// reference window leaves its picture.
struct DeformedWindowArea {
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
};
DeformedWindowArea ComparableArea(const EngineJob& job, const ShapeTables& s, int L);

// The window of pattern size L (even, 2..32) centred on (cx, cy) of the
// reference picture, window pixel (i, j) compared with the deformed picture
// at (X + i - L/2 + WindowU(i, j), Y + j - L/2 + WindowV(i, j)). Direct
// jobs centre the window on the nearest whole pixel and read the reference
// grey levels; incremental jobs centre it on (cx, cy) and sample the
// reference picture by spline. reloadPattern makes the crossed criterion
// read the reference window anew even when its cache holds it. The shape
// tables, the criterion kind and interpolation in force and the caches are
// those of the scratch `w`.
CriterionOutcome EvaluateCriterion(const EngineJob& job, SolverScratch& w, double cx, double cy, double X,
                                   double Y, int L, bool reloadPattern = false);

// The same on the job's own scratch, with the job's criterion kind and
// interpolation in force.
CriterionOutcome EvaluateCriterion(EngineJob& job, double cx, double cy, double X, double Y, int L,
                                   bool reloadPattern = false);

// The grey levels of the two windows of an evaluation, window pixel (i, j)
// at i (L + 1) + j: the reference's f and the deformed picture's g, each
// placed and sampled as EvaluateCriterion places and samples it (with the
// shape tables and interpolation in force in the scratch).
struct WindowPair {
  static constexpr int kCapacity = kShapeSize * kShapeSize;
  std::array<double, kCapacity> f{}, g{};
  int side = 0;  // L + 1
  int Pixels() const { return side * side; }
};
// Which pixels of a window pair a match takes, at the same index.
using PixelSet = std::array<bool, WindowPair::kCapacity>;
PixelSet AllPixels(const WindowPair& pair);
// Every pixel of a window of `side` pixels a side.
PixelSet AllPixels(int side);

// Reads the window pair of an evaluation at (X, Y); false, and nothing
// read, where EvaluateCriterion gives the penalty for a window off its
// picture.
bool ReadWindowPair(const EngineJob& job, SolverScratch& w, double cx, double cy, double X, double Y, int L,
                    WindowPair& pair);

// How well the pixels `kept` of a window pair match, whatever the
// brightness and contrast of either picture: the zero-normalised
// correlation of their reference grey levels with their deformed ones, and
// the grey-level variance of the reference's. A uniform window, in either
// picture, correlates 0. With them, how many independent grey-level
// features the reference pixels hold, as an unrelated window's chance
// correlation with them tells: counted by the squared differences of
// neighbouring grey levels (down and across, both pixels kept) over the
// variance, large for a fine speckle, small for a smooth or coarse one,
// net of the noise in them; 0 for a uniform window.
struct WindowMatch {
  double correlation = 0;         // -1..1
  double referenceVariance = 0;   // grey levels squared
  double features = 0;
  double keptFraction = 1;        // of the window's pixels
};
WindowMatch MatchOf(const WindowPair& pair, const PixelSet& kept);

// How much the correlation of the pixels `kept` of a window pair would fall
// at a distance `rho` along the direction in which its reference grey
// levels change least, once what a change of brightness and contrast
// absorbs is taken out of their differences: the second-order estimate
// from the differences of neighbouring pixels (rho^2 / 2 times the smallest
// eigenvalue of their structure tensor over the window's squared spread).
// It ignores the noise, which adds to the differences, and the speckle's
// own curvature, which flattens the fall a pixel and more away: it
// promises more fall than the window holds, never less by much.
double PromisedFall(const WindowPair& pair, const PixelSet& kept, double rho);

// The pixels of a window pair that follow the straight line g = a f + b of
// the others: a patch of one grey (a speck of dust, a reflection) in either
// picture leaves that line and is left out (a pixel further from the line
// than kOutlierSpread robust standard deviations of the pixels' distances,
// twice over). A wrong match leaves no line for a few pixels to stray
// from, and keeps nearly all. The first round's line is fitted to every
// pixel, so a larger patch pulls it and stays: on a medium speckle a patch
// of one grey over a tenth of a window of 17 px (5 x 5 px) is left out
// whole or nearly (99-100 %), one over a sixth (7 x 7 px) by a third to a
// half, one over a quarter hardly at all (0-7 %).
//
// Four robust standard deviations, measured on speckle with patches of one
// grey and spots of 4-10 px over the deformed picture, hot and dead pixels
// and a crack: the patch of 7 x 7 px is left out by 78-82 % at 3, 35-56 %
// at 4, 15-36 % at 5 and 7-22 % at 6 (that of 5 x 5 px by 82-88 % at 6).
// Whole jobs of spotted speckle wrote as many right patterns at 3, 4 and 5
// (3579-3587, with 29-31 more than a pixel off), fewer at 6 (3571, 38);
// at 3, 14 % more patterns across the crack were written more than a
// pixel off (157 against 138), and more beside hot pixels (58 against 51).
inline constexpr double kOutlierSpread = 4.0;
PixelSet PixelsOnTheLine(const WindowPair& pair);

inline double DazeveationCriterion(EngineJob& job, double cx, double cy, double X, double Y, int L,
                                   bool reloadPattern = false) {
  return EvaluateCriterion(job, cx, cy, X, Y, L, reloadPattern).value;
}

}  // namespace dz
