// The Ctrl gestures of the editor's two views, as numbers: a drag with the
// right button changes the zoom about the view's centre, a drag with the left
// button moves the picture under the view. Plain C++; the window feeds it the
// mouse positions (picture pixels) and the screen-pixel lengths, and shows
// the square and redraws the view with what it gives.
#pragma once

namespace vq::wb {

// The zoom factor of a view stays within these bounds, whatever the gestures.
constexpr double kMinViewZoom = 0.01;
constexpr double kMaxViewZoom = 64.0;
// One gesture changes the zoom at least by this factor (never below).
constexpr double kMinZoomGain = 0.1;
// Moving the mouse up by this many screen pixels adds 1 to the gain.
constexpr double kGainPixels = 300.0;
// Side of the gesture's square at its press, in screen pixels.
constexpr double kZoomSquarePixels = 128.0;

// Where a view looks: its zoom factor and the picture point at its top left
// corner. Its extent is the picture size divided by the zoom.
struct ViewPlacement {
  double zoom = 1.0, left = 0.0, top = 0.0;
};

// The square that follows a gesture, in picture pixels.
struct GestureSquare {
  double left = 0, top = 0, width = 0, height = 0;
};

class ViewGesture {
 public:
  // Ctrl + right press at (x, y); `boxWidth`, `boxHeight`: the square's 128
  // screen pixels in picture pixels.
  GestureSquare ZoomPress(double x, double y, double boxWidth, double boxHeight);
  // A move of the Ctrl + right drag to y; `upPixels`: the move since the
  // previous event in screen pixels, positive upwards.
  GestureSquare ZoomMove(double y, double upPixels);
  // Ctrl + right release: the view zoomed by the gain about its centre, the
  // zoom kept within kMinViewZoom .. kMaxViewZoom. `width`, `height`: the
  // view's extent before. False (nothing to apply) when no Ctrl + right
  // press started this drag. The gain is 1 again afterwards.
  bool ZoomRelease(const ViewPlacement& before, double width, double height, ViewPlacement& after);

  // Ctrl + left press at (x, y).
  GestureSquare PanPress(double x, double y, double boxWidth, double boxHeight);
  // A move of the Ctrl + left drag: the square centred on the cursor.
  GestureSquare PanMove(double x, double y) const;
  // Ctrl + left release at (x, y): the picture point under the press comes
  // under the release. False when no Ctrl + left press started this drag.
  bool PanRelease(const ViewPlacement& before, double x, double y, ViewPlacement& after);

  // Any other press or release of the view: a later Ctrl release belongs to
  // no gesture.
  void Drop() { pressed_ = Pressed::None; }

  bool zooming() const { return pressed_ == Pressed::Zoom; }
  bool panning() const { return pressed_ == Pressed::Pan; }
  double gain() const { return gain_; }
  double lastY() const { return lastY_; }
  double originX() const { return originX_; }
  double originY() const { return originY_; }

 private:
  enum class Pressed { None, Zoom, Pan };
  GestureSquare Square(double cx, double cy, double w, double h) const;
  Pressed pressed_ = Pressed::None;
  double originX_ = 0, originY_ = 0;
  double boxWidth_ = 0, boxHeight_ = 0;
  double gain_ = 1.0;
  double lastY_ = 0;
};

}  // namespace vq::wb
