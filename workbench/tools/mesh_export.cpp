/*
 * Gathers the elements of the finite-element exports from the workbench state and buffers the
 * lines of an export file. Both collectors first check NbNode and NbPat against their tables. They
 * then walk patterns 1..NbPat, map each pattern centre to a grid index, and copy that element
 * row's node slots 1..4. ExportLines collects text and records the first non-finite number it is
 * given. Save then refuses to write, so a caller can format every value and check the outcome once
 * at the end.
 */
#include "mesh_export.h"

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "fixed_width_format.h"
#include "results/result_mesh.h"
#include "text_file.h"

namespace vq::tools {

bool CollectExportedElements(const wb::WorkbenchState& s, bool everyPattern, std::vector<ExportedElement>& out,
                             std::string* error) {
  // The list is emptied on entry and again on every refusal, so false never leaves a partial list.
  out.clear();
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    out.clear();
    return false;
  };
  // The tables are indexed from 1, so NbNode must be below the table size: a table of 101 entries
  // allows at most 100 nodes. A count of 0 passes with any table.
  if (s.NbNode < 0 || (s.NbNode > 0 && static_cast<std::size_t>(s.NbNode) >= s.NodeTab.size()))
    return refuse("The mesh holds " + std::to_string(s.NbNode) + " nodes, more than its node table: nothing written");
  // Patterns index three tables, so the count is checked against the shortest of them.
  const std::size_t patterns = std::min({s.PatX.size(), s.PatY.size(), s.PatValid.size()});
  if (s.NbPat < 0 || (s.NbPat > 0 && static_cast<std::size_t>(s.NbPat) >= patterns))
    return refuse("The result holds " + std::to_string(s.NbPat) +
                  " patterns, more than its pattern tables: nothing written");
  for (int32_t i = 1; i <= s.NbPat; ++i) {
    if (!everyPattern && !wb::PatternUsed(s, i)) continue;
    const int32_t index = wb::GridIndexAt(s.PatX[i], s.PatY[i]);
    // A zero or negative index, or one past ElemTab, refuses the whole export.
    if (index <= 0 || static_cast<std::size_t>(index) >= s.ElemTab.size())
      return refuse("The centre of pattern " + std::to_string(i) + " lies outside the element grid: nothing written");
    ExportedElement e;
    e.Label = index;
    // Element slots 1..4 go to positions 0..3.
    for (int c = 0; c < 4; ++c) e.Node[c] = s.ElemTab[index].Node[c + 1];
    out.push_back(e);
  }
  return true;
}

bool CollectShownElements(const wb::WorkbenchState& s, std::vector<ExportedElement>& out, std::string* error) {
  out.clear();
  // The table checks of CollectExportedElements, without its refusal of a
  // centre outside the grid: such a pattern is simply not drawn.
  if (s.NbNode < 0 || (s.NbNode > 0 && static_cast<std::size_t>(s.NbNode) >= s.NodeTab.size())) {
    if (error) *error = "The mesh holds " + std::to_string(s.NbNode) + " nodes, more than its node table: nothing written";
    return false;
  }
  const std::size_t patterns = std::min({s.PatX.size(), s.PatY.size(), s.PatValid.size()});
  if (s.NbPat < 0 || (s.NbPat > 0 && static_cast<std::size_t>(s.NbPat) >= patterns)) {
    if (error)
      *error = "The result holds " + std::to_string(s.NbPat) + " patterns, more than its pattern tables: nothing written";
    return false;
  }
  // One flag per grid cell, so when two patterns share a cell only the first adds it.
  std::vector<bool> listed(s.ElemTab.size(), false);
  for (int32_t i = 1; i <= s.NbPat; ++i) {
    const int32_t index = wb::GridIndexAt(s.PatX[i], s.PatY[i]);
    if (index <= 0 || static_cast<std::size_t>(index) >= s.ElemTab.size() || listed[static_cast<std::size_t>(index)])
      continue;
    ExportedElement e;
    e.Label = index;
    bool inMesh = true;
    for (int c = 0; c < 4; ++c) {
      e.Node[c] = s.ElemTab[index].Node[c + 1];
      // All four nodes must lie in 1..NbNode. Otherwise the pattern is skipped and the cell stays
      // unflagged.
      inMesh = inMesh && e.Node[c] >= 1 && e.Node[c] <= s.NbNode;
    }
    if (!inMesh) continue;
    listed[static_cast<std::size_t>(index)] = true;
    out.push_back(e);
  }
  return true;
}

bool ExportLines::Accept(double v) {
  if (std::isfinite(v)) return true;
  // Only the first failure is kept, for example "A value of node 7 is infinite: nothing written",
  // or "A value is not a number: nothing written" when no item was named.
  if (failure_.empty())
    failure_ = std::string("A value") + (item_.empty() ? "" : " of " + item_) + " is " +
               (std::isnan(v) ? "not a number" : "infinite") + ": nothing written";
  return false;
}

std::string ExportLines::Number(double v) {
  if (!Accept(v)) return {};
  return GeneralNumber(v).value_or(std::string());
}

std::string ExportLines::Field(double v, std::string_view code) {
  if (!Accept(v)) return {};
  return FortranFormat(v, code).value_or(std::string());
}

bool ExportLines::Save(const std::string& path, std::string* error) const {
  // The failure is checked before any file is touched, so an old file is left as it was.
  if (!failure_.empty()) {
    if (error) *error = failure_;
    return false;
  }
  return WriteTextLinesAtomic(path, lines_, error);
}

}  // namespace vq::tools
