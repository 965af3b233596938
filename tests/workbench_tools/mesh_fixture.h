// A result mesh laid into the shared state the way the result model lays it:
// patterns on a grid of step g, one element per pattern cell (ElemTab at the
// cell's grid index), nodes at the cell corners numbered column by column.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/shared_routines.h"
#include "core/workbench_state.h"

namespace vq::test {

struct GridMesh {
  int32_t cols = 2, rows = 2;  // patterns
  int32_t step = 10;
  int32_t x0 = 100, y0 = 200;  // first pattern centre
  // Pattern order: cell (c, r) of each pattern 1..cols*rows; column by column
  // when empty.
  std::vector<std::pair<int32_t, int32_t>> order;

  int32_t NodeNumber(int32_t ci, int32_t ri) const { return ci * (rows + 1) + ri + 1; }
  int32_t NodeCount() const { return (cols + 1) * (rows + 1); }

  // Lays the mesh into State(); `fill` gives each node its values (position
  // already set, valid).
  void Lay(const std::function<void(int32_t index, wb::NodeRecord&)>& fill) const {
    wb::WorkbenchState& s = wb::State();
    const int32_t h = step / 2;
    s.GridStep = step;
    s.WorkRectangle = {x0, x0 + (cols - 1) * step, y0, y0 + (rows - 1) * step};
    s.NbPat = cols * rows;
    s.PatX.assign(s.NbPat + 1, 0);
    s.PatY.assign(s.NbPat + 1, 0);
    s.PatValid.assign(s.NbPat + 1, -1);
    s.ElemTab.assign(s.NbPat + 1, wb::ElementRecord{});
    s.NbNode = NodeCount();
    s.NodeTab.assign(s.NbNode + 1, wb::NodeRecord{});
    for (int32_t ci = 0; ci <= cols; ++ci)
      for (int32_t ri = 0; ri <= rows; ++ri) {
        wb::NodeRecord& n = s.NodeTab[NodeNumber(ci, ri)];
        n.X = x0 - h + ci * step;
        n.Y = y0 - h + ri * step;
        n.Valid = -1;
        fill(NodeNumber(ci, ri), n);
      }
    for (int32_t p = 1; p <= s.NbPat; ++p) {
      const auto [c, r] = order.empty() ? std::pair{(p - 1) / rows, (p - 1) % rows} : order[p - 1];
      s.PatX[p] = x0 + c * step;
      s.PatY[p] = y0 + r * step;
      wb::ElementRecord& e = s.ElemTab[wb::GridIndexAt(s.PatX[p], s.PatY[p])];
      e.Pattern = p;
      e.X = s.PatX[p];
      e.Y = s.PatY[p];
      e.Node = {0, NodeNumber(c, r), NodeNumber(c, r + 1), NodeNumber(c + 1, r + 1), NodeNumber(c + 1, r)};
    }
  }
};

}  // namespace vq::test
