#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/analysis_view.h"
#include "results/analysis_works.h"
#include "results/distortion_fit.h"
#include "results/field_maps.h"
#include "results/result_mesh.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

constexpr double kPi = std::numbers::pi;

QColor Classic(int index) {
  switch (index) {
    case 8: return QColor(128, 128, 128);
    case 12: return QColor(255, 0, 0);
    case 14: return QColor(255, 255, 0);
    case 15: return QColor(255, 255, 255);
    default: return QColor(0, 0, 0);
  }
}

struct Point {
  double x = 0.0, y = 0.0;
};

// The four corners of pattern i's cell (top-left, bottom-left, bottom-right,
// top-right) with their node displacements; on "Final -> Initial" the
// corners stand where the displacement took them. False when the cell has
// no element with nodes.
struct PatternCorners {
  std::array<Point, 5> base{};       // 1..4
  std::array<double, 5> u{}, v{};    // node displacements, pixels, picture axes
};

bool CornersOf(const WorkbenchState& s, int32_t i, int32_t e, PatternCorners& c) {
  if (e <= 0 || static_cast<std::size_t>(e) >= s.ElemTab.size()) return false;
  const double h = static_cast<double>(s.GridStep / 2);
  const double X = s.PatX[i], Y = s.PatY[i];
  const Point at[5] = {{}, {X - h, Y - h}, {X - h, Y + h}, {X + h, Y + h}, {X + h, Y - h}};
  for (int k = 1; k <= 4; ++k) {
    const int32_t node = s.ElemTab[e].Node[k];
    if (node <= 0 || static_cast<std::size_t>(node) >= s.NodeTab.size()) return false;
    c.u[k] = s.NodeTab[node].U;
    c.v[k] = s.NodeTab[node].V;
    c.base[k] = at[k];
    if (s.InitialConfig == 0) {
      c.base[k].x += c.u[k];
      c.base[k].y += c.v[k];
    }
  }
  return true;
}

// The displacement of the point whose position on the drawn configuration is
// `p`, corrected for distortion: the correction is the increase of the
// surfaces between the point's initial and final positions, so it carries the
// sign of the displacement in either configuration.
void CorrectedAt(const WorkbenchState& s, Point p, double u, double v, double& uc, double& vc) {
  const Point initial = s.InitialConfig == 0 ? Point{p.x - u, p.y - v} : p;
  CorrectedDisplacement(initial.x, initial.y, u, v, uc, vc);
}

// An arrow from `from` to `tip` pointing along phi, its head `head` pixels
// back from the tip at 36 degrees on either side: drawn wide in yellow,
// then thin in light red.
void Arrow(vq::PictureBox& pic, Point from, Point tip, double phi, double head) {
  const Point H1{tip.x - head * std::cos(phi - kPi / 5), tip.y - head * std::sin(phi - kPi / 5)};
  const Point H2{tip.x - head * std::cos(phi + kPi / 5), tip.y - head * std::sin(phi + kPi / 5)};
  for (int pass = 0; pass < 2; ++pass) {
    pic.setDrawWidth(pass == 0 ? 2 : 1);
    const QColor colour = Classic(pass == 0 ? 14 : 12);
    pic.line(from.x, from.y, tip.x, tip.y, colour);
    pic.line(tip.x, tip.y, H1.x, H1.y, colour);
    pic.line(tip.x, tip.y, H2.x, H2.y, colour);
    pic.line(H1.x, H1.y, H2.x, H2.y, colour);
  }
  pic.setDrawWidth(1);
}

void Quadrilateral(vq::PictureBox& pic, const std::array<Point, 5>& p, const QColor& colour) {
  for (int k = 1; k <= 4; ++k) {
    const Point& a = p[k];
    const Point& b = p[k % 4 + 1];
    pic.line(a.x, a.y, b.x, b.y, colour);
  }
}

// Ends the drawing at once when the window went away during the yield.
bool YieldOnce(const AnalysisView& view) {
  const std::function<bool()> yield = view.yieldToEvents;
  return !yield || yield();
}

