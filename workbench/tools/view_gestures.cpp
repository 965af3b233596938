// The view gestures on the field picture: zoom (Ctrl and the right
// button), pan (Ctrl and the left button) and the drawing of user axis 1.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::StartAxis(double, double) {}
void AnalysisTools::MoveAxis(double, double) {}
void AnalysisTools::EndAxis(double, double) {}
void AnalysisTools::StartZoom(double, double) {}
void AnalysisTools::MoveZoom(double, double) {}
void AnalysisTools::EndZoom(double, double) {}
void AnalysisTools::StartPan(double, double) {}
void AnalysisTools::MovePan(double, double) {}
void AnalysisTools::EndPan(double, double) {}

}  // namespace vq::wb
