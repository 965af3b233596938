/*
 * Reads a data file's two pictures with the shared BMP reader and checks that they match in size
 * and fit the pattern grid; only then does TakeGreyLevels copy them into the state's grey tables
 * and signal the change. The view helpers are pure arithmetic on box size, picture size, zoom and
 * origin. ViewScale and LoadedViewOrigin set up a view, ZoomedCopyRects turns it into the source
 * and destination rectangles of the copy, and ToggleZoom flips between the two zoom levels.
 */
#include "editor/editor_pictures.h"

#include <cmath>
#include <filesystem>

#include "bmp_file.h"
#include "core/workbench_state.h"
#include "editor/start_point_search.h"
#include "number_format.h"

namespace vq::wb {

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool ReadOne(const std::string& path, const char* which, vq::GreyPicture& picture, std::string* message) {
  std::string why;
  // An empty path is refused before any read, with its own message.
  if (path.empty()) {
    if (message) *message = std::string("No ") + which + " picture is given.";
    return false;
  }
  if (vq::ReadGreyBmp(path, picture, &why) != vq::BmpStatus::Ok) {
    if (message) *message = vq::UnreadablePictureText(which, path, why);
    return false;
  }
  return true;
}

void CopyInto(const vq::GreyPicture& picture, Array2D<int32_t>& grey) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) grey(x, y) = picture.At(x, y);
}

}  // namespace

bool ReadPicturePair(const std::string& refPath, const std::string& defPath, int32_t gridStep, PicturePair& pair,
                     std::string* message) {
  // The pair is reset at the start and after every failure, so the caller never keeps a half-read
  // pair.
  pair = PicturePair{};
  if (!ReadOne(refPath, "reference", pair.ref, message) || !ReadOne(defPath, "deformed", pair.def, message)) {
    pair = PicturePair{};
    return false;
  }
  const vq::GreyPicture &ref = pair.ref, &def = pair.def;
  std::string why;
  if (def.width != ref.width || def.height != ref.height) {
    why = "The deformed picture " + FileName(defPath) + " is " + std::to_string(def.width) + " x " +
          std::to_string(def.height) + " pixels, the reference picture " + FileName(refPath) + " " +
          std::to_string(ref.width) + " x " + std::to_string(ref.height) +
          " pixels: both pictures must have the same size.";
  } else {
    GridSizes sizes;
    // Only a grid the tables can hold lets the read succeed; the computed sizes themselves are not
    // kept.
    if (ComputeGridSizes(ref.width, ref.height, gridStep, sizes, &why)) return true;
  }
  if (message) *message = why;
  pair = PicturePair{};
  return false;
}

void TakeGreyLevels(const PicturePair& pair) {
  WorkbenchState& s = State();
  CopyInto(pair.ref, s.RefGrey);
  CopyInto(pair.def, s.DefGrey);
  NotePicturesChanged();
}

bool ViewScale(int boxWidth, int boxHeight, double pictureWidth, double pictureHeight, double zoom,
               ViewExtent& extent) {
  // Written as !(v > 0) so that a NaN is refused too.
  if (boxWidth <= 0 || boxHeight <= 0 || !(pictureWidth > 0) || !(pictureHeight > 0) || !(zoom > 0)) return false;
  const double ratio = static_cast<double>(boxWidth) / boxHeight;
  // Example: box 800 x 600, picture 1000 x 700, zoom 1: d = 1000, and the extent is 1333.3 wide
  // and 1000 high.
  const double d = pictureWidth > pictureHeight ? pictureWidth : pictureHeight;
  extent.height = d / zoom;
  extent.width = ratio * d / zoom;
  return std::isfinite(extent.width) && std::isfinite(extent.height);
}

ViewOrigin LoadedViewOrigin(int boxWidth, int boxHeight, double pictureWidth, double pictureHeight) {
  ViewOrigin o;
  if (boxWidth <= 0 || boxHeight <= 0 || !(pictureWidth > 0) || !(pictureHeight > 0)) return o;
  const double ratio = static_cast<double>(boxWidth) / boxHeight;
  const double d = pictureWidth > pictureHeight ? pictureWidth : pictureHeight;
  // Same example: |1000 - 1333.3| / 3 = 111.1, so left is -111.1 and top is -277.8.
  o.left = -std::fabs(pictureWidth - ratio * d) / 3;
  o.top = 2.5 * o.left;
  return o;
}

bool ZoomedCopyRects(int boxWidth, int boxHeight, double left, double top, double scaleWidth, double scaleHeight,
                     double pictureWidth, double pictureHeight, CopyRects& r) {
  if (boxWidth <= 0 || boxHeight <= 0) return false;
  const long long wS = CLng(scaleWidth), hS = CLng(scaleHeight);
  if (wS <= 0 || hS <= 0) return false;
  // rx and ry are picture pixels per device pixel.
  const double rx = static_cast<double>(wS) / boxWidth, ry = static_cast<double>(hS) / boxHeight;
  const long long L = CLng(left), T = CLng(top);
  // A negative origin shows the picture from its edge, shifted into the box by -L / rx device
  // pixels; a positive one skips L picture pixels. Example: rx 2 and L = -100 give dstX 50.
  if (L <= 0) {
    r.srcX = 0;
    r.srcW = CLng(pictureWidth);
    r.dstX = -CLng(L / rx);
  } else {
    r.srcX = L;
    r.srcW = CLng(pictureWidth - L);
    r.dstX = 0;
  }
  if (T <= 0) {
    r.srcY = 0;
    r.srcH = CLng(pictureHeight);
    r.dstY = -CLng(T / ry);
  } else {
    r.srcY = T;
    r.srcH = CLng(pictureHeight - T);
    r.dstY = 0;
  }
  r.dstW = CLng(r.srcW / rx);
  r.dstH = CLng(r.srcH / ry);
  return r.srcW > 0 && r.srcH > 0 && r.dstW > 0 && r.dstH > 0;
}

void ToggleZoom(ZoomState& view) {
  if (view.caption != "1:1") {
    view.caption = "1:1";
    view.zoom = 0.76;
  } else {
    view.caption = "1:x";
    view.zoom = 1.0;
  }
  view.left = -10;
  view.top = -10;
}

}  // namespace vq::wb