// The start of the mesh and vector drawings: one yield, then the scale
// labels blank. False when the window went away.
bool BeginMeshDrawing(const AnalysisView& view, AnalysisRedraw& out) {
  if (!YieldOnce(view)) return false;
  out.scaleLabels.fill(QStringLiteral(" "));
  out.scaleLabelsSet = true;
  return true;
}

bool DrawDeformedMesh(vq::PictureBox& picAna, const AnalysisView& view, AnalysisRedraw& out) {
  HourglassPointer hourglass;
  WorkbenchState& s = State();
  const double sm = s.SubtractMean == 1 ? 1.0 : 0.0;
  double meanU = 0.0, meanV = 0.0;
  SubtractedMean(meanU, meanV);
  if (!BeginMeshDrawing(view, out)) return false;
  const double sign = ConfigurationSign(s);
  const bool corrected = s.DistortionActive != 0;
  const int32_t n = DrawablePatternCount();
  for (int32_t i = 1; i <= n; ++i) {
    if (!PatternUsed(s, i)) continue;
    PatternCorners c;
    if (!CornersOf(s, i, GridIndexAt(s.PatX[i], s.PatY[i]), c)) continue;
    std::array<Point, 5> p = c.base;
    if (corrected)
      for (int k = 1; k <= 4; ++k) {
        p[k].x += EvalSurfaceU(c.base[k].x, c.base[k].y);
        p[k].y += EvalSurfaceV(c.base[k].x, c.base[k].y);
      }
    Quadrilateral(picAna, p, Classic(8));
  }
  for (int32_t i = 1; i <= n; ++i) {
    if (!PatternUsed(s, i)) continue;
    PatternCorners c;
    if (!CornersOf(s, i, GridIndexAt(s.PatX[i], s.PatY[i]), c)) continue;
    std::array<Point, 5> p{};
    for (int k = 1; k <= 4; ++k) {
      double uc = 0.0, vc = 0.0;
      CorrectedAt(s, c.base[k], c.u[k], c.v[k], uc, vc);
      p[k] = {c.base[k].x + sign * s.AmpFactor * (uc - sm * meanU),
              c.base[k].y + sign * s.AmpFactor * (vc - sm * meanV)};
    }
    picAna.setDrawWidth(2);
    Quadrilateral(picAna, p, Classic(15));
    picAna.setDrawWidth(1);
    Quadrilateral(picAna, p, Classic(0));
  }
  return true;
}

bool DrawVectors(vq::PictureBox& picAna, const AnalysisView& view, AnalysisRedraw& out) {
  HourglassPointer hourglass;
  WorkbenchState& s = State();
  const double sm = s.SubtractMean == 1 ? 1.0 : 0.0;
  double meanU = 0.0, meanV = 0.0;
  SubtractedMean(meanU, meanV);
  if (!BeginMeshDrawing(view, out)) return false;
  const double h = static_cast<double>(s.GridStep / 2);
  if (h < 1) return true;  // no mesh
  const int32_t subdivision = SubdivisionFromText(view.subdivisionText);
  // The sampling step: at least one pixel, so that there is always a step.
  const double r = view.smoothing ? std::max(1.0, static_cast<double>(CLng(h / subdivision))) : h;
  const double d = r / h;
  const int32_t K = std::max(1, static_cast<int32_t>(Int(h / r)));
  const double sign = ConfigurationSign(s);
  const int32_t n = DrawablePatternCount();
  for (int32_t i = 1; i <= n; ++i) {
    if (!PatternUsed(s, i)) continue;
    PatternCorners c;
    if (!CornersOf(s, i, GridIndexAt(s.PatX[i], s.PatY[i]), c)) continue;
    Quadrilateral(picAna, c.base, Classic(8));
  }
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t e = GridIndexAt(s.PatX[i], s.PatY[i]);
    PatternCorners c;
    if (!CornersOf(s, i, e, c)) continue;
    if (!CellUsed(s, i, e)) continue;
    for (int32_t a = 0; a < K; ++a) {
      for (int32_t b = 0; b < K; ++b) {
        const double xi = d - 1 + 2 * a * d, eta = d - 1 + 2 * b * d;
        const std::array<double, 5> w = CornerWeights(xi, eta);
        Point P;
        double u = 0.0, v = 0.0;
        for (int k = 1; k <= 4; ++k) {
          P.x += w[k] * c.base[k].x;
          P.y += w[k] * c.base[k].y;
          u += w[k] * c.u[k];
          v += w[k] * c.v[k];
        }
        double uc = 0.0, vc = 0.0;
        CorrectedAt(s, P, u, v, uc, vc);
        const Point E{P.x + sign * s.AmpFactor * (uc - sm * meanU), P.y + sign * s.AmpFactor * (vc - sm * meanV)};
        picAna.setDrawWidth(1);
        picAna.circle(P.x, P.y, r / 4, Classic(14));
        // The polar angle of E - P.
        Arrow(picAna, P, E, kPi / 2 - SegmentDirection(P.x, P.y, E.x, E.y), 3);
      }
    }
  }
  picAna.setDrawWidth(1);
  return true;
}

