/*
 * Registers two window factories: the data collector as a top-level Info window, and the analysis
 * window, which gets its tools attached before OnFormLoad runs.
 */
#include "tools/tools_windows.h"

#include "core/work_windows.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/data_collector_window.h"

namespace vq::wb {

void RegisterToolsWindows() {
  RegisterWorkWindow(WorkWindow::DataCollector, [] { return new Info(); }, Placement::TopLevel);
  RegisterWorkWindow(
      WorkWindow::Analysis,
      [] {
        auto* form = new NewAnalyse();
        AnalysisTools::Attach(*form);
        form->OnFormLoad();
        return form;
      },
      Placement::Fill);
}

}  // namespace vq::wb
