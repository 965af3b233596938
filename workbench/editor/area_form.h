// The editor window's pictures: the reference view PicRef and the deformed
// view PicDef, each a zoomed copy of a hidden full-size surface (PicRefTemp,
// PicDefTemp) drawn from the decoded grey levels, with the overlays on top in
// picture pixels (outlines, pattern boxes, propagation colours, gauges and
// start-point markers); the zoom buttons, the extra-value and calibration
// frames, and the gauge control. It drives the editor's cores (grid, search,
// preview, writer) and shows what they give.
//
// This class is the whole window. Its members are written by concern: the
// body here and in area_form.cpp; its life, layout and two toolbars in
// area_form_window.cpp; the drawing tools in area_form_drawing.cpp; the start
// points in area_form_start_points.cpp; the zoom gestures in
// area_form_zoom.cpp; the saved area sets in area_form_aoi.cpp; the reading
// of a data file in area_form_loading.cpp; the moves through the set in
// area_form_navigation.cpp. editor_windows.cpp registers it among the
// workbench's windows.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/data_file_reader.h"
#include "editor/data_file_writer.h"
#include "editor/extra_values.h"
#include "named_set_list.h"
#include "editor/propagation_preview.h"
#include "editor/start_point_search.h"
#include "editor/zoom_gesture.h"
#include "core/editor_operations.h"
#include "name_box_keeper.h"
#include "name_eliding.h"
#include "picture_box.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QTimer;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vq {
class BusyOperation;
class KeyedToolBar;
}
namespace vq::jauge {
class JaugeControl;
}

namespace vq::wb {

// The drawing tools of the left toolbar (ToolMode). Slot 7 holds two tools,
// the forming-limit area and the crack, both ToolMode 7; CrackTool tells
// which one the slot stands for.
enum EditorTool : int {
  ToolNone = 0,
  ToolMeasure = 1,
  ToolLinearGauge = 2,
  ToolRosette = 3,
  ToolLinearArea = 4,
  ToolRectArea = 5,
  ToolFreeArea = 6,
  ToolFlcArea = 7,
  ToolCrack = 7,
};
// Gauge types passed to the gauge control.
enum GaugeType : int { LinearGauge = 0, RosetteGauge = 1, SliderGauge = 2 };

// A start point's marker label: its number after one blank, on both views.
QString StartLabel(int32_t k);

class AreaForm : public QWidget, public EditorOperations {
  Q_OBJECT

 public:
  // `registryFile` locates the gauge control (empty: the program's own).
  explicit AreaForm(QWidget* parent = nullptr, const std::string& registryFile = {});
  ~AreaForm() override;

  // ---- pictures (grey levels and views)
  // The hidden full-size surfaces from the grey levels of the pictures just
  // taken, and both views enabled at their first scale (zoom 0.65).
  void ShowPictures();
  void AreAPicRefRefresh();
  void AreAPicDefRefresh();
  void AfficheAreaPicRef();
  void AfficheAreaPicDef();
  void OnCommand1Click();  // zoom of the reference view
  void OnCommand2Click();  // zoom of the deformed view

  // ---- grid and preview
  // Reads the parameters back, builds the grid and redraws both views (once
  // at a time; the event loop runs once in between).
  void CreateRectArea() override;
  void AffichePatternArea(int32_t n, int32_t rgb);
  void AfficheRectArea();
  // The best start point of every outline (the menu "Show the best start
  // point"): marked on the reference picture, where they stay, whole, until
  // the picture is drawn anew (AreAPicRefRefresh).
  void ShowBestStartPoints();
  bool BestStartPointsShown = false;
  // The start-point marker: a gapped cross, two circles and the label, of
  // the same size on the screen at every zoom.
  void MireArea(PictureBox* picture, double x, double y, const QString& label, int width = 1);
  // The propagation preview, drawn on PicRef as it goes (once at a time),
  // the start points' markers drawn again over its colours at its end.
  void PropagArea();

