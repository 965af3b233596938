// The point couples of the graph's text box: the forming-limit diagram's
// points (stored in the [CLFSEC] section of the configuration file) and the
// profile of the determination, listed for editing and taken back.
// Every value is written with a point as decimal sign and read with the
// locale-free number reader, so a listing always reads back as it was.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/workbench_state.h"
#include "tools/flc_determination.h"

namespace vq::tools {

// The couples of a text written "x;y;x;y;...": each value followed by ";",
// anything after the last ";" ignored, blanks and line breaks around a value
// ignored, each value read whole (TypedNumber, point or comma as decimal
// sign). False (`message` said, naming the couple and the value) when the
// number of ";" is odd, a value is not a number, or there are more than
// `capacity` couples.
bool ParseFlcCouples(const std::string& text, std::size_t capacity, std::vector<std::pair<double, double>>& couples,
                     std::string* message);

// The diagram's points as the text box lists them: " 5 ; -3 ; " and CR LF per point.
std::string ListFlcDiagramPoints(const wb::WorkbenchState& s);
// The profile of the quantity shown: abscissa (Str form) and value (the
// ValueFormat pattern), each followed by " ; ", CR LF per sample.
std::string ListFlcProfile(const wb::WorkbenchState& s, FlcQuantity q);

// Takes typed couples as the diagram's points: whole numbers (halves to
// even), the bounds reset and widened, and [CLFSEC] NUMBER, Xi, Yi written
// into `iniPath` at once (the file whole or not at all). True when the
// points are taken, with `message` set when the file could not be written;
// false with `message` when the text is refused (nothing changes).
bool EnterFlcDiagramPoints(wb::WorkbenchState& s, const std::string& text, const std::string& iniPath,
                           std::string* message);

// Takes typed couples as the profile: abscissae and the values of the
// quantity shown; a sample beyond the previous count is used, the others
// keep their flags; the graph bounds are taken again from the values. False
// with `message` when the text is refused (nothing changes).
bool EnterFlcProfilePoints(wb::WorkbenchState& s, FlcQuantity q, const std::string& text, std::string* message);

// The diagram bounds: the start box widened to take in every point.
void WidenFlcDiagramBounds(wb::WorkbenchState& s);

}  // namespace vq::tools
