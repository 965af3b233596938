// Captures of the field with its title, colour scale, axes and graph.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::Film() {}
void AnalysisTools::Film2() {}

}  // namespace vq::wb
