// The analysis picture: what the analysis window hands its one redraw, and
// the redraw itself.
//
// The window owns the boxes and options; the redraw reads them through an
// AnalysisView and draws into the window's picture box: the user scale of
// the view, the background picture, the field of the displayed quantity
// (colour maps, isostatic crosses, deformed mesh, displacement vectors), the
// distribution line over the colour-scale bar, the outlines, the gauges and
// the crack. Everything that several windows share (DisplayCode, the ranges,
// ViewZoom, ViewSpanX, ViewSpanY, ColorPalette, AxisCos2, AxisSin2,
// InitialConfig, OnInitialPicture, GraphViewShown, SubtractMean, the mesh,
// the outlines and the crack) stays in WorkbenchState and is read from there.
//
// Hooks that are empty are skipped: the redraw never fails for want of a
// box, a picture or a tool.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "busy_operation.h"

class QObject;
class QWidget;

namespace vq {
class PictureBox;
}

namespace vq::wb {

// The pen width, in pixels, of the colour-scale bar's white frame and of the
// white shadow under the distribution line: both are drawn with it at every
// drawing of the bar, so that the first one looks as every later one.
inline constexpr int kScaleBarWidePen = 2;

// The window's own members that the redraw reads.
struct AnalysisView {
  // The pictures of the result at full size, one pixel per picture pixel
  // (the reader's PicAnaTemp and PicAnaTemp2); never shown themselves.
  const QImage* initialPicture = nullptr;
  const QImage* finalPicture = nullptr;

  // Whether the picture box takes drawing now: false while a result or a
  // selection is read (the redraw then only clears the picture).
  bool pictureEnabled = true;

  // Check boxes of the view options.
  bool showPicture = true;       // "Show Picture"
  bool showBadPatterns = false;  // "Show Bad Pattern" (copied into ShowBad)
  bool showIsoValue = true;      // "Show IsoValue"
  bool amplification = true;     // "Amplification"
  bool smoothing = false;        // "Smoothing": sub-cells per cell side from subdivisionText
  // The smoothing list's text ("2" .. "9") and the amplification box's text,
  // read as numbers the way the window's Val reads them.
  QString subdivisionText = QStringLiteral("2");
  QString amplificationText = QStringLiteral("10");
  // The text of the toolbar's name box: the title while "Show IsoValue" is off.
  QString toolTitle;

  // Controls laid on the picture that the redraw places after setting the
  // scale: the picture's name label (on the top edge, PictureTitleLeft) and
  // the zoom button (bottom-right corner). Either may be null. The axes
  // symbol in the top-left corner, which the label keeps clear of.
  QWidget* pictureLabel = nullptr;
  QWidget* zoomButton = nullptr;
  const QWidget* axesBox = nullptr;

  // The colour-scale bar: the maps call drawColourScale (the window's scale
  // drawing, which also reads the number of levels) before they sample; the
  // redraw then draws the distribution of the last map over scaleBar.
  vq::PictureBox* scaleBar = nullptr;
  std::function<void()> drawColourScale;

  // The forming-limit graph box and the analysis tools' routines that the
  // strain maps call for the forming-limit views (codes 14, 15, 16).
  vq::PictureBox* graph = nullptr;
  std::function<void(const std::string& name)> readSelection;  // reads "temp" into NboxAOS, AosX, AosY
  // Frame of the graph: bounds, title, axis names, clear flag.
  std::function<void(double& xmin, double& xmax, double& ymin, double& ymax, const std::string& title,
                     const std::string& xName, const std::string& yName, bool clear)>
      initGraph;
  // The determination's profile and its graph (RunFlcDetermination) may
  // yield to the event loop: each says whether the window is still there
  // afterwards (false: the determination ends at once, touching neither the
  // picture box nor this view).
  std::function<bool(double t, bool pickLine)> computeFlcProfile;
  std::function<bool()> drawFlcProfile;
  std::function<void()> hideGraphMarker;  // the diagram's marker shape

  // The gauge control: how many gauges it holds, and its drawing of all of
  // them on the surface with that device handle.
  std::function<int()> gaugeCount;
  std::function<void(int hdc)> drawAllGauges;

  // Lets the event loop run once (the mesh and vector drawings do, at their
  // start). The window's guard decides what may run there; false when the
  // window is gone, and the redraw then ends at once without touching the
  // picture box or this view again.
  std::function<bool()> yieldToEvents;
};

// The left edge of the picture's name label, `titleWidth` pixels wide, on a
// picture `pictureWidth` pixels wide: centred on the top edge; where the
// centred label would lie over the axes symbol in the top-left corner, whose
// right edge is at `axesRight`, it starts right of the symbol, as far as the
// picture's width lets the whole label show.
int PictureTitleLeft(int pictureWidth, int titleWidth, int axesRight);

// What a redraw hands back to the window's labels.
struct AnalysisRedraw {
  // False when the redraw stopped before laying out the view (no view, no
  // room, a redraw running, or a disabled picture, which it only cleared):
  // the window's labels stay as they are.
  bool ran = false;
  QString title;                     // the picture's title (Titre)
  bool scaleLabelsSet = false;       // the five labels below the colour scale changed
  std::array<QString, 5> scaleLabels;
  bool amplificationShown = false;   // the amplification box and its "x" are shown (mesh, vectors)
  // The forming-limit determination is due (its view, the graph panel
  // shown): the window runs RunFlcDetermination once this picture and
  // these labels are on screen.
  bool flcDeterminationDue = false;
};

// "A redraw of the analysis picture is running", held for the scope of one
// guard: the one notion of it. The shared flag RefreshBusy mirrors it (-1
// while a guard lives) and each guard gives the flag back as it found it,
// so that a guard inside another leaves the outer one's -1 standing. A
// guard of a window also holds the window's work kRedrawWork, so that the
// window's gate keeps the user's input away while the drawing yields.
//
// A guard made while a redraw is running (the flag set, or the window's
// redraw under way) has not entered: its caller draws nothing. A guard
// without a window only holds redraws off, e.g. while the picture's
// geometry changes in several steps.
class RedrawGuard {
 public:
  explicit RedrawGuard(QObject* window = nullptr);
  ~RedrawGuard();
  RedrawGuard(const RedrawGuard&) = delete;
  RedrawGuard& operator=(const RedrawGuard&) = delete;

  bool entered() const { return entered_; }
  // The guarded window is still there and open (always true without one).
  bool windowAlive() const;
  // True while any guard lives.
  static bool Held();

 private:
  bool hasWindow_;
  vq::BusyOperation work_;
  int16_t found_;
  bool entered_;
};

// The one redraw of the analysis picture for the current DisplayCode, under
// the caller's guard: a guard that has not entered (a redraw running)
// draws nothing (ran false); nor does a call while ViewSpanX, ViewSpanY or
// ViewZoom is not positive or the picture box has no size. A disabled
// picture (view.pictureEnabled false) is cleared, and the redraw ends there
// (ran false).
AnalysisRedraw RedrawAnalysisPicture(const RedrawGuard& guard, vq::PictureBox& picAna, const AnalysisView& view);

// The rest of a redraw whose result has the determination due, under the
// same guard: the graph panel shown, the profile taken again and its graph
// drawn. It yields to the event loop, so it runs once the picture and its
// labels are whole on screen. False when the window was deleted meanwhile:
// nothing of it is touched then.
bool RunFlcDetermination(const AnalysisView& view);

}  // namespace vq::wb
