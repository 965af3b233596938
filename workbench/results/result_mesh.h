// The result mesh: one element per grid cell and one node at every cell
// corner, laid over the whole picture; node displacements agreed between the
// patterns that share a node, a per-node accuracy, and the validity flag of
// every pattern (PatValid) that every later display and tool respects.
//
// Reads and writes the shared state (NodeTab, ElemTab, NbNode, GridStep,
// WorkRectangle, PatValid, the accuracy range of MinMaxTable).
#pragma once

#include <array>
#include <cstdint>

#include "core/workbench_state.h"

namespace vq::wb {

// The box of cell centres that covers a picture of lima x hima pixels with
// grid step s: xmin = ymin = s, xmax = s + s Fix((lima - s) / s), ymax alike.
// False when the step is below 2 or the picture holds no cell.
bool MeshGridBox(int32_t lima, int32_t hima, int32_t s, GridBox& box);

// The pattern size that the engine used when a record does not say: its own
// rounding of LpatMin (into 6..32, then to the nearest even size).
int32_t EnginePatternSize(int32_t lpatMin, int32_t lpatMax);

// The bilinear weights of an element's corners Node(1..4) (top-left,
// bottom-left, bottom-right, top-right) at the local coordinates of a point
// of its cell: xi across (-1 left, 1 right), eta down (-1 top, 1 bottom);
// entry 0 is unused. Every interpolation over a cell uses them.
inline std::array<double, 5> CornerWeights(double xi, double eta) {
  return {0.0, (1 - xi) * (1 - eta) / 4, (1 - xi) * (1 + eta) / 4, (1 + xi) * (1 + eta) / 4,
          (1 + xi) * (1 - eta) / 4};
}

// Whether pattern i takes part in the display, the ranges, the strains and
// the tools: a valid pattern always, a bad one while bad patterns are shown
// (ShowBad 1). The one rule that every reader of the mesh follows.
inline bool PatternUsed(const WorkbenchState& s, int32_t i) { return s.PatValid[i] == -1 || s.ShowBad == 1; }
// Whether the cell of pattern i, element e, is drawn and sampled: every cell
// while bad patterns are shown, else the cell of a valid pattern whose
// element holds a pattern.
inline bool CellUsed(const WorkbenchState& s, int32_t i, int32_t e) {
  if (s.ShowBad == 1) return true;
  if (i <= 0 || static_cast<std::size_t>(i) >= s.PatValid.size() || s.PatValid[i] != -1) return false;
  return e > 0 && static_cast<std::size_t>(e) < s.ElemTab.size() && s.ElemTab[e].Pattern != 0;
}

// For corner c (1..4) of an element, the three neighbours that share its
// node: their slots in Neighbour, and the corner by which each touches it.
inline constexpr int kSharingSlot[5][3] = {{0, 0, 0}, {1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {7, 8, 1}};
inline constexpr int kSharingCorner[5][3] = {{0, 0, 0}, {2, 3, 4}, {3, 4, 1}, {4, 1, 2}, {1, 2, 3}};

// Builds both tables from the per-pattern arrays of the current result.
// Nothing is built when Lgrid is below 2 or the picture holds no cell.
// Corner displacements are the pattern's bilinear field at the cell corners,
// with the pattern size of its record (PatSize) or EnginePatternSize.
void BuildMesh();

// Completes nodes that three valid corners of an element fix (parallelogram
// rule), revives patterns whose four nodes are valid, and rejects distorted
// elements. Must follow BuildMesh on the same result.
void ValidateElements();

// The element shape tests on the deformed corners p[1..4] (top-left,
// bottom-left, bottom-right, top-right) of a cell of step s; the edge-length
// test only when `edges` is set. True when the element is accepted.
struct MeshPoint {
  double x = 0.0, y = 0.0;
};
bool ElementShapeAccepted(const MeshPoint p[5], double s, bool edges);

}  // namespace vq::wb
