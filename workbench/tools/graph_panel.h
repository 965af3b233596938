// The side panel of the analysis window: a graph with its frame, the options
// of the forming-limit determination, the frame that holds the calibration
// and the extra values, the text box of point couples and the toggle icon.
// It shows the forming-limit diagram (the typed points of the configuration
// file) and the determination's profile with its fits, its limit strain and
// the two limit lines that choose the samples.
//
// The window embeds the panel in its container and places it: the panel
// says through graphViewToggled when it opens or closes (PlaceGraphView
// gives the widths), through sectionPlaced where the profile's section runs
// on the analysis picture, and through diagramChanged when the diagram's
// points changed and the analysis picture is to be redrawn.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>

#include "tools/flc_determination.h"

class QCheckBox;
class QFrame;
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

// Where the analysis picture ends and the panel lies in the window's client
// area (pixels): open, the picture keeps a third of the width left by the
// options column; closed, the panel is a strip of 30 pixels.
struct GraphViewPlacement {
  int picAnaWidth = 0;
  QRect panel;
};
GraphViewPlacement PlaceGraphView(bool shown, int innerWidth, int innerHeight, int menuWidth, int toolbarHeight,
                                  int colourScaleHeight);

class GraphPanel : public QWidget {
  Q_OBJECT

 public:
  explicit GraphPanel(QWidget* parent = nullptr);
  ~GraphPanel() override;

  // The controls, for the window and for tests.
  PictureBox* GrapheAna = nullptr;  // the panel's surface, pixels
  PictureBox* Graphe = nullptr;     // the graph, in the scale GrapheInit sets
  QGroupBox* FrameCLF = nullptr;    // options of the determination
  QFrame* Frame3 = nullptr;         // holds Frame2 and ExtraFrame
  QGroupBox* Frame2 = nullptr;      // "Calibration": the window fills it
  QGroupBox* ExtraFrame = nullptr;  // "Extra values": the window fills it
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

  // Takes a profile (refused with a message when the section has no length)
  // and sets up the graph's frame and, unless keep, the limit lines.
  void CalculCLFEpsiNEW(double t, bool keep, bool fromBand);
  // Draws the profile, fits it and shows the limit strain.
  void AfficheCLFEpsiNEW();
  // What the window does when the quantity list chooses the determination
  // and when it redraws it (a step of a sequence): the side back to "All"
  // (only on choosing), a profile at the middle of the band (t = 0.5) with
  // the window's KeepMinMax and the drawn band while the analysis line tool
  // is active, then its graph.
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

 signals:
  void graphViewToggled(bool shown);
  void sectionPlaced(double x0, double y0, double x1, double y1);
  void diagramChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFlcFrame();
  void RetakeProfile();
  void PlaceLimitLine(Overlay* line, double x);
  LimitLines CurrentLimitLines() const;
  void ApplyLimitLines(const LimitLines& lines);
  void RedrawGraph();

  bool graphViewShown_ = false;
  bool keepMinMax_ = false;
  int32_t limitDrag_ = 0;
  bool settingOptions_ = false;
  FlcField field_;
};

}  // namespace vq::tools
