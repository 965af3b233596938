// The outlines that the drawing tools of the reference picture make, and the
// outline table's rules for adding them: rectangles, bands along a drag, the
// crack's circle, the forming-limit cut of a band into its two zones, the
// free-hand outline that grows a point per click, and the room a new item
// needs in the outline table. Plain C++ over the shared state; the editor
// window turns mouse events into these calls and draws what they give.
//
// Every coordinate stored in an outline is converted to a whole number by
// CLng (nearest, halves to the even neighbour); every outline is stored
// closed (its last point repeats its first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/workbench_state.h"

namespace vq::wb {

struct OutlinePoint {
  int32_t x = 0, y = 0;
  bool operator==(const OutlinePoint&) const = default;
};
using OutlinePoints = std::vector<OutlinePoint>;

// The rectangle of a drag from (x0, y0) to (x1, y1), in the drag's own
// corner order: (x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0).
OutlinePoints RectangleOutline(double x0, double y0, double x1, double y1);

// The offset across a line from A to B of length `halfWidth`: perpendicular
// to the line, its y part never negative; (halfWidth, 0) for a vertical line.
RealPoint CrossOffset(double xa, double ya, double xb, double yb, double halfWidth);

// A band of half-width `halfWidth` around the segment from A = (x0, y0) to
// B = (x1, y1): A + o, B + o, B - o, A - o, A + o with o = CrossOffset.
// The linear area, the forming-limit band and the crack's band.
OutlinePoints BandOutline(double x0, double y0, double x1, double y1, double halfWidth);

// The crack's circle about (x0, y0): 24 points at angles 0, 30 .. 345
// degrees (clockwise on the screen, y pointing down), then point 1 again.
OutlinePoints CrackCircle(double x0, double y0, double radius);

// The forming-limit cut: where the cursor meets the centre line of a band
// (points 1 to 4 of the band outline), and the cut line across the band.
struct FlcCut {
  int32_t xstrict = 0, ystrict = 0;  // the cut point on the centre line
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the cut line, FlcBand to either side
};
// The band's centre line runs from the middle of its points 1 and 4 to the
// middle of its points 2 and 3. The cursor is clamped to the line's extent
// along its longer axis and projected onto the line along the other one.
FlcCut FlcCutAt(const OutlinePoints& band, double cursorX, double cursorY, double flcBand);

// The two zones that replace a band cut at (xstrict, ystrict): zone 1 from
// the band's first end to one grid step before the cut point, zone 2 from
// one grid step after it to the band's second end, both of half-width
// `flcBand` (a gap of two grid steps centred on the cut).
struct FlcZones {
  OutlinePoints zone1, zone2;
};
FlcZones FlcZonesOf(const OutlinePoints& band, int32_t xstrict, int32_t ystrict, int32_t gridStep, double flcBand);

// ---- the outline table

// The slot a new outline goes into: NbOutline, at least 1.
int32_t NextOutlineSlot(const WorkbenchState& s);
// True when `count` more outlines fit into slots NextOutlineSlot ..
// kMaxOutline.
bool OutlineRoom(const WorkbenchState& s, int32_t count);
// The message of a refused item that needed `count` free slots.
std::string OutlineRoomMessage(int32_t count);

// Stores `points` (at most kMaxOutlinePoint) into `slot` with TagBox 0.
void StoreOutline(WorkbenchState& s, int32_t slot, const OutlinePoints& points);
// Appends `points` as a new outline (NbOutline advances). The caller checked
// the room.
void AppendOutline(WorkbenchState& s, const OutlinePoints& points);

// Replaces the forming-limit band in the last slot by its two zones and puts
// them first: the zones become outlines 1 and 2, the other outlines follow in
// their order, and the gauges' boxes come after all of them. NbOutline grows
// by one. False, and nothing changed, when the table has no room for the
// second zone or holds no outline.
bool PutFlcZonesFirst(WorkbenchState& s, const FlcZones& zones);

// One click of the free-hand tool on the outline being drawn in slot
// NextOutlineSlot.
enum class FreeHandResult {
  NoRoom,        // every slot is in use: nothing written
  FirstPoint,    // the outline was started with this point
  PointAdded,    // one more point
  TooFewPoints,  // a click near point 1 with fewer than 3 points: dropped
  Closed,        // closed by a click near point 1: the last point repeats point 1
  ClosedAtLimit, // the table's 50 points are used: point 50 became point 1
};
// `fresh`: the slot holds no outline being drawn (its points are forgotten
// and the click starts a new outline). A click within one grid step of
// point 1 closes an outline of at least 3 points; with 50 points stored, any
// click closes it by replacing point 50 by point 1, never writing a 51st.
// A closed outline gets TagBox 0 and NbOutline advances.
FreeHandResult FreeHandClick(WorkbenchState& s, double x, double y, bool fresh);

// The side of the rosette's square: the larger of the two movements.
double RosetteSide(double x0, double y0, double x, double y);

}  // namespace vq::wb
