// The graph panel in the analysis window's graph place: the panel fills the
// place and follows its size, the window's toggle icon opens and closes it,
// the window's layout gives the picture and the panel their widths, and the
// strain maps of the forming-limit views draw on its graph.
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "core/data_collector.h"
#include "core/main_form.h"
#include "core/workbench_state.h"
#include "picture_box.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/graph_panel.h"
#include "tools/selection_file.h"

namespace vq::wb {

namespace {

const QColor kMarkerColour(255, 0, 0);
constexpr int kToggleIconSize = 24;

// Keeps the panel on the whole of its place whenever the place changes size
// (the window's layout moves and sizes the place, never the panel).
class PlaceFollower : public QObject {
 public:
  PlaceFollower(QWidget* place, QWidget* panel) : QObject(place), place_(place), panel_(panel) {
    place->installEventFilter(this);
    panel->setGeometry(place->rect());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == place_ && event->type() == QEvent::Resize && panel_) panel_->setGeometry(place_->rect());
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* place_;
  QPointer<QWidget> panel_;
};

}  // namespace

void AnalysisTools::BuildGraphPanel() {
  Graph = new vq::tools::GraphPanel(form_.GrapheAna);
  Graph->setObjectName(QStringLiteral("GraphPanel"));
  // The determination is a work of this window, under its gate.
  Graph->setWorkWindow(&form_);
  // The analysis line tool draws forming-limit lines, whose band serves.
  const auto flcLineTool = [this] { return AnalysisLineKind == AnalysisLineKinds::FlcLine; };
  Graph->setFlcLineTool(flcLineTool);
  new PlaceFollower(form_.GrapheAna, Graph);
  // The window's own icon is the toggle (its click reaches ToggleGraphView
  // through the hook); the panel's icon lends it its two pictures.
  Graph->Image1->hide();
  ShowToggleIcon();
  form_.Image1->raise();

  Shape2 = Graph->Graphe->addOverlay(OverlayKind::Ellipse, QStringLiteral("Shape2"));
  Shape2->setColor(kMarkerColour);
  Shape2->setPenWidth(2);
  Shape2->hide();

  connect(Graph, &vq::tools::GraphPanel::graphViewToggled, this, [this](bool shown) { PlaceGraphPanel(shown); });
  connect(Graph, &vq::tools::GraphPanel::diagramChanged, this, [this] { form_.PicAnaRefresh(); });
  connect(Graph, &vq::tools::GraphPanel::sectionPlaced, this, [this](double x0, double y0, double x1, double y1) {
    Line1->setLine(x0, y0, x1, y1);
    Line1->show();
  });
  connect(Graph, &vq::tools::GraphPanel::sectionRemoved, this, [this] { Line1->hide(); });

  AnalysisToolHooks& h = form_.Tools;
  h.ToggleGraphView = [this] { ToggleGraphView(); };
  h.LayoutGraphFrames = [this] { Graph->LayoutGraphFrames(); };
  // The quantity list chooses the determination at the middle of the band.
  h.FlcProfile = [this](double) {
    Graph->setKeepMinMax(State().KeepMinMax != 0);
    Graph->ChooseDetermination();
  };
  h.FlcChoiceRefusal = [flcLineTool] {
    return vq::tools::FlcSourceOfAChoice(State(), flcLineTool(), IsInfoLoaded()) == vq::tools::FlcSource::None
               ? QString::fromLatin1(vq::tools::kNoFlcZoneText)
               : QString();
  };
  h.ForgetFlcDetermination = [this] {
    if (State().FlcSampleCount > 0) Graph->ShowNoDetermination(vq::tools::FlcCall::Redraw);
  };
  h.FlcProfileAgain = [this] {
    Graph->setKeepMinMax(State().KeepMinMax != 0);
    Graph->OnPosScrollChange();
  };

  AnalysisView& v = form_.View;
  v.graph = Graph->Graphe;
  v.readSelection = [this](const std::string& name) { ReadSelectionPoints(name); };
  v.initGraph = [this](double& xmin, double& xmax, double& ymin, double& ymax, const std::string& title,
                       const std::string& xName, const std::string& yName, bool clear) {
    Graph->GrapheInit(xmin, xmax, ymin, ymax, QString::fromStdString(title), QString::fromStdString(xName),
                      QString::fromStdString(yName), clear);
  };
  // The field drawn again under the determination (a step of a sequence)
  // takes the profile again where the scroll bar stands, and draws its
  // graph with it: the graph always shows the section the bar shows. A
  // redraw only draws: it tells the user nothing. The determination yields:
  // the redraw goes on only while the window is still there.
  v.computeFlcProfile = [this](double, bool) {
    QPointer<NewAnalyse> form(&form_);
    Graph->setKeepMinMax(State().KeepMinMax != 0);
    Graph->RedrawDetermination();
    return !form.isNull();
  };
  v.drawFlcProfile = nullptr;
  v.hideGraphMarker = [this] { Shape2->hide(); };
}

// The picture takes no mouse while the layout changes; afterwards it is
// drawn again in its new width. A picture disabled by a load stays so: the
// load enables it and its caller draws it.
void AnalysisTools::ToggleGraphView() {
  QPointer<AnalysisTools> self(this);
  const bool enabled = form_.PicAna->isEnabled();
  form_.PicAna->setEnabled(false);
  Graph->ToggleGraphView();
  if (!self || !enabled) return;
  form_.PicAna->setEnabled(true);
  form_.PicAnaRefresh();
}

void AnalysisTools::PlaceGraphPanel(bool shown) {
  State().GraphViewShown = shown ? -1 : 0;
  ShowToggleIcon();
  form_.OnFormResize();  // the picture a third of the width, or the panel a strip
  form_.Image1->raise();
}

void AnalysisTools::ShowToggleIcon() {
  form_.Image1->setPixmap(Graph->Image1->icon().pixmap(kToggleIconSize, kToggleIconSize));
  form_.Image1->adjustSize();
}

// Only the points: the gauges of the working selection stay with the gauge
// control as the picking left them.
void AnalysisTools::ReadSelectionPoints(const std::string& name) {
  const AosRead read = ReadAosFile(AosFilePath(name));
  WorkbenchState& s = State();
  const std::size_t n = std::min<std::size_t>(read.selection.points.size(), kMaxAosPoint);
  for (std::size_t i = 0; i < n; ++i) {
    s.AosX[i + 1] = read.selection.points[i].x;
    s.AosY[i + 1] = read.selection.points[i].y;
  }
  s.NboxAOS = static_cast<int32_t>(n);
  if (name == kTemporaryAos) RestoreWorkingPoints();
  if (!read.ok) ShowStatus(QString::fromStdString(name + " can't be loaded"));
}

}  // namespace vq::wb
