// The three finite-element exports of the picture's "File" menu.
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::OnSCFMnuClick() {}
void AnalysisTools::OnSUFMnuClick() {}
void AnalysisTools::OnSAFMnuClick() {}

}  // namespace vq::wb
