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

// Solves the pattern of size L centred on (x, y) of the reference picture
// from the estimate `fieldIn`. Returns -1 (accepted) or 0 (rejected): a
// solved pattern is accepted when its deformed shape is plausible and its
// corner windows match (each holds texture and correlates with the deformed
// picture where the field puts it, whatever the lighting of either
// picture), so that a wrong field is never written good or handed on. A
// solved pattern that is rejected keeps L, so that the caller may try a
// larger size, whose windows may hold the texture a smaller one lacks.
// A pattern rejected before solving (too close to the border, too poor a
// texture) gets fieldOut = fieldIn and L = LpatMax + 1, so that the caller
// tries no larger size; a failed corner gives fieldOut = fieldIn with L
// unchanged. scanFirst -1: every corner begins with a scan of whole-pixel
// positions (no estimate yet). The solve works in the scratch `w` (shape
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

// Whether the corner windows of the pattern of size L centred on (x, y) of
// the reference picture match where `field` puts them in the deformed
// picture: the test a solved pattern passes before it is accepted, with
// the windows shaped by `field` (the solver shapes them by its last
// sweep's) and compared with the job's interpolation.
bool PatternWindowsMatch(EngineJob& job, double x, double y, const BilinearField& field, int L);

}  // namespace dz
