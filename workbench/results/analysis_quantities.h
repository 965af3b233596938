// The vocabulary of the analysis window: the entries of its quantity list
// with the display code each selects and the status text it writes, the
// name and unit of every display code (QuantityName, QuantityUnit), the
// entries of the smoothing list, and the colour scale's arithmetic (the value
// under a point of the bar, a typed limit). Plain C++: the window shows what
// these give.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/workbench_state.h"

namespace vq::wb {

// One entry of the quantity list. A separator selects no quantity
// (displayCode -1) and writes no status text.
struct QuantityEntry {
  const char* text;
  int32_t displayCode;
  bool amplification;  // "Amplification" usable with this quantity
  bool subtractMean;   // "Substract mean" usable with this quantity
};

constexpr int kQuantityEntryCount = 21;
// The 45 hyphens of the separator entries.
extern const char* const kQuantitySeparator;
const std::array<QuantityEntry, kQuantityEntryCount>& QuantityEntries();
// The list entry that shows a display code; -1 when none does.
int QuantityEntryOf(int32_t displayCode);
// The status-line text of entry `index` (the units named where the text
// has them); empty for a separator or an index out of the list.
std::string QuantityStatusText(int index, const WorkbenchState& s);

// Rows 0..17 of QuantityName and QuantityUnit; the displacement units from
// UnitNameX and UnitNameY as they are now.
void FillQuantityTable(WorkbenchState& s);
// Rows 2, 3 and 4 again, after a result's unit names were read.
void FillDisplacementUnits(WorkbenchState& s);

// The smoothing list: subdivisions "2" to "9".
constexpr int kSmoothFirst = 2, kSmoothLast = 9;

// The colour scale's limits of a display code: the MinMaxTable pair and the
// factor between the stored range (pixels for displacements) and the value
// shown (calibrated units). pair 0: the code has no range (mesh, vectors).
struct ScaleRange {
  int pair = 0;
  double factor = 1.0;
};
ScaleRange ScaleRangeOf(int32_t displayCode, const WorkbenchState& s);

// The value shown for the point x of a bar `width` units wide:
// (|max - min| x / width + min) k; 0 for a code without a range or a bar of
// no width.
double ScaleValueAt(int32_t displayCode, double x, double width, const WorkbenchState& s);

// A limit typed on the scale (minimum when `maximum` is false): the text is
// read as a number (point or comma) and divided by the factor; the new
// limit is kept only when the minimum stays below the maximum. nullopt (the
// input box was cancelled) changes nothing. True when the limit changed.
bool ApplyTypedLimit(int32_t displayCode, bool maximum, const std::optional<std::string>& typed,
                     WorkbenchState& s);

}  // namespace vq::wb
