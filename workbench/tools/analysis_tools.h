// The analysis tools attached to one analysis window: the picking on its
// field picture, the gauges, points, profiles, rectangles, forming-limit and
// crack lines drawn there, the view gestures (zoom, pan, user axis), the
// toolbar's commands, the sequence player, the screen captures, the
// finite-element export commands and the graph panel beside the field.
//
// One AnalysisTools lives per window, as the window's child: Attach builds
// it, lays its overlays and menus over the window's controls and fills the
// window's AnalysisToolHooks, so that the window's own steps (loading,
// quantity list, toolbar) reach the tools. The class's routines are spread
// over one file per concern:
//   analysis_tools.cpp         attaching, hooks, shared helpers
//   analysis_picking.cpp       press, move, release, keys, menus, typed point
//   view_gestures.cpp          zoom, pan and user-axis drawing
//   selection_picking.cpp      point, line profile and rectangle releases
//   gauge_picking.cpp          slider, linear gauge and rosette releases
//   analysis_line_picking.cpp  forming-limit line, diagram marker, crack line
//   toolbar_commands.cpp       the toolbar's click, tools and their tables
//   sequence_player.cpp        steps through the sequence and the player
//   screen_capture.cpp         captures to the clipboard and to BMP files
//   export_commands.cpp        the "File" menu's three exports
//   analysis_graph.cpp         the graph panel in the window
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

#include "name_box_keeper.h"
#include "tools/selection_file.h"
#include "tools/values_over_selection.h"

class QImage;
class QMenu;

namespace vq {
class Overlay;
}

namespace vq::tools {
class GraphPanel;
}

namespace vq::wb {

class NewAnalyse;

// What the status line says to a drag on the picture without a tool: after
// the menu of "CLF" closed without a choice, and otherwise.
inline const QString kChooseLineHint =
    QStringLiteral("Choose \"Forming limit line\" or \"Crack line\" in the menu of \"CLF\" to draw a line");
inline const QString kChooseToolHint = QStringLiteral("Choose a tool on the toolbar to pick on the picture");

// Which of the two analysis lines the "CLF" tool draws.
enum class AnalysisLineKinds { FlcLine, CrackLine };

class AnalysisTools : public QObject {
  Q_OBJECT

 public:
  // Builds the tools for `form` (before its OnFormLoad), owned by the form.
  static AnalysisTools* Attach(NewAnalyse& form);
  // The tools of a window, nullptr when none are attached.
  static AnalysisTools* Of(NewAnalyse& form);

  NewAnalyse& Form() const { return form_; }

  // ---- shared (analysis_tools.cpp)
  // The extra-value names (kind non-zero) or the displayed file's extra
  // values (kind 0), joined by tabs; "" when there are none.
  std::string PickingExtra(int kind) const;
  // What the selection routines need of this window.
  SelectionReadingHooks ReadingHooks();
  // The window's gauge control as the selection files reach it (empty
  // functions when the control could not be loaded).
  GaugeControlAccess GaugeAccess();
  // The device handle the gauge control draws on (the field picture's).
  int PictureHandle() const;

  // The working selection "temp" keeps its points in whole pixels; the
  // tools keep their real coordinates beside it, so that every file of a
  // sequence is read at the same points (a rectangle grid keeps its steps,
  // a crack its tip, a forming-limit band its edges).
  // Saves the current selection as "temp" and keeps its points.
  void SaveWorkingSelection();
  // Keeps the current points as the working selection's, with the points
  // the file "temp" now holds of them.
  void KeepWorkingPoints();
  // After "temp" was read: when the points read are those the file holds of
  // the points kept, the kept real coordinates come back.
  void RestoreWorkingPoints();
  std::vector<SelectionPoint> WorkingPoints;         // picture pixels, as picked
  std::vector<SelectionPoint> WorkingPointsAsSaved;  // the same, as "temp" holds them

  // ---- picking on the field picture (analysis_picking.cpp)
  // The press and move handlers round x and y and pass them back.
  void OnPicAnaMouseDown(int button, int shift, double& x, double& y);
  void OnPicAnaMouseMove(int button, int shift, double& x, double& y);
  void OnPicAnaMouseUp(int button, int shift, double x, double y);
  void OnPicAnaKeyPress(int key);
  void OnKeyMnuClick();
  AnalysisLineKinds AnalysisLineKind = AnalysisLineKinds::FlcLine;
  // The press of the drag under way passed the picture test: its release acts.
  bool PressAccepted = false;
  // A left press and move with the chosen tool (rubber bands, measures).
  void PressTool(double x, double y);
  void MoveTool(double x, double y, const QString& position);

  // Overlays over the field picture and the graph, hidden at the start.
  vq::Overlay* Line1 = nullptr;        // line rubber band, forming-limit section
  vq::Overlay* Shape1 = nullptr;       // rosette and rectangle rubber band
  vq::Overlay* Shape3 = nullptr;       // zone of the crack being drawn
  vq::Overlay* Line5 = nullptr;        // user axis being drawn
  vq::Overlay* MireZoomRef = nullptr;  // zoom and pan frame
  // Popup menus of the picture: "File" (the exports) and "Menu" ("Keyboard Input").
  QMenu* FileMNU = nullptr;
  QMenu* MenuMNU = nullptr;