  // ---- extra values and calibration boxes
  // Enter in the name box, and in the value box: a name or value that no
  // line of the data file can hold (line_values.h) is refused with a
  // message, the lists keep what they held and both boxes show the chosen
  // name and its value again.
  void OnCombo2Enter();
  // The Delete key in the name box: removes the chosen name and its value;
  // false (the key left to the text) while a name is being typed.
  bool OnCombo2Delete();
  void OnCombo2Click(int index);
  void OnText2Enter();
  // A calibration number box: the units per pixel follow each change of its
  // text; a text refused (CalibrationRefused) is told and the box shows the
  // value in use again at once. Once the typing ends (Enter, or the box
  // left), the box shows the value in use as it is written.
  void OnUnitPixChanged(bool xAxis);
  void OnUnitPixFinished(bool xAxis);
  // A unit name box: the name follows each change of its text; a text that
  // no line of the data file can hold is told, and the box shows the name
  // in use again at once.
  void OnUnitNameChanged(bool xAxis);
  // The readers' way to show values: each box disabled while its text is set.
  void ShowCalibration();
  void ShowExtraValues();
  void ShowChosenExtraValue();

  // ---- data file
  // The gauge control's slots 1 .. NbJauge.
  std::vector<GaugeSlot> GaugeSlots() const;
  // Writes set member `index` under `typedName` (the name box's text).
  bool SauveDonArea(int index, const std::string& typedName);
  // The parameters the data file gets: those the parameters window shows
  // (ParamsFromForm), with the grid step of the grid drawn. A different step
  // in the window is put back, and the user told.
  void ParamsForDataFile();
  // The grid step (Lgrid) of the grid drawn; 0 while no grid is built.
  int32_t GridLgrid = 0;
  // What the user made of the file on screen (its parameters, areas,
  // gauges, start points, extra values, calibration, material, forming-limit
  // area and crack) differs from what it held when it was last read or
  // written, or the parameters window holds an entry not yet taken (an
  // option or a field changed without Enter, which the next write would
  // take): the close box asks before it throws that away.
  bool HoldsUnsavedWork() const;

  // ---- data-file set
  // The set of data files chosen in the input-data window (once per opening).
  void LecSeq();
  // Reads set member `index` into the editor: pictures, parameters (member 1
  // only), calibration and extra values, and unless `headerOnly` the
  // material, forming-limit area, crack, outlines, gauges, grid and start
  // points. A file that cannot be read (not formatted, counts beyond the
  // tables, pictures that cannot be read, grid tables that memory cannot
  // hold) is told and changes nothing of what the editor holds:
  // DataFilePath, DataFileIndex, the areas and the pictures stay as they
  // were. True when the member was read.
  bool LecDonArea(int index, bool headerOnly);

