// The editor's pictures as numbers: the grey levels of the reference and
// deformed pictures read with the system's one BMP reader (so the editor
// sees the pixels the engine computes), and the geometry of the zoomed views
// (their user scale, the zoom buttons and the part of the picture copied).
#pragma once

#include <cstdint>
#include <string>

#include "bmp_file.h"

namespace vq::wb {

// The two pictures of a data file as read, not yet the editor's.
struct PicturePair {
  vq::GreyPicture ref, def;
};

// Reads the reference picture `refPath` and the deformed picture `defPath`,
// each once: both must be valid 8-bit BMPs of one size whose pattern grid at
// `gridStep` the tables can hold. Otherwise false, `pair` empty and
// `message` saying why.
bool ReadPicturePair(const std::string& refPath, const std::string& defPath, int32_t gridStep, PicturePair& pair,
                     std::string* message);

// The grey levels of `pair` into RefGrey and DefGrey, which AllocateGrid has
// sized for them.
void TakeGreyLevels(const PicturePair& pair);

// The user scale of a view: one user unit is one picture pixel, at zoom 1
// the larger picture side spans the box's height. False (nothing to draw)
// for a box or picture of zero size or a zoom that is not positive.
struct ViewExtent {
  double width = 0, height = 0;
};
bool ViewScale(int boxWidth, int boxHeight, double pictureWidth, double pictureHeight, double zoom,
               ViewExtent& extent);

// The origin a view takes when a member's pictures are read: with r the
// box's width over its height and d the picture's larger side, the left edge
// -|pictureWidth - r d| / 3 and the top edge 2.5 times the left edge. (0, 0)
// for a box or picture of zero size.
struct ViewOrigin {
  double left = 0, top = 0;
};
ViewOrigin LoadedViewOrigin(int boxWidth, int boxHeight, double pictureWidth, double pictureHeight);

// The zoomed copy: the part of the full-size picture shown and where it goes
// in the box (device pixels), for a view with the origin (left, top) and the
// extent (scaleWidth, scaleHeight). False when there is nothing to copy.
struct CopyRects {
  long long srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  long long dstX = 0, dstY = 0, dstW = 0, dstH = 0;
};
bool ZoomedCopyRects(int boxWidth, int boxHeight, double left, double top, double scaleWidth, double scaleHeight,
                     double pictureWidth, double pictureHeight, CopyRects& rects);

// A zoom button: "1:1" gives zoom 1.0 and the caption "1:x", "1:x" gives
// 0.76 and "1:1"; either way the origin goes to (-10, -10).
struct ZoomState {
  std::string caption = "1:1";
  double zoom = 0.65;
  double left = 0, top = 0;
};
void ToggleZoom(ZoomState& view);

}  // namespace vq::wb
