// The editor's named area-of-interest sets: the name box Combo1 over the
// list of saved names, storing the current set and loading a saved one.
#include <QComboBox>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QPointer>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/aoi_sets.h"
#include "editor/area_form.h"
#include "editor/editor_keys.h"
#include "editor/pattern_grid.h"
#include "editor/start_points.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"

namespace vq::wb {

namespace {
constexpr const char* kAoiPrompt = "Give a name to  the AOI";
}

void AreaForm::InitAOI() {
  AoiNames = vq::NamedSetList(State().IniPath, "AOI");
  std::string message;
  if (!AoiNames.Load(&message)) Dialogs().message(this, QString::fromStdString(message));
  // Filling the box is no typing: "SaveAOI" stays as the toolbar made it.
  const QSignalBlocker quiet(Combo1);
  Combo1->setEnabled(false);
  Combo1->clear();
  for (const std::string& n : AoiNames.Names()) Combo1->addItem(QString::fromStdString(n));
  Combo1->setCurrentIndex(-1);
  Combo1->setEditText(kAoiPrompt);
  Combo1->setEnabled(true);
  NoteCombo1Shown();
}

void AreaForm::RefillCombo1() {
  Combo1->setEnabled(false);
  Combo1->clear();
  for (const std::string& n : AoiNames.Names()) Combo1->addItem(QString::fromStdString(n));
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
  Combo1->setEnabled(true);
  NoteCombo1Shown();
}

void AreaForm::NoteCombo1Shown(bool typed) {
  combo1Shown_.keep();
  saveAoiShown_ = Toolbar1 != nullptr && Toolbar1->button(key::kSaveAoi).enabled();
  if (!typed) combo1Kept_.keep();
}

void AreaForm::RestoreCombo1Shown() {
  combo1Shown_.putBack();
  if (Toolbar1) Toolbar1->button(key::kSaveAoi).setEnabled(saveAoiShown_);
}

void AreaForm::StoreAOISet() {
  if (WorkUnderWay()) return;  // the set would be written half-built
  const AoiStored stored = vq::wb::StoreAOISet(AoiNames, Combo1->currentText().toStdString(), GaugeSlots(), Extras);
  if (!stored.ok) {
    // Nothing stored: the box shows the name it showed before the typing
    // again ("SaveAOI" as it stands), then why.
    combo1Kept_.refuse(this, QString::fromStdString(stored.message));
    NoteCombo1Shown();
    return;
  }
  if (stored.added)
    RefillCombo1();
  else
    NoteCombo1Shown();  // the listed name stored again
}

void AreaForm::OnCombo1Delete() {
  if (WorkUnderWay()) return;  // it erases the areas
  // Nothing listed, or a name being typed: nothing is removed.
  const int selected = Combo1->currentIndex();
  if (Combo1->count() == 0) return;
  Combo1->setEnabled(false);
  const QString last = Combo1->itemText(Combo1->count() - 1);
  if (selected < 0 || Combo1->currentText() != Combo1->itemText(selected)) {
    Combo1->lineEdit()->insert(last);
    Combo1->setEnabled(true);
    return;
  }
  std::string message;
  if (!AoiNames.Remove(selected, &message)) {
    Combo1->setEnabled(true);
    if (!message.empty()) Dialogs().message(this, QString::fromStdString(message));
    return;
  }
  Combo1->removeItem(selected);
  Combo1->setEditText(Combo1->count() > 0 ? Combo1->itemText(Combo1->count() - 1) : QString());
  Combo1->setEnabled(true);
  NoteCombo1Shown();
  DeleteAOI();
  AreAPicRefRefresh();
}

void AreaForm::OnCombo1Click(int index) {
  if (!Combo1->isEnabled() || index < 0 || index >= Combo1->count()) return;
  if (WorkUnderWay()) {
    // The set would replace the areas under the running work: refused, and
    // the box shows what it showed before, so that no later "SaveAOI" takes
    // the refused name for the set on screen.
    RestoreCombo1Shown();
    return;
  }
  NoteCombo1Shown();
  LecAOI(Combo1->itemText(index).toStdString());
}

void AreaForm::OnCombo1Change() {
  if (Toolbar1) Toolbar1->button(key::kSaveAoi).setEnabled(true);
}

void AreaForm::LecAOI(const std::string& name) {
  vq::BusyOperation busy(this, work::kAoi);
  if (!busy.entered()) return;
  WorkbenchState& s = State();
  DataFileContent set;
  std::string message;
  if (ReadAreaSetFile(AoiFilePath(name), set, &message) != DataFileRead::Ok) {
    Dialogs().message(this, QString::fromStdString(message));
    ShowStatus(QString::fromStdString(name + " can't be loaded"));
    return;
  }
  DeleteAOI();
  RestoreAreas(set.body);
  RestoreCalibrationAndExtras(set.head);
  RestoreMaterialFlcCrack(set.body);
  // The grid rebuild reads the parameters window back: it must show the
  // set's material, or the window's fields would replace it.
  ParamsToForm();
  QPointer<AreaForm> self(this);
  CreateRectArea();
  if (!self || !busy.windowAlive()) return;

  // Start points: the first one still without a displacement is the current one.
  const bool anySolved = RestoreStartPoints(set.body, true);
  if (s.NbStart > 0) {
    EnterStartPointMode();
    if (!AutoSearch) {
      if (anySolved) PropagArea();
    } else {
      for (int32_t k = 1; k <= s.NbStart; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        // A point in no pattern cell has nothing to search from: it stays
        // where it is, unsolved.
        const int32_t cell = DonIRec(s.StartX[uk], s.StartY[uk]);
        const int32_t* pattern = CheckedAt(s.CellPattern, cell);
        if (cell <= 0 || !pattern || *pattern <= 0 || !CheckedAt(s.PatX, *pattern)) {
          s.StartSolved[uk] = 0;
          continue;
        }
        s.StartX[uk] = s.PatX[static_cast<std::size_t>(*pattern)];
        s.StartY[uk] = s.PatY[static_cast<std::size_t>(*pattern)];
        const WaitStatus searching(kSearchWaitText);
        MireArea(PicRef, s.StartX[uk], s.StartY[uk], StartLabel(k));
        if (!busy.yield()) return;
        int32_t du = 0, dv = 0;
        const bool found = Search.ChercheSoluArea(s.StartX[uk], s.StartY[uk], du, dv);
        if (!busy.yield()) return;
        if (found) {
          s.StartDu[uk] = du;
          s.StartDv[uk] = dv;
          s.StartSolved[uk] = -1;
          MireArea(PicDef, s.StartX[uk] + du, s.StartY[uk] + dv, StartLabel(k));
          PropagArea();
          if (!self) return;
        } else {
          s.CurStart = k;
          const QString text =
              "No valide solution could be found, try it manually or give an other start point.";
          Dialogs().message(this, text);
          ShowStatus(text);
        }
      }
    }
  }
  AreAPicRefRefresh();
  AreAPicDefRefresh();
}

}  // namespace vq::wb