// The distribution of the last map over the colour-scale bar, with its
// median level.
void DrawLevelDistribution(vq::PictureBox& bar) {
  WorkbenchState& s = State();
  const auto& hist = s.LevelHistogram;
  s.LevelHistogramPeak = *std::max_element(hist.begin() + 1, hist.end());
  long long total = 0;
  for (int i = 1; i <= 100; ++i) total += hist[i];
  int median = 100;
  long long running = 0;
  for (int i = 1; i <= 100; ++i) {
    running += hist[i];
    if (running > total / 2.0) {
      median = i;
      break;
    }
  }
  const double peak = s.LevelHistogramPeak;
  if (peak == 0) return;
  const double left = bar.scaleLeft(), W = bar.scaleWidth(), top = bar.scaleTop(), H = bar.scaleHeight();
  auto yAt = [&](int i) { return top + H - (hist[i] / peak) * H; };
  // The line in black over its white shadow, the shadow drawn with the
  // bar's wide pen at every redraw, the first one of a window included.
  for (int pass = 0; pass < 2; ++pass) {
    const QColor colour = pass == 0 ? Classic(15) : Classic(0);
    bar.setDrawWidth(pass == 0 ? kScaleBarWidePen : 1);
    bar.setCurrentPos(left, yAt(1));
    if (pass == 0) bar.pset(left, yAt(1), Classic(0));
    for (int i = 1; i <= 100; ++i) bar.lineTo(left + (i / 100.0) * W, yAt(i), colour);
  }
  const double xm = left + median * W / 100.0;
  bar.line(xm, top, xm, top + H, Classic(12));
}

void DrawOutlines(vq::PictureBox& picAna) {
  const WorkbenchState& s = State();
  picAna.setDrawWidth(2);
  const QColor colour(250, 10, 150);
  const int32_t nOutline = std::min(s.NbOutline, kMaxOutline);
  for (int32_t i = 1; i <= nOutline; ++i) {
    const int32_t nPoint = std::min(s.Nbox[i], kMaxOutlinePoint);
    for (int32_t j = 1; j <= nPoint - 1; ++j)
      picAna.line(s.OutlineX[i][j], s.OutlineY[i][j], s.OutlineX[i][j + 1], s.OutlineY[i][j + 1], colour);
  }
}

void DrawCrack(vq::PictureBox& picAna) {
  const WorkbenchState& s = State();
  const double w = s.Klarg * s.GridStep;
  const Point D{s.XFissureDep, s.YFissureDep}, A{s.XFissureArr, s.YFissureArr};
  Point o{w, 0.0};
  if (D.x != A.x) {
    const double g = (A.y - D.y) / (D.x - A.x);
    const double k = w / std::sqrt(g * g + 1);
    o = {g * k, k};
  }
  const Point P1{D.x + o.x, D.y + o.y}, P2{A.x + o.x, A.y + o.y}, P3{A.x - o.x, A.y - o.y},
      P4{D.x - o.x, D.y - o.y};
  picAna.setDrawWidth(1);
  const QColor white = Classic(15);
  picAna.line(P1.x, P1.y, P2.x, P2.y, white);
  picAna.line(P3.x, P3.y, P2.x, P2.y, white);
  picAna.line(P3.x, P3.y, P4.x, P4.y, white);
  picAna.line(P1.x, P1.y, P4.x, P4.y, white);
  picAna.circle(A.x, A.y, s.KiRadiusIn, QColor(255, 0, 0));
  picAna.circle(A.x, A.y, s.KiRadiusOut, QColor(255, 0, 0));
  const double phi = s.CrackAngle;
  const Point E{A.x + 0.9 * s.RayonFissure * std::cos(phi), A.y + 0.9 * s.RayonFissure * std::sin(phi)};
  Arrow(picAna, A, E, phi, 10);
}

