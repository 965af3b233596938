#include "graph_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/shared_routines.h"
#include "dialog_service.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/analysis_layout.h"
#include "results/field_sampling.h"
#include "tools/flc_points_text.h"
#include "tools/graph_frame.h"

namespace vq::tools {

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kEnter = 13;
const QColor kPanelBack(255, 255, 192);  // light yellow of the analysis window
const QColor kGapShade(220, 220, 220);
const QColor kLightCyan(0, 255, 255);
const QColor kLightGreen(0, 255, 0);
const QColor kLightRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kMagenta(128, 0, 128);
const QColor kGrey(128, 128, 128);

// The toggle's two pictures: an arrow to the right while the panel is open
// (a click closes it), to the left while it is closed.
QIcon ToggleIcon(bool open) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 0, 128));
  p.setPen(Qt::NoPen);
  const QPolygonF arrow = open ? QPolygonF{{4, 2}, {12, 8}, {4, 14}} : QPolygonF{{12, 2}, {4, 8}, {12, 14}};
  p.drawPolygon(arrow);
  return QIcon(pm);
}

wb::WorkbenchState& S() { return wb::State(); }

bool FlcCode(int32_t code) { return code == wb::CodeFlcDiagram || code == wb::CodeFlcDetermination; }

}  // namespace

GraphViewPlacement PlaceGraphView(bool shown, int innerWidth, int innerHeight, int menuWidth, int toolbarHeight,
                                  int colourScaleHeight) {
  // The analysis window's own layout of its frame.
  const wb::AnalysisFrameLayout frame =
      wb::LayoutAnalysisFrame(innerWidth, innerHeight, shown, menuWidth, toolbarHeight, colourScaleHeight);
  GraphViewPlacement p;
  p.picAnaWidth = frame.picture.width();
  p.panel = frame.graph;
  return p;
}

GraphPanel::GraphPanel(QWidget* parent) : QWidget(parent) {
  field_ = [](double x, double y, int32_t code) { return wb::DonneIso(x, y, code); };
  GrapheAna = new PictureBox(this);
  GrapheAna->setBackColor(kPanelBack);
  QFont small = GrapheAna->font();
  small.setPointSizeF(7.5);
  GrapheAna->setTextFont(small);

  Graphe = new PictureBox(GrapheAna);
  Graphe->setBackColor(Qt::white);
  Graphe->setVisible(false);
  limiteInf = Graphe->addOverlay(OverlayKind::Line, "limiteInf");
  limiteInf->setColor(QColor(0, 0, 255));
  limiteInf->setPenWidth(2);
  limitesup = Graphe->addOverlay(OverlayKind::Line, "limitesup");
  limitesup->setColor(QColor(255, 0, 0));
  limitesup->setPenWidth(2);
  LineMax = Graphe->addOverlay(OverlayKind::Line, "LineMax");
  LineMax->setColor(kGrey);
  LineMax->setPenStyle(Qt::DotLine);
  connect(Graphe, &PictureBox::mouseDown, this, &GraphPanel::OnGrapheMouseDown);
  connect(Graphe, &PictureBox::mouseMove, this, &GraphPanel::OnGrapheMouseMove);
  connect(Graphe, &PictureBox::mouseUp, this, [this](int button, int shift, double x, double y) {
    OnGrapheMouseUp(button, shift, x, y);
    if (button == LeftButton) OnGrapheClick();
  });
  connect(Graphe, &PictureBox::doubleClicked, this, [this](int, int, double, double) { OnGrapheDblClick(); });

  settingOptions_ = true;  // the start values run no handler
  BuildFlcFrame();
  settingOptions_ = false;

  Frame3 = new QFrame(GrapheAna);
  Frame3->setFixedHeight(120);
  Frame3->setVisible(false);
  Frame2 = new QGroupBox(tr("Calibration"), Frame3);
  ExtraFrame = new QGroupBox(tr("Extra values"), Frame3);
  Frame2->setGeometry(qRound(200 / kTwipsPerPixel), qRound(200 / kTwipsPerPixel), 180, 100);
  ExtraFrame->setGeometry(qRound(3000 / kTwipsPerPixel), qRound(200 / kTwipsPerPixel), 180, 100);

  TextCLF = new QPlainTextEdit(GrapheAna);
  TextCLF->setToolTip(tr("Press Enter to validate the new values"));
  TextCLF->resize(170, 160);
  TextCLF->setVisible(false);
  TextCLF->installEventFilter(this);

  Image1 = new QToolButton(GrapheAna);
  Image1->setAutoRaise(true);
  Image1->setIcon(ToggleIcon(false));
  Image1->setToolTip(tr("Click to show graph"));
  Image1->move(2, 0);
  connect(Image1, &QToolButton::clicked, this, [this] { ToggleGraphView(); });
}

