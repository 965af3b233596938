// Stepping through the sequence of results and playing it. Every step loads
// the new file, then gives the crack's stress-intensity row and the working
// selection "temp" with its values on that file: one row of each per file,
// whatever the load of the file has already listed itself (the first file
// of a set starts the stress-intensity table and the table of the gauges it
// brings).
//
// The player yields to the event loop once per file. The steps and the run
// exclude each other (a click that arrives during a yield does nothing),
// except the second click on "Run", which stops the run after the file it
// shows. A window closed or deleted during a yield (the user closing it, or
// another sequence being opened) ends the command without touching the
// window again.
#include <QPointer>
#include <algorithm>

#include "busy_operation.h"
#include "core/workbench_state.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/stress_intensity_calls.h"

namespace vq::wb {

namespace {

// One operation for the steps and the run of a window.
constexpr const char* kSequenceOperation = "sequence player";
// The images of "Run" in the toolbar's image list: idle and running.
constexpr int kRunIdleImage = 13;
constexpr int kRunningImage = 17;

// Whether the tools (and so their window) still exist and the window, if it
// was open when the command started, is still open.
class WindowWatch {
 public:
  explicit WindowWatch(AnalysisTools& tools) : tools_(&tools), shown_(tools.Form().isVisible()) {}
  bool alive() const { return !tools_.isNull() && (!shown_ || tools_->Form().isVisible()); }
  // The window closed but not deleted (yet).
  AnalysisTools* closedTools() const { return tools_.data(); }

 private:
  QPointer<AnalysisTools> tools_;
  bool shown_;
};

void SetRunImage(NewAnalyse& form, int image) {
  if (form.Toolbar1) form.Toolbar1->button("Run").setImage(image);
}

// What the load of a file listed itself.
struct LoadListed {
  bool alive = false;  // false: the window was closed during the load
  bool crack = false;
  bool selection = false;
};

LoadListed LoadFile(AnalysisTools& tools, int32_t index) {
  const WindowWatch watch(tools);
  const int crackBefore = tools.StressIntensityListings;
  const int selectionBefore = tools.SelectionListings;
  tools.Form().LecRes(index, State().KeepMinMax);
  LoadListed listed;
  if (!watch.alive()) return listed;
  listed.alive = true;
  listed.crack = tools.StressIntensityListings != crackBefore;
  listed.selection = tools.SelectionListings != selectionBefore;
  return listed;
}

// A step to file StepIndex: the load, the crack's row, and (after one yield
// when `yieldFirst`, and only in a set of several files) the working
// selection. False when the window was closed meanwhile.
bool ShowStep(AnalysisTools& tools, vq::BusyOperation& busy, bool yieldFirst) {
  const WorkbenchState& s = State();
  const LoadListed listed = LoadFile(tools, s.StepIndex);
  if (!listed.alive) return false;
  bool crackRow = false;
  if (!tools.StepKi(listed.crack, crackRow)) return false;
  if (yieldFirst) {
    if (s.SeqCount <= 1) return true;
    if (!busy.yield()) return false;
  }
  return tools.RestoreSelection(listed.selection, crackRow);
}

// "Initial" and "Final": file `target`, unless it is shown already.
void StepToFile(AnalysisTools& tools, int32_t target) {
  vq::BusyOperation busy(&tools.Form(), kSequenceOperation);
  if (!busy.entered()) return;
  WorkbenchState& s = State();
  if (target < 1 || s.StepIndex == target) return;
  s.StepIndex = target;
  ShowStep(tools, busy, false);
}

// "NextFile" and "PreviousFile": one file on or back; beyond the ends the
// index stays on the end file and nothing is loaded.
void StepByOne(AnalysisTools& tools, int32_t delta) {
  vq::BusyOperation busy(&tools.Form(), kSequenceOperation);
  if (!busy.entered()) return;
  WorkbenchState& s = State();
  const int32_t target = s.StepIndex + delta;
  if (target > s.SeqCount || target < 1) {
    s.StepIndex = std::clamp<int32_t>(target, 1, std::max<int32_t>(1, s.SeqCount));
    return;
  }
  s.StepIndex = target;
  ShowStep(tools, busy, true);
}

}  // namespace

void AnalysisTools::CountListings() {
  AnalysisToolHooks& h = form_.Tools;
  h.ListStressIntensity = [this, list = h.ListStressIntensity](bool head) {
    ++StressIntensityListings;
    if (list) list(head);
  };
  h.ListAosValues = [this, list = h.ListAosValues](bool head) {
    ++SelectionListings;
    if (list) list(head);
  };
}

void AnalysisTools::StepInitial() { StepToFile(*this, 1); }
void AnalysisTools::StepFinal() { StepToFile(*this, State().SeqCount); }
void AnalysisTools::StepNext() { StepByOne(*this, 1); }
void AnalysisTools::StepPrevious() { StepByOne(*this, -1); }

bool AnalysisTools::StepKi(bool loadListedCrack, bool& crackRowGiven) {
  const WorkbenchState& s = State();
  crackRowGiven = loadListedCrack;
  if (s.FissureDefined == 0 || loadListedCrack) return true;
  const WindowWatch watch(*this);
  const bool computed = vq::tools::ComputeStressIntensity(&form_);
  if (!watch.alive()) return false;
  // Not computed (a computation of this window is going): no row of stale
  // factors under this file's name.
  if (!computed || !form_.Tools.ListStressIntensity) return true;
  form_.Tools.ListStressIntensity(false);
  crackRowGiven = true;
  return true;
}

bool AnalysisTools::RestoreSelection(bool loadListedSelection, bool crackRowGiven) {
  const WorkbenchState& s = State();
  const WindowWatch watch(*this);
  const auto gaugeCount = [this] { return form_.JaugeCtrl1 ? form_.JaugeCtrl1->NbJauge() : 0; };
  const AnalysisToolHooks& h = form_.Tools;
  // Nothing placed, or the load has listed the selection's values for this
  // file already: the picture is only redrawn.
  if ((s.NboxAOS == 0 && gaugeCount() == 0) || loadListedSelection || !h.ReadAos || !h.ListAosValues) {
    form_.PicAnaRefresh();
    return watch.alive();
  }
  h.ReadAos(kTemporaryAos);
  if (!watch.alive()) return false;
  // A crack read back is the crack whose row this file has: its reading
  // would give a second one.
  if (crackRowGiven && s.NboxAOS == 3 && gaugeCount() == 0) {
    form_.PicAnaRefresh();
    return watch.alive();
  }
  form_.Tools.ListAosValues(false);
  return watch.alive();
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
  if (!busy.entered()) return;  // a step is going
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
  for (;;) {
    // A step list click during a yield may have moved the index.
    s.StepIndex = std::clamp<int32_t>(s.StepIndex, 1, last);
    const LoadListed listed = LoadFile(*this, s.StepIndex);
    if (!listed.alive || !busy.yield() || !watch.alive()) return endClosed();
    // A run does not compute the crack's factors again; only a crack that
    // is the working selection gives its row.
    if (!RestoreSelection(listed.selection, listed.crack)) return endClosed();
    if (s.SequenceRunning == 0) {
      form.PicAnaRefresh();
      return;
    }
    if (s.StepIndex >= last) break;
    ++s.StepIndex;
  }
  s.SequenceRunning = 0;
  SetRunImage(form, kRunIdleImage);
  form.PicAnaRefresh();
}

}  // namespace vq::wb
