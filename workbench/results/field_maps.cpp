/*
 * Draws the colour maps of the analysis picture by sampling DonneIso over sub-cells of each
 * pattern's grid cell. DrawDisplacementMap and DrawStrainMap each build a MapSpec and pass it to
 * DrawMap. DrawMap writes the scale labels into AnalysisRedraw, resets and fills LevelHistogram in
 * the shared state, and draws filled boxes or, for the isostatic code, crosses from
 * IsostaticCross. For the forming-limit codes, PrepareFlcGraph first draws the strain-path diagram
 * and may cancel the map; RunFlcDetermination runs later through callbacks that may yield.
 * MeshDisplacementAt moves boxes onto the final picture, and HourglassPointer holds the wait
 * cursor while a map is drawn.
 */
#include "results/field_maps.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/field_sampling.h"
#include "results/result_mesh.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

QColor Colour(int32_t rgb) { return vq::ColorFromRgbValue(rgb); }

// What differs between the two maps.
struct MapSpec {
  int32_t code = 0;          // the quantity sampled
  // Multiplies only the displayed labels. Sampling, colours and the histogram use the unscaled
  // range.
  double labelFactor = 1.0;  // the scale labels' factor
};

// A label that lands on zero up to the rounding of the steps (-0.3 + 0.3
// gives 5.6E-17) reads 0.
void SetScaleLabels(const MinMaxPair& range, double factor, AnalysisRedraw& out) {
  const double span = range.Max - range.Min;
  for (int k = 0; k <= 4; ++k) {
    // Five labels at the quarters of the range. For Min -0.3 and Max 0.3 they read -0.3, -0.15, 0,
    // 0.15, 0.3.
    double value = range.Min + k * span / 4;
    // The snap is relative to the span: with a span of 0.6, values within 6E-10 of zero read 0.
    if (std::fabs(value) <= 1e-9 * std::fabs(span)) value = 0;
    out.scaleLabels[k] = QString::fromStdString(FormatPattern(factor * value, "0.0E+0"));
  }
  out.scaleLabelsSet = true;
}

// What the forming-limit views leave the map to do.
enum class FlcGraphDone {
  DrawMap,  // the map follows
  NoMap,    // this redraw adds one strain-path segment and draws no map
};

// The diagram of the strain path of the forming-limit views before the map.
// The determination's profile is not taken here: it yields, and comes once
// the picture is drawn (RunFlcDetermination).
FlcGraphDone PrepareFlcGraph(const AnalysisView& view, int32_t code) {
  WorkbenchState& s = State();
  // The strain-path diagram and its points are drawn only when GraphViewShown is -1.
  const bool graphShown = s.GraphViewShown == -1;
  if (code == CodeFlcDiagram && graphShown) {
    if (view.readSelection) view.readSelection("temp");
    if (view.initGraph) {
      // The diagram's bounds come from FlcPtBounds. Its title is the sequence file name only when
      // StepIndex lies in 0..kMaxSeq, and empty otherwise.
      double xmin = s.FlcPtBounds.xmin, xmax = s.FlcPtBounds.xmax;
      double ymin = s.FlcPtBounds.ymin, ymax = s.FlcPtBounds.ymax;
      const int32_t f = s.StepIndex;
      const std::string title = f >= 0 && f <= kMaxSeq ? s.SeqFileName[f] : std::string();
      view.initGraph(xmin, xmax, ymin, ymax, title, "E2 Hencky (%)", "E1 Hencky (%)", s.NboxAOS != 1);
    }
    if (view.graph) {
      view.graph->setDrawWidth(2);
      const int32_t n = std::min(s.FlcPtCount, kMaxFlcPoint);
      // The points are 1-based: n points, capped at kMaxFlcPoint, give n - 1 red segments joining
      // consecutive points.
      for (int32_t i = 1; i <= n - 1; ++i)
        view.graph->line(s.FlcPtX[i], s.FlcPtY[i], s.FlcPtX[i + 1], s.FlcPtY[i + 1], Colour(Rgb(255, 0, 0)));
    }
  }
  if (code == CodeFlcDiagram || (code == CodeE3 && graphShown)) {
    if (view.readSelection) view.readSelection("temp");
    // With NboxAOS 1, the previous point moves to slots 2 and 3 and the new E1, E2 at AOS point 1
    // go to slots 0 and 1. One segment then joins old to new, with E2 on the horizontal axis, and
    // no map is drawn.
    if (s.NboxAOS == 1) {
      if (view.graph) view.graph->setDrawWidth(1);
      if (view.hideGraphMarker) view.hideGraphMarker();
      s.StrainPathPoint[2] = s.StrainPathPoint[0];
      s.StrainPathPoint[3] = s.StrainPathPoint[1];
      s.StrainPathPoint[0] = DonneIso(s.AosX[1], s.AosY[1], CodeE1);
      s.StrainPathPoint[1] = DonneIso(s.AosX[1], s.AosY[1], CodeE2);
      if (view.graph)
        view.graph->line(s.StrainPathPoint[3], s.StrainPathPoint[2], s.StrainPathPoint[1], s.StrainPathPoint[0],
                         Qt::black);
      return FlcGraphDone::NoMap;
    }
  }
  return FlcGraphDone::DrawMap;
}

