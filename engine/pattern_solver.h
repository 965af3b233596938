// Solving one square pattern: the bilinear field that carries the reference
// pattern onto the deformed picture, found corner by corner in a coarse pass
// (square criterion, 1 pixel) and a fine pass (the job's criterion and
// precision), then checked for a plausible deformed shape.
#pragma once

#include <cstdint>

#include "engine_job.h"

namespace dz {

// Fills the shape tables (ShapeU/V relative to the top-left corner,
// WindowU/V relative to the window centre, and their extremes) for pattern
// size L; the second form fills those of the job's own scratch.
void FillShapeTables(ShapeTables& shape, const BilinearField& field, int L);
void FillShapeTables(EngineJob& job, const BilinearField& field, int L);

// Texture index of the window of size L centred on (xi, yi) of the
// reference picture, 0..1: 1 for a mean grey of 128, falling as the mean
// moves away from 128 and as the window becomes uniform.
double PatternQuality(const EngineJob& job, int xi, int yi, int L);

// How well the window of size L centred on the reference pixel (xi, yi)
// fixes a match along its weakest direction: the smaller eigenvalue of the
// sum over the window of g g^T, g the grey-level gradient (central
// differences, one-sided at the edge of the stored picture). 0 for a
// uniform window, and for one that varies along one direction only.
double CornerTexture(const EngineJob& job, int xi, int yi, int L);

// The least CornerTexture of a corner window that the solver places.
// Rounding grey levels to whole numbers is a noise of variance 1/12 in
// either picture; it leaves the match of a window uncertain by about
// sqrt(2 / (12 t)) pixels along its weakest direction, t its texture. Below
// this value that is more than a twentieth of a pixel: the window holds
// little more grey-level information than that rounding (a plain or
// saturated patch, or the faint rim of one), its criterion is nearly flat,
// and the corner would stay about wherever its estimate put it.
inline constexpr double kLeastCornerTexture = 2.0 / (12 * 0.05 * 0.05);

// Solves the pattern of size L centred on (x, y) of the reference picture
// from the estimate `fieldIn`. Returns -1 (accepted) or 0 (rejected).
// A pattern rejected before solving (too close to the border, too poor a
// texture) gets fieldOut = fieldIn and L = LpatMax + 1, so that the caller
// tries no larger size; a failed corner, or a corner whose window is below
// kLeastCornerTexture (a larger size may hold more), gives fieldOut =
// fieldIn with L unchanged. scanFirst -1: every corner begins with a scan
// of whole-pixel positions (no estimate yet). The solve works in the scratch `w` (shape
// tables, settings in force, caches) and reads nothing else that another
// thread writes; the job's criterion kind, interpolation, PrecisionStep and
// ConvergenceLimit are in force in `w` again on every return.
int16_t SolvePattern(const EngineJob& job, SolverScratch& w, double x, double y, const BilinearField& fieldIn, int& L,
                     BilinearField& fieldOut, int16_t scanFirst);
// The same on the job's own scratch.
int16_t SolvePattern(EngineJob& job, double x, double y, const BilinearField& fieldIn, int& L,
                     BilinearField& fieldOut, int16_t scanFirst);

// Acceptance of a deformed pattern from its corner displacements. `full`:
// all five shape tests; otherwise the short test of a pass that did not
// converge (convexity, balance and area only).
bool PatternShapeAcceptable(const BilinearField& field, int L, bool full);

}  // namespace dz
