/*
 * Registers the analysis work window: its factory builds a NewAnalyse form, runs OnFormLoad, and
 * the window fills its place.
 */
#include "results/results_windows.h"

#include "core/work_windows.h"
#include "results/new_analyse.h"

namespace vq::wb {

void RegisterResultsWindows() {
  RegisterWorkWindow(
      WorkWindow::Analysis,
      [] {
        auto* form = new NewAnalyse();
        form->OnFormLoad();
        return form;
      },
      Placement::Fill);
}

}  // namespace vq::wb
