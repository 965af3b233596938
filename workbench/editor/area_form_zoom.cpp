// The Ctrl gestures of both views (a right drag zooms about the view's
// centre, a left drag moves the picture under the view, a green square
// follows), and the mouse handlers of the deformed view, which route the
// other events to the start-point matching.
#include "core/workbench_state.h"
#include "editor/area_form.h"

namespace vq::wb {

void AreaForm::GesturePress(PictureBox* view, int button, int shift, double x, double y) {
  if (shift != CtrlKey) return;
  ViewGesture& g = view == PicRef ? RefGesture : DefGesture;
  vq::Overlay* square = view == PicRef ? MireZoomRef : MireZoomDef;
  const double w = view->scaleX(kZoomSquarePixels, ScaleMode::Pixels, ScaleMode::User);
  const double h = view->scaleY(kZoomSquarePixels, ScaleMode::Pixels, ScaleMode::User);
  GestureSquare q;
  if (button == RightButton) q = g.ZoomPress(x, y, w, h);
  else if (button == LeftButton) q = g.PanPress(x, y, w, h);
  else return;
  square->setBox(q.left, q.top, q.width, q.height);
  square->show();
}

void AreaForm::GestureMove(PictureBox* view, int button, int shift, double x, double y) {
  if (shift != CtrlKey) return;
  ViewGesture& g = view == PicRef ? RefGesture : DefGesture;
  vq::Overlay* square = view == PicRef ? MireZoomRef : MireZoomDef;
  GestureSquare q;
  if (button == RightButton && g.zooming()) {
    const double up = view->scaleY(g.lastY() - y, ScaleMode::User, ScaleMode::Pixels);
    q = g.ZoomMove(y, up);
    if (view == PicDef) return;  // the gain follows; the square stays as the press left it
  } else if (button == LeftButton && g.panning()) {
    q = g.PanMove(x, y);
  } else {
    return;
  }
  square->setBox(q.left, q.top, q.width, q.height);
  square->show();
}

void AreaForm::GestureRelease(PictureBox* view, int button, int shift, double x, double y) {
  const bool reference = view == PicRef;
  ViewGesture& g = reference ? RefGesture : DefGesture;
  double& zoom = reference ? RefZoom : DefZoom;
  const ViewPlacement before{zoom, view->scaleLeft(), view->scaleTop()};
  ViewPlacement after;
  bool apply = false;
  if (shift == CtrlKey && button == RightButton) apply = g.ZoomRelease(before, view->scaleWidth(), view->scaleHeight(), after);
  else if (shift == CtrlKey && button == LeftButton) apply = g.PanRelease(before, x, y, after);
  else g.Drop();
  if (!apply) return;
  zoom = after.zoom;
  view->setScaleLeft(after.left);
  view->setScaleTop(after.top);
  if (reference) {
    AreAPicRefRefresh();
  } else {
    AreAPicDefRefresh();
    PicDef->update();
  }
}

void AreaForm::OnPicDefMouseDown(int button, int shift, double x, double y) {
  if (shift == CtrlKey && (button == LeftButton || button == RightButton)) GesturePress(PicDef, button, shift, x, y);
  else DefGesture.Drop();
}

void AreaForm::OnPicDefMouseMove(int button, int shift, double x, double y) {
  if (shift == 0 && !(x >= 0 && x <= DefPictureWidth && y >= 0 && y <= DefPictureHeight)) return;
  StartPointMatchMouseMove(button, shift, x, y);
  GestureMove(PicDef, button, shift, x, y);
}

void AreaForm::OnPicDefMouseUp(int button, int shift, double x, double y) {
  MireZoomDef->hide();
  StartPointMatchMouseUp(button, shift, x, y);
  GestureRelease(PicDef, button, shift, x, y);
}

}  // namespace vq::wb
