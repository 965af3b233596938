// The forming-limit determination in the graph panel: its options, the
// profile taken at the scroll bar's section, its graph with the fits and
// the limit strain, the two limit lines and the clicks on samples. The
// rules themselves (the profile, the fits, which samples count) are plain
// C++ in flc_profile, flc_fits and flc_determination; this file draws what
// they compute and turns the panel's events into calls of them.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/shared_routines.h"
#include "dialog_service.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/analysis_works.h"
#include "results/result_reader.h"
#include "tools/graph_panel.h"

namespace vq::tools {

namespace {

constexpr int kMiddleOfBand = 50;  // the scroll bar's value for t = 0.5

const QColor kGapShade(220, 220, 220);
const QColor kLightCyan(0, 255, 255);
const QColor kLightGreen(0, 255, 0);
const QColor kLightRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kMagenta(128, 0, 128);
const QColor kGrey(128, 128, 128);

wb::WorkbenchState& S() { return wb::State(); }

bool Told(FlcCall call) { return call == FlcCall::UserAction; }

}  // namespace

void GraphPanel::BuildFlcFrame() {
  // The frame lies along the bottom of the panel, under the graph's
  // x labels and x title: it takes no more height than its controls need
  // (three rows of options beside the "Best value for" frame), so that in
  // a small window what is drawn under the graph stays in sight above it.
  FrameCLF = new QGroupBox(GrapheAna);
  FrameCLF->setVisible(false);
  auto* grid = new QGridLayout(FrameCLF);
  grid->setContentsMargins(6, 0, 6, 2);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);

  auto* sideRow = new QHBoxLayout;
  sideRow->setSpacing(6);
  sideRow->addWidget(new QLabel(tr("Symetric, keep"), FrameCLF));
  const char* sides[3] = {"All", "Left", "Right"};
  for (int i = 0; i < 3; ++i) {
    Option1[i] = new QRadioButton(tr(sides[i]), FrameCLF);
    sideRow->addWidget(Option1[i]);
    connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && !settingOptions_) OnOption1Click(i);
    });
  }
  Option1[0]->setChecked(true);
  sideRow->addStretch();
  grid->addLayout(sideRow, 0, 0);

  auto* posRow = new QHBoxLayout;
  posRow->setSpacing(6);
  posRow->addWidget(new QLabel(tr("Line position"), FrameCLF));
  PosScroll = new QScrollBar(Qt::Horizontal, FrameCLF);
  PosScroll->setRange(0, 99);
  PosScroll->setValue(kMiddleOfBand);
  connect(PosScroll, &QScrollBar::valueChanged, this, [this] {
    if (!settingOptions_) OnPosScrollChange();
  });
  posRow->addWidget(PosScroll, 1);
  grid->addLayout(posRow, 1, 0);

  auto* lastRow = new QHBoxLayout;
  lastRow->setSpacing(6);
  SecondCheck = new QCheckBox(tr("Second derivativ"), FrameCLF);
  SecondCheck->setChecked(true);
  connect(SecondCheck, &QCheckBox::clicked, this, [this] { OnSecondCheckClick(); });
  lastRow->addWidget(SecondCheck);
  lastRow->addStretch();
  Picture14 = new PictureBox(FrameCLF);
  Picture14->setFixedSize(40, 18);
  Picture14->setBackColor(Qt::white);
  Picture14->setScale(0, 0, 10, 2);
  Picture14->cls();
  Label24 = new QLabel(QStringLiteral("000"), Picture14);
  Label24->setAlignment(Qt::AlignCenter);
  Label24->setGeometry(Picture14->rect());
  lastRow->addWidget(Picture14);
  lastRow->addWidget(new QLabel(tr("Interpolation"), FrameCLF));
  grid->addLayout(lastRow, 2, 0);

  auto* Frame5 = new QGroupBox(tr("Best value for"), FrameCLF);
  auto* best = new QVBoxLayout(Frame5);
  best->setContentsMargins(6, 0, 6, 2);
  best->setSpacing(0);
  const char* quantities[2] = {"Epsilon I", "Epsilon II"};
  for (int i = 0; i < 2; ++i) {
    OptionE[i] = new QRadioButton(tr(quantities[i]), Frame5);
    best->addWidget(OptionE[i]);
    connect(OptionE[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && !settingOptions_) OnOptionEClick(i);
    });
  }
  OptionE[0]->setChecked(true);
  LabMax = new QLabel(QStringLiteral("0"), Frame5);
  QFont bold = LabMax->font();
  bold.setBold(true);
  LabMax->setFont(bold);
  LabMax->setAlignment(Qt::AlignCenter);
  LabMax->setAutoFillBackground(true);
  QPalette pal = LabMax->palette();
  pal.setColor(QPalette::Window, QColor(173, 216, 255));
  pal.setColor(QPalette::WindowText, Qt::red);
  LabMax->setPalette(pal);
  best->addWidget(LabMax);
  grid->addWidget(Frame5, 0, 1, 3, 1);
}

