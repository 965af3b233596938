// The analysis window's side of reading results: the list of result files,
// the first load on the window's timer, a load with its pictures, boxes,
// gauges and view, the step list, and the one redraw.
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "bmp_file.h"
#include "busy_operation.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "number_format.h"
#include "results/analysis_keys.h"
#include "results/analysis_quantities.h"
#include "results/analysis_works.h"
#include "results/new_analyse.h"
#include "results/result_reader.h"
#include "text_file.h"

namespace vq::wb {

namespace {

void StatusLine(const std::string& text) { ShowStatus(QString::fromStdString(text)); }

// The window's title when its sequence lists no result file.
const char* const kNothingToShow = " Nothing to show: no result file could be listed";

}  // namespace

bool NewAnalyse::LecSeq() {
  WorkbenchState& s = State();
  Combo4->clear();
  for (const char* key : analysis_key::kSequenceKeys)
    if (Toolbar1) Toolbar1->button(key).setEnabled(false);
  OptionMinMax[1]->setEnabled(false);
  SequenceListing listing;
  const bool listed = vq::wb::LecSeq(StatusLine, &listing);
  for (int32_t i = 1; i <= s.SeqCount && i <= kMaxSeq; ++i)
    Combo4->addItem(QString::fromStdString(s.SeqFileName[static_cast<std::size_t>(i)]));
  if (s.SeqCount > 1) {
    for (const char* key : analysis_key::kSequenceKeys)
      if (Toolbar1) Toolbar1->button(key).setEnabled(true);
    OptionMinMax[1]->setEnabled(true);
  }
  // Entries that name no data file, or a list too long to take, are said
  // by name, whatever the other entries give.
  const std::string leftOut = LeftOutText(s.CurrentFile, listing);
  if (!leftOut.empty()) {
    vq::Dialogs().message(this, QString::fromStdString(leftOut), {}, vq::MsgButtons::Ok,
                          listed ? vq::MsgIcon::Warning : vq::MsgIcon::Critical);
    StatusLine(leftOut);
  }
  if (!listed) {
    // An empty or unreadable sequence file: said once by its name. Whatever
    // the reason, the window says that it has nothing to show (no load is
    // tried).
    if (leftOut.empty()) {
      const std::string text = NotRightFormattedText(s.CurrentFile);
      vq::Dialogs().message(this, QString::fromStdString(text), {}, vq::MsgButtons::Ok, vq::MsgIcon::Critical);
      StatusLine(text);
    }
    Label1->setText(QString::fromLatin1(kNothingToShow));
    Label1->adjustSize();
    Label1->move(0, 0);
  }
  return listed;
}

void NewAnalyse::OnTimer1Timer() {
  Timer1->stop();
  QPointer<NewAnalyse> self(this);
  LecRes(State().StepIndex, 0);
  if (self) PicAnaRefresh();
}

bool NewAnalyse::LecRes(int32_t fileIndex, int16_t keepView) {
  vq::BusyOperation busy(this, kLoadWork);
  if (!busy.entered()) return false;  // a load never runs inside another
  WorkbenchState& s = State();
  loadListed_ = {};
  if (QWidget* param = LoadWorkWindow(WorkWindow::Parameters)) param->hide();
  // The picture is out of use while the file is read. Disabled, it drops the
  // keyboard focus, and the keys (the frame's close key among them) would
  // reach nothing: once usable again it takes the focus back.
  const bool pictureHadFocus = PicAna->window()->focusWidget() == PicAna;
  const auto pictureUsable = [this, pictureHadFocus] {
    PicAna->setEnabled(true);
    if (pictureHadFocus) PicAna->setFocus(Qt::OtherFocusReason);
  };
  PicAna->setEnabled(false);
  const int32_t codeBefore = s.DisplayCode;
  ResultSections sections;
  const bool read = vq::wb::LecRes(fileIndex, keepView, StatusLine, &sections);
  if (!read) {
    vq::Dialogs().message(this, QString::fromStdString(sections.failure), {}, vq::MsgButtons::Ok,
                          vq::MsgIcon::Critical);
    StatusLine(sections.failure);
    pictureUsable();
    return false;
  }
  ++LoadCount;
  ClearCursorStatus();  // nothing read out of the result before
  // A picture that cannot be read leaves its holder empty: the map is drawn
  // without it, never over the picture of the file before.
  std::string unreadable;
  const struct {
    PictureBox* holder;
    const std::string& path;
    const char* which;
  } pictures[] = {{PicAnaTemp, s.PicRefPath, "reference"}, {PicAnaTemp2, s.PicDefPath, "deformed"}};
  for (const auto& [holder, path, which] : pictures) {
    std::string why;
    if (holder->loadPicture(QString::fromStdString(vq::ResolveCaseInsensitive(path)), &why)) {
      holder->setSurfaceSize(holder->picture().width(), holder->picture().height());
    } else {
      if (!unreadable.empty()) unreadable += '\n';
      unreadable += vq::UnreadablePictureText(which, path, why);
    }
  }
  ShowResultSections(sections, fileIndex == 1);
  // Said while the window still shows the file before whole.
  if (!unreadable.empty())
    vq::Dialogs().message(this, QString::fromStdString(unreadable), {}, vq::MsgButtons::Ok, vq::MsgIcon::Warning);
  // Until it is drawn again the picture shows the file before: through this
  // yield its title and its entry of the step list stay beside it.
  if (!busy.yield()) return false;  // the window was closed meanwhile: nothing more of it
  // The file read is the one shown: its title, its index and its entry of
  // the step list.
  SetTitleCaption();
  s.StepIndex = fileIndex;
  SelectQuietly(Combo4, fileIndex - 1);

  if (keepView == 0) {
    // The scale of the view at zoom 1, the picture's centre region in sight;
    // the redraw then shows it at the reader's zoom (0.8).
    const double span = std::max(s.ViewSpanX, s.ViewSpanY);
    const double ratio = PicAna->height() > 0 ? double(PicAna->width()) / PicAna->height() : 1.0;
    if (span > 0) {
      const double left = -std::fabs(span / 2);
      PicAna->setScale(left, left / 4, ratio * span, span);
    }
    PlaceLabel1();
    PlaceCommand1();
  }
  if (s.FlcDefined != 0) {
    s.DisplayCode = CodeFlcDetermination;
    const int entry = QuantityEntryOf(CodeFlcDetermination);
    if (codeBefore == CodeFlcDetermination) {
      // The same quantity: the picking stays as it is, and the new file is
      // shown in the forming-limit view, as the quantity list shows it.
      SelectQuietly(Combo2, entry);
      SetFlcViewZoom();
    } else {
      Combo2->setCurrentIndex(entry);
      OnCombo2Click(QuantityChoice::Load);
    }
  }
  pictureUsable();
  if (s.FissureDefined != 0 && fileIndex == 1 && !stepListsWorkingCrack_ && Tools.ComputeStressIntensity) {
    // The computation yields: the window may be gone when it returns.
    const bool computed = Tools.ComputeStressIntensity();
    if (!busy.windowAlive()) return false;
    ShowWorkWindow(WorkWindow::DataCollector);
    if (computed && Tools.ListStressIntensity) {
      Tools.ListStressIntensity(true);
      loadListed_.crack = true;
    }
  }
  if (fileGaugeCount_ != 0 && fileIndex == 1) {
    ShowWorkWindow(WorkWindow::DataCollector);
    if (Tools.ListAosValues) {
      Tools.ListAosValues(true);
      if (!busy.windowAlive()) return false;
      loadListed_.selection = true;
    }
  }
  return true;
}

void NewAnalyse::SetTitleCaption() {
  const WorkbenchState& s = State();
  const std::string& name = s.OnInitialPicture ? s.PicRefName : s.PicDefName;
  // The size of the picture named, when it could be read.
  const QImage& named = (s.OnInitialPicture ? PicAnaTemp : PicAnaTemp2)->picture();
  QString title = QStringLiteral(" %1").arg(QString::fromStdString(name));
  if (!named.isNull()) title += QStringLiteral(" (%1x%2)").arg(named.width()).arg(named.height());
  Label1->setText(title);
  PlaceLabel1();
}

void NewAnalyse::ShowResultSections(const ResultSections& sections, bool firstFile) {
  WorkbenchState& s = State();
  // Each file shows its own extra values: a file without any shows none,
  // never those of the file shown before.
  Combo3->setEnabled(false);
  Combo3->clear();
  List3->clear();
  for (std::size_t i = 0; i < sections.extraNames.size(); ++i) {
    Combo3->addItem(QString::fromStdString(sections.extraNames[i]));
    List3->addItem(QString::fromStdString(i < sections.extraValues.size() ? sections.extraValues[i] : ""));
  }
  Combo3->setCurrentIndex(Combo3->count() > 0 ? 0 : -1);
  if (List3->count() > 0) List3->setCurrentRow(0);
  Text3->setText(List3->count() > 0 ? List3->item(0)->text() : QString());
  Combo3->setEnabled(true);
  ParamsToForm();
  UnitPixX->setText(QString::fromStdString(vq::PlainNumberText(s.UnitPX)));
  UnitPixY->setText(QString::fromStdString(vq::PlainNumberText(s.UnitPY)));
  UnitX->setText(QString::fromStdString(s.UnitNameX));
  UnitY->setText(QString::fromStdString(s.UnitNameY));
  FillDisplacementUnits(s);
  if (firstFile) AddFirstFileGauges(sections);
}

// The gauges of the first file go into the gauge control once per opening of
// the window: coming back to the first file finds them there already.
void NewAnalyse::AddFirstFileGauges(const ResultSections& sections) {
  WorkbenchState& s = State();
  if (FirstFileGaugesAdded > 0) return;
  ++FirstFileGaugesAdded;
  fileGaugeCount_ = sections.gaugeCount;
  if (!JaugeCtrl1) {
    fileGaugeCount_ = 0;
    return;
  }
  for (const FileGauge& g : sections.gauges) {
    if (sections.gaugeCount != 1) {
      const QString question = QStringLiteral("Do you want to use this gage : %1  ?").arg(QString::fromStdString(g.name));
      if (vq::Dialogs().message(this, question, QStringLiteral("WARNING"), vq::MsgButtons::YesNo,
                                vq::MsgIcon::Question) != vq::MsgResult::Yes)
        continue;
    }
    const QString name = QString::fromStdString(g.name);
    JaugeCtrl1->Add(PicAna->hDC(), g.type, g.xdep, g.ydep, g.xarr, g.yarr, &name);
    if (Tools.SaveAos) Tools.SaveAos("temp");
    s.NboxAOS = 0;
  }
  if (JaugeCtrl1->NbJauge() == 0) fileGaugeCount_ = 0;
}

NewAnalyse::StepOutcome NewAnalyse::ShowStep(int32_t index, StepWay way) {
  WorkbenchState& s = State();
  // The step list keeps naming the shown file when the step shows nothing.
  const auto keepShown = [this, &s] { SelectQuietly(Combo4, s.StepIndex - 1); };
  vq::BusyOperation busy(this, kStepWork);
  if (!busy.entered()) {
    keepShown();
    return StepOutcome::Refused;
  }
  if (index < 1 || index > s.SeqCount) {
    keepShown();
    return StepOutcome::Failed;
  }
  if (vq::BusyOperation::IsRunning(this, kLoadWork)) {
    keepShown();
    return StepOutcome::Refused;
  }
  const auto gaugeCount = [this] { return JaugeCtrl1 ? JaugeCtrl1->NbJauge() : 0; };
  // A crack that the user has placed (the working selection is a crack) is
  // the crack of every step: each file lists a row of it, read back with
  // the selection below, in place of the crack that the file carries.
  const bool workingCrack = s.NboxAOS == 3 && gaugeCount() == 0;
  stepListsWorkingCrack_ = workingCrack;
  const bool read = LecRes(index, s.KeepMinMax);
  if (!busy.windowAlive()) return StepOutcome::WindowGone;
  stepListsWorkingCrack_ = false;
  if (!read) {
    keepShown();
    return StepOutcome::Failed;
  }
  const LoadListing listed = loadListed_;

  // StepKi: the crack's row of this file, unless its load has given it.
  bool crackRow = listed.crack;
  if (way.stressIntensity && s.FissureDefined != 0 && !listed.crack && !workingCrack && Tools.ComputeStressIntensity) {
    const bool computed = Tools.ComputeStressIntensity();
    if (!busy.windowAlive()) return StepOutcome::WindowGone;
    // Not computed (a computation of this window is going): no row of
    // stale factors under this file's name.
    if (computed && Tools.ListStressIntensity) {
      Tools.ListStressIntensity(false);
      crackRow = true;
    }
  }
  if (way.yieldBeforeSelection && !busy.yield()) return StepOutcome::WindowGone;

  // RestoreSelection: the gauges and the points of "temp" on this file.
  const auto redraw = [this, &busy] {
    PicAnaRefresh();
    return busy.windowAlive() ? StepOutcome::Shown : StepOutcome::WindowGone;
  };
  // Nothing placed, or the load has listed the selection's values for this
  // file already: the picture is only redrawn.
  if ((s.NboxAOS == 0 && gaugeCount() == 0) || listed.selection || !Tools.ReadAos || !Tools.ListAosValues)
    return redraw();
  Tools.ReadAos("temp");
  if (!busy.windowAlive()) return StepOutcome::WindowGone;
  // A crack read back is the crack whose row this file has: its reading
  // would give a second one.
  if (crackRow && s.NboxAOS == 3 && gaugeCount() == 0) return redraw();
  Tools.ListAosValues(false);
  return busy.windowAlive() ? StepOutcome::Shown : StepOutcome::WindowGone;
}

NewAnalyse::StepOutcome NewAnalyse::GoToStep(int32_t index) {
  return ShowStep(index, StepWay{true, State().SeqCount > 1});
}

void NewAnalyse::OnCombo4Click() {
  if (!Combo4->isEnabled() || Combo4->currentIndex() < 0) return;
  GoToStep(Combo4->currentIndex() + 1);
}

void NewAnalyse::PicAnaRefresh() {
  QPointer<NewAnalyse> self(this);
  if (DrawPicture(true) != Drawn::Whole) return;
  // The window took another size during the drawing's yields: its picture
  // is drawn again for that size, once the guard of this one has ended.
  while (self && RedrawDue && !RedrawGuard::Held() && PicAna->isEnabled())
    if (DrawPicture(true) != Drawn::Whole) return;
}

void NewAnalyse::RedrawForNewSize() {
  // A window resized by the window system is inside its resize until this
  // returns: the event loop run from here would paint it half laid out and
  // lose what is laid out after.
  if (RedrawGuard::Held()) {
    RedrawDue = true;  // the redraw under way draws it when it ends
    return;
  }
  if (DrawPicture(false) == Drawn::DeterminationLeft) RedrawFromEventLoop();
}

void NewAnalyse::RedrawFromEventLoop() {
  RedrawDue = true;
  if (RedrawQueued) return;
  RedrawQueued = true;
  // Posted to the window: a window deleted meanwhile drops it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        RedrawQueued = false;
        // A redraw under way draws it when it ends; a disabled picture is
        // drawn by the load that enables it.
        if (!RedrawDue || RedrawGuard::Held() || vq::BusyOperation::Unloaded(this)) return;
        if (!PicAna->isEnabled() || State().DataFilePath.empty()) return;
        PicAnaRefresh();
      },
      Qt::QueuedConnection);
}

