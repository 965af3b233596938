// The graph panel in the analysis window's graph place.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::BuildGraphPanel() {}

}  // namespace vq::wb
