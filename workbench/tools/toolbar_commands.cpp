// The analysis toolbar's click: the picking tools with their tables, the
// analysis line, saving the selection, the parameters.
#include <algorithm>

#include "core/workbench_state.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"

namespace vq::wb {

void AnalysisTools::OnToolbar1Click(const QString& key) {
  const WorkbenchState& s = State();
  if (key == "Initial") return form_.GoToStep(1);
  if (key == "PreviousFile") return form_.GoToStep(std::max(1, s.StepIndex - 1));
  if (key == "NextFile") return form_.GoToStep(std::min(s.SeqCount, s.StepIndex + 1));
  if (key == "Final") return form_.GoToStep(s.SeqCount);
}

}  // namespace vq::wb
