/*
 * Builds the pattern grid. It sizes the node table from the picture's grid box, then walks that
 * box column by column and keeps the positions inside the outlines as nodes 1..N. It derives the
 * neighbour window M from the fullest column and attaches each start point to its nearest node.
 * BuildPatternGrid resets the table and the start nodes on every call, reallocating first when the
 * stored capacity disagrees with the box or with the job's record.
 */
#include "pattern_grid.h"

#include <algorithm>

#include "inside_outlines.h"

namespace dz {

int PatternGrid::Columns(int width, int g) {
  if (g <= 0) return 0;
  // Integer division truncates toward zero. Example: width 100 and g 8 give 92 / 8 + 1 = 12
  // columns, at x = 8 .. 96.
  return (width - g) / g + 1;  // x = g .. g * trunc((W - g) / g) + g
}

int PatternGrid::Rows(int height, int g) { return Columns(height, g); }

void PatternGrid::Allocate(EngineJob& job) {
  const int step = job.settings.params.GridStep;
  // Negative counts are clamped to 0, and the product is taken in long long.
  capacity = static_cast<long long>(std::max(0, Columns(job.W, step))) * std::max(0, Rows(job.H, step));
  job.NodeCapacity = capacity;
  nodes.assign(1, GridNode{});
  nodes.reserve(static_cast<std::size_t>(capacity) + 1);
}

namespace {

std::vector<vq::OutlinePolygon> Polygons(const JobSettings& settings) {
  std::vector<vq::OutlinePolygon> out;
  out.reserve(settings.outlines.size());
  for (const Outline& o : settings.outlines) {
    vq::OutlinePolygon p;
    p.reserve(o.points.size());
    for (const OutlinePoint& pt : o.points) p.push_back({pt.x, pt.y});
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

int16_t BuildPatternGrid(EngineJob& job, PatternGrid& grid, EngineHost& host) {
  const JobSettings& s = job.settings;
  // Lgrid is rounded down to an even number, so 7 gives 6.
  const int g = 2 * (s.params.Lgrid / 2);
  grid.g = g;
  if (grid.capacity != static_cast<long long>(PatternGrid::Columns(job.W, g)) * PatternGrid::Rows(job.H, g) ||
      job.NodeCapacity != grid.capacity) {
    grid.Allocate(job);
  }
  // Only node 0, the virtual parent, is kept; nodes from any earlier build are dropped.
  grid.nodes.assign(1, GridNode{});
  grid.StartNode.fill(0);
  grid.xmin = grid.ymin = g;
  grid.xmax = g * ((job.W - g) / g) + g;
  grid.ymax = g * ((job.H - g) / g) + g;

  const std::vector<vq::OutlinePolygon> polygons = Polygons(s);
  int largestColumn = 0;
  for (int x = grid.xmin; x <= grid.xmax; x += g) {
    int inColumn = 0;
    for (int y = grid.ymin; y <= grid.ymax; y += g) {
      if (vq::InsideOutlines(polygons, x, y, grid.xmax, grid.ymax) != 1) continue;
      // The check comes before each push, so N never exceeds capacity.
      if (grid.N() >= grid.capacity) {
        host.AppendLog("* The pattern grid holds more nodes than its table");
        return 0;
      }
      GridNode node;
      node.x = x;
      node.y = y;
      grid.nodes.push_back(node);
      ++inColumn;
    }
    largestColumn = std::max(largestColumn, inColumn);
  }
  // Example: a fullest column of 12 nodes gives M = 21; a grid with no node gives M = 10.
  grid.M = std::max(largestColumn, 1) - 1 + 10;

  const int count = static_cast<int>(std::min<std::size_t>(s.startPoints.size(), kMaxStartPoints));
  for (int k = 1; k <= count; ++k) {
    const StartPoint& sp = s.startPoints[k - 1];
    grid.StartNode[k] = 0;
    // Starting from g² admits only nodes strictly closer than g, and the strict test keeps the
    // lowest-numbered node on ties. Example: with g 8 and a start at (13, 9), node (8, 8) at 26
    // loses to (16, 8) at 10.
    double best = static_cast<double>(g) * g;
    for (int n = 1; n <= grid.N(); ++n) {
      const double dx = static_cast<double>(grid.nodes[n].x) - sp.x;
      const double dy = static_cast<double>(grid.nodes[n].y) - sp.y;
      const double d2 = dx * dx + dy * dy;
      if (d2 < best) {
        best = d2;
        grid.StartNode[k] = n;
      }
    }
    if (grid.StartNode[k] == 0) {
      host.AppendLog("* Error during initial solution research");
      return 0;
    }
  }
  // -1 means done; both failures above return 0 after their log line.
  return -1;
}

}  // namespace dz
