/*
 * Builds the editor's grid of pattern centres from the picture size, the grid step and the
 * outlines, and answers cell and quality queries over it. BuildGrid clears the old grid and sets
 * GridStep and WorkRectangle. It places a pattern at each node the outline test assigns to an
 * outline, records the node's cell in CellPattern, then picks each outline's best pattern by
 * DazeveAreaI. DonIRec reads the WorkRectangle and GridStep that BuildGrid sets. CreateBoxJauge
 * appends circular gauge outlines; DeleteGrille and DeleteAOI reset the grid and outline tables in
 * the shared state.
 */
#include "editor/pattern_grid.h"

#include <algorithm>
#include <cmath>

#include "editor/propagation_preview.h"
#include "inside_outlines.h"
#include "number_format.h"

namespace vq::wb {

namespace {

// Outlines in use: slots 1 .. NbOutline - 1, never beyond the table.
int32_t OutlinesInUse(const WorkbenchState& s) { return std::clamp(s.NbOutline - 1, 0, kMaxOutline); }

// Whether the per-pattern tables are sized for the grid of the current
// picture and step.
bool TablesFit(const WorkbenchState& s, const GridSizes& sizes) {
  // Pattern numbers start at 1, so each table needs MaxPat + 1 slots.
  const auto n = static_cast<std::size_t>(sizes.MaxPat) + 1;
  return s.MaxPat == sizes.MaxPat && s.PatX.size() == n && s.PatY.size() == n && s.CellPattern.size() == n &&
         s.PatOutline.size() == n && s.PatternState.size() == n && s.PropagationQueue.size() == n &&
         s.PatternParent.size() == n;
}

template <typename T>
void ZeroAll(std::vector<T>& v) {
  std::fill(v.begin(), v.end(), T{});
}

// The outlines in use (1 .. NbOutline - 1) as polygons for the outline test.
std::vector<vq::OutlinePolygon> OutlinePolygons(const WorkbenchState& s) {
  std::vector<vq::OutlinePolygon> polygons;
  const int32_t n = OutlinesInUse(s);
  polygons.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    vq::OutlinePolygon p;
    // Point counts are clamped to the table width; points, like outlines, start at index 1.
    const int32_t points = std::clamp(s.Nbox[i], 0, kMaxOutlinePoint);
    for (int32_t j = 1; j <= points; ++j) p.push_back({s.OutlineX[i][j], s.OutlineY[i][j]});
    polygons.push_back(std::move(p));
  }
  return polygons;
}

}  // namespace

int32_t DonIRec(double x, double y) {
  const WorkbenchState& s = State();
  const double g = s.GridStep;
  const GridBox& w = s.WorkRectangle;
  // The negated test also rejects a NaN step, and a step below 2 gives no cells.
  if (!(g >= 2) || std::isnan(x) || std::isnan(y)) return 0;
  // Points within the first half step lie in no cell: with xmin = g = 10, x must be at least 15.
  if (x < w.xmin + g / 2 || x > w.xmax || y < w.ymin + g / 2 || y > w.ymax) return 0;
  // Cells are numbered column by column, ny per column: with g = 10, xmin = ymin = 10 and ymax =
  // 110 (ny = 10), the point (37, 52) gives ix = 2, iy = 3 and cell 10 * 2 + 3 + 1 = 24.
  const long long ix = static_cast<long long>(Int((x - w.xmin - g / 2) / g));
  const long long iy = static_cast<long long>(Int((y - w.ymin - g / 2) / g));
  const long long ny = static_cast<long long>(Int((w.ymax - w.ymin) / g));
  const long long c = ny * ix + iy;
  return c < 0 ? 0 : static_cast<int32_t>(c + 1);
}

