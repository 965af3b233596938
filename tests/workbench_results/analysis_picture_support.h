// Drawing a loaded result the way the analysis window does, into a picture
// box of a known size, for pixel checks and screenshots.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "picture_box.h"
#include "results/analysis_view.h"

namespace vqtest {

// The back colour of the test pictures: no palette colour, no drawing colour.
inline const QColor kBackground(1, 2, 3);

// A picture box of the analysis window's kind whose redraw shows one
// picture pixel per `pixelsPerUnit` pixels, origin (0, 0): the view spans
// `span` picture pixels each way (ViewSpanX = ViewSpanY, ViewZoom 1) and the
// box is span * pixelsPerUnit pixels square.
struct AnalysisPicture {
  explicit AnalysisPicture(int pixelsPerUnit = 1, int span = 200);
  // The redraw under a guard of its own, as the window draws.
  vq::wb::AnalysisRedraw redraw();
  // The colour at picture point (x, y) of the last drawing.
  QColor at(double x, double y) const { return picAna->point(x, y); }
  bool blank(double x, double y) const { return at(x, y) == kBackground; }

  std::unique_ptr<vq::PictureBox> picAna;
  vq::wb::AnalysisView view;
  int pixelsPerUnit;
  int span;
};

// Names and units of the quantities by display code, as the window lists them.
void SetQuantityNames();

// The analysis window's defaults for drawing a freshly loaded result: the
// quantity names, 100 colour levels, no limit colours, no outline, field on
// the initial picture.
void PrepareDrawing();

// Draws every display code of the picture's lists (the forming-limit
// views aside) and saves each as "<prefix><code>"; `check` (may be empty)
// looks at each drawing before it is saved.
void SaveEveryDisplay(AnalysisPicture& pic, const std::string& prefix,
                      const std::function<void(int32_t code)>& check = {});

// Saves the image as a PNG under the test output folder; the path.
std::string SaveScreenshot(const QImage& image, const std::string& name);

}  // namespace vqtest
