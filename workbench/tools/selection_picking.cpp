// The point, line-profile and rectangle tools' releases.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::ReleasePoint(double, double) {}
void AnalysisTools::ReleaseTrait(double, double) {}
void AnalysisTools::ReleaseRectangle(double, double) {}

}  // namespace vq::wb
