/*
 * Builds the analysis window's side panel and routes its events through the shared workbench
 * state. The panel is a pixel-scaled surface, GrapheAna, holding the graph Graphe, the
 * determination options frame, the text box and the toggle button. DisplayCode chooses what is
 * drawn: the diagram code draws the typed forming-limit points, the determination code the
 * profile, and any other code only opens or closes an empty panel. A resize lays the children out
 * as fractions of the panel and redraws without messages. Graph mouse signals and Enter in the
 * text box reach handlers that change the state, redraw and tell the window through
 * diagramChanged.
 */
#include "graph_panel.h"

#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <algorithm>

#include "dialog_service.h"
#include "picture_box.h"
#include "results/field_sampling.h"
#include "tools/flc_points_text.h"
#include "tools/graph_frame.h"

namespace vq::tools {

namespace {

constexpr int kEnter = 13;
const QColor kPanelBack(255, 255, 192);  // light yellow of the analysis window
const QColor kLightRed(255, 0, 0);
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

GraphPanel::GraphPanel(QWidget* parent) : QWidget(parent) {
  // A lambda, so setField can replace the strain source later.
  field_ = [](double x, double y, int32_t code) { return wb::DonneIso(x, y, code); };
  GrapheAna = new PictureBox(this);
  GrapheAna->setBackColor(kPanelBack);
  QFont small = GrapheAna->font();
  small.setPointSizeF(7.5);
  GrapheAna->setTextFont(small);

  // Graphe is a child of GrapheAna, so its geometry, which GrapheInit reads for the frame, is in
  // the panel's pixels.
  Graphe = new PictureBox(GrapheAna);
  Graphe->setBackColor(Qt::white);
  Graphe->setVisible(false);
  // The three overlays are created once and belong to Graphe. ToggleGraphView shows them only for
  // the determination.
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
  // The surface delivers the old design's order: press, release and click,
  // then the double click and its release, which is no click. Every
  // release reaches the release handler: on a sample, the double click's
  // second release puts back what its first one took out (or takes out
  // what it put back), so that a double click, which only lists the
  // profile, leaves the fit as it was.
  connect(Graphe, &PictureBox::mouseUp, this, &GraphPanel::OnGrapheMouseUp);
  // The click and double-click coordinates are dropped; those handlers read only the state.
  connect(Graphe, &PictureBox::clicked, this, [this](int, int, double, double) { OnGrapheClick(); });
  connect(Graphe, &PictureBox::doubleClicked, this, [this](int, int, double, double) { OnGrapheDblClick(); });

  settingOptions_ = true;  // the start values run no handler
  BuildFlcFrame();
  settingOptions_ = false;

  // LayoutGraphFrames dereferences FrameCLF and TextCLF, so both must exist before the first
  // resize reaches it.
  TextCLF = new QPlainTextEdit(GrapheAna);
  TextCLF->setToolTip(tr("Press Enter to validate the new values"));
  TextCLF->resize(170, 160);
  TextCLF->setVisible(false);
  TextCLF->installEventFilter(this);

  Image1 = new QToolButton(GrapheAna);
  Image1->setAutoRaise(true);
  // The panel starts closed, matching graphViewShown_ false.
  Image1->setIcon(ToggleIcon(false));
  Image1->setToolTip(tr("Click to show graph"));
  Image1->move(2, 0);
  connect(Image1, &QToolButton::clicked, this, [this] { ToggleGraphView(); });
}

GraphPanel::~GraphPanel() = default;

void GraphPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GrapheAna->setGeometry(rect());
  LayoutGraphFrames();
  // A resize is a redraw, so determination messages are not repeated.
  RedrawGraph(FlcCall::Redraw);
}

void GraphPanel::LayoutGraphFrames() {
  const double SW = GrapheAna->width(), SH = GrapheAna->height();
  // Example for a 400 by 600 panel: the graph sits at (80, 90) and is 280 by 300.
  Graphe->setGeometry(qRound(0.2 * SW), qRound(0.15 * SH), qRound(0.7 * SW), qRound(0.5 * SH));
  const int frameHeight = FrameCLF->sizeHint().height();
  FrameCLF->setGeometry(0, qRound(SH) - frameHeight, qRound(SW), frameHeight);
  const QRect g = Graphe->geometry();
  // This keeps the text box's bottom-right corner 10 pixels inside the graph's. With the example
  // graph and a 170 by 160 box, it moves to (180, 220).
  TextCLF->move(g.x() + g.width() - 10 - TextCLF->width(), g.y() + g.height() - 10 - TextCLF->height());
  OnGrapheResize();
}

void GraphPanel::RedrawGraph(FlcCall call) {
  // A closed panel draws nothing.
  if (!graphViewShown_) return;
  const wb::WorkbenchState& s = S();
  if (s.DisplayCode == wb::CodeFlcDiagram) {
    DrawFlcDiagram();
    emit diagramChanged();
  } else if (s.DisplayCode == wb::CodeFlcDetermination && s.FlcSampleCount > 0) {
    SetUpDeterminationGraph();
    AfficheCLFEpsiNEW(call);
  }
}

void GraphPanel::ToggleGraphView() {
  const int32_t code = S().DisplayCode;
  // For the two FLC codes the toggle only opens the panel, never closes it; other codes flip it
  // and clear the surface.
  if (FlcCode(code)) {
    graphViewShown_ = true;
    Image1->setIcon(ToggleIcon(true));
    Graphe->setVisible(true);
    const bool determination = code == wb::CodeFlcDetermination;
    Graphe->setToolTip(determination ? tr("Double Click to extract curve points") : tr("Double Click to modify FLC"));
    FrameCLF->setVisible(determination);
    for (Overlay* line : {LineMax, limitesup, limiteInf}) line->setVisible(determination);
  } else {
    FrameCLF->setVisible(false);
    Graphe->setVisible(false);
    GrapheAna->cls();
    graphViewShown_ = !graphViewShown_;
    Image1->setIcon(ToggleIcon(graphViewShown_));
  }
  // Emitted on both paths, so the window can give the panel its new width.
  emit graphViewToggled(graphViewShown_);
  // Only the diagram is drawn here; the determination is not redrawn by the toggle.
  if (code == wb::CodeFlcDiagram) DrawFlcDiagram();
}

void GraphPanel::GrapheInit(double XMin, double XMax, double YMin, double YMax, const QString& Title,
                            const QString& XTitle, const QString& YTitle, bool FreshGraph) {
  tools::GrapheInit(*GrapheAna, *Graphe, XMin, XMax, YMin, YMax, Title, XTitle, YTitle, FreshGraph);
}

void GraphPanel::DrawFlcDiagram() {
  const wb::WorkbenchState& s = S();
  const wb::GridBox& b = s.FlcPtBounds;
  // The title is the sequence file of the current step when StepIndex is in 1..kMaxSeq, else
  // empty.
  const QString title =
      s.StepIndex >= 1 && s.StepIndex <= wb::kMaxSeq ? QString::fromStdString(s.SeqFilePath[s.StepIndex]) : QString();
  GrapheInit(b.xmin, b.xmax, b.ymin, b.ymax, title, QStringLiteral("E2 Hencky (%)"), QStringLiteral("E1 Hencky (%)"),
             true);
  Graphe->setDrawWidth(2);
  // Points are numbered from 1, and segment i joins point i to i + 1. With n = 4 three segments
  // are drawn; with n of 0 or 1 none are. The clamp keeps i + 1 within the tables.
  const int32_t n = std::clamp(s.FlcPtCount, 0, wb::kMaxFlcPoint);
  for (int32_t i = 1; i < n; ++i) Graphe->line(s.FlcPtX[i], s.FlcPtY[i], s.FlcPtX[i + 1], s.FlcPtY[i + 1], kLightRed);
  Graphe->setDrawWidth(1);
}

void GraphPanel::OnGrapheClick() {
  if (FlcCode(S().DisplayCode)) TextCLF->setVisible(false);
}

void GraphPanel::OnGrapheDblClick() {
  const wb::WorkbenchState& s = S();
  std::string text;
  // Any code other than the two FLC codes leaves the box as it is.
  if (s.DisplayCode == wb::CodeFlcDiagram)
    text = ListFlcDiagramPoints(s);
  else if (s.DisplayCode == wb::CodeFlcDetermination)
    text = ListFlcProfile(s, Quantity());
  else
    return;
  TextCLF->setPlainText(QString::fromStdString(text));
  TextCLF->setVisible(true);
  // Raised above its sibling Graphe so the list stays in view over the graph.
  TextCLF->raise();
}

void GraphPanel::OnTextCLFKeyPress(int keyAscii) {
  if (keyAscii != kEnter) return;
  wb::WorkbenchState& s = S();
  const std::string text = TextCLF->toPlainText().toStdString();
  std::string message;
  if (s.DisplayCode == wb::CodeFlcDiagram) {
    const bool taken = EnterFlcDiagramPoints(s, text, s.IniPath, &message);
    // A message is shown whether or not the points were taken, but the diagram is redrawn only
    // when they were.
    if (!message.empty()) Dialogs().message(this, QString::fromStdString(message));
    if (taken) {
      DrawFlcDiagram();
      emit diagramChanged();
    }
  } else if (s.DisplayCode == wb::CodeFlcDetermination) {
    // A refused profile returns after its message, so the graph keeps its last drawing.
    if (!EnterFlcProfilePoints(s, Quantity(), text, &message)) {
      Dialogs().message(this, QString::fromStdString(message));
      return;
    }
    // A user action, so determination messages reach the user.
    RedrawGraph(FlcCall::UserAction);
  }
}

bool GraphPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextCLF && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Both the main Return key and the keypad Enter are sent as code 13.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) OnTextCLFKeyPress(kEnter);
  }
  return QWidget::eventFilter(watched, event);  // the key goes on to the box
}

}  // namespace vq::tools
