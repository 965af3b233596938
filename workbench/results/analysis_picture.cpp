#include "results/analysis_view.h"

#include "picture_box.h"

namespace vq::wb {

AnalysisRedraw RedrawAnalysisPicture(vq::PictureBox& picAna, const AnalysisView& view) {
  (void)picAna;
  (void)view;
  return {};
}

}  // namespace vq::wb
