// Stepping through the sequence of results and playing it.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::StepInitial() {}
void AnalysisTools::StepPrevious() {}
void AnalysisTools::StepNext() {}
void AnalysisTools::StepFinal() {}
void AnalysisTools::RunSequence() {}

}  // namespace vq::wb
