// The forming-limit line, the diagram marker and the crack line.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::ReleaseFlcLine(double, double) {}
void AnalysisTools::ReleaseCrackLine(double, double) {}
void AnalysisTools::PlaceDiagramMarker(double, double) {}

}  // namespace vq::wb