NewAnalyse::Drawn NewAnalyse::DrawPicture(bool mayYield) {
  // A picture with no room (a window smaller than its panels) draws nothing.
  if (PicAna->width() <= 0 || PicAna->height() <= 0) return Drawn::Not;
  // The drawing's own yields let the pictures paint but take no click, so
  // that nothing can start another command under it; a redraw asked for
  // meanwhile does nothing, and leaves the view of the one running as it
  // is, but a new size of the picture meanwhile is drawn once it ends
  // (RedrawDue). A window minimised, covered or hidden with its parent
  // meanwhile is drawn to the end; one closed or deleted is not touched
  // again.
  const RedrawGuard drawing(this);
  if (!drawing.entered()) return Drawn::Not;
  RedrawDue = false;  // this one draws the size of now
  View.initialPicture = &PicAnaTemp->picture();
  View.finalPicture = &PicAnaTemp2->picture();
  View.pictureEnabled = PicAna->isEnabled();
  View.showPicture = PictureShow->isChecked();
  View.showBadPatterns = Bad->isChecked();
  View.showIsoValue = ShowIsoCheck->isChecked();
  View.amplification = Amplification->isChecked();
  View.smoothing = Interpolation->isChecked();
  View.subdivisionText = SmoothCombo->currentText();
  View.amplificationText = TextMagni->text();
  View.toolTitle = Combo1->currentText();
  View.pictureLabel = Label1;
  View.axesBox = Repere;
  View.zoomButton = Command1;
  View.scaleBar = IsoPic;
  View.drawColourScale = [this] { AfficheEchelleNew(); };
  View.gaugeCount = [this] { return JaugeCtrl1 ? JaugeCtrl1->NbJauge() : 0; };
  View.drawAllGauges = [this](int hdc) {
    if (JaugeCtrl1) JaugeCtrl1->AfficheTout(hdc);
  };
  if (mayYield)
    View.yieldToEvents = [&drawing] {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      return drawing.windowAlive();
    };
  else
    View.yieldToEvents = nullptr;
  QPointer<NewAnalyse> self(this);
  const AnalysisRedraw result = RedrawAnalysisPicture(drawing, *PicAna, View);
  if (!self) return Drawn::Not;  // a window deleted during the drawing's yield is not touched
  View.yieldToEvents = nullptr;  // it refers to this drawing's guard
  if (!result.ran) return Drawn::Not;
  ShowDrawing(result);
  if (result.flcDeterminationDue && !mayYield) return Drawn::DeterminationLeft;
  // The determination yields: there the file is on screen whole, its
  // field beside its own title and scale.
  if (result.flcDeterminationDue && (!RunFlcDetermination(View) || !self)) return Drawn::Not;
  ++RefreshCount;
  return drawing.windowAlive() ? Drawn::Whole : Drawn::Not;
}

void NewAnalyse::ShowDrawing(const AnalysisRedraw& result) {
  const WorkbenchState& s = State();
  Titre->setText(result.title);
  if (result.scaleLabelsSet)
    for (std::size_t i = 0; i < LabEchelle.size(); ++i) LabEchelle[i]->setText(result.scaleLabels[i]);
  // The amplification factor is shown by the mesh and vector drawings, and
  // hidden for every quantity but the deformed mesh, whose factor stays in
  // view while the map is switched off.
  if (result.amplificationShown || s.DisplayCode != CodeMesh) {
    TextMagni->setVisible(result.amplificationShown);
    LabMul->setVisible(result.amplificationShown);
  }
  PlaceLabel1();
  PlaceCommand1();
}

}  // namespace vq::wb
