/*
 * Builds an off-screen analysis picture for result tests and drives the shared workbench state to
 * redraw it. AnalysisPicture owns a PictureBox scaled from 0 to span on both axes; redraw writes
 * that span and a unit zoom into the global state before each redraw. PrepareDrawing fills the
 * quantity names and resets drawing switches. SaveEveryDisplay then goes through the display codes
 * and saves a PNG for each one that drew.
 */
#include "analysis_picture_support.h"

#include <filesystem>

#include "core/workbench_state.h"

namespace vqtest {

AnalysisPicture::AnalysisPicture(int pixelsPerUnit_, int span_)
    : picAna(std::make_unique<vq::PictureBox>()), pixelsPerUnit(pixelsPerUnit_), span(span_) {
  // Example: pixelsPerUnit 4 and span 50 give a 200 by 200 surface, so one unit spans 4 pixels.
  picAna->setSurfaceSize(span * pixelsPerUnit, span * pixelsPerUnit);
  picAna->setBackColor(kBackground);
  picAna->setScale(0, 0, span, span);
  view.showPicture = false;
  view.showIsoValue = true;
  view.smoothing = false;
  view.amplification = false;
}

vq::wb::AnalysisRedraw AnalysisPicture::redraw() {
  vq::wb::WorkbenchState& s = vq::wb::State();
  // The redraw reads span and zoom from shared state, so they are set on every call rather than
  // left from another picture.
  s.ViewSpanX = s.ViewSpanY = span;
  s.ViewZoom = 1.0;
  const vq::wb::RedrawGuard guard;
  return vq::wb::RedrawAnalysisPicture(guard, *picAna, view);
}

void SetQuantityNames() {
  static const char* const kNames[18][2] = {
      {"E1 Hencky", "%"}, {"E2 Hencky", "%"}, {"U", "Pixel"}, {"V", "Pixel"}, {"Displacement norm", "Pixel"},
      {"Deformed mesh", ""}, {"Displacement vectors", ""}, {"Rotation", "Degree"}, {"Isostatic", "%"},
      {"E11 Green-Lagrange", "%"}, {"E22 Green-Lagrange", "%"}, {"E12 Green-Lagrange", "%"},
      {"Principal angle", "Degree"}, {"Accuracy", "Pixel"}, {"E3 Hencky", "%"}, {"FLC diagram", "%"},
      {"FLC determination", "%"}, {"Shear angle", "Degree"}};
  vq::wb::WorkbenchState& s = vq::wb::State();
  for (int c = 0; c < 18; ++c) {
    s.QuantityName[c] = kNames[c][0];
    s.QuantityUnit[c] = kNames[c][1];
  }
}

void PrepareDrawing() {
  SetQuantityNames();
  vq::wb::WorkbenchState& s = vq::wb::State();
  s.NbColorLevels = 100;
  s.ShowOutOfRange = 0;
  s.NbOutline = 0;
  s.OnInitialPicture = -1;
  s.GraphViewShown = 0;
  s.RefreshBusy = 0;
}

void SaveEveryDisplay(AnalysisPicture& pic, const std::string& prefix, const std::function<void(int32_t)>& check) {
  // Codes 15 and 16 are not tried; a code whose redraw did not run gets no check and no file.
  for (int32_t code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17}) {
    vq::wb::State().DisplayCode = code;
    if (!pic.redraw().ran) continue;
    if (check) check(code);
    SaveScreenshot(pic.picAna->image(), prefix + std::to_string(code));
  }
}

std::string SaveScreenshot(const QImage& image, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VQ_TEST_OUTPUT_DIR) / "workbench_results" / "pictures";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".png");
  image.save(QString::fromStdString(file.string()));
  return file.string();
}

}  // namespace vqtest