  // ---- window life and toolbars
  // What the window does when the input-data window opens it: toolbars,
  // saved names, the set, and the first data file one second later (on a
  // timer that dies with the window).
  void OnFormLoad();
  void InitToolbar();
  void OnToolbar1Click(const QString& key);
  void OnToolbar2Click(const QString& key);
  void OnAutoSearchMNUClick();
  void OnTimer1Timer();
  void OnTimer2Timer();
  void OnTimer3Timer();
  // ---- the editor's modes. Each routine changes the data and the window
  // together; every caller goes through them, so no caller can leave a
  // window that offers what its data no longer holds.
  // No start point and no preview: "nextdata" and "enddata" disabled, the
  // saving hint stopped, the drawing mode back (tools usable,
  // "InitialSolution" up and usable while the grid has patterns, the drawing
  // pointer on both views).
  void DeleteSoluIni();
  // DeleteSoluIni, then no grid: the start-point hint stopped and
  // "InitialSolution" disabled.
  void DeleteGrille();
  // DeleteGrille, then no outline and no gauge; a forming-limit band waiting
  // for its cut and a free-hand outline being drawn are dropped.
  void DeleteAOI();
  // Start points being given: "InitialSolution" pressed, both hints stopped,
  // "nextdata" and "enddata" disabled, the tools disabled, the start-point
  // pointer on both views.
  void EnterStartPointMode();
  // The preview reached every pattern: the start-point hint stopped, the
  // saving hint blinking, "nextdata" (and "enddata" where the set offers it)
  // usable. An incomplete preview changes none of them.
  void OnPreviewCompleted(bool complete);
  // The grid boxes shown or not, and the "grille" button pressed or not with
  // them.
  void ShowGrid(bool on);
  // The drawing tool (ToolMode); -1 also releases the tool buttons. A
  // forming-limit band waiting for its cut is dropped.
  void SelectTool(int mode);
  // The window's one notion of work under way: a grid build, a preview, a
  // file or a set being read, a start point's search or a move through the
  // set runs (the shared guard's operations of this window). Meanwhile the
  // handlers of user actions that would change the grid, the areas, the
  // start points or the parameters do nothing (the busy pointer says why);
  // the routines that such a work calls itself do not ask.
  bool WorkUnderWay() const override;
  // An "enddata" run waits for the preview of the file on screen and no
  // other work of the window runs: the file may then be made or corrected by
  // hand as outside the wait (the left toolbar, the areas, gauges and start
  // points given on the pictures, the extra-value and calibration boxes) and
  // the views zoomed; the top toolbar and the parameters window wait, as a
  // move or a set chosen there would run inside the run's own wait.
  bool EndDataWaitAlone() const;
  // A work under way (or a move through the set), unless it is that wait
  // alone: what refuses the handlers of the areas and the start points.
  bool EditRefused() const;
  // `control` and all it holds pass the gate while that wait runs alone.
  void AllowDuringEndDataWait(QObject* control);
  QTimer* Timer1 = nullptr;  // blinks FlashInfo
  QTimer* Timer2 = nullptr;  // blinks FlashInfo2
  QLabel* FlashInfo = nullptr;
  QLabel* FlashInfo2 = nullptr;
  PictureBox* DazeveJauge = nullptr;
  QMenu* Menu = nullptr;
  QMenu* ClfMenu = nullptr;  // the drop-down of slot 7: forming-limit area or crack
  QAction* ShowBestMNU = nullptr;
  QAction* AutoSearchMNU = nullptr;
  int GaugeKind = LinearGauge;
  int16_t FlcBandPending = 0;
  bool CrackTool = false;  // slot 7 stands for the crack tool (else the forming-limit area)
  int FirstLoadCount = 0;  // data file 1 read by the first-load timer

  // ---- area-of-interest sets (the name box Combo1)
  // The saved names from the configuration file into Combo1.
  void InitAOI();
  // Replaces the areas, gauges, start points and the other set data by those
  // of the set `name`; a missing set file empties them. A file beyond the
  // tables is told and loads nothing.
  void LecAOI(const std::string& name);
  // Enter in Combo1 and the "SaveAOI" button.
  void StoreAOISet();
  void OnCombo1Delete();  // the Delete key
  void OnCombo1Click(int index);
  void OnCombo1Change();
  QComboBox* Combo1 = nullptr;
  vq::KeyedToolBar* Toolbar1 = nullptr;  // along the top edge
  vq::KeyedToolBar* Toolbar2 = nullptr;  // along the left edge
  vq::NamedSetList AoiNames{std::string(), "AOI"};
  bool AutoSearch = false;  // AutoSearchMNU ticked

  PictureBox* PicRef = nullptr;
  PictureBox* PicDef = nullptr;
  PictureBox* PicRefTemp = nullptr;
  PictureBox* PicDefTemp = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QGroupBox* Frame1 = nullptr;  // "Extra values"
  QGroupBox* Frame2 = nullptr;  // "Calibration"
  QComboBox* Combo2 = nullptr;
  QListWidget* List2 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* UnitPixX = nullptr;
  QLineEdit* UnitPixY = nullptr;
  QLineEdit* UnitX = nullptr;
  QLineEdit* UnitY = nullptr;
  std::unique_ptr<vq::jauge::JaugeControl> JaugeCtrl1;  // null when the control cannot be loaded

  double RefZoom = 0.65, DefZoom = 0.65;
  double RefPictureWidth = 0, RefPictureHeight = 0;
  double DefPictureWidth = 0, DefPictureHeight = 0;
  int16_t GridShown = 0;  // set through ShowGrid
  // The reference and the deformed picture's name and size, along the
  // bottom edge of their view up to its zoom button, the name's ends kept
  // where the whole does not fit.
  vq::NameElidingLabel* Label1 = nullptr;
  vq::NameElidingLabel* Label2 = nullptr;
  QLineEdit* Text1 = nullptr;  // the data file's name
  int DataFileIndex = 1;                // the member on screen
  std::vector<int16_t> FileWritten;     // per member, from 1: written since the editor opened
  int ToolMode = -1;                    // -1: no tool; set through SelectTool
  bool StartPointMode = false;          // start points are being given
  bool EndDataShown = false;            // "enddata" offered for this set

