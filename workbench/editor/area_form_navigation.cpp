// The editor's moves through the data files of its set: "previousdata" goes
// back without writing, "nextdata" writes the file on screen and goes on,
// "enddata" writes it and every following one, waiting at each file until
// its propagation preview has reached every pattern. After the last file
// the editor closes.
//
// Every move may let the event loop run (reading a file builds the grid and
// runs the preview; the carried areas are applied after a yield), and the
// window may be closed meanwhile: from then on a move touches nothing of it.
// The wait of "enddata" is a work of the window too: the gate refuses the
// window's input then, but for what giving and correcting start points by
// hand needs; it ends when the window, the main window or the program goes.
#include <QApplication>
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
#include "editor/editor_keys.h"
#include "keyed_toolbar.h"

namespace vq::wb {

namespace {

constexpr int kWaitLookMs = 10;  // between two looks of the wait

// The window stays usable while it waits: no busy pointer over it for the
// wait itself (the works started meanwhile show theirs). The guard of the
// wait set one; it is lifted for the scope and set again before the guard
// takes it down, so the pointers of every scope stay paired.
class BusyPointerLifted {
 public:
  BusyPointerLifted() { QApplication::restoreOverrideCursor(); }
  ~BusyPointerLifted() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  BusyPointerLifted(const BusyPointerLifted&) = delete;
  BusyPointerLifted& operator=(const BusyPointerLifted&) = delete;
};

}  // namespace

void AreaForm::ShowEndDataForSet() {
  if (!Toolbar1) return;
  Toolbar1->button(key::kEndData).setVisible(EndDataShown);
  Toolbar1->button(key::kEndData).setEnabled(EndDataShown);
}

void AreaForm::SetNavigationCommandsEnabled(bool on) {
  if (!Toolbar1) return;
  Toolbar1->button(key::kParametre).setEnabled(on);
  Combo1->setEnabled(on);
  if (on) {
    Toolbar1->button(key::kPreviousData).setEnabled(DataFileIndex > 1);
    Toolbar1->button(key::kEndData).setEnabled(EndDataShown && Toolbar1->button(key::kNextData).enabled());
    Toolbar1->button(key::kSaveAoi).setEnabled(saveAoiEnabled_);
  } else {
    saveAoiEnabled_ = Toolbar1->button(key::kSaveAoi).enabled();
    for (const char* k : {key::kPreviousData, key::kEndData, key::kSaveAoi}) Toolbar1->button(k).setEnabled(false);
  }
}

AreaForm::MoveResult AreaForm::SaveAndMoveOn() {
  // The whole move is work under way, its yields included.
  vq::BusyOperation busy(this, work::kMove);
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
    NoteDataSaved();  // the file as the move brought it up, with the areas carried over
  }
  return MoveResult::Moved;
}

AreaForm::WaitResult AreaForm::WaitForPreview() {
  if (!Toolbar1) return WaitResult::Gone;
  if (Toolbar1->button(key::kNextData).enabled()) return WaitResult::Ready;
  vq::BusyOperation busy(this, work::kEndDataWait);
  if (!busy.entered()) return WaitResult::Ended;
  const BusyPointerLifted usable;
  // The user may close the editor while it waits (the run is abandoned):
  // its frame's close box passes the gate then.
  if (QWidget* frame = FrameOf(this); frame && frame != this)
    AllowDuringEndDataWait(frame);
  const QPointer<QWidget> top(window());
  // Each look lets the pending events run and asks the shared guard whether
  // the window is still there: a minimised or covered window waits on. The
  // main window closed (by its close box, or by the program's quit, which
  // closes its windows) hides the editor without closing it: the wait ends
  // with it, so that the program's event loop, which runs this wait, can
  // end.
  while (!Toolbar1->button(key::kNextData).enabled()) {
    if (!busy.yield()) return WaitResult::Gone;
    if (!top || !top->isVisible()) return WaitResult::Ended;
    if (!Toolbar1->button(key::kNextData).enabled()) QThread::msleep(kWaitLookMs);
  }
  return WaitResult::Ready;
}

void AreaForm::OnNextData() {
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
    vq::BusyOperation busy(this, work::kMove);
    LecDonArea(move.target, false);  // unreadable: the editor stays on this file
    if (!busy.windowAlive()) return;  // closed or deleted during the read
  }
  NavigationRunning = false;
  SetNavigationCommandsEnabled(true);
}

void AreaForm::OnEndData() {
  Preview.NavigationActive = true;
  if (State().SeqCount < 2 || NavigationRunning) return;
  QPointer<AreaForm> self(this);
  NavigationRunning = true;
  SetNavigationCommandsEnabled(false);
  for (;;) {
    // The user may give or correct start points meanwhile.
    const WaitResult waited = WaitForPreview();
    if (waited == WaitResult::Gone) return;  // the window went: the run is abandoned
    if (waited == WaitResult::Ended) break;  // nothing more is written; the window is left as on a stop
    const MoveResult r = SaveAndMoveOn();
    if (!self || r == MoveResult::Gone || r == MoveResult::Finished) return;
    if (r == MoveResult::Stayed) break;  // told; the user takes over on this file
  }
  NavigationRunning = false;
  SetNavigationCommandsEnabled(true);
}

}  // namespace vq::wb
