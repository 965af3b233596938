// The universal result file (".unv"): the result mesh of the displayed step
// and its nodal displacements in three datasets, 2411 (nodes), 2412
// (elements, linear thin-shell quadrilaterals) and 2414 (displacements at the
// nodes). Positions and displacements in picture pixels, y downwards; the
// displacements corrected while the distortion correction is on.
//
// Every element of the file names only nodes of the same file, so that any
// reader takes it: while bad patterns are shown, the elements that the
// display draws and, besides the valid nodes, every node they rest on, with
// the position and the displacement the display uses.
#pragma once

#include <string>

namespace vq::tools {

// Writes the file for the mesh of the shared state, whole or not at all;
// `date` is the creation date written in dataset 2414, "MM-DD-YYYY".
// False, with `error` said and any old file unchanged, on failure.
bool ExportUniversalFile(const std::string& path, const std::string& date, std::string* error);
// The same with today's date.
bool ExportUniversalFile(const std::string& path, std::string* error);

// Today's date as month-day-year, "12-14-2026".
std::string TodayMmDdYyyy();

}  // namespace vq::tools
