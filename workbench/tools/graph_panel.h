// The side panel of the analysis window: a graph with its frame, the options
// of the forming-limit determination, the text box of point couples and the
// toggle icon. It shows the forming-limit diagram (the typed points of the
// configuration file) and the determination's profile with its fits, its
// limit strain and the two limit lines that choose the samples. The
// calibration and the extra values stay in the window's options column:
// the panel shows no empty frames for them.
//
// The class's routines lie in two files:
//   graph_panel.cpp              the panel, its layout and toggle, the graph
//                                frame, the diagram and the text box
//   flc_determination_graph.cpp  the determination: its options, profile,
//                                graph, limit lines and sample clicks
//
// A message of the determination (a section of no length, too few samples
// for the fit) answers an action of the user, once; a redraw (a resize, a
// step, the field drawn again) only draws.
//
// The window embeds the panel in its container and places it: the panel
// says through graphViewToggled when it opens or closes (the window's frame
// layout, LayoutAnalysisFrame, gives the widths), through sectionPlaced
// where the profile's section runs on the analysis picture, and through
// diagramChanged when the diagram's points changed and the analysis picture
// is to be redrawn.
#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "tools/flc_determination.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace vq {
class Overlay;
class PictureBox;
}  // namespace vq

namespace vq::tools {

// Why a routine of the determination runs: for an action of the user, who
// is told (once) why it could not be done, or for a redraw, which only draws.
enum class FlcCall { UserAction, Redraw };

class GraphPanel : public QWidget {
  Q_OBJECT

 public:
  explicit GraphPanel(QWidget* parent = nullptr);
  ~GraphPanel() override;

  // The controls, for the window and for tests.
  PictureBox* GrapheAna = nullptr;  // the panel's surface, pixels
  PictureBox* Graphe = nullptr;     // the graph, in the scale GrapheInit sets
  QGroupBox* FrameCLF = nullptr;    // options of the determination
  QPlainTextEdit* TextCLF = nullptr;
  QToolButton* Image1 = nullptr;
  std::array<QRadioButton*, 3> Option1{};  // "All", "Left", "Right"
  std::array<QRadioButton*, 2> OptionE{};  // "Epsilon I", "Epsilon II"
  QScrollBar* PosScroll = nullptr;
  QCheckBox* SecondCheck = nullptr;
  QLabel* LabMax = nullptr;
  PictureBox* Picture14 = nullptr;  // quality gauge
  QLabel* Label24 = nullptr;
  Overlay* limiteInf = nullptr;
  Overlay* limitesup = nullptr;
  Overlay* LineMax = nullptr;

  bool GraphViewShown() const { return graphViewShown_; }
  // KeepMinMax of the window: a profile keeps the previous geometry.
  void setKeepMinMax(bool keep) { keepMinMax_ = keep; }
  // Where the profile reads the strains (DonneIso of the result model unless set).
  void setField(FlcField field);
  FlcQuantity Quantity() const;

  void LayoutGraphFrames();
  // Opens or closes the panel; for the diagram and the determination opens
  // it with their frames. Reads the state's DisplayCode.
  void ToggleGraphView();
  // The forming-limit diagram's frame and its line of typed points.
  void DrawFlcDiagram();
  void GrapheInit(double XMin, double XMax, double YMin, double YMax, const QString& Title, const QString& XTitle,
                  const QString& YTitle, bool FreshGraph);

  // The determination at section position t: a profile taken, then its
  // graph drawn, with the window's KeepMinMax, from the drawn band while
  // the analysis line tool draws forming-limit lines (setFlcLineTool) and
  // from the editor's zones otherwise;
  // where the result defines no zones, none (ShowNoDetermination).
  // It yields before the profile and after the graph. One runs at a time:
  // a request made during its yields (the scroll bar moved again) replaces
  // what it was asked and is taken when the yield returns, so the graph
  // ends on the last request.
  void Determine(double t, FlcCall call);
  // Takes a profile (refused when the section has no length: the user is
  // told) and sets up the graph's frame and, unless keep, the limit lines.
  // False when refused; the profile before stays.
  bool CalculCLFEpsiNEW(double t, bool keep, bool fromBand, FlcCall call = FlcCall::UserAction);
  // Neither a band nor zones to determine across: no profile stands, and
  // neither the panel nor the picture shows anything of an earlier one (its
  // section, samples, fit, limit strain). A user's request is told why.
  void ShowNoDetermination(FlcCall call);
  // Draws the profile, fits it and shows the limit strain; a fit with too
  // few samples is told to the user.
  void AfficheCLFEpsiNEW(FlcCall call = FlcCall::UserAction);
  // The quantity list chooses the determination (or a forming-limit line
  // was drawn): the side back to "All", the section at the middle of the
  // band (the scroll bar with it). A redraw of the field (a step of a
  // sequence) takes the profile again where the scroll bar stands.
  void ChooseDetermination();
  void RedrawDetermination();
  // A filled square reaching 3 pixels from (x, y).
  static void CarreEpsi(PictureBox& picture, double x, double y, const QColor& colour);

  // Handlers (x, y in the graph's scale; button 1 the left button).
  void OnGrapheClick();
  void OnGrapheDblClick();
  void OnGrapheMouseDown(int button, int shift, double x, double y);
  void OnGrapheMouseMove(int button, int shift, double x, double y);
  void OnGrapheMouseUp(int button, int shift, double x, double y);
  void OnGrapheResize();
  void OnOption1Click(int index);
  void OnOptionEClick(int index);
  void OnPosScrollChange();
  void OnSecondCheckClick();
  // Enter (13) takes over the couples of TextCLF; other keys pass.
  void OnTextCLFKeyPress(int keyAscii);

  int32_t LimitDrag() const { return limitDrag_; }

  // The window whose work the determination is (the analysis window that
  // holds the panel): while it runs, that window's gate keeps user input
  // away from the window. The panel itself until set.
  void setWorkWindow(QObject* window) { workWindow_ = window; }
  QObject* WorkWindow() const;
  // Whether the analysis line tool draws forming-limit lines (not cracks):
  // a band then serves the determination. Until set, it does.
  void setFlcLineTool(std::function<bool()> flcLineTool) { flcLineTool_ = std::move(flcLineTool); }

 signals:
  void graphViewToggled(bool shown);
  void sectionPlaced(double x0, double y0, double x1, double y1);
  void sectionRemoved();
  void diagramChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // flc_determination_graph.cpp
  void BuildFlcFrame();
  double ScrollPosition() const;
  // The determination's graph frame: 0 to the section length (or the last
  // typed abscissa) by the bounds of the quantity shown.
  void SetUpDeterminationGraph();
  void PlaceLimitLine(Overlay* line, double x);
  LimitLines CurrentLimitLines() const;
  void ApplyLimitLines(const LimitLines& lines);

  // graph_panel.cpp: the graph of the quantity shown, drawn again whole.
  void RedrawGraph(FlcCall call);

  bool graphViewShown_ = false;
  bool keepMinMax_ = false;
  int32_t limitDrag_ = 0;
  bool settingOptions_ = false;
  FlcField field_;
  // The determination asked for while one runs: the last request.
  struct FlcRequest {
    double t = 0.5;
    FlcCall call = FlcCall::Redraw;
  };
  std::optional<FlcRequest> pendingDetermination_;
  // The scroll bar's value of the section taken last.
  int sectionScroll_ = 50;
  QPointer<QObject> workWindow_;
  std::function<bool()> flcLineTool_;
};

}  // namespace vq::tools
