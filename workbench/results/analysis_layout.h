// Where the parts of the analysis window lie for a size of its client area:
// the toolbar across the top, the options column down the right edge, the
// colour-scale panel along the bottom left of that column, and between them
// the analysis picture and the graph panel. Open, the graph panel takes two
// thirds of the width the options column leaves; closed, it is a strip.
//
// The one computation of the window's frame: the window lays itself out by
// it, and the graph panel asks it where it lies.
#pragma once

#include <QRect>

namespace vq::wb {

struct AnalysisFrameSizes {
  static constexpr int kToolbarHeight = 28;
  static constexpr int kOptionsWidth = 152;
  static constexpr int kScaleHeight = 71;
  static constexpr int kClosedGraphStrip = 30;
};

struct AnalysisFrameLayout {
  QRect toolbar, options, scale, picture, graph;
};

// Sizes the window cannot give (a client area narrower than the options
// column) come out as empty rectangles at the edge, never negative.
AnalysisFrameLayout LayoutAnalysisFrame(int width, int height, bool graphShown,
                                        int optionsWidth = AnalysisFrameSizes::kOptionsWidth,
                                        int toolbarHeight = AnalysisFrameSizes::kToolbarHeight,
                                        int scaleHeight = AnalysisFrameSizes::kScaleHeight);

}  // namespace vq::wb
