// Start points given with the mouse: picking one on the reference picture
// (snapped to the centre of the grid pattern under the click), the quality
// advisor's level under the cursor, the displacement read-out while the
// cursor moves over the deformed picture, and the matching click there that
// gives the current start point its displacement. Plain C++ over the shared
// state; the editor window draws and asks.
//
// At most one start point is without a displacement, and it is the last
// one: a new pick replaces it. Every index and every grey level read here
// goes through a checked read, so a cursor anywhere (outside the picture, on
// no grid) reads nothing wrong.
#pragma once

#include <cstdint>
#include <string>

#include "core/workbench_state.h"

namespace vq::wb {

// The message of a pick outside every pattern of the grid.
inline constexpr const char* kPickOutsideGrid = "You have to choose an initial point inside the area of interest";
// The status line while a start point's displacement is searched.
inline constexpr const char* kSearchWaitText = "Searching for the best initial displacement please wait ...";

struct StartPointPick {
  bool picked = false;          // false: refused, `message` says why, nothing changed
  std::string message;
  bool droppedUnsolved = false;  // the last point had no displacement and was replaced
  int32_t index = 0;             // the new point: CurStart
};

// A left click at (x, y) in start-point mode. Refused when no pattern of the
// grid holds the point, or when the table of 20 start points is full (the
// last point solved, so none would be replaced). Otherwise an unsolved last
// point is dropped, the new point goes after the others, unsolved and
// current, at the centre of the pattern under the click.
StartPointPick PickStartPoint(WorkbenchState& s, double x, double y);

// The quality of the grid pattern under (x, y) in percent, 0 .. 100 (0 where
// no pattern is): the height the advisor fills.
int32_t AdvisorPercent(double x, double y);

// The current start point when it exists and has no displacement yet; 0
// otherwise (no start point, or the current one is solved).
int32_t UnsolvedCurrentStart(const WorkbenchState& s);

// The first status line while the cursor is at (x, y) on the deformed
// picture: the displacement a click there would give the current start
// point, "du=..., dv=..." in the calibration's units. Empty when there is no
// unsolved current start point.
std::string DisplacementReadout(const WorkbenchState& s, double x, double y);

// The second status line at (x, y): the position in the calibration's
// units and the grey level of the nearest pixel, "(x, y) G=000". Empty when
// the pixel is not in the table.
std::string GreyReadout(const WorkbenchState& s, const Array2D<int32_t>& grey, double x, double y);

// The matching click at (x, y) on the deformed picture: the current start
// point gets the displacement from its position to (x, y), rounded to whole
// pixels (halves to even), and is solved. Nothing happens, and false is
// returned, when there is no current start point or it is solved already.
bool MatchStartPoint(WorkbenchState& s, double x, double y);

}  // namespace vq::wb
