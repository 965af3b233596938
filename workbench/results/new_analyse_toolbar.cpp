// The analysis window's vocabulary on screen: the quantity list, the
// quantity table, the smoothing list and the 22 slots of the toolbar; what
// choosing a quantity does; the picking buttons' states.
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>

#include "core/main_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "results/analysis_keys.h"
#include "results/analysis_quantities.h"
#include "results/new_analyse.h"

namespace vq::wb {

namespace {

constexpr int kIconSize = 20;

// Small drawn images, enough to tell the buttons apart.
QIcon Glyph(const QString& text, QColor colour = QColor(30, 30, 120)) {
  return vq::LetterIcon(kIconSize, text, colour, 1.3);
}

}  // namespace

void NewAnalyse::InitToolbar() {
  WorkbenchState& s = State();
  const auto& entries = QuantityEntries();
  for (const QuantityEntry& e : entries) Combo2->addItem(QString::fromUtf8(e.text));
  FillQuantityTable(s);

  SmoothCombo->setEnabled(false);
  for (int n = kSmoothFirst; n <= kSmoothLast; ++n) SmoothCombo->addItem(QString::number(n));
  SmoothCombo->setCurrentIndex(0);
  SmoothCombo->setEnabled(true);

  if (Toolbar1) return;
  Toolbar1 = new vq::KeyedToolBar(Qt::Horizontal, this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setIconSize(QSize(kIconSize, kIconSize));
  Toolbar1->setImageList({Glyph("P"), Glyph("."), Glyph("/"), Glyph("[]"), Glyph("<>"), Glyph("J"), Glyph("R"),
                          Glyph("S"), Glyph("|<"), Glyph("<"), Glyph(">"), Glyph(">|"), Glyph("Run"),
                          Glyph("C"), Glyph("CC"), Glyph("?"), Glyph("?"), Glyph("FL", QColor(150, 0, 0))});
  Toolbar1->addButton(analysis_key::kParametre, ToolStyle::Button, 1, "Show Parameters Windows");
  Toolbar1->addPlaceholder({}, 10);
  Toolbar1->addButton(analysis_key::kClf, ToolStyle::ButtonGroup, 18, "FLC Analysis");
  Toolbar1->addButton(analysis_key::kPoint, ToolStyle::ButtonGroup, 2, "Picking of one point");
  Toolbar1->addButton(analysis_key::kTrait, ToolStyle::ButtonGroup, 3, "Picking along a line");
  Toolbar1->addButton(analysis_key::kRectangle, ToolStyle::ButtonGroup, 4, "Picking rectangle area");
  Toolbar1->addButton(analysis_key::kSlider, ToolStyle::ButtonGroup, 5, "Picking with a slider");
  Toolbar1->addButton(analysis_key::kJauge, ToolStyle::ButtonGroup, 6, "Picking with a linear strain gage");
  Toolbar1->addButton(analysis_key::kRosette, ToolStyle::ButtonGroup, 7, "Picking with a rosette strain gage");
  Toolbar1->addPlaceholder({}, 10);
  const int combo1Slot = Toolbar1->addPlaceholder(analysis_key::kCombo1, 150);
  Combo1->show();
  Toolbar1->setPlaceholderWidget(combo1Slot, Combo1);
  Toolbar1->addButton(analysis_key::kSaveAos, ToolStyle::Button, 8, "Save Area Of Selection");
  Toolbar1->button(analysis_key::kSaveAos).setEnabled(false);
  Toolbar1->addPlaceholder({}, 10);
  Toolbar1->addButton(analysis_key::kInitial, ToolStyle::Button, 9, "Go to the beginning of the sequence");
  Toolbar1->addButton(analysis_key::kPreviousFile, ToolStyle::Button, 10, "Previous file of the sequence");
  const int combo4Slot = Toolbar1->addPlaceholder(analysis_key::kCombo4, 200);
  Combo4->show();
  Toolbar1->setPlaceholderWidget(combo4Slot, Combo4);
  Toolbar1->addButton(analysis_key::kNextFile, ToolStyle::Button, 11, "Next file of the sequence");
  Toolbar1->addButton(analysis_key::kFinal, ToolStyle::Button, 12, "Go to the end of the sequence");
  Toolbar1->addButton(analysis_key::kRun, ToolStyle::Button, 13, "Run sequence");
  Toolbar1->addPlaceholder({}, 5);
  Toolbar1->addButton(analysis_key::kFilm, ToolStyle::Button, 14, "Save screen capture");
  Toolbar1->addButton(analysis_key::kFilm2, ToolStyle::Button, 15, "Save screen sequence");
  Toolbar1->button(analysis_key::kFilm2).setEnabled(false);
  connect(Toolbar1, &vq::KeyedToolBar::buttonClicked, this, [this](int, const QString& key) { OnToolbar1Click(key); });
  Toolbar1->setGeometry(0, 0, width(), 28);
  Toolbar1->show();
}

// Every command of the toolbar belongs to the analysis tools (parameters
// window, picking tools, saving a selection, navigation and player,
// captures), which take it through the ToolbarCommand hook once attached.
// Until then the navigation buttons load their file as the step list does,
// and the other buttons do nothing.
void NewAnalyse::OnToolbar1Click(const QString& key) {
  if (Tools.ToolbarCommand) return Tools.ToolbarCommand(key);
  const WorkbenchState& s = State();
  if (key == analysis_key::kInitial) GoToStep(1);
  if (key == analysis_key::kPreviousFile) GoToStep(std::max(1, s.StepIndex - 1));
  if (key == analysis_key::kNextFile) GoToStep(std::min(s.SeqCount, s.StepIndex + 1));
  if (key == analysis_key::kFinal) GoToStep(s.SeqCount);
}

void NewAnalyse::PickEnabled() {
  if (!Toolbar1) return;
  for (const char* key : analysis_key::kPickKeys) Toolbar1->button(key).setEnabled(true);
}

void NewAnalyse::PickDisabled() {
  if (!Toolbar1) return;
  for (const char* key : analysis_key::kPickKeys) Toolbar1->button(key).setEnabled(false);
}

void NewAnalyse::ReleasePickButtons() {
  if (!Toolbar1) return;
  for (const char* key : analysis_key::kToolKeys) Toolbar1->button(key).setPressed(false);
}

void NewAnalyse::DeleteGauges() {
  if (JaugeCtrl1 && JaugeCtrl1->NbJauge() != 0) JaugeCtrl1->DeleteAll();
}

// The forming-limit views show the whole field small beside their graph,
// unless "Keep Min-Max between sequence" keeps the view as it is.
void NewAnalyse::SetFlcViewZoom() {
  WorkbenchState& s = State();
  if (!s.KeepMinMax) s.ViewZoom = 0.25;
}

void NewAnalyse::RefuseFlcDetermination(const QString& why) {
  // The quantity shown stays, with its name in the list, its title, its
  // tools and its working selection; a profile taken across a band that
  // the choice would drop no longer stands.
  if (Tools.ForgetFlcDetermination) Tools.ForgetFlcDetermination();
  SelectQuietly(Combo2, QuantityEntryOf(State().DisplayCode));
  ShowStatus(why);
  vq::Dialogs().message(this, why);
}

void NewAnalyse::OnCombo2Click(QuantityChoice by) {
  WorkbenchState& s = State();
  const int index = Combo2->currentIndex();
  const QuantityEntry* entry =
      index >= 0 && index < kQuantityEntryCount ? &QuantityEntries()[static_cast<std::size_t>(index)] : nullptr;
  if (by == QuantityChoice::User && Combo2->isEnabled() && entry && entry->displayCode == CodeFlcDetermination) {
    // Without zones, on a result that defines none or after a band that the
    // choice would drop, the determination is refused.
    const QString why = s.FlcDefined == 0 ? QStringLiteral("Sorry this option is not available with this results file")
                        : Tools.FlcChoiceRefusal ? Tools.FlcChoiceRefusal()
                                                 : QString();
    if (!why.isEmpty()) return RefuseFlcDetermination(why);
  }
  if (Tools.DeleteAos) Tools.DeleteAos("temp");
  if (!Combo2->isEnabled()) return;
  // Closing the data collector ends its picking.
  CloseWorkWindow(WorkWindow::DataCollector);
  if (s.PickMode != -1) s.PickMode = kNoPick;
  Amplification->setChecked(false);
  Amplification->setEnabled(false);
  SubMeanCheck->setEnabled(false);
  PicAna->hideAllOverlays();
  PickEnabled();
  if (!entry) return PicAnaRefresh();
  if (entry->displayCode < 0) return PicAnaRefresh();  // a separator: the same quantity again
  s.DisplayCode = entry->displayCode;
  Amplification->setEnabled(entry->amplification);
  SubMeanCheck->setEnabled(entry->subtractMean);
  if (entry->displayCode == CodeFlcDiagram || entry->displayCode == CodeFlcDetermination) {
    PickDisabled();
    SetFlcViewZoom();
    if (entry->displayCode == CodeFlcDetermination) s.FlcSide = 0;
    if (Tools.LayoutGraphFrames) Tools.LayoutGraphFrames();
    if (Tools.ToggleGraphView) Tools.ToggleGraphView();
    if (entry->displayCode == CodeFlcDetermination && Tools.FlcProfile) Tools.FlcProfile(0.5);
  }
  ShowStatus(QString::fromStdString(QuantityStatusText(index, s)));
  PicAnaRefresh();
}

}  // namespace vq::wb
