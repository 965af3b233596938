// The slider, linear gauge and rosette tools' release.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::ReleaseGaugeTool(double, double) {}

}  // namespace vq::wb