  PropagationPreview Preview;
  StartPointSearch Search;
  ExtraValueList Extras;

  // ---- start points: what the views' handlers call besides the branches
  // (area_form_start_points.cpp)
  // A left click of the start-point mode at (x, y) on the reference picture.
  void PickStartPointAt(double x, double y);
  // The advisor filled up to `percent` in the colour of that quality.
  void DrawAdvisor(int32_t percent);
  void ShowStartPointMenu();
  // Every start point's marker drawn again on the reference picture, and
  // the best start points' while they are shown.
  void RedrawStartMarkers();
  void MarkBestStartPoints();
  int32_t AdvisorLevel = 0;  // the level the advisor shows

  // ---- data-set navigation (area_form_navigation.cpp)
  void OnPreviousData();
  void OnNextData();
  void OnEndData();
  // A move or an "enddata" run is under way: the other commands wait.
  bool NavigationRunning = false;
  // The fixed picture on the boundary between the two views.
  QLabel* Picture1 = nullptr;

  // ---- mouse on the views (area_form_drawing.cpp, area_form_zoom.cpp)
  // The reference picture: the drawing tools, the start-point branches and
  // the Ctrl gestures, in the order of their dispatch. Button 1 left, 2
  // right; shift 0 none, 2 Ctrl alone; (x, y) in picture pixels.
  void OnPicRefMouseDown(int button, int shift, double x, double y);
  void OnPicRefMouseMove(int button, int shift, double x, double y);
  void OnPicRefMouseUp(int button, int shift, double x, double y);
  // The deformed picture: the start-point matching and the Ctrl gestures.
  void OnPicDefMouseDown(int button, int shift, double x, double y);
  void OnPicDefMouseMove(int button, int shift, double x, double y);
  void OnPicDefMouseUp(int button, int shift, double x, double y);
  // The overlays of the drawing tools on PicRef: Line1 (gauges, bands, the
  // crack's segment, the forming-limit cut), Shape1 (rosette and rectangle
  // rubber bands, the free-hand closing hint), Shape2 (the crack's circle);
  // the gesture squares of both views.
  vq::Overlay* Line1 = nullptr;
  vq::Overlay* Shape1 = nullptr;
  vq::Overlay* Shape2 = nullptr;
  vq::Overlay* MireZoomRef = nullptr;
  vq::Overlay* MireZoomDef = nullptr;
  ViewGesture RefGesture, DefGesture;
  QString CursorReadout;  // the last grey-level read-out of PicRef; the drag lengths follow it

