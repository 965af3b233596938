// The editor's moves through the data files of its set: "previousdata" goes
// back without writing, "nextdata" writes the file on screen and goes on,
// "enddata" writes it and every following one, waiting at each file until
// its propagation preview has reached every pattern. After the last file
// the editor closes.
//
// Every move may let the event loop run (reading a file builds the grid and
// runs the preview; the carried areas are applied after a yield), and the
// window may be closed meanwhile: from then on a move touches nothing of it.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

#include "busy_operation.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/aoi_sets.h"
#include "editor/area_form.h"
#include "editor/data_set_navigation.h"
#include "keyed_toolbar.h"

namespace vq::wb {

namespace {
constexpr int kWaitLookMs = 10;  // between two looks of the wait
}

void AreaForm::ShowEndDataForSet() {
  if (!Toolbar1) return;
  Toolbar1->button("enddata").setVisible(EndDataShown);
  Toolbar1->button("enddata").setEnabled(EndDataShown);
}

void AreaForm::SetNavigationCommandsEnabled(bool on) {
  if (!Toolbar1) return;
  Toolbar1->button("Parametre").setEnabled(on);
  Combo1->setEnabled(on);
  if (on) {
    Toolbar1->button("previousdata").setEnabled(DataFileIndex > 1);
    Toolbar1->button("enddata").setEnabled(EndDataShown && Toolbar1->button("nextdata").enabled());
    Toolbar1->button("SaveAOI").setEnabled(saveAoiEnabled_);
  } else {
    saveAoiEnabled_ = Toolbar1->button("SaveAOI").enabled();
    for (const char* key : {"previousdata", "enddata", "SaveAOI"}) Toolbar1->button(key).setEnabled(false);
  }
}

AreaForm::MoveResult AreaForm::SaveAndMoveOn() {
  // The whole move is work under way, its yields included.
  vq::BusyOperation busy(this, "move");
  if (!busy.entered()) return MoveResult::Stayed;
  WorkbenchState& s = State();
  const int index = DataFileIndex;
  if (FileWritten.size() <= static_cast<std::size_t>(std::max(index, s.SeqCount)))
    FileWritten.resize(static_cast<std::size_t>(std::max(index, s.SeqCount)) + 1, 0);
  const ForwardMove move = PlanForward(index, FileWritten, s.SeqCount, s.SequenceMode);

  // The areas carried to the next files, without displacements: the next
  // pictures need their own. The editor keeps its own start points as they
  // were, in case it stays on this file.
  if (move.saveCarriedSet) {
    const std::array<int32_t, kMaxStart + 1> solved = s.StartSolved;
    s.StartSolved.fill(0);
    std::string message;
    const bool saved = SauveAOI(kTemporaryAoi, GaugeSlots(), Extras, &message);
    s.StartSolved = solved;
    if (!saved) {
      Dialogs().message(this, QString::fromStdString(message));
      return MoveResult::Stayed;
    }
  }
  if (!SauveDonArea(index, Text1->text().toStdString())) return MoveResult::Stayed;
  if (!busy.windowAlive()) return MoveResult::Gone;
  FileWritten[static_cast<std::size_t>(index)] = -1;

  if (move.target == 0) {
    // The last file is written: the data input ends.
    State().DataInputActive = 0;
    close();
    CloseWorkWindow(WorkWindow::Parameters);
    return MoveResult::Finished;
  }
  const bool read = LecDonArea(move.target, move.headerOnly);
  if (!busy.windowAlive()) return MoveResult::Gone;
  if (!read) return MoveResult::Stayed;  // still on the file just written
  // "previousdata" follows once the move is over.
  if (move.applyCarriedSet) {
    if (Toolbar1) Toolbar1->setCursor(Qt::WaitCursor);
    if (!vq::YieldToEvents(this)) return MoveResult::Gone;
    LecAOI(kTemporaryAoi);
    if (!busy.windowAlive()) return MoveResult::Gone;
    if (Toolbar1) Toolbar1->unsetCursor();
  }
  return MoveResult::Moved;
}

bool AreaForm::WaitForPreview() {
  if (!Toolbar1) return false;
  // No busy pointer: the window stays usable while it waits. Each look lets
  // the pending events run and asks the shared guard whether the window is
  // still there: a minimised or covered window waits on.
  while (!Toolbar1->button("nextdata").enabled()) {
    if (!vq::YieldToEvents(this)) return false;
    if (!Toolbar1->button("nextdata").enabled()) QThread::msleep(kWaitLookMs);
  }
  return true;
}

void AreaForm::OnNextData() {
  NavigationActive = true;
  Preview.NavigationActive = true;
  if (NavigationRunning) return;
  QPointer<AreaForm> self(this);
  NavigationRunning = true;
  SetNavigationCommandsEnabled(false);
  const MoveResult r = SaveAndMoveOn();
  if (!self || r == MoveResult::Gone || r == MoveResult::Finished) return;
  NavigationRunning = false;
  SetNavigationCommandsEnabled(true);
}

void AreaForm::OnPreviousData() {
  if (NavigationRunning) return;
  const BackMove move = PlanBack(DataFileIndex);
  if (move.target == 0) return;
  NavigationRunning = true;
  SetNavigationCommandsEnabled(false);
  {
    vq::BusyOperation busy(this, "move");
    LecDonArea(move.target, false);  // unreadable: the editor stays on this file
    if (!busy.windowAlive()) return;  // closed or deleted during the read
  }
  NavigationRunning = false;
  SetNavigationCommandsEnabled(true);
}

void AreaForm::OnEndData() {
  NavigationActive = true;
  Preview.NavigationActive = true;
  if (State().SeqCount < 2 || NavigationRunning) return;
  QPointer<AreaForm> self(this);
  NavigationRunning = true;
  SetNavigationCommandsEnabled(false);
  for (;;) {
    // The user may give or correct start points meanwhile.
    if (!WaitForPreview()) return;  // the window went: the run is abandoned
    const MoveResult r = SaveAndMoveOn();
    if (!self || r == MoveResult::Gone || r == MoveResult::Finished) return;
    if (r == MoveResult::Stayed) break;  // told; the user takes over on this file
  }
  NavigationRunning = false;
  SetNavigationCommandsEnabled(true);
}

}  // namespace vq::wb
