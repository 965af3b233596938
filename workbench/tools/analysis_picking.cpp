// Picking on the field picture: press, move and release by tool, the
// rubber bands and measures, the popup menus, the crack band keys and the
// typed point.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::OnPicAnaMouseDown(int, int, double&, double&) {}
void AnalysisTools::OnPicAnaMouseMove(int, int, double&, double&) {}
void AnalysisTools::OnPicAnaMouseUp(int, int, double, double) {}
void AnalysisTools::OnPicAnaKeyPress(int) {}
void AnalysisTools::OnKeyMnuClick() {}

}  // namespace vq::wb