  // ---- start points on the views (area_form_start_points.cpp)
  // PicRef in the start-point mode, no modifier key: the press (after the
  // drag state was reset), each move after the grey-level read-out (the
  // quality advisor), and the release (left: picking; right: the popup menu).
  void StartPointMouseDown(int button, int shift, double x, double y);
  void StartPointMouseMove(int button, int shift, double x, double y);
  void StartPointMouseUp(int button, int shift, double x, double y);
  // PicDef: each move not stopped by the picture's bounds (the displacement
  // and grey-level read-outs), and each release after the gesture square was
  // hidden, before the Ctrl gestures (the matching click).
  void StartPointMatchMouseMove(int button, int shift, double x, double y);
  void StartPointMatchMouseUp(int button, int shift, double x, double y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildFrames();
  void FillHiddenSurface(PictureBox* surface, bool reference);
  bool SetViewScale(PictureBox* view, double zoom, double pictureWidth, double pictureHeight);
  void CopyZoomed(PictureBox* view, PictureBox* hidden, double pictureWidth, double pictureHeight);
  // The calibration and extra-value frames in `band`, the strip above the
  // views that LayoutViews leaves them, FramesBandHeight high.
  void PlaceFrames(const QRect& band);
  int FramesBandHeight() const;
  // Outlines in file order with tag 0, then each gauge with its boxes.
  void RestoreAreas(const DataFileBody& body);
  void RestoreCalibrationAndExtras(const DataFileHead& head);
  void RestoreMaterialFlcCrack(const DataFileBody& body);
  // The start points of a file; the current one is the last placed one, or
  // (`currentIsFirstUnsolved`) the first without a displacement. True when
  // some point is solved.
  bool RestoreStartPoints(const DataFileBody& body, bool currentIsFirstUnsolved);
  void RefillCombo1();
  // What the name box shows once the program or the user's typing has set
  // it, with "SaveAOI" as it stood: a choice from its list that is refused
  // puts the box back to it.
  vq::NameBoxKeeper combo1Shown_;
  bool saveAoiShown_ = false;
  // What the box showed before the user typed in it: a name refused on
  // storing puts the box back to it.
  vq::NameBoxKeeper combo1Kept_;
  void NoteCombo1Shown(bool typed = false);
  void RestoreCombo1Shown();
  void LayoutViews();
  void FitToolbar2(int height);
  int toolbar2Spaces_[5] = {};  // the positions of the spaces FitToolbar2 narrows
  int toolbar2FullHeight_ = 0;  // the left toolbar's height at its designed pitch
  bool toolbar2Compact_ = false;
  // The grid was built with patterns: "InitialSolution" usable and its hint
  // blinking.
  void OnGridBuilt();
  // The window's side of DeleteSoluIni and of DeleteGrille.
  void ShowDrawingMode();
  void ShowGridDeleted();
  void AllSelect();
  void TrashAll();
  void TrashLast();
  void InitialSolutionClicked();
  void SetToolsEnabled(bool on);
  static void PlaceLabelAndZoom(QLabel* label, QPushButton* zoom, PictureBox* view);
  void OnPicDefResized();

  vq::BusyOperation* previewBusy_ = nullptr;  // the running preview's guard

  // The file on screen as the editor holds it now is the one on disk (read
  // or just written): HoldsUnsavedWork compares with this.
  void NoteDataSaved();
  std::vector<std::string> savedData_;  // EditedDataLines when last read or written

  // The data-file name box Text1: the name the program shows in it (the
  // member read, or the name a write took) is kept, and a typed name that
  // is refused puts the box back to it.
  void ShowDataFileName(const QString& name);
  vq::NameBoxKeeper text1Kept_;

  // Start points and navigation.
  enum class MoveResult { Moved, Stayed, Finished, Gone };
  void MakePicture1();
  // Writes the file on screen and reads the next (or closes after the last).
  MoveResult SaveAndMoveOn();
  // Lets the window work until "nextdata" is usable (Ready). Gone: the
  // window closed meanwhile, nothing of it may be touched; Ended: the main
  // window holding the editor went (closed, or the program is ending).
  enum class WaitResult { Ready, Gone, Ended };
  WaitResult WaitForPreview();
  void SetNavigationCommandsEnabled(bool on);
  bool saveAoiEnabled_ = false;  // "SaveAOI" as it was before a move
  void ShowEndDataForSet();
  // ---- drawing tools (area_form_drawing.cpp)
  void ConnectViewMouse();
  int DrawingTool() const;  // ToolMode, with the crack told apart from the forming-limit area
  bool InsideReference(double x, double y) const;
  void ToolPress(double x, double y);
  void ToolRelease(double x, double y);
  void GaugeRelease(double x, double y);
  void AreaRelease(double x, double y);
  void FlcSplit();
  void FreeHandRelease(double x, double y);
  void CrackRelease(double x, double y);
  void FlcCutPreview(double x, double y);
  void FreeHandHint(double x, double y);
  void HideRubberBands();
  int32_t freeHandSlot_ = 0;  // the slot of the free-hand outline being drawn, 0: none
  // ---- Ctrl gestures (area_form_zoom.cpp)
  void GesturePress(PictureBox* view, int button, int shift, double x, double y);
  void GestureMove(PictureBox* view, int button, int shift, double x, double y);
  void GestureRelease(PictureBox* view, int button, int shift, double x, double y);
};

}  // namespace vq::wb
