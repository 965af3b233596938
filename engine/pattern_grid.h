// The pattern grid of a job: pattern centres at multiples of the grid step
// over the whole reference picture, kept inside the outlines, numbered
// column by column; every start point attached to its nearest node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine_host.h"
#include "engine_job.h"

namespace dz {

struct GridNode {
  int x = 0, y = 0;     // pattern centre, reference pixels
  BilinearField field;  // solved field (good) or the estimate (bad)
  int state = 0;        // 0 new, -1 queued or solved good, -2 solved bad
  int parent = 0;       // node it was reached from; 0 for the first of a walk
  int direction = 0;    // NeighbourOffsets entry by which it was reached
};

// Direction d reaches the node at (x - DX[d] g, y - DY[d] g).
inline constexpr std::array<int, 9> kNeighbourDX = {0, 0, 0, -1, 1, -1, -1, 1, 1};
inline constexpr std::array<int, 9> kNeighbourDY = {0, -1, 1, 0, 0, -1, 1, -1, 1};

struct PatternGrid {
  int g = 0;  // grid step
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int M = 10;  // neighbour window: nodes n - M .. n + M are searched
  // Nodes 1..N; node 0 is the virtual parent of a walk's first node. The
  // table holds at most `capacity` nodes besides node 0.
  std::vector<GridNode> nodes = std::vector<GridNode>(1);
  long long capacity = 0;
  std::array<int, kMaxStartPoints + 1> StartNode{};  // 1..20

  int N() const { return static_cast<int>(nodes.size()) - 1; }
  // Columns and rows of the grid box of a picture.
  static int Columns(int width, int g);
  static int Rows(int height, int g);
  // Sizes the node table for the grid box of the job's picture and grid
  // step, and records that capacity as the job's node capacity.
  void Allocate(EngineJob& job);
};

// Builds the grid for the job's picture, grid step and outlines and attaches
// the start points. -1 done; 0 when a start point has no node strictly
// closer than g (after the log line "* Error during initial solution
// research").
int16_t BuildPatternGrid(EngineJob& job, PatternGrid& grid, EngineHost& host);

}  // namespace dz