void GraphPanel::setField(FlcField field) { field_ = std::move(field); }

FlcQuantity GraphPanel::Quantity() const {
  return OptionE[0]->isChecked() ? FlcQuantity::Major : FlcQuantity::Minor;
}

double GraphPanel::ScrollPosition() const { return PosScroll->value() / 100.0; }

QObject* GraphPanel::WorkWindow() const {
  return workWindow_ ? workWindow_.data() : const_cast<GraphPanel*>(this);
}

void GraphPanel::Determine(double t, FlcCall call) {
  // A redraw asked while the user's own request waits keeps the user's
  // message: the request told is the one the user made.
  if (pendingDetermination_ && Told(pendingDetermination_->call)) call = FlcCall::UserAction;
  pendingDetermination_ = FlcRequest{t, call};
  // A work of the window that holds the panel: its gate keeps the user's
  // input away while the determination yields.
  BusyOperation busy(WorkWindow(), wb::kFlcDeterminationWork);
  if (!busy.entered()) return;  // the determination under way takes it after its yield
  // The status line says what the user waits for, until the determination
  // ends, however it ends (a redraw taking its place included); a redraw
  // leaves the line alone.
  std::optional<wb::WaitStatus> waiting;
  while (pendingDetermination_) {
    const FlcRequest request = *pendingDetermination_;
    pendingDetermination_.reset();
    sectionScroll_ = static_cast<int>(std::lround(request.t * 100));
    if (Told(request.call)) waiting.emplace(tr("CLF strain calculation in progress, please wait ..."));
    if (!busy.yield()) return;
    // Asked again meanwhile: the newer request replaces this one.
    if (pendingDetermination_) continue;
    const FlcSource source = FlcDeterminationSource(S(), !flcLineTool_ || flcLineTool_());
    if (source == FlcSource::None) {
      ShowNoDetermination(request.call);
      if (!busy.windowAlive()) return;  // closed while its message was shown
      continue;
    }
    const bool taken = CalculCLFEpsiNEW(request.t, keepMinMax_, source == FlcSource::DrawnBand, request.call);
    if (!busy.windowAlive()) return;  // closed while its message was shown
    if (taken && Told(request.call)) wb::ShowStatus(QString());
    // A refused profile has answered the user: the profile before is drawn
    // again without a second message.
    AfficheCLFEpsiNEW(taken ? request.call : FlcCall::Redraw);
    if (!busy.yield()) return;
  }
}

bool GraphPanel::CalculCLFEpsiNEW(double t, bool keep, bool fromBand, FlcCall call) {
  wb::WorkbenchState& s = S();
  std::string message;
  bool kept = false;
  if (!TakeFlcProfile(s, t, keep, fromBand, field_, &message, &kept)) {
    if (Told(call)) {
      wb::ShowStatus(QString::fromStdString(message));
      Dialogs().message(this, QString::fromStdString(message));
    }
    return false;
  }
  SetUpDeterminationGraph();
  // A profile that kept nothing (no profile stood before it) places the
  // limit lines at its ends, as one taken without keep does.
  if (!kept) {
    PlaceLimitLine(limiteInf, s.FlcAbscissa[1]);
    PlaceLimitLine(limitesup, s.FlcAbscissa[kFlcSamples]);
    limiteInf->show();
    limitesup->show();
  }
  emit sectionPlaced(s.FlcSectionStart.x, s.FlcSectionStart.y, s.FlcSectionEnd.x, s.FlcSectionEnd.y);
  return true;
}