GraphPanel::~GraphPanel() = default;

void GraphPanel::BuildFlcFrame() {
  FrameCLF = new QGroupBox(GrapheAna);
  FrameCLF->setFixedHeight(130);
  FrameCLF->setVisible(false);
  auto* grid = new QGridLayout(FrameCLF);
  grid->setContentsMargins(6, 4, 6, 4);

  auto* sideRow = new QHBoxLayout;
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
  posRow->addWidget(new QLabel(tr("Line position"), FrameCLF));
  PosScroll = new QScrollBar(Qt::Horizontal, FrameCLF);
  PosScroll->setRange(0, 99);
  PosScroll->setValue(50);
  connect(PosScroll, &QScrollBar::valueChanged, this, [this] {
    if (!settingOptions_) OnPosScrollChange();
  });
  posRow->addWidget(PosScroll, 1);
  grid->addLayout(posRow, 1, 0);

  auto* lastRow = new QHBoxLayout;
  SecondCheck = new QCheckBox(tr("Second derivativ"), FrameCLF);
  SecondCheck->setChecked(true);
  connect(SecondCheck, &QCheckBox::clicked, this, [this] { OnSecondCheckClick(); });
  lastRow->addWidget(SecondCheck);
  lastRow->addStretch();
  Picture14 = new PictureBox(FrameCLF);
  Picture14->setFixedSize(44, 22);
  Picture14->setBackColor(Qt::white);
  Picture14->setScale(0, 0, 10, 2);
  Picture14->cls();
  Label24 = new QLabel(QStringLiteral("000"), Picture14);
  Label24->setAlignment(Qt::AlignCenter);
  Label24->setGeometry(0, 0, 44, 22);
  lastRow->addWidget(Picture14);
  lastRow->addWidget(new QLabel(tr("Interpolation"), FrameCLF));
  grid->addLayout(lastRow, 2, 0);

  auto* Frame5 = new QGroupBox(tr("Best value for"), FrameCLF);
  auto* best = new QVBoxLayout(Frame5);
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

void GraphPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GrapheAna->setGeometry(rect());
  LayoutGraphFrames();
  RedrawGraph();
}

void GraphPanel::LayoutGraphFrames() {
  const double SW = GrapheAna->width(), SH = GrapheAna->height();
  Graphe->setGeometry(qRound(0.2 * SW), qRound(0.15 * SH), qRound(0.7 * SW), qRound(0.5 * SH));
  FrameCLF->setGeometry(0, qRound(SH) - FrameCLF->height(), qRound(SW), FrameCLF->height());
  Frame3->setGeometry(0, qRound(SH) - Frame3->height(), qRound(SW), Frame3->height());
  const QRect g = Graphe->geometry();
  TextCLF->move(g.x() + g.width() - 10 - TextCLF->width(), g.y() + g.height() - 10 - TextCLF->height());
  OnGrapheResize();
}

void GraphPanel::RedrawGraph() {
  if (!graphViewShown_) return;
  const wb::WorkbenchState& s = S();
  if (s.DisplayCode == wb::CodeFlcDiagram) {
    DrawFlcDiagram();
    emit diagramChanged();
  } else if (s.DisplayCode == wb::CodeFlcDetermination && s.FlcSampleCount > 0) {
    const FlcQuantity q = Quantity();
    double xmax = s.FlcSectionLength;
    for (int32_t i = 1; i <= std::min(s.FlcSampleCount, wb::kMaxFlcSample); ++i) xmax = std::max(xmax, s.FlcAbscissa[i]);
    GrapheInit(0, xmax, FlcLowerBound(s, q), FlcUpperBound(s, q),
               q == FlcQuantity::Major ? QStringLiteral("Espilon I") : QStringLiteral("Espilon II"),
               QStringLiteral("Curvilinear abscissa"), QStringLiteral("strain %"), true);
    AfficheCLFEpsiNEW();
  }
}