double DazeveAreaI(double x, double y) {
  const WorkbenchState& s = State();
  const int32_t cell = DonIRec(x, y);
  // DonIRec gives 0 for no cell and BuildGrid keeps CellPattern[0] at 0, so such points fall
  // through to no pattern.
  if (cell < 0 || static_cast<std::size_t>(cell) >= s.CellPattern.size()) return 0;
  const int32_t p = s.CellPattern[static_cast<std::size_t>(cell)];
  if (p <= 0 || static_cast<std::size_t>(p) >= s.PatX.size()) return 0;
  const int32_t L = s.LpatMax;
  const int32_t px = s.PatX[static_cast<std::size_t>(p)], py = s.PatY[static_cast<std::size_t>(p)];
  if (px < L || py < L) return 0;
  // The window is E + 1 pixels square, E being L rounded down to even: L = 9 gives h = 4 and a 9
  // by 9 window from (px - 4, py - 4).
  const int32_t h = static_cast<int32_t>(Int(L / 2.0)), E = 2 * h;
  const int32_t x0 = px - h, y0 = py - h;
  // The whole window must lie on picture pixels (columns 0 .. Lima - 1, rows
  // 0 .. Hima - 1) and inside the grey-level table.
  if (x0 < 0 || y0 < 0 || x0 + E > s.Lima - 1 || y0 + E > s.Hima - 1) return 0;
  if (!s.RefGrey.Contains(x0 + E, y0 + E)) return 0;
  double sum = 0;
  for (int32_t i = 0; i <= E; ++i)
    for (int32_t j = 0; j <= E; ++j) sum += s.RefGrey(x0 + i, y0 + j);
  const double m = sum / static_cast<double>((E + 1) * (E + 1));
  // The mean is rounded with CLng for the correlation terms but left unrounded in the brightness
  // weight.
  const double mr = static_cast<double>(CLng(m));
  double s1 = 0, s2 = 0, s3 = 0;
  for (int32_t i = 0; i <= E; ++i)
    for (int32_t j = 0; j <= E; ++j) {
      const double g = s.RefGrey(x0 + i, y0 + j);
      s1 += mr * g;
      s2 += mr * mr;
      s3 += g * g;
    }
  // A zero product comes from an all-black window or a zero rounded mean; both give 0 instead of a
  // division by zero.
  if (s2 * s3 == 0) return 0;
  // A mean of exactly 128 gives 1; the index drops as the mean moves away from 128, scaled by the
  // window's correlation with a flat patch at the mean.
  return 1.0 - (std::fabs(m - 128.0) / 128.0) * std::fabs(s1 / std::sqrt(s2 * s3));
}

GridBuildResult BuildGrid(PropagationPreview& preview) {
  GridBuildResult result;
  WorkbenchState& s = State();
  DeleteGrille(preview);
  // GridStep is Lgrid rounded down to an even number: Lgrid = 15 gives 14.
  s.GridStep = static_cast<int32_t>(CLng(2 * Int(s.Lgrid / 2.0)));
  const int32_t g = s.GridStep;

  GridSizes sizes;
  if (!ComputeGridSizes(s.Lima, s.Hima, g, sizes, &result.error)) return result;
  if (!TablesFit(s, sizes) && !AllocateGridNoPictures()) {
    result.error = "The pattern grid cannot be built: its tables cannot be sized.";
    return result;
  }

  GridBox& w = s.WorkRectangle;
  w.xmin = w.ymin = g;
  // Whole steps that fit after a one-step margin: Lima = 105 and g = 10 give nx = 9 and xmax =
  // 100.
  const int32_t nx = static_cast<int32_t>(Fix((s.Lima - g) / static_cast<double>(g)));
  const int32_t ny = static_cast<int32_t>(Fix((s.Hima - g) / static_cast<double>(g)));
  w.xmax = w.xmin + g * nx;
  w.ymax = w.ymin + g * ny;

  const std::vector<vq::OutlinePolygon> polygons = OutlinePolygons(s);
  int32_t n = 0, widestColumn = 0;
  for (int32_t x = w.xmin; x <= w.xmax; x += g) {
    int32_t column = 0;
    for (int32_t y = w.ymin; y <= w.ymax; y += g) {
      // Nodes held by no outline (k = 0) get no pattern, so pattern numbers count only the kept
      // nodes.
      const int32_t k = vq::InsideOutlineNumber(polygons, x, y, w.xmax, w.ymax);
      if (k == 0) continue;
      if (n + 1 > s.MaxPat) {
        // Cannot happen with tables sized for this step; refuse rather than
        // write past them.
        DeleteGrille(preview);
        result.error = "The pattern grid cannot be built: more patterns than its tables hold.";
        return result;
      }
      ++n;
      ++column;
      const auto un = static_cast<std::size_t>(n);
      s.PatX[un] = x;
      s.PatY[un] = y;
      s.PatOutline[un] = k;
      // Nodes in the first column or row have no cell, so no point lookup leads to them.
      const int32_t cell = DonIRec(x, y);
      if (cell > 0 && static_cast<std::size_t>(cell) < s.CellPattern.size())
        s.CellPattern[static_cast<std::size_t>(cell)] = n;
    }
    widestColumn = std::max(widestColumn, column);
  }
  // ColumnWindow bounds the neighbour search by pattern number: the widest column's count less
  // one, plus a margin of 10.
  s.ColumnWindow = widestColumn - 1 + 10;
  s.NbPat = n;
  if (!s.CellPattern.empty()) s.CellPattern[0] = 0;
  result.status = Str(n) + " patterns created";

  // Best start point of each outline: the first pattern of highest quality.
  std::array<double, kMaxOutline + 1> best{};
  // A strict comparison keeps the first pattern of highest quality; an outline whose patterns all
  // score 0 keeps the 0 that DeleteGrille left.
  for (int32_t p = 1; p <= s.NbPat; ++p) {
    const auto up = static_cast<std::size_t>(p);
    const int32_t k = s.PatOutline[up];
    if (k < 1 || k > kMaxOutline) continue;
    const double q = DazeveAreaI(s.PatX[up], s.PatY[up]);
    if (q > best[static_cast<std::size_t>(k)]) {
      best[static_cast<std::size_t>(k)] = q;
      s.BestPatternOfOutline[static_cast<std::size_t>(k)] = p;
    }
  }
  result.built = true;
  result.patterns = n;
  return result;
}