// The common frame of both maps: labels, then every shown pattern's
// sub-cells sampled, counted per level and filled (or crossed, code 8).
void DrawMap(vq::PictureBox& picAna, const AnalysisView& view, const MapSpec& spec, AnalysisRedraw& out) {
  HourglassPointer hourglass;
  WorkbenchState& s = State();
  const double h = s.GridStep / 2;  // GridStep is even
  if (view.drawColourScale) view.drawColourScale();
  // Levels 1..100 are reset for each map; index 0 is not reset here.
  for (int k = 1; k <= 100; ++k) s.LevelHistogram[k] = 0;
  s.SubdivisionCount = SubdivisionFromText(view.subdivisionText);
  // Without smoothing each cell is sampled once; with it, m comes from the list and is clamped to
  // 1..9.
  const int32_t m = view.smoothing ? s.SubdivisionCount : 1;
  // Each cell of side 2h is split into m by m squares of half-side r. With GridStep 20 and m 4: h
  // 10, r 2.5, and the sample centres lie at -7.5, -2.5, 2.5 and 7.5 from the pattern.
  const double r = h / m;
  const MinMaxPair& range = s.MinMaxTable[MinMaxPairOf(spec.code)];
  SetScaleLabels(range, spec.labelFactor, out);

  const int32_t code = spec.code;
  const bool flcView = code == CodeE3 || code == CodeFlcDiagram || code == CodeFlcDetermination;
  if (flcView) {
    // Set before PrepareFlcGraph, so it holds even when that call ends the map early.
    out.flcDeterminationDue = code == CodeFlcDetermination && s.GraphViewShown == -1;
    if (PrepareFlcGraph(view, code) == FlcGraphDone::NoMap) return;
  }
  const bool pathPoints = (code == CodeE3 || code == CodeFlcDiagram) && s.GraphViewShown == -1 && view.graph;
  // Placed after the forming-limit set-up, so the diagram is still drawn when there is no mesh.
  if (h <= 0) return;  // no mesh: nothing to sample

  const double lo = range.Min, span = range.Max - range.Min;
  const int32_t n = DrawablePatternCount();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t e = GridIndexAt(s.PatX[i], s.PatY[i]);
    if (!CellUsed(s, i, e)) continue;
    for (int32_t a = 0; a < m; ++a) {
      for (int32_t b = 0; b < m; ++b) {
        const double x = s.PatX[i] - h + (2 * b + 1) * r;
        const double y = s.PatY[i] - h + (2 * a + 1) * r;
        // Normalised so that Min gives 0 and Max gives 1. A value outside the range gives a t
        // outside [0, 1], is left out of the histogram, and is still coloured by ValueColor.
        const double t = (DonneIso(x, y, code) - lo) / span;
        if (t >= 0.0 && t <= 1.0) ++s.LevelHistogram[static_cast<int>(Int(100 * t))];
        const QColor colour = Colour(ValueColor(t, s.ColorPalette));
        // Each sample is also plotted as a point on the graph, E2 across and E1 up, in the map
        // colour of that sample.
        if (pathPoints) {
          s.StrainPathPoint[0] = DonneIso(x, y, CodeE1);
          s.StrainPathPoint[1] = DonneIso(x, y, CodeE2);
          view.graph->pset(s.StrainPathPoint[1], s.StrainPathPoint[0], colour);
        }
        if (code == CodeIsostatic) {
          // The principal directions on the picture: the angle in picture axes.
          const double teta = DonneIso(x, y, CodeAngle, false) * std::numbers::pi / 180.0;
          // The segment ends are rounded to whole pixels with CLng before drawing. The continue
          // below means no box is filled for a cross.
          for (const CrossSegment& c : IsostaticCross(x, y, r, teta))
            picAna.line(static_cast<double>(CLng(c.x1)), static_cast<double>(CLng(c.y1)),
                        static_cast<double>(CLng(c.x2)), static_cast<double>(CLng(c.y2)), colour);
          continue;
        }
        double dx = 0.0, dy = 0.0;
        // OnInitialPicture 0 shows the final picture, so each box moves by the interpolated mesh
        // displacement. Where no element lies under the point, dx and dy stay 0.
        if (s.OnInitialPicture == 0) MeshDisplacementAt(x, y, dx, dy);
        picAna.box(x - r + dx, y - r + dy, x + r + dx, y + r + dy, colour, true);
      }
    }
  }
  // Restores width 1 after the path points and FLC segments drawn at width 2.
  if (view.graph && flcView) view.graph->setDrawWidth(1);
}

}  // namespace

bool RunFlcDetermination(const AnalysisView& view) {
  const WorkbenchState& s = State();
  if (view.graph) view.graph->show();
  // Both may yield: `view` belongs to the window and is read no more once
  // the window is gone.
  if (view.computeFlcProfile && !view.computeFlcProfile(0.5, s.PickMode == -1)) return false;
  if (view.drawFlcProfile && !view.drawFlcProfile()) return false;
  return true;
}

