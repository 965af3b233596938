// Pieces of the rows that the analysis tools list in the data collector.
#pragma once

#include <initializer_list>
#include <string>

#include "core/workbench_state.h"

namespace vq::tools {

// The name of the displayed result file, SeqFileName(StepIndex); "" for an
// index outside the set's table.
const std::string& DisplayedFileName(const wb::WorkbenchState& s);

// The first column of a table's heads, above the file names of its rows:
// "_" as many times as the chosen file's title has characters (not bytes).
std::string TitleUnderline(const std::string& title);

// A number in the table format (ResultFormat).
std::string ResultText(const wb::WorkbenchState& s, double v);

// The values in the table format (ResultFormat), joined by single tabs.
std::string ResultCells(const wb::WorkbenchState& s, std::initializer_list<double> values);

}  // namespace vq::tools