void GraphPanel::ToggleGraphView() {
  const int32_t code = S().DisplayCode;
  if (FlcCode(code)) {
    graphViewShown_ = true;
    Image1->setIcon(ToggleIcon(true));
    Graphe->setVisible(true);
    const bool determination = code == wb::CodeFlcDetermination;
    Graphe->setToolTip(determination ? tr("Double Click to extract curve points") : tr("Double Click to modify FLC"));
    Frame3->setVisible(!determination);
    FrameCLF->setVisible(determination);
    for (Overlay* line : {LineMax, limitesup, limiteInf}) line->setVisible(determination);
  } else {
    FrameCLF->setVisible(false);
    Graphe->setVisible(false);
    GrapheAna->cls();
    graphViewShown_ = !graphViewShown_;
    Image1->setIcon(ToggleIcon(graphViewShown_));
    Frame3->setVisible(graphViewShown_);
  }
  emit graphViewToggled(graphViewShown_);
  if (code == wb::CodeFlcDiagram) DrawFlcDiagram();
}

void GraphPanel::GrapheInit(double XMin, double XMax, double YMin, double YMax, const QString& Title,
                            const QString& XTitle, const QString& YTitle, bool FreshGraph) {
  tools::GrapheInit(*GrapheAna, *Graphe, XMin, XMax, YMin, YMax, Title, XTitle, YTitle, FreshGraph);
}

void GraphPanel::DrawFlcDiagram() {
  const wb::WorkbenchState& s = S();
  const wb::GridBox& b = s.FlcPtBounds;
  const QString title =
      s.StepIndex >= 1 && s.StepIndex <= wb::kMaxSeq ? QString::fromStdString(s.SeqFilePath[s.StepIndex]) : QString();
  GrapheInit(b.xmin, b.xmax, b.ymin, b.ymax, title, QStringLiteral("E2 Hencky (%)"), QStringLiteral("E1 Hencky (%)"),
             true);
  Graphe->setDrawWidth(2);
  const int32_t n = std::clamp(s.FlcPtCount, 0, wb::kMaxFlcPoint);
  for (int32_t i = 1; i < n; ++i) Graphe->line(s.FlcPtX[i], s.FlcPtY[i], s.FlcPtX[i + 1], s.FlcPtY[i + 1], kLightRed);
  Graphe->setDrawWidth(1);
}

void GraphPanel::CalculCLFEpsiNEW(double t, bool keep, bool fromBand) {
  BusyOperation busy(this, "flc-profile");
  if (!busy.entered()) return;
  wb::ShowStatus(tr("CLF strain calculation in progress, please wait ..."));
  if (!busy.yield()) return;
  wb::WorkbenchState& s = S();
  std::string message;
  if (!TakeFlcProfile(s, t, keep, fromBand, field_, &message)) {
    wb::ShowStatus(QString::fromStdString(message));
    Dialogs().message(this, QString::fromStdString(message));
    return;
  }
  const FlcQuantity q = Quantity();
  GrapheInit(0, s.FlcSectionLength, FlcLowerBound(s, q), FlcUpperBound(s, q),
             q == FlcQuantity::Major ? QStringLiteral("Espilon I") : QStringLiteral("Espilon II"),
             QStringLiteral("Curvilinear abscissa"), QStringLiteral("strain %"), true);
  if (!keep) {
    PlaceLimitLine(limiteInf, s.FlcAbscissa[1]);
    PlaceLimitLine(limitesup, s.FlcAbscissa[kFlcSamples]);
    limiteInf->show();
    limitesup->show();
  }
  emit sectionPlaced(s.FlcSectionStart.x, s.FlcSectionStart.y, s.FlcSectionEnd.x, s.FlcSectionEnd.y);
  wb::ShowStatus(QString());
}

