/*
 * Turns Ctrl drags into view placements. A press records which gesture started, its origin and the
 * square's size in picture pixels, and each move returns the square to draw. The release computes
 * the new placement and clears the gesture, so a release without its own press gives nothing.
 */
#include "editor/zoom_gesture.h"

#include <algorithm>

namespace vq::wb {

GestureSquare ViewGesture::Square(double cx, double cy, double w, double h) const {
  return {cx - w / 2, cy - h / 2, w, h};
}

GestureSquare ViewGesture::ZoomPress(double x, double y, double boxWidth, double boxHeight) {
  pressed_ = Pressed::Zoom;
  boxWidth_ = boxWidth;
  boxHeight_ = boxHeight;
  gain_ = 1.0;
  originX_ = x;
  originY_ = y;
  lastY_ = y;
  return Square(x, y, boxWidth, boxHeight);
}

GestureSquare ViewGesture::ZoomMove(double y, double upPixels) {
  // From a fresh press, 150 screen pixels up in total give 1.5; 600 down would give -1, which is
  // held at 0.1.
  gain_ = std::max(gain_ + upPixels / kGainPixels, kMinZoomGain);
  lastY_ = y;
  // Too small a square is shown as one picture pixel.
  if (boxWidth_ * gain_ > 1) return Square(originX_, originY_, boxWidth_ * gain_, boxHeight_ * gain_);
  return Square(originX_, originY_, 1, 1);
}

bool ViewGesture::ZoomRelease(const ViewPlacement& before, double width, double height, ViewPlacement& after) {
  const bool started = pressed_ == Pressed::Zoom;
  pressed_ = Pressed::None;
  const double gain = gain_;
  gain_ = 1.0;
  if (!started || !(before.zoom > 0)) return false;
  after.zoom = std::clamp(before.zoom * gain, kMinViewZoom, kMaxViewZoom);
  // The gain the bounds leave; the view keeps its centre.
  const double applied = after.zoom / before.zoom;
  after.left = before.left + (width - width / applied) / 2;
  after.top = before.top + (height - height / applied) / 2;
  return true;
}

GestureSquare ViewGesture::PanPress(double x, double y, double boxWidth, double boxHeight) {
  pressed_ = Pressed::Pan;
  originX_ = x;
  originY_ = y;
  boxWidth_ = boxWidth;
  boxHeight_ = boxHeight;
  return Square(x, y, boxWidth, boxHeight);
}

GestureSquare ViewGesture::PanMove(double x, double y) const { return Square(x, y, boxWidth_, boxHeight_); }

bool ViewGesture::PanRelease(const ViewPlacement& before, double x, double y, ViewPlacement& after) {
  const bool started = pressed_ == Pressed::Pan;
  pressed_ = Pressed::None;
  if (!started) return false;
  after = before;
  after.left = before.left + (originX_ - x);
  after.top = before.top + (originY_ - y);
  return true;
}

}  // namespace vq::wb
