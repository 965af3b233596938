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

// A new table for the data collector: its title line, its head line(s) and
// the extra-value names (joined by tabs) that its heads carry.
void SetCollectorTable(wb::WorkbenchState& s, const std::string& title, const std::string& heads,
                       const std::string& extraNames);

// The extra values of a row, laid under the extra-value heads of the table
// that stands (CollectorExtraNames): one field for each head, holding the
// displayed file's value of that name (`fileNames` and `fileValues` paired,
// joined by tabs), blank where the file has none. So every row keeps the
// table's columns, whatever extra values its file has.
std::string ExtraCells(const wb::WorkbenchState& s, const std::string& fileNames, const std::string& fileValues);

}  // namespace vq::tools