  // ---- view gestures (view_gestures.cpp)
  void StartAxis(double x, double y);
  void MoveAxis(double x, double y);
  void EndAxis(double x, double y);
  void StartZoom(double x, double y);
  void MoveZoom(double x, double y);
  void EndZoom(double x, double y);
  void StartPan(double x, double y);
  void MovePan(double x, double y);
  void EndPan(double x, double y);
  // The zoom being dragged: its frame, its factor (multiplies the view's
  // ViewZoom at the release) and the last y of the drag.
  double ZoomWidth = 0, ZoomHeight = 0, ZoomFactor = 1, ZoomLastY = 0;
  double ZoomPressX = 0, ZoomPressY = 0;  // the press point of a zoom or pan

  // ---- point, line profile and rectangle (selection_picking.cpp)
  void ReleasePoint(double x, double y);
  void ReleaseTrait(double x, double y);
  void ReleaseRectangle(double x, double y);

  // ---- gauges (gauge_picking.cpp)
  void ReleaseGaugeTool(double x, double y);

  // ---- analysis lines (analysis_line_picking.cpp)
  void ReleaseFlcLine(double x, double y);
  void ReleaseCrackLine(double x, double y);
  void PlaceDiagramMarker(double x, double y);

  // ---- toolbar (toolbar_commands.cpp)
  void OnToolbar1Click(const QString& key);
  // A picking tool chosen by its key ("point", "trait", "rectangle",
  // "slider", "jauge", "rosette"): the picture without gauges or selection,
  // the tool's mode, and its table started in the data collector.
  void ChooseTool(const QString& key);
  // The analysis line of "CLF": the forming-limit line leaves the data
  // collector as it is; the crack line starts the stress-intensity table.
  void ChooseAnalysisLine(AnalysisLineKinds kind);
  // The parameters of the displayed result, shown read-only.
  void ShowParametersReadOnly();
  // What "CLF" offers at its button: "Forming limit line", "Crack line".
  QMenu* LineMNU = nullptr;
  // The menu of "CLF" was opened and closed without a choice, and no tool
  // was chosen since: a drag on the picture is told to choose a line.
  bool LineChoiceMissing = false;

  // ---- sequence player (sequence_player.cpp)
  void StepInitial();
  void StepPrevious();
  void StepNext();
  void StepFinal();
  void RunSequence();
  // While a run plays, its "Run" button passes the window's gate: the second
  // click stops the run. The run names it as it starts.
  void AllowRunStopDuringPlay();

  // ---- areas of selection (aos_names.cpp)
  // The stored names from [AOS] of the configuration file into the name box
  // Combo1 (once, at the window's load).
  void InitAos();
  // The box's text stored as a named selection (Enter in the box, "SaveAOS").
  void StoreNamedAosFromBox();
  void OnCombo1Click(int index);
  void OnCombo1Delete();
  void OnCombo1Change();
  vq::NamedSetList AosNames{std::string(), "AOS"};
  // What the name box showed before the user typed in it (the program's
  // last change of the box, or the name picked): a refused name puts the
  // box back to it.
  vq::NameBoxKeeper aosBoxKept_;
  void NoteAosBoxShown();

  // ---- screen captures (screen_capture.cpp)
  void Film();
  void Film2();
  // Composes the capture of the displayed file into CopieEcran, rendered
  // from the window's own widgets: the field with its title block, the axes
  // when shown, the colour scale below and the graph beside when shown. The
  // scale panel takes its normal look (black, white texts) afterwards.
  void ComposeCapture();
  // The folder that "Film2" writes its pictures into: chosen once in a
  // folder dialog and kept while the window lives ("" until then).
  QString CaptureFolder;

  // ---- finite-element exports (export_commands.cpp)
  void OnSCFMnuClick();
  void OnSUFMnuClick();
  void OnSAFMnuClick();

  // ---- graph panel (analysis_graph.cpp)
  // Builds the panel into the window's graph place.
  void BuildGraphPanel();
  vq::tools::GraphPanel* Graph = nullptr;
  // The diagram's marker on the graph (a red circle), placed by a click on
  // the picture while the forming-limit diagram is shown.
  vq::Overlay* Shape2 = nullptr;
  // Opens or closes the panel (the window's toggle icon and the quantity
  // list call it); the picture is drawn again in its new width.
  void ToggleGraphView();
  // The window's layout for the panel open or closed, GraphViewShown set.
  void PlaceGraphPanel(bool shown);
  void ShowToggleIcon();
  // The points of the selection file `name` into NboxAOS, AosX, AosY (the
  // working selection's with their real coordinates).
  void ReadSelectionPoints(const std::string& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit AnalysisTools(NewAnalyse& form);
  void BuildOverlays();
  void BuildMenus();
  void FillHooks();

  NewAnalyse& form_;
};

}  // namespace vq::wb