void GraphPanel::ShowNoDetermination(FlcCall call) {
  wb::ForgetFlcProfile(S());
  Graphe->cls();
  for (Overlay* line : {LineMax, limiteInf, limitesup}) line->hide();
  LabMax->setText(QStringLiteral("0"));
  Picture14->cls();
  Label24->setText(QStringLiteral("000"));
  emit sectionRemoved();
  if (!Told(call)) return;
  wb::ShowStatus(QString::fromLatin1(kNoFlcZoneText));
  Dialogs().message(this, QString::fromLatin1(kNoFlcZoneText));
}

void GraphPanel::SetUpDeterminationGraph() {
  const wb::WorkbenchState& s = S();
  const FlcQuantity q = Quantity();
  // Typed points may reach beyond the section: the graph takes them in.
  double xmax = s.FlcSectionLength;
  for (int32_t i = 1; i <= std::min(s.FlcSampleCount, wb::kMaxFlcSample); ++i) xmax = std::max(xmax, s.FlcAbscissa[i]);
  GrapheInit(0, xmax, FlcLowerBound(s, q), FlcUpperBound(s, q),
             q == FlcQuantity::Major ? QStringLiteral("Espilon I") : QStringLiteral("Espilon II"),
             QStringLiteral("Curvilinear abscissa"), QStringLiteral("strain %"), true);
}

void GraphPanel::CarreEpsi(PictureBox& picture, double x, double y, const QColor& colour) {
  const double dx = 3.0 * std::fabs(picture.scaleWidth()) / std::max(1, picture.pixelWidth());
  const double dy = 3.0 * std::fabs(picture.scaleHeight()) / std::max(1, picture.pixelHeight());
  picture.box(x - dx, y - dy, x + dx, y + dy, colour, true);
}

void GraphPanel::AfficheCLFEpsiNEW(FlcCall call) {
  wb::WorkbenchState& s = S();
  if (s.FlcSampleCount <= 0) return;
  BusyOperation busy(this, wb::kFlcGraphWork);
  if (!busy.entered()) return;
  const FlcQuantity q = Quantity();
  Graphe->cls();
  const double top = Graphe->scaleTop(), bottom = top + Graphe->scaleHeight();
  Graphe->box(s.FlcMirrorPoint - s.FlcGapWidth / 2, bottom, s.FlcMirrorPoint + s.FlcGapWidth / 2, top, kGapShade,
              true);
  Graphe->line(s.FlcMirrorPoint, bottom, s.FlcMirrorPoint, top, kLightCyan);

  const FlcGraph g = ComputeFlcGraph(s, q, SecondCheck->isChecked());
  for (const FlcGraph::Marker& m : g.markers) CarreEpsi(*Graphe, m.at.x, m.at.y, m.used ? kLightGreen : kLightRed);

  if (g.code == kFitDone) {
    Picture14->cls();
    Picture14->box(0, 2, 10, 2 - wb::Log10Safe(100 * g.quality), ColorFromRgbValue(wb::ValueColor(g.quality, 0)),
                   true);
    Label24->setText(QString::fromStdString(FormatPattern(100 * g.quality, "000")));

    Graphe->setDrawWidth(2);
    Graphe->pset(g.trend.front().x, g.trend.front().y, kLightRed);
    for (std::size_t k = 1; k < g.trend.size(); ++k) Graphe->lineTo(g.trend[k].x, g.trend[k].y, kMagenta);
    if (!g.curvature.empty()) {
      Graphe->setDrawWidth(1);
      Graphe->pset(g.curvature.front().x, g.curvature.front().y, kGreen);
      for (std::size_t k = 1; k < g.curvature.size(); ++k)
        Graphe->lineTo(g.curvature[k].x, g.curvature[k].y, kGrey);
    }
    Graphe->setDrawWidth(1);
    if (g.limitFound) {
      LineMax->setLine(Graphe->scaleLeft(), g.limit, Graphe->scaleLeft() + Graphe->scaleWidth(), g.limit);
      LineMax->show();
      LabMax->setText(QString::fromStdString(FormatPattern(g.limit, "##0.0")) + QStringLiteral(" %"));
    } else if (Told(call)) {
      wb::ShowStatus(QString::fromStdString(g.message));
    }
  } else if (!Told(call)) {
    // A redraw only draws: the markers show which samples are there.
  } else if (g.code == kFitTooFewSamples) {
    Dialogs().message(this, QString::fromStdString(g.message));
  } else {
    wb::ShowStatus(QString::fromStdString(g.message));
  }
}

void GraphPanel::PlaceLimitLine(Overlay* line, double x) {
  line->setLine(x, Graphe->scaleTop(), x, Graphe->scaleTop() + Graphe->scaleHeight());
}