void DrawBackgroundPicture(vq::PictureBox& picAna, const AnalysisView& view) {
  // OnInitialPicture 0 selects the final picture, and any other value the initial one.
  const QImage* src = State().OnInitialPicture == 0 ? view.finalPicture : view.initialPicture;
  if (src == nullptr || src->isNull()) return;
  // Painted from the origin at full size: one picture pixel per user unit.
  picAna.paintPicture(*src, 0, 0, src->width(), src->height());
}

void DrawDisplacementMap(vq::PictureBox& picAna, const AnalysisView& view, int32_t kind, AnalysisRedraw& out) {
  WorkbenchState& s = State();
  static constexpr int32_t kCodes[4] = {CodeU, CodeV, CodeNorm, CodeAccuracy};
  // A kind outside 0..3 draws nothing and leaves the histogram peak as it was.
  if (kind < 0 || kind > 3) return;
  MapSpec spec;
  spec.code = kCodes[kind];
  // U is scaled by UnitPX, V by UnitPY, the norm by the geometric mean of the two, and accuracy
  // not at all.
  spec.labelFactor = kind == 0 ? s.UnitPX : kind == 1 ? s.UnitPY : kind == 2 ? std::sqrt(s.UnitPX * s.UnitPY) : 1.0;
  MinMaxPair& range = s.MinMaxTable[MinMaxPairOf(spec.code)];
  // A range of no width is widened by 1E-5 in the shared MinMaxTable, so the later division by the
  // span stays finite. Accuracy is widened upward and the others downward, and the change persists
  // after this call.
  if (range.Max == range.Min) {
    if (kind == 3)
      range.Max = range.Min + 0.00001;
    else
      range.Min = range.Max - 0.00001;
  }
  DrawMap(picAna, view, spec, out);
  // The peak over levels 1..100. When DrawMap returned before sampling (no mesh), every level is 0
  // and so is the peak.
  s.LevelHistogramPeak = *std::max_element(s.LevelHistogram.begin() + 1, s.LevelHistogram.end());
}

void DrawStrainMap(vq::PictureBox& picAna, const AnalysisView& view, int32_t code, AnalysisRedraw& out) {
  MapSpec spec;
  spec.code = code;
  DrawMap(picAna, view, spec, out);
}

std::array<CrossSegment, 2> IsostaticCross(double x, double y, double r, double teta) {
  const double c = std::cos(teta), sn = std::sin(teta);
  // Half-length that reaches the square's edge along either direction (the
  // two directions are perpendicular, so they share it).
  const double half = r / std::max(std::abs(c), std::abs(sn));
  // The second segment is the first turned by a quarter turn about (x, y).
  return {CrossSegment{x - half * c, y - half * sn, x + half * c, y + half * sn},
          CrossSegment{x + half * sn, y - half * c, x - half * sn, y + half * c}};
}

bool MeshDisplacementAt(double x, double y, double& u, double& v) {
  const WorkbenchState& s = State();
  const int32_t e = GridIndexAt(x, y);
  // The element index must lie within ElemTab and GridStep must be at least 2; each of the four
  // node indices is checked next.
  if (e <= 0 || static_cast<std::size_t>(e) >= s.ElemTab.size() || s.GridStep < 2) return false;
  const ElementRecord& el = s.ElemTab[e];
  for (int k = 1; k <= 4; ++k)
    if (el.Node[k] <= 0 || static_cast<std::size_t>(el.Node[k]) >= s.NodeTab.size()) return false;
  const double h = s.GridStep / 2.0;
  // Local coordinates are measured from the element centre in half-steps, so they run from -1 to 1
  // across the element.
  const double xi = (x - el.X) / h, eta = (y - el.Y) / h;
  const std::array<double, 5> w = CornerWeights(xi, eta);
  u = v = 0.0;
  for (int k = 1; k <= 4; ++k) {
    u += w[k] * s.NodeTab[el.Node[k]].U;
    v += w[k] * s.NodeTab[el.Node[k]].V;
  }
  return true;
}

int32_t SubdivisionFromText(const QString& text) {
  const double n = ParseNumber(std::string_view(text.toStdString()));
  if (!(n >= 1.0)) return 1;
  // Values below 1 and unparsable text give 1, and the result is capped at 9, so "12" gives 9.
  return static_cast<int32_t>(std::min(CLng(n), 9LL));
}

int32_t DrawablePatternCount() {
  const WorkbenchState& s = State();
  const std::size_t n = std::min({s.PatX.size(), s.PatY.size(), s.PatValid.size()});
  // The arrays are 1-based, so a size of n holds n - 1 patterns. The result is the smaller of
  // NbPat and n - 1, or 0 for empty arrays.
  return n == 0 ? 0 : std::min<int32_t>(s.NbPat, static_cast<int32_t>(n) - 1);
}

// The override cursor is pushed on construction and popped on destruction, so DrawMap's early
// returns also restore the pointer.
HourglassPointer::HourglassPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
HourglassPointer::~HourglassPointer() { QApplication::restoreOverrideCursor(); }

}  // namespace vq::wb
