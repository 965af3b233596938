// The editor's pattern grid over the reference picture: the outline test,
// the grid of pattern centres kept inside the areas of interest with its
// cell index, the quality index of a pattern, the best start point of each
// outline, the circular boxes around strain gauges and the resets of grid
// and outlines. Plain C++ over the shared state; the editor window draws.
//
// The grid is a preview: the engine builds its own from the saved outlines
// and parameters. Both use the same outline test (inside_outlines.h), so the
// editor shows the nodes the engine will compute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/workbench_state.h"

namespace vq::wb {

class PropagationPreview;

// Cell number of a picture point on the current grid, 0 when it has none
// (the first column and row of nodes lie outside every cell).
int32_t DonIRec(double x, double y);

// Quality index (0 .. 1) of the grid pattern whose cell holds (x, y), on the
// reference grey levels with the size LpatMax. 0 without a pattern, for a
// window that reaches past the picture's border and for a uniform black one.
double DazeveAreaI(double x, double y);

struct GridBuildResult {
  bool built = false;     // false: refused, `error` says why, grid left empty
  int32_t patterns = 0;   // NbPat
  std::string status;     // the status line, Str(n) & " patterns created"
  std::string error;
};

// The grid part of CreateRectArea: DeleteGrille, GridStep from Lgrid,
// WorkRectangle over the whole picture, the nodes inside the outlines (the
// outline test of inside_outlines.h: the number of the outline that holds a
// node, none for a node inside two overlapping outlines; gauge boxes take
// part like the others), CellPattern, ColumnWindow and
// BestPatternOfOutline. The per-pattern tables are sized again whenever they
// do not fit the grid step in force. The caller reads the parameters back
// first and redraws after.
GridBuildResult BuildGrid(PropagationPreview& preview);

// The square of side GridStep around pattern n, in picture pixels.
struct PatternBoxRect {
  long long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
PatternBoxRect PatternBox(int32_t n);

// The circles of a gauge's box: one circle of 4 g around the start point for
// a gauge shorter than 3 g, otherwise circles of 2 g around both ends of a
// linear gauge or slider and around the four corners of a rosette.
struct GaugeCircle {
  double cx = 0, cy = 0, r = 0;
};
std::vector<GaugeCircle> GaugeBoxCircles(double x1, double y1, double x2, double y2, int type, int32_t gridStep);

// Appends the gauge's box outlines (13 points each, closed) with TagBox =
// tag. Refused, with `error` and nothing added, when the outline table has
// not room for all of them.
bool CreateBoxJauge(double x1, double y1, double x2, double y2, int type, double tag, std::string* error);

// Clears the start points and the preview (DeleteSoluIni), the grid tables
// and BestPatternOfOutline.
void DeleteGrille(PropagationPreview& preview);
// DeleteGrille, then every outline. The caller empties the gauge control.
void DeleteAOI(PropagationPreview& preview);

}  // namespace vq::wb