LimitLines GraphPanel::CurrentLimitLines() const {
  return {limiteInf->x1(), limitesup->x1(), Graphe->scaleLeft(), Graphe->scaleWidth()};
}

void GraphPanel::ApplyLimitLines(const LimitLines& lines) {
  PlaceLimitLine(limiteInf, lines.lower);
  PlaceLimitLine(limitesup, lines.upper);
}

void GraphPanel::OnGrapheMouseDown(int button, int, double x, double) {
  if (S().DisplayCode != wb::CodeFlcDetermination || button != LeftButton) return;
  limitDrag_ = LimitLineAt(x, limiteInf->x1(), limitesup->x1(), LimitDragTolerance(S()), limitDrag_);
}

void GraphPanel::OnGrapheMouseMove(int button, int, double x, double y) {
  const std::string& f = S().ValueFormat;
  wb::ShowCursorStatus(QStringLiteral("(") + QString::fromStdString(FormatPattern(x, f)) + QStringLiteral(", ") +
                       QString::fromStdString(FormatPattern(y, f)) + QStringLiteral(")"));
  if (S().DisplayCode != wb::CodeFlcDetermination || !(button & LeftButton) || limitDrag_ == 0) return;
  LimitLines lines = CurrentLimitLines();
  MoveLimitLine(lines, limitDrag_, x, S().FlcSide);
  ApplyLimitLines(lines);
}

void GraphPanel::OnGrapheMouseUp(int button, int, double x, double y) {
  wb::WorkbenchState& s = S();
  if (s.DisplayCode != wb::CodeFlcDetermination || button != LeftButton) return;
  LimitLines lines = CurrentLimitLines();
  x = ClampToGraph(lines, x);
  if (limitDrag_ != 0) {
    UseSamplesBetween(s, lines);
    const int32_t dragged = limitDrag_;
    limitDrag_ = 0;
    QPointer<GraphPanel> self(this);
    AfficheCLFEpsiNEW(FlcCall::UserAction);
    if (!self) return;  // closed while its message was shown
    lines = CurrentLimitLines();
    MoveLimitLine(lines, dragged, x, s.FlcSide);
    ApplyLimitLines(lines);
  } else if (PickFlcSample(s, Quantity(), x, y) != 0) {
    // The release that ends a double click puts back what the double
    // click's first release took out: the graph is drawn again, and what
    // the fit had to say was said by that first release.
    AfficheCLFEpsiNEW(Graphe->endsDoubleClick() ? FlcCall::Redraw : FlcCall::UserAction);
  }
}

void GraphPanel::OnGrapheResize() {
  if (S().DisplayCode != wb::CodeFlcDetermination) return;
  PlaceLimitLine(limiteInf, limiteInf->x1());
  PlaceLimitLine(limitesup, limitesup->x1());
}

void GraphPanel::ChooseDetermination() {
  settingOptions_ = true;  // the side and the section are set here, without a profile of their own
  Option1[0]->setChecked(true);
  PosScroll->setValue(kMiddleOfBand);
  settingOptions_ = false;
  S().FlcSide = kFlcAll;
  Determine(ScrollPosition(), FlcCall::UserAction);
}

void GraphPanel::RedrawDetermination() { Determine(ScrollPosition(), FlcCall::Redraw); }

void GraphPanel::OnOption1Click(int index) {
  S().FlcSide = index;
  Determine(ScrollPosition(), FlcCall::UserAction);
}

void GraphPanel::OnOptionEClick(int) { Determine(ScrollPosition(), FlcCall::UserAction); }
// A move while the determination runs (the bar's own repeat, its arrow held
// since before the work) is its last request. A move while the window does
// any other work (a load, a step, a computation) is not taken there: the
// bar goes back to the section shown. A play's yield between two files
// takes it.
void GraphPanel::OnPosScrollChange() {
  QObject* window = WorkWindow();
  if (BusyOperation::InputRefused(window) && !BusyOperation::IsRunning(window, wb::kFlcDeterminationWork)) {
    settingOptions_ = true;
    PosScroll->setValue(sectionScroll_);
    settingOptions_ = false;
    return;
  }
  Determine(ScrollPosition(), FlcCall::UserAction);
}
void GraphPanel::OnSecondCheckClick() { Determine(ScrollPosition(), FlcCall::UserAction); }

}  // namespace vq::tools