// Moves a control laid on the picture to a pixel position of the picture.
void PlaceOnPicture(QWidget* control, const vq::PictureBox& picAna, QPoint pixel) {
  if (control == nullptr) return;
  QWidget* parent = control->parentWidget();
  if (parent != nullptr && parent != &picAna) pixel = parent->mapFromGlobal(picAna.mapToGlobal(pixel));
  control->move(pixel);
}

// Where a control laid on the picture lies, in the picture's pixels; an
// empty rectangle for a control not shown.
QRect PlaceOnPictureOf(const QWidget* control, const vq::PictureBox& picAna) {
  if (control == nullptr || !control->isVisible()) return {};
  return QRect(picAna.mapFromGlobal(control->mapToGlobal(QPoint(0, 0))), control->size());
}

// A picture shown whole in the view (the thumbnail beside the graph of the
// forming-limit views, or a small window) keeps clear of the controls laid
// on it: where the view's origin would put its top under the title, it
// starts below the title, and where its left would then lie under the axes
// symbol, right of it, as long as it stays whole in the view and clear of
// the zoom button. A picture larger than the view lies under them, as any
// view of a part does. The origin moved stays: the picking reads the scale
// the picture is drawn in.
void KeepWholePictureClear(vq::PictureBox& picAna, const AnalysisView& view) {
  const WorkbenchState& s = State();
  if (s.Lima <= 0 || s.Hima <= 0) return;
  const QRect shown =
      QRectF(picAna.toPixel(0, 0), picAna.toPixel(s.Lima, s.Hima)).normalized().toAlignedRect();
  if (!picAna.rect().contains(shown)) return;
  QRect moved = shown;
  const QRect title = PlaceOnPictureOf(view.pictureLabel, picAna);
  if (moved.intersects(title)) moved.moveTop(title.bottom() + 1);
  const QRect axes = PlaceOnPictureOf(view.axesBox, picAna);
  if (moved.intersects(axes)) moved.moveLeft(axes.right() + 1);
  if (moved == shown || !picAna.rect().contains(moved) ||
      moved.intersects(PlaceOnPictureOf(view.zoomButton, picAna)))
    return;
  const double unitsX = picAna.fromPixelX(1) - picAna.fromPixelX(0);
  const double unitsY = picAna.fromPixelY(1) - picAna.fromPixelY(0);
  picAna.setScaleLeft(picAna.scaleLeft() - (moved.left() - shown.left()) * unitsX);
  picAna.setScaleTop(picAna.scaleTop() - (moved.top() - shown.top()) * unitsY);
}

}  // namespace

int PictureTitleLeft(int pictureWidth, int titleWidth, int axesRight) {
  const int centred = (pictureWidth - titleWidth) / 2;
  if (centred >= axesRight) return centred;
  return std::max(centred, std::min(axesRight, pictureWidth - titleWidth));
}

RedrawGuard::RedrawGuard(QObject* window)
    : hasWindow_(window != nullptr), work_(window, kRedrawWork), found_(State().RefreshBusy) {
  entered_ = found_ == 0 && (!hasWindow_ || work_.entered());
  State().RefreshBusy = -1;
}

RedrawGuard::~RedrawGuard() { State().RefreshBusy = found_; }

bool RedrawGuard::windowAlive() const { return !hasWindow_ || work_.windowAlive(); }

bool RedrawGuard::Held() { return State().RefreshBusy != 0; }

