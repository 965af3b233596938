/*
 * Computes every rectangle of the analysis window from its client size, holding each width and
 * height at zero or more.
 */
#include "results/analysis_layout.h"

#include <algorithm>

namespace vq::wb {

AnalysisFrameLayout LayoutAnalysisFrame(int width, int height, bool graphShown, int optionsWidth, int toolbarHeight,
                                        int scaleHeight) {
  AnalysisFrameLayout l;
  const int w = std::max(0, width), h = std::max(0, height);
  const int left = std::max(0, w - optionsWidth);  // the room left of the options column
  l.toolbar = QRect(0, 0, w, toolbarHeight);
  l.options = QRect(left, toolbarHeight, std::min(w, optionsWidth), std::max(0, h - toolbarHeight));
  l.scale = QRect(0, std::max(0, h - scaleHeight), left, scaleHeight);
  const int pictureHeight = std::max(0, h - scaleHeight - toolbarHeight);
  // Example: width 752 leaves 600 left of the options; with the graph shown the picture gets 200
  // and the graph 400, closed the picture gets 570 and the graph a 30-pixel strip.
  const int pictureWidth = std::max(0, graphShown ? left / 3 : left - AnalysisFrameSizes::kClosedGraphStrip);
  l.picture = QRect(0, toolbarHeight, pictureWidth, pictureHeight);
  l.graph = QRect(pictureWidth, toolbarHeight, std::max(0, left - pictureWidth), pictureHeight);
  return l;
}

}  // namespace vq::wb