void GraphPanel::CarreEpsi(PictureBox& picture, double x, double y, const QColor& colour) {
  const double dx = 3.0 * std::fabs(picture.scaleWidth()) / std::max(1, picture.pixelWidth());
  const double dy = 3.0 * std::fabs(picture.scaleHeight()) / std::max(1, picture.pixelHeight());
  picture.box(x - dx, y - dy, x + dx, y + dy, colour, true);
}

void GraphPanel::AfficheCLFEpsiNEW() {
  wb::WorkbenchState& s = S();
  if (s.FlcSampleCount <= 0) return;
  BusyOperation busy(this, "flc-graph");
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
    } else {
      wb::ShowStatus(QString::fromStdString(g.message));
    }
  } else if (g.code == kFitTooFewSamples) {
    Dialogs().message(this, QString::fromStdString(g.message));
  } else {
    wb::ShowStatus(QString::fromStdString(g.message));
  }
  busy.yield();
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

void GraphPanel::OnGrapheClick() {
  if (FlcCode(S().DisplayCode)) TextCLF->setVisible(false);
}

void GraphPanel::OnGrapheDblClick() {
  const wb::WorkbenchState& s = S();
  std::string text;
  if (s.DisplayCode == wb::CodeFlcDiagram)
    text = ListFlcDiagramPoints(s);
  else if (s.DisplayCode == wb::CodeFlcDetermination)
    text = ListFlcProfile(s, Quantity());
  else
    return;
  TextCLF->setPlainText(QString::fromStdString(text));
  TextCLF->setVisible(true);
  TextCLF->raise();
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
    AfficheCLFEpsiNEW();
    lines = CurrentLimitLines();
    MoveLimitLine(lines, dragged, x, s.FlcSide);
    ApplyLimitLines(lines);
  } else {
    if (PickFlcSample(s, Quantity(), x, y) != 0) AfficheCLFEpsiNEW();
  }
}

void GraphPanel::OnGrapheResize() {
  if (S().DisplayCode != wb::CodeFlcDetermination) return;
  PlaceLimitLine(limiteInf, limiteInf->x1());
  PlaceLimitLine(limitesup, limitesup->x1());
}

void GraphPanel::RetakeProfile() {
  const wb::WorkbenchState& s = S();
  CalculCLFEpsiNEW(PosScroll->value() / 100.0, keepMinMax_, s.PickMode == kPickAnalysisLine);
  AfficheCLFEpsiNEW();
}

void GraphPanel::ChooseDetermination() {
  settingOptions_ = true;  // the side is set here, without a profile of its own
  Option1[0]->setChecked(true);
  settingOptions_ = false;
  S().FlcSide = kFlcAll;
  RedrawDetermination();
}

void GraphPanel::RedrawDetermination() {
  CalculCLFEpsiNEW(0.5, keepMinMax_, S().PickMode == kPickAnalysisLine);
  AfficheCLFEpsiNEW();
}

void GraphPanel::OnOption1Click(int index) {
  S().FlcSide = index;
  RetakeProfile();
}

void GraphPanel::OnOptionEClick(int) { RetakeProfile(); }
void GraphPanel::OnPosScrollChange() { RetakeProfile(); }
void GraphPanel::OnSecondCheckClick() { RetakeProfile(); }

void GraphPanel::OnTextCLFKeyPress(int keyAscii) {
  if (keyAscii != kEnter) return;
  wb::WorkbenchState& s = S();
  const std::string text = TextCLF->toPlainText().toStdString();
  std::string message;
  if (s.DisplayCode == wb::CodeFlcDiagram) {
    const bool taken = EnterFlcDiagramPoints(s, text, s.IniPath, &message);
    if (!message.empty()) Dialogs().message(this, QString::fromStdString(message));
    if (taken) {
      DrawFlcDiagram();
      emit diagramChanged();
    }
  } else if (s.DisplayCode == wb::CodeFlcDetermination) {
    if (!EnterFlcProfilePoints(s, Quantity(), text, &message)) {
      Dialogs().message(this, QString::fromStdString(message));
      return;
    }
    RedrawGraph();
  }
}

bool GraphPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextCLF && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) OnTextCLFKeyPress(kEnter);
  }
  return QWidget::eventFilter(watched, event);  // the key goes on to the box
}

}  // namespace vq::tools
