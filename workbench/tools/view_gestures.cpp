// The view gestures on the field picture: zoom (Ctrl and the right
// button), pan (Ctrl and the left button) and the drawing of user axis 1.
//
// The picture's scale is in picture pixels: ViewZoom fixes how much of the
// picture is seen (the redraw divides the view's spans by it) and the
// scale's left and top fix where. The zoom keeps the centre of the visible
// area; the pan brings the picture point under the press to the release.
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"

namespace vq::wb {

namespace {

// The frame that marks a zoom or a pan is this many screen pixels square at
// its press.
constexpr double kFramePixels = 128.0;
// Every so many screen pixels that the pointer moves down add 1 to the zoom
// factor; moving up takes it away.
constexpr double kZoomPixelsPerUnit = 300.0;
constexpr double kMinZoomFactor = 0.1;

// Under the forming-limit determination Line1 shows the section: hidden
// while the view moves, back on the section afterwards, while one stands.
void HideSectionWhileMoving(AnalysisTools& tools) {
  if (State().DisplayCode == CodeFlcDetermination) tools.Line1->hide();
}

void ShowSectionAgain(AnalysisTools& tools) {
  const WorkbenchState& s = State();
  const bool sectionStands = s.FlcSectionStart.x != s.FlcSectionEnd.x || s.FlcSectionStart.y != s.FlcSectionEnd.y;
  if (s.DisplayCode != CodeFlcDetermination || !sectionStands) return;
  tools.Line1->setLine(s.FlcSectionStart.x, s.FlcSectionStart.y, s.FlcSectionEnd.x, s.FlcSectionEnd.y);
  tools.Line1->show();
}

}  // namespace

// ---- user axis 1

void AnalysisTools::StartAxis(double x, double y) {
  WorkbenchState& s = State();
  s.DragX0 = x;
  s.DragY0 = y;
  Line5->setLine(x, y, x + 1, y);
  Line5->show();
}

void AnalysisTools::MoveAxis(double x, double y) { Line5->setEnd(x, y); }

// The drawn direction, cut to hundredths of a radian, becomes axis 1; the
// result is read again so that every value is given in the new axes. A
// release on the pixel of its press draws no direction: the axis stays as
// it was and the next drag draws it.
void AnalysisTools::EndAxis(double x, double y) {
  WorkbenchState& s = State();
  Line5->setEnd(x, y);
  const double x1 = Line5->x1(), y1 = Line5->y1();
  if (RoundHalfEven(x) == x1 && RoundHalfEven(y) == y1) {
    Line5->hide();
    return;
  }
  const double a = PolarAngle(x - x1, y - y1);
  s.AxisAngle = Fix(a * 100) / 100;
  s.AxisCos2 = std::cos(2 * s.AxisAngle);
  s.AxisSin2 = std::sin(2 * s.AxisAngle);
  // The load yields to the event loop: the window, and these tools with it,
  // may be gone when it returns.
  QPointer<NewAnalyse> form(&form_);
  form_.LecRes(s.StepIndex, s.KeepMinMax);
  if (!form) return;
  form_.AfficheRepere();
  form_.PicAnaRefresh();
  Line5->hide();
  s.AxisPickMode = 0;
}

// ---- zoom

void AnalysisTools::StartZoom(double x, double y) {
  const PictureBox* pic = form_.PicAna;
  ZoomWidth = pic->scaleX(kFramePixels, ScaleMode::Pixels, ScaleMode::User);
  ZoomHeight = pic->scaleY(kFramePixels, ScaleMode::Pixels, ScaleMode::User);
  ZoomFactor = 1;
  ZoomPressX = x;
  ZoomPressY = y;
  ZoomLastY = y;
  MireZoomRef->setBox(x - ZoomWidth / 2, y - ZoomHeight / 2, ZoomWidth, ZoomHeight);
  MireZoomRef->show();
}

// The frame stays centred on the press point with the size it had before
// this move, then takes the size of the new factor.
void AnalysisTools::MoveZoom(double, double y) {
  const PictureBox* pic = form_.PicAna;
  MireZoomRef->moveTo(ZoomPressX - MireZoomRef->width() / 2, ZoomPressY - MireZoomRef->height() / 2);
  MireZoomRef->show();
  const double downPixels =
      pic->scaleY(y, ScaleMode::User, ScaleMode::Pixels) - pic->scaleY(ZoomLastY, ScaleMode::User, ScaleMode::Pixels);
  ZoomFactor = std::max(ZoomFactor + downPixels / kZoomPixelsPerUnit, kMinZoomFactor);
  ZoomLastY = y;
  const double left = MireZoomRef->left(), top = MireZoomRef->top();
  if (ZoomFactor * ZoomWidth > 1)
    MireZoomRef->setBox(left, top, ZoomFactor * ZoomWidth, ZoomFactor * ZoomHeight);
  else
    MireZoomRef->setBox(left, top, 1, 1);
  HideSectionWhileMoving(*this);
}

// The view is magnified by the factor about the centre of the visible area;
// the press point only placed the frame.
void AnalysisTools::EndZoom(double, double) {
  WorkbenchState& s = State();
  PictureBox* pic = form_.PicAna;
  s.ViewZoom = s.ViewZoom * ZoomFactor;
  const double w = pic->scaleWidth();
  pic->setScaleLeft(pic->scaleLeft() + (w - w / ZoomFactor) / 2);
  const double h = pic->scaleHeight();
  pic->setScaleTop(pic->scaleTop() + (h - h / ZoomFactor) / 2);
  form_.PicAnaRefresh();
  ShowSectionAgain(*this);
}

// ---- pan

void AnalysisTools::StartPan(double x, double y) {
  const PictureBox* pic = form_.PicAna;
  ZoomPressX = x;
  ZoomPressY = y;
  const double w = pic->scaleX(kFramePixels, ScaleMode::Pixels, ScaleMode::User);
  const double h = pic->scaleY(kFramePixels, ScaleMode::Pixels, ScaleMode::User);
  MireZoomRef->setBox(x - w / 2, y - h / 2, w, h);
  MireZoomRef->show();
}

void AnalysisTools::MovePan(double x, double y) {
  MireZoomRef->moveTo(x - MireZoomRef->width() / 2, y - MireZoomRef->height() / 2);
  MireZoomRef->show();
  HideSectionWhileMoving(*this);
}

void AnalysisTools::EndPan(double x, double y) {
  PictureBox* pic = form_.PicAna;
  pic->setScaleLeft(pic->scaleLeft() + (ZoomPressX - x));
  pic->setScaleTop(pic->scaleTop() + (ZoomPressY - y));
  form_.PicAnaRefresh();
  ShowSectionAgain(*this);
}

}  // namespace vq::wb