AnalysisRedraw RedrawAnalysisPicture(const RedrawGuard& guard, vq::PictureBox& picAna, const AnalysisView& view) {
  AnalysisRedraw out;
  WorkbenchState& s = State();
  // The widget's own size: a box laid out to nothing has no room (its
  // drawing surface keeps at least one pixel).
  const int pw = picAna.width(), ph = picAna.height();
  // A redraw running, nothing to show or no room to show it: nothing is done.
  if (!guard.entered()) return out;
  if (!(s.ViewSpanX > 0) || !(s.ViewSpanY > 0)) return out;
  if (pw <= 0 || ph <= 0 || !(s.ViewZoom > 0) || !std::isfinite(s.ViewZoom)) return out;
  picAna.cls();
  if (!view.pictureEnabled) return out;
  out.ran = true;

  const double M = std::max(s.ViewSpanX, s.ViewSpanY);
  const double ratio = static_cast<double>(pw) / ph;
  picAna.setScale(picAna.scaleLeft(), picAna.scaleTop(), ratio * M / s.ViewZoom, M / s.ViewZoom);
  if (view.pictureLabel) {
    const int axesRight = view.axesBox ? view.axesBox->geometry().right() + 1 : 0;
    PlaceOnPicture(view.pictureLabel, picAna, QPoint(PictureTitleLeft(pw, view.pictureLabel->width(), axesRight), 0));
  }
  if (view.zoomButton)
    PlaceOnPicture(view.zoomButton, picAna, QPoint(pw - view.zoomButton->width(), ph - view.zoomButton->height()));
  KeepWholePictureClear(picAna, view);

  picAna.cls();
  if (view.showPicture) DrawBackgroundPicture(picAna, view);

  s.ShowBad = view.showBadPatterns ? 1 : 0;
  out.title = view.toolTitle;
  const int32_t code = s.DisplayCode;

  if (view.showIsoValue) {
    if (code >= 0 && code < static_cast<int32_t>(s.QuantityName.size())) {
      const std::string& name = s.QuantityName[code];
      const std::string& unit = s.QuantityUnit[code];
      out.title = QString::fromStdString(unit.empty() ? name : name + " in " + unit);
    }
    const MinMaxPair& pu = s.MinMaxTable[MinMaxPairOf(CodeU)];
    const MinMaxPair& pv = s.MinMaxTable[MinMaxPairOf(CodeV)];
    if (pu.Max == kRangeSearchMax || pv.Max == kRangeSearchMax) return out;  // no result
    switch (code) {
      case CodeE1: case CodeE2: case CodeRotation: case CodeIsostatic: case CodeE11: case CodeE22:
      case CodeE12: case CodeAngle: case CodeE3: case CodeFlcDiagram: case CodeFlcDetermination:
      case CodeShear:
        DrawStrainMap(picAna, view, code, out);
        break;
      case CodeU: DrawDisplacementMap(picAna, view, 0, out); break;
      case CodeV: DrawDisplacementMap(picAna, view, 1, out); break;
      case CodeNorm: DrawDisplacementMap(picAna, view, 2, out); break;
      case CodeAccuracy: DrawDisplacementMap(picAna, view, 3, out); break;
      case CodeMesh:
      case CodeVectors: {
        out.amplificationShown = true;
        s.AmpFactor = view.amplification ? ParseNumber(std::string_view(view.amplificationText.toStdString())) : 1.0;
        if (!(s.AmpFactor > 0) || !std::isfinite(s.AmpFactor)) s.AmpFactor = 1.0;
        const bool alive = code == CodeMesh ? DrawDeformedMesh(picAna, view, out) : DrawVectors(picAna, view, out);
        if (!alive) return out;  // the window is gone: touch nothing of it
        break;
      }
      default: break;
    }
  }

  if (view.scaleBar) {
    if (code == CodeMesh || code == CodeVectors) {
      vq::PictureBox& bar = *view.scaleBar;
      bar.box(bar.scaleLeft(), bar.scaleTop(), bar.scaleLeft() + bar.scaleWidth(), bar.scaleTop() + bar.scaleHeight(),
              Classic(15), true);
    } else {
      DrawLevelDistribution(*view.scaleBar);
    }
  }

  DrawOutlines(picAna);
  picAna.setDrawWidth(1);
  if (view.gaugeCount && view.drawAllGauges && view.gaugeCount() != 0) view.drawAllGauges(picAna.hDC());
  if (s.FissureDefined == -1) DrawCrack(picAna);
  picAna.update();
  return out;
}

}  // namespace vq::wb