PatternBoxRect PatternBox(int32_t n) {
  const WorkbenchState& s = State();
  PatternBoxRect r;
  if (n < 0 || static_cast<std::size_t>(n) >= s.PatX.size()) return r;
  const double half = s.GridStep / 2.0;
  const double x = s.PatX[static_cast<std::size_t>(n)], y = s.PatY[static_cast<std::size_t>(n)];
  // Corners are rounded with CLng: GridStep 10 and centre (40, 60) give the box (35, 55) to (45,
  // 65).
  r.x1 = CLng(x - half);
  r.y1 = CLng(y - half);
  r.x2 = CLng(half + x);
  r.y2 = CLng(half + y);
  return r;
}

std::vector<GaugeCircle> GaugeBoxCircles(double x1, double y1, double x2, double y2, int type, int32_t gridStep) {
  const double g = gridStep;
  const double length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  // A gauge shorter than three steps gets one circle of radius 4 g at its start; type 1 gets four
  // corner circles, any other type two end circles.
  if (3 * g > length) return {{x1, y1, 4 * g}};
  if (type != 1) return {{x1, y1, 2 * g}, {x2, y2, 2 * g}};
  return {{x1, y1, 2 * g}, {x2, y1, 2 * g}, {x2, y2, 2 * g}, {x1, y2, 2 * g}};
}

bool CreateBoxJauge(double x1, double y1, double x2, double y2, int type, double tag, std::string* error) {
  WorkbenchState& s = State();
  const std::vector<GaugeCircle> circles = GaugeBoxCircles(x1, y1, x2, y2, type, s.GridStep);
  // Slot 0 is unused, so the first outline goes to slot 1 even when NbOutline is 0.
  const int32_t next = std::max(s.NbOutline, 1);
  // All circles must fit before any is written: with NbOutline = 5 and four circles, slots 5 to 8
  // are needed.
  if (next + static_cast<int32_t>(circles.size()) - 1 > kMaxOutline) {
    if (error)
      *error = "No more than " + std::to_string(kMaxOutline) +
               " outlines can be drawn: there is no room left for the box of this gauge.";
    return false;
  }
  const double pi = 4.0 * std::atan(1.0);
  s.NbOutline = next;
  for (const GaugeCircle& c : circles) {
    const auto slot = static_cast<std::size_t>(s.NbOutline);
    int32_t j = 0;
    // Twelve points at steps of pi / 6; the bound 2 pi - pi / 12 stops the loop before t reaches 2
    // pi despite rounding drift, and a thirteenth point then repeats the first to close the
    // outline.
    for (double t = 0; t <= 2 * pi - pi / 12; t += pi / 6) {
      ++j;
      s.OutlineX[slot][static_cast<std::size_t>(j)] = static_cast<int32_t>(CLng(c.cx + c.r * std::cos(t)));
      s.OutlineY[slot][static_cast<std::size_t>(j)] = static_cast<int32_t>(CLng(c.cy + c.r * std::sin(t)));
    }
    ++j;
    s.OutlineX[slot][static_cast<std::size_t>(j)] = s.OutlineX[slot][1];
    s.OutlineY[slot][static_cast<std::size_t>(j)] = s.OutlineY[slot][1];
    s.Nbox[slot] = j;
    s.TagBox[slot] = static_cast<int32_t>(CLng(tag));
    ++s.NbOutline;
  }
  return true;
}

void DeleteGrille(PropagationPreview& preview) {
  WorkbenchState& s = State();
  // Start points and the preview refer to pattern numbers, so they are cleared with the grid.
  DeleteSoluIni(preview);
  s.BestPatternOfOutline.fill(0);
  ZeroAll(s.CellPattern);
  ZeroAll(s.PatX);
  ZeroAll(s.PatY);
  ZeroAll(s.PatOutline);
  s.NbPat = 0;
}

void DeleteAOI(PropagationPreview& preview) {
  WorkbenchState& s = State();
  DeleteGrille(preview);
  // NbOutline = 1 marks the outline table empty, since outlines in use are slots 1 .. NbOutline -
  // 1.
  s.NbOutline = 1;
  s.Nbox.fill(0);
  for (auto& row : s.OutlineX) row.fill(0);
  for (auto& row : s.OutlineY) row.fill(0);
  s.TagBox.fill(0);
}

}  // namespace vq::wb
