// Stepping through the sequence of results and playing it. Every step is
// the window's one step routine (ShowStep): it loads the new file and, only
// when the load succeeded, lists the crack's stress-intensity row and the
// working selection "temp" with its values on that file, one row of each
// per file.
//
// The player yields to the event loop once per file, with the file shown
// whole (its field, its name in the step list, its title and its scale),
// and there the window takes the user's actions as if no play ran: a point
// picked, a tool or a quantity chosen, a step (the play goes on from the
// file it shows), the second click on "Run" (the play stops on the file
// shown) and the close box (the play stops and the window closes). Input
// that arrives while a file loads or draws waits for that yield. A window
// closed or deleted during a yield (the user closing it, or another
// sequence being opened) ends the command without touching the window
// again.
#include <QPointer>
#include <algorithm>

#include "busy_operation.h"
#include "core/workbench_state.h"
#include "keyed_toolbar.h"
#include "results/analysis_works.h"
#include "results/analysis_keys.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"

namespace vq::wb {

namespace {

// The run of a window. Its yield between two files takes the user's
// actions; the steps, works of their own (ShowStep), take none.
constexpr const char* kSequenceOperation = kSequencePlayerWork;
// The images of "Run" in the toolbar's image list: idle and running.
constexpr int kRunIdleImage = 13;
constexpr int kRunningImage = 17;

// Whether the tools (and so their window) still exist and the window is
// still open by the guard's rule (a minimised or covered window is).
class WindowWatch {
 public:
  explicit WindowWatch(AnalysisTools& tools) : tools_(&tools) {}
  bool alive(const vq::BusyOperation& busy) const { return !tools_.isNull() && busy.windowAlive(); }
  // The window closed but not deleted (yet).
  AnalysisTools* closedTools() const { return tools_.data(); }

 private:
  QPointer<AnalysisTools> tools_;
};

void SetRunImage(NewAnalyse& form, int image) {
  if (form.Toolbar1) form.Toolbar1->button(analysis_key::kRun).setImage(image);
}

// "Initial" and "Final": file `target`, unless it is shown already.
void StepToFile(AnalysisTools& tools, int32_t target) {
  if (target < 1 || State().StepIndex == target) return;
  tools.Form().ShowStep(target, {/*stressIntensity=*/true, /*yieldBeforeSelection=*/false});
}

// "NextFile" and "PreviousFile": one file on or back; beyond the ends the
// index stays on the end file and nothing is loaded.
void StepByOne(AnalysisTools& tools, int32_t delta) {
  WorkbenchState& s = State();
  const int32_t target = s.StepIndex + delta;
  if (target > s.SeqCount || target < 1) {
    s.StepIndex = std::clamp<int32_t>(target, 1, std::max<int32_t>(1, s.SeqCount));
    return;
  }
  tools.Form().ShowStep(target, {/*stressIntensity=*/true, /*yieldBeforeSelection=*/s.SeqCount > 1});
}

}  // namespace

void AnalysisTools::StepInitial() { StepToFile(*this, 1); }
void AnalysisTools::StepFinal() { StepToFile(*this, State().SeqCount); }
void AnalysisTools::StepNext() { StepByOne(*this, 1); }
void AnalysisTools::StepPrevious() { StepByOne(*this, -1); }

void AnalysisTools::AllowRunStopDuringPlay() {
  if (!form_.Toolbar1) return;
  QWidget* run = form_.Toolbar1->widgetForAction(form_.Toolbar1->button(analysis_key::kRun).action());
  vq::BusyOperation::AllowDuringWork(run, [form = &form_] {
    return vq::BusyOperation::IsRunning(form, kSequenceOperation);
  });
}

void AnalysisTools::RunSequence() {
  WorkbenchState& s = State();
  if (s.SequenceRunning != 0 && vq::BusyOperation::IsRunning(&form_, kSequenceOperation)) {
    // The second click: the run ends after the file it is showing.
    SetRunImage(form_, kRunIdleImage);
    s.SequenceRunning = 0;
    return;
  }
  vq::BusyOperation busy(&form_, kSequenceOperation);
  if (!busy.entered()) return;
  busy.takesInput();
  AllowRunStopDuringPlay();
  const WindowWatch watch(*this);
  NewAnalyse& form = form_;
  s.SequenceRunning = -1;
  SetRunImage(form, kRunningImage);
  const int32_t last = std::max<int32_t>(1, s.SeqCount);
  // A window that was closed (and is not deleted yet) gets its idle button.
  const auto endClosed = [&s, &watch] {
    s.SequenceRunning = 0;
    if (AnalysisTools* tools = watch.closedTools()) SetRunImage(tools->Form(), kRunIdleImage);
  };
  // The loop keeps its own index: a file that cannot be read is said by its
  // load and passed over, the run going on with the next one. A step taken
  // at the yield moves it: the run goes on from the file the step shows.
  for (int32_t step = std::clamp<int32_t>(s.StepIndex, 1, last);; ++step) {
    // A run computes the crack's factors again only for a crack that is
    // the working selection. The file is drawn before the yield, so that
    // the user acts on the field that is named.
    const NewAnalyse::StepOutcome shown =
        form.ShowStep(step, {/*stressIntensity=*/false, /*yieldBeforeSelection=*/false});
    if (shown == NewAnalyse::StepOutcome::WindowGone || !watch.alive(busy)) return endClosed();
    if (shown == NewAnalyse::StepOutcome::Refused) break;  // a step of the window is going
    const int32_t shownIndex = s.StepIndex;
    if (!busy.yieldTakingInput() || !watch.alive(busy)) return endClosed();
    if (s.SequenceRunning == 0) {
      form.PicAnaRefresh();
      return;
    }
    if (s.StepIndex != shownIndex) step = std::clamp<int32_t>(s.StepIndex, 1, last);
    if (step >= last) break;
  }
  s.SequenceRunning = 0;
  SetRunImage(form, kRunIdleImage);
  form.PicAnaRefresh();
}

}  // namespace vq::wb
