#include "core/params_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "busy_operation.h"
#include "core/editor_operations.h"
#include "core/params_works.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "number_format.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

QLabel* Hint(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

QLabel* Note(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setWordWrap(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
  label->setPalette(pal);
  return label;
}

QLineEdit* Field(const char* name, const char* initial, QWidget* parent, int width = 64) {
  auto* field = new QLineEdit(QString::fromLatin1(initial), parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setFixedWidth(width);
  return field;
}

// Two rows of a control and its hint, over a note across both columns; the
// row below takes the spare height.
void TwoRowsOverNote(QGridLayout* g, QWidget* box, QWidget* first, const char* firstHint, QWidget* second,
                     const char* secondHint, const char* note) {
  g->addWidget(first, 0, 0);
  g->addWidget(Hint(firstHint, box), 0, 1);
  g->addWidget(second, 1, 0);
  g->addWidget(Hint(secondHint, box), 1, 1);
  g->addWidget(Note(note, box), 2, 0, 1, 2);
  g->setRowStretch(3, 1);
}

// A group box offering two methods, the faster first, over a note.
QGroupBox* MethodBox(const char* title, const char* const (&names)[2], const char* const (&captions)[2],
                     const char* note, std::array<QRadioButton*, 2>& options, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromLatin1(title), parent);
  auto* g = new QGridLayout(box);
  options[0] = new QRadioButton(QString::fromLatin1(captions[0]), box);
  options[1] = new QRadioButton(QString::fromLatin1(captions[1]), box);
  options[0]->setObjectName(QString::fromLatin1(names[0]));
  options[1]->setObjectName(QString::fromLatin1(names[1]));
  TwoRowsOverNote(g, box, options[0], ">> Reduce Time", options[1], ">> Increase Time", note);
  return box;
}

QString WholeText(long long v) { return QString::fromStdString(Str(v)); }
// The plain form, which ParseNumber reads back (never "1e-05").
QString RealText(double v) { return QString::fromStdString(PlainNumberText(v)); }

int32_t ReadWhole(const QLineEdit* field) { return WholeNumber(ParseNumber(std::string_view(field->text().toStdString()))); }
double ReadReal(const QLineEdit* field) { return ParseNumber(std::string_view(field->text().toStdString())); }

// Every transfer leaves Lgrid within its limits (2 .. 20): 0 means that no
// parameters have reached the state yet (no file read, nothing confirmed).
bool StateHoldsParameters(const WorkbenchState& s) { return s.Lgrid != 0; }

// The fields show the state's values as they stand, none of them pending.
void ShowParams(Param* w) {
  const WorkbenchState& s = State();
  w->Text1()->setText(WholeText(s.LpatMin));
  w->Text2()->setText(WholeText(s.LpatMax));
  w->Text4()->setText(WholeText(s.Precision));
  w->Text3()->setText(WholeText(s.Lgrid));
  w->Option1(s.Interpolation != 0 ? 1 : 0)->setChecked(true);
  w->Option2(s.Dazeveation != 0 ? 1 : 0)->setChecked(true);
  w->Check1()->setChecked(s.LargeStrain != 0);
  w->TextYoung()->setText(RealText(s.YoungModulus));
  w->TextPoisson()->setText(RealText(s.PoissonRatio));
  for (QLineEdit* field : w->TextFields()) Param::SetPending(field, false);
  w->NoteTaken();
}

// The window whose parameters these are is at work (a grid build, a
// preview, a load ...): an entry taken now would change the parameters or
// the tables under it. The editor says so through its operations; the
// analysis window, which shows them read-only, through the shared guard
// (which lets a play's yield between two files take the user's input).
bool OwnerWorkUnderWay() {
  if (const EditorOperations* editor = LoadedAreaForm(); editor && editor->WorkUnderWay()) return true;
  if (const QWidget* analysis = WorkWindowInstance(WorkWindow::Analysis))
    return vq::BusyOperation::InputRefused(analysis);
  return false;
}

}  // namespace

Param::Param() {
  setObjectName(QStringLiteral("Param"));
  setWindowTitle(QStringLiteral("Computational parameters"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  outer->addWidget(tabs_);

  // Grey level parameters: the criterion and the interpolation.
  auto* grey = new QWidget(tabs_);
  auto* greyLayout = new QHBoxLayout(grey);
  greyLayout->addWidget(MethodBox(
      "Dazeveation coefficient", {"Option2_0", "Option2_1"}, {"Square", "Crossed"},
      "When the dazeveation coefficient is minimum between two patterns, the displacements are found ...", option2_,
      grey));
  greyLayout->addWidget(MethodBox("Interpolation method", {"Option1_0", "Option1_1"}, {"Bi - linear", "Spline"},
                                  "The grey level between fours pixels will be interpolated with this method ...",
                                  option1_, grey));
  option2_[1]->setChecked(true);
  option1_[1]->setChecked(true);

  // Grid parameters: precision, grid step, pattern sizes, large strain.
  auto* grid = new QWidget(tabs_);
  auto* gridLayout = new QGridLayout(grid);
  {
    auto* box = new QGroupBox(QStringLiteral("Precision"), grid);
    auto* g = new QGridLayout(box);
    auto* row = new QHBoxLayout();
    row->addWidget(Hint("1/", box));
    text4_ = Field("Text4", "100", box);
    row->addWidget(text4_);
    row->addWidget(Hint("pixel for calculations.", box));
    row->addStretch(1);
    g->addLayout(row, 0, 0);
    g->addWidget(Hint("Min  :     1 >> Reduce Time", box), 1, 0);
    g->addWidget(Hint("Max : 100 >> Increase Time", box), 2, 0);
    g->setRowStretch(3, 1);
    gridLayout->addWidget(box, 0, 0);
  }
  {
    auto* box = new QGroupBox(QStringLiteral("Grid step"), grid);
    auto* g = new QGridLayout(box);
    text3_ = Field("Text3", "9", box);
    g->addWidget(text3_, 0, 0, 2, 1, Qt::AlignVCenter);
    g->addWidget(Hint("Minimum  :    2 >> Increase Time", box), 0, 1);
    g->addWidget(Hint("Maximum :  20 >> Reduce Time", box), 1, 1);
    g->addWidget(Note("Grid step is the distance between two patterns.", box), 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
    gridLayout->addWidget(box, 0, 1);
  }
  {
    auto* box = new QGroupBox(QStringLiteral("Pattern size"), grid);
    auto* g = new QGridLayout(box);
    text1_ = Field("Text1", "9", box);
    text2_ = Field("Text2", "9", box);
    TwoRowsOverNote(g, box, text1_, "Minimum  :   6 >> Reduce Time", text2_, "Maximum : 32 >> Increase Time",
                    "Minimum values are for large strain, maximum for little displacements.");
    g->setColumnStretch(1, 1);
    gridLayout->addWidget(box, 1, 0);
  }
  {
    auto* box = new QGroupBox(QStringLiteral("Large strain calculation > 50 %"), grid);
    auto* g = new QGridLayout(box);
    check1_ = new QCheckBox(QStringLiteral("Check it if the strain is larger than 50%."), box);
    check1_->setObjectName(QStringLiteral("Check1"));
    g->addWidget(check1_, 0, 0);
    g->addWidget(Hint("Increase Time", box), 1, 0);
    g->setRowStretch(2, 1);
    gridLayout->addWidget(box, 1, 1);
  }

  // Material parameters.
  auto* material = new QWidget(tabs_);
  auto* materialLayout = new QVBoxLayout(material);
  {
    auto* box = new QGroupBox(QStringLiteral("Elastic properties"), material);
    auto* g = new QGridLayout(box);
    young_ = Field("TextYoung", "210000", box, 96);
    poisson_ = Field("TextPoisson", "0.3", box, 96);
    g->addWidget(Hint("Young Modulus  :", box), 0, 0);
    g->addWidget(young_, 0, 1);
    g->addWidget(Hint("in MPa", box), 0, 2);
    g->addWidget(Hint("Poisson Ratio  :", box), 1, 0);
    g->addWidget(poisson_, 1, 1);
    g->setColumnStretch(3, 1);
    materialLayout->addWidget(box);
    materialLayout->addStretch(1);
  }

  tabs_->addTab(grey, QStringLiteral("Grey level parameters"));
  tabs_->addTab(grid, QStringLiteral("Grid parameters"));
  tabs_->addTab(material, QStringLiteral("Material parameters"));

  // The parameters belong to the window at work on them: while the editor
  // or the analysis window works, the user's input to this window is
  // refused and its close box held, as that window's own.
  vq::BusyOperation::GateWith(this, [] { return OwnerWorkUnderWay(); });
  for (QLineEdit* field : TextFields()) field->installEventFilter(this);
  connect(text4_, &QLineEdit::textEdited, this, [this] { precisionEdited_ = true; });

  // A window loaded again (after its close box, or after the main window
  // closed it) shows the parameters in use, not its initial contents: the
  // grid and the data files take their values from these fields.
  if (StateHoldsParameters(State())) ShowParams(this);
  NoteTaken();
}

Param::Entries Param::Current() const {
  Entries e;
  e.wholes = {ReadWhole(text1_), ReadWhole(text2_), ReadWhole(text3_), ReadWhole(text4_)};
  e.reals = {ReadReal(young_), ReadReal(poisson_)};
  e.checked = {option1_[1]->isChecked(), option2_[1]->isChecked(), check1_->isChecked()};
  return e;
}

void Param::NoteTaken() { taken_ = Current(); }

bool Param::HoldsChangeNotTaken() const { return Current() != taken_; }

void Param::SetPending(QLineEdit* field, bool pending) {
  QPalette pal = QApplication::palette(field);
  if (pending) {
    // Yellow letters; the dark ground keeps them legible.
    pal.setColor(QPalette::Text, QColor(255, 255, 0));
    pal.setColor(QPalette::Base, QColor(0, 0, 128));
  } else {
    pal.setColor(QPalette::Text, QColor(0, 0, 0));
  }
  field->setPalette(pal);
}

bool Param::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && field->isEnabled()) {
      SetPending(field, true);
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        OnEnter(field);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Param::OnEnter(QLineEdit* field) {
  if (entering_) return;  // an Enter typed while the last one is still being taken
  if (OwnerWorkUnderWay()) {
    // Refused under the running work (the busy pointer says why): the
    // fields show the values in use again, so that no later reading of
    // them takes the refused entry.
    ShowParams(this);
    return;
  }
  QPointer<Param> self(this);
  entering_ = true;
  struct Done {
    QPointer<Param>& window;
    ~Done() {
      if (window) window->entering_ = false;
    }
  } done{self};
  if (field == young_ || field == poisson_) {
    SetPending(young_, false);
    SetPending(poisson_, false);
  } else {
    for (QLineEdit* f : {text1_, text2_, text3_, text4_}) SetPending(f, false);
  }
  const bool held = StateHoldsParameters(State());
  const int32_t lgrid = State().Lgrid;
  ParamsFromForm();
  // A new grid step: the per-pattern tables again, then the editor's grid.
  // A step typed without Enter and taken over by the Enter of another field
  // changes the step in use too: the grid drawn always has it.
  if (field == text3_ || (held && State().Lgrid != lgrid)) {
    // The tables' allocation yields: the window is not deleted under this
    // handler meanwhile, whoever unloads it.
    const vq::BusyOperation busy(this, kGridStepWork);
    if (AllocateGridNoPictures() && IsAreaFormLoaded()) CreateRectArea();
  }
}

Param* ParamWindow() { return qobject_cast<Param*>(LoadWorkWindow(WorkWindow::Parameters)); }

void ParamsToForm() {
  Param* w = ParamWindow();
  if (!w) return;
  WorkbenchState& s = State();
  // A precision the user typed holds for every file shown after it; until
  // then each file keeps its own.
  if (w->PrecisionEdited()) s.Precision = ReadWhole(w->Text4());
  SettleParameters(s);
  ShowParams(w);
}

void ParamsFromForm() {
  Param* w = ParamWindow();
  if (!w) return;
  WorkbenchState& s = State();
  s.LpatMin = ReadWhole(w->Text1());
  s.LpatMax = ReadWhole(w->Text2());
  s.Precision = ReadWhole(w->Text4());
  LimitPatternSizes(s.LpatMin, s.LpatMax);
  w->Text1()->setText(WholeText(s.LpatMin));
  w->Text2()->setText(WholeText(s.LpatMax));
  s.Precision = LimitPrecision(s.Precision);
  w->Text4()->setText(WholeText(s.Precision));
  s.LpatCur = s.LpatMin;
  s.LpatEven = 2 * static_cast<int32_t>(Fix(s.LpatMin / 2.0));  // kept derived from LpatMin
  s.Lgrid = LimitGrid(ReadWhole(w->Text3()));
  w->Text3()->setText(WholeText(s.Lgrid));
  s.Interpolation = w->Option1(0)->isChecked() ? 0 : 1;
  s.Dazeveation = w->Option2(0)->isChecked() ? 0 : 1;
  s.LargeStrain = w->Check1()->isChecked() ? 1 : 0;
  s.YoungModulus = ReadReal(w->TextYoung());
  s.PoissonRatio = ReadReal(w->TextPoisson());
  s.FlcBand = 4 * s.Lgrid;
  s.GridStep = GridStepOf(s.Lgrid);
  w->NoteTaken();
}

bool ParamsHoldChangeNotTaken() {
  const auto* w = qobject_cast<const Param*>(WorkWindowInstance(WorkWindow::Parameters));
  return w && w->HoldsChangeNotTaken();
}

void SetParamsEnabled(int16_t flag) {
  Param* w = ParamWindow();
  if (!w) return;
  const bool enabled = flag != 0;
  for (QLineEdit* field : w->TextFields()) field->setEnabled(enabled);
  for (int i = 0; i < 2; ++i) {
    w->Option1(i)->setEnabled(enabled);
    w->Option2(i)->setEnabled(enabled);
  }
  w->Check1()->setEnabled(enabled);
}

}  // namespace vq::wb
