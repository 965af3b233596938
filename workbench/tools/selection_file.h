// Areas of selection: what the picking tools leave behind (the gauges of the
// gauge control and the selection points) kept in the file
// "<name>-AOS.ini" of the start folder, read back onto another result, and
// the list of stored names in [AOS] of the configuration file.
//
// Files are written whole or not at all, and a failure says so. Reading
// trusts nothing in the file: counts are held to the capacities of the
// point table and of the gauge control, a key is missing only when it is
// not there (-1 and -20000 are real coordinates), and the selection holds
// exactly what was read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "named_set_list.h"

namespace vq::wb {

// The working selection that survives a change of result file.
inline constexpr const char* kTemporaryAos = "temp";
// What the name box of stored selections shows until a name is typed.
inline constexpr const char* kAosNamePrompt = "Give a name to  the AOS";
// Slots of the gauge control.
inline constexpr int kMaxGaugeSlot = 256;
// The largest coordinate, either way, of a selection point or a gauge end
// that a file may hold: no picture the workbench reads is wider or higher.
inline constexpr long kMaxSelectionCoordinate = kMaxPictureSide;
// Characters of a gauge name that come back from a file.
inline constexpr std::size_t kMaxGaugeNameChars = 127;

// One slot of the gauge control, as the selection files carry it.
struct SelectionGauge {
  bool enabled = true;  // false: a deleted slot, written nowhere
  std::string name;
  long type = 0;  // 0 linear, 1 rosette, 2 slider
  long xdep = 0, ydep = 0, xarr = 0, yarr = 0;  // whole picture pixels
};

struct SelectionPoint {
  double x = 0, y = 0;  // picture pixels
};

struct Selection {
  std::vector<SelectionGauge> gauges;  // slots 1 .. NbJauge in order
  std::vector<SelectionPoint> points;  // AosX / AosY 1 .. NboxAOS
};

// StartDir/<name>-AOS.ini
std::string AosFilePath(const std::string& name);

// Every line of the file of a selection, without line ends: [GAGES] when
// there are gauge slots, [OUTLINES] when there are points; an empty
// selection gives no line. Points are written rounded to whole pixels.
std::vector<std::string> AosFileLines(const Selection& selection);

// What a selection file gave.
struct AosRead {
  bool ok = true;       // false: the reading failed part-way, `message` says where
  Selection selection;  // what was read before any failure (no disabled slot)
  std::string message;  // empty when ok
};
// Reads the selection file at `path`. A missing file is an empty selection
// (no failure); a file that cannot be read, a point count above the table's
// 50 or a gauge count above the control's 256 slots are failures. A point
// whose x or y key is missing ends the points; a gauge slot with a missing
// key is skipped. A coordinate beyond kMaxSelectionCoordinate either way
// lies off every picture: such a point refuses all the points of the file,
// such a gauge is skipped, and the reading is a failure whose message names
// the file.
AosRead ReadAosFile(const std::string& path);

// Writes the selection file of `name` (SauveAOS). False, with `message`,
// when the name cannot be part of a file name or the file cannot be written;
// an earlier file then stays as it was.
bool SauveAOS(const std::string& name, const Selection& selection, std::string* message = nullptr);

// Deletes the selection file of `name`; a missing file (or any failure) is
// no error.
void DeleteAOS(const std::string& name);

// The Enter key in the name box, or the toolbar's save button, with the
// box's text (StoreNamedAos): a listed name (equal as typed) rewrites its
// file only; a new name (the text without its outer blanks, "Default" when
// nothing is left) gets its file first and then goes first in the list,
// written to [AOS] at once. The working selection's name and names that
// cannot be file names are refused: nothing is written and `message` says why.
// `added`: a new first name, the name box is refilled.
using AosStored = vq::NamedSetList::Stored;
AosStored StoreNamedAos(vq::NamedSetList& list, const std::string& typed, const Selection& selection);

// What the selection files use of the analysis window's gauge control; an
// empty member stands for a control without gauges.
struct GaugeControlAccess {
  std::function<std::vector<SelectionGauge>()> gaugeSlots;  // 1 .. NbJauge, deleted ones disabled
  std::function<void()> deleteAll;                      // DeleteAll (only called with gauges)
  std::function<void(const SelectionGauge&)> add;       // Add on the analysis picture
};

// The selection as it stands: the control's gauge slots and the selection
// points AosX / AosY 1 .. NboxAOS of the state.
Selection CurrentSelection(const WorkbenchState& s, const GaugeControlAccess& gauges);

// Replaces the gauges and the selection points by those of the file of
// `name` (LecAOS): the gauges go first, then what the file holds is put in
// place, NboxAOS counting the points read. Returns "" or, when the reading
// failed part-way, the status text name & " can't be loaded" followed by
// what the reader found, which names the file (what was read before stays).
std::string LecAOS(const std::string& name, const GaugeControlAccess& gauges);

}  // namespace vq::wb
