// The analysis window: a result file, or each result of a sequence, shown as
// a field over its picture. Its frame holds the toolbar along the top, the
// analysis picture PicAna (with the axes symbol, the title and the zoom
// button inside it), the graph panel's place beside it, the options panel
// along the right edge and the colour-scale panel along the bottom.
//
// The window reads results through the result model (results/result_reader)
// and draws through the one redraw PicAnaRefresh; what it keeps of its own
// (the view members the drawing reads) lives in AnalysisView and in the
// shared WorkbenchState. The analysis tools (picking, selections, gauges,
// the graph panel, the sequence player, captures) are classes of their own
// that attach to this window through its public members and the hooks of
// AnalysisToolHooks.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/analysis_window.h"
#include "name_eliding.h"
#include "picture_box.h"
#include "results/analysis_view.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace vq {
class KeyedToolBar;
}
namespace vq::jauge {
class JaugeControl;
}

namespace vq::wb {

// What the analysis tools lend the window where its own steps call theirs.
// An empty hook is passed over.
struct AnalysisToolHooks {
  std::function<void(const std::string& name)> SaveAos;    // stores the working selection
  std::function<void(const std::string& name)> DeleteAos;  // deletes a stored selection
  std::function<void(const std::string& name)> ReadAos;    // reads a stored selection back
  std::function<void(bool head)> ListAosValues;             // the selection's values in the collector
  std::function<void()> InitAos;                            // the stored names into Combo1
  // The crack's factors on the displayed file; false when nothing was
  // computed (a computation of this window is going, or it was closed).
  std::function<bool()> ComputeStressIntensity;
  std::function<void(bool head)> ListStressIntensity;      // the factors of this file in the collector
  std::function<void()> ToggleGraphView;
  std::function<void()> LayoutGraphFrames;
  std::function<void(double t)> FlcProfile;                 // the forming-limit profile at t and its graph
  std::function<void()> FlcProfileAgain;                    // the profile again where its slider stands
  // Why the forming-limit determination, chosen in the quantity list now,
  // would find no zones to determine across (empty: it finds them).
  std::function<QString()> FlcChoiceRefusal;
  // A forming-limit profile that stands is forgotten, its graph and section
  // with it.
  std::function<void()> ForgetFlcDetermination;
  std::function<void(const QString& key)> ToolbarCommand;   // a toolbar button's command
};

class NewAnalyse : public QWidget, public AnalysisOperations {
  Q_OBJECT

 public:
  // `registryFile` locates the gauge control (empty: the program's own).
  explicit NewAnalyse(QWidget* parent = nullptr, const std::string& registryFile = {});
  ~NewAnalyse() override;

  // ---- the window's life (frame)
  // What opening the window does: axes, defaults, toolbar and lists, colour
  // bar, the set of results, and the first load 500 ms later.
  void OnFormLoad();
  void OnFormResize();
  void OnPicAnaResize();
  void OnPictureShowClick();

  // ---- result loading
  // The list of result files from CurrentFile into Combo4 (once per opening).
  // False when it lists none (an empty or unreadable sequence file): the
  // file is named in a message and the window says it has nothing to show.
  bool LecSeq();
  // Reads result `fileIndex` with its pictures, sections, mesh and ranges;
  // `keepView` -1 keeps the view. A load never runs inside another. False
  // when nothing could be read (the message has been shown).
  bool LecRes(int32_t fileIndex, int16_t keepView) override;
  void OnTimer1Timer();

  // ---- one step through the sequence
  // What a step adds after its load: the crack's factors computed again with
  // their row (the step list and the step buttons; not a run or a capture
  // of the sequence), and a yield to the event loop before the working
  // selection is read back.
  struct StepWay {
    bool stressIntensity = true;
    bool yieldBeforeSelection = false;
  };
  enum class StepOutcome {
    Shown,      // file `index` is shown, its rows listed
    Failed,     // it could not be read (said in a message): the file shown stays
    Refused,    // a step or a load is going: nothing was done
    WindowGone  // the window was closed or deleted meanwhile: touch nothing of it
  };
  // Goes to file `index` (from 1) of the sequence: the one routine of the
  // step list, the step buttons, the player and the capture of a sequence.
  // It loads the file; only when the load succeeded does it list the
  // crack's row (StepKi) and the working selection "temp" read back with
  // its values on the new file (RestoreSelection), each once per file
  // whatever the load listed itself, then redraw. `StepIndex` and the step
  // list name the shown file whatever the outcome. After every call that
  // may yield to the event loop, nothing of a closed or deleted window is
  // touched.
  StepOutcome ShowStep(int32_t index, StepWay way);
  // The step list's way to file `index`: the step with its factors, and a
  // yield before the selection in a sequence of several files.
  StepOutcome GoToStep(int32_t index);

  // ---- redraw
  void PicAnaRefresh() override;
  void PickEnabled() override;
  void PickDisabled() override;
  void ReleasePickButtons() override;
  void DeleteGauges() override;

  // ---- toolbar and lists
  void InitToolbar();
  void OnToolbar1Click(const QString& key);
  // The quantity chosen in the list: by the user, or by a load that shows
  // a result's own forming-limit determination (`QuantityChoice::Load`),
  // which lays the determination's view out whatever zones it finds; the
  // user's choice of a determination without zones is refused.
  enum class QuantityChoice { User, Load };
  void OnCombo2Click(QuantityChoice by = QuantityChoice::User);
  void OnCombo4Click();

  // ---- colour scale
  // The panel's look: its background, and the title's and the labels'
  // backgrounds and texts. Normal (from the window's build on, and after
  // every capture): black, white texts; a capture prints it on the field's
  // background with black texts.
  void SetScaleLook(const QColor& background, const QColor& text);
  void SetNormalScaleLook();
  void AfficheEchelleNew();
  void OnStyleColorClick(int index);
  void OnVScroll1Change();
  void OnShowIsoCheckClick();
  void OnIsoPicMouseDown(int button, int shift, double x, double y);
  void OnIsoPicMouseMove(int button, int shift, double x, double y);
  void OnIsoPicMouseUp(int button, int shift, double x, double y);
  void OnLabEchelleClick(int index);
  void OnOptionMinMaxClick(int index);
  void OnDebordeClick();

  // ---- user axes and view options
  void AfficheRepere();
  void OnRepereMouseUp(int button, int shift, double x, double y);
  void OnShowReferenceClick();
  void OnSmoothComboClick();
  void OnSubMeanCheckClick();
  void OnTextMagniEnter();
  void OnAmplificationClick();
  void OnBadClick();
  void OnInterpolationClick();
  void OnCommand1Click();
  void OnEditButtonClick();
  void OnOption2Click(int index);
  void OnOption3Click(int index);
  void OnOkDistorClick();

  // ---- members shared with the drawing and the tools
  AnalysisView View;
  AnalysisToolHooks Tools;
  int RefreshCount = 0;        // redraws done (not the ones refused by the guard)
  int LoadCount = 0;           // loads that read a file
  int FirstFileGaugesAdded = 0;  // times the first file's gauges went into the gauge control
  int BackgroundToggle = 0;    // 0, then -1 (white) and 1 (light yellow)

  vq::KeyedToolBar* Toolbar1 = nullptr;
  QComboBox* Combo1 = nullptr;  // names of areas of selection
  vq::NameElidingComboBox* Combo4 = nullptr;  // result files of the sequence
  PictureBox* PicAna = nullptr;
  PictureBox* Repere = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;
  QWidget* GrapheAna = nullptr;  // the graph panel's place
  QLabel* Image1 = nullptr;
  QWidget* CadreMenu = nullptr;
  QWidget* CadreIso = nullptr;
  PictureBox* PicAnaTemp = nullptr;   // the reference picture, never shown
  PictureBox* PicAnaTemp2 = nullptr;  // the deformed picture, never shown
  PictureBox* CopieEcran = nullptr;   // the capture buffer, never shown
  QTimer* Timer1 = nullptr;

  // Options panel
  QComboBox* Combo2 = nullptr;  // quantity list
  QLabel* Label4 = nullptr;
  QCheckBox* OkDistor = nullptr;
  QLineEdit* TextMagni = nullptr;
  QCheckBox* Amplification = nullptr;
  QCheckBox* Interpolation = nullptr;
  QCheckBox* SubMeanCheck = nullptr;
  QComboBox* SmoothCombo = nullptr;
  QLabel* LabMul = nullptr;
  std::array<QRadioButton*, 2> Option2{};  // "Intial -> Final", "Final -> Initial"
  QCheckBox* Bad = nullptr;
  std::array<QRadioButton*, 2> Option3{};  // "on initial picture", "on final picture"
  QCheckBox* ShowReference = nullptr;
  QCheckBox* PictureShow = nullptr;
  QCheckBox* ShowIsoCheck = nullptr;
  QPushButton* EditButton = nullptr;
  QGroupBox* ExtraFrame = nullptr;  // extra values and calibration of the result
  QComboBox* Combo3 = nullptr;
  QListWidget* List3 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* UnitX = nullptr;
  QLineEdit* UnitY = nullptr;
  QLineEdit* UnitPixX = nullptr;
  QLineEdit* UnitPixY = nullptr;

  // Colour-scale panel
  QCheckBox* Deborde = nullptr;
  QScrollBar* VScroll1 = nullptr;
  std::array<QRadioButton*, 3> StyleColor{};
  std::array<QRadioButton*, 3> OptionMinMax{};
  PictureBox* IsoPic = nullptr;
  Overlay* Line2 = nullptr;  // the read-out line over the bar
  QLabel* Label3 = nullptr;  // the read-out value
  std::array<QLabel*, 5> LabEchelle{};
  QLabel* Titre = nullptr;

  std::unique_ptr<vq::jauge::JaugeControl> JaugeCtrl1;  // null when the control cannot be loaded

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True while the window is hidden (not yet shown, or in a minimised
  // frame) and until the show that ends it is done: a change of its size
  // meanwhile is no change the user watched.
  bool PictureOffScreen = true;
  // A redraw for the picture's size of now is due: the picture changed size
  // while a redraw ran, or its resize could not draw all of it (the
  // determination lets the event loop run). The redraw that starts next
  // draws that size and clears it; one that was under way draws once more
  // when it ends; a call from the event loop does it otherwise
  // (RedrawQueued while one is posted).
  bool RedrawDue = false;
  bool RedrawQueued = false;

  void BuildFrame();
  void BuildOptionsPanel();
  void BuildScalePanel();
  void PlaceLabel1();
  void PlaceCommand1();
  void FitColourScale();
  void FitToolbarLists();
  // The picture's title: the name of the picture that the map is drawn
  // over (initial or final) and its size, without a size when that picture
  // could not be read.
  void SetTitleCaption();
  // What a redraw hands back, on the window: the field's title, the scale
  // labels, the amplification box, the title and zoom button placed.
  void ShowDrawing(const AnalysisRedraw& result);
  // One redraw under the one guard. Inside a resize (`mayYield` false) it
  // never lets the event loop run: the drawing's yields are left out, and a
  // determination due is left to the redraw that follows from the event
  // loop.
  enum class Drawn { Not, Whole, DeterminationLeft };
  Drawn DrawPicture(bool mayYield);
  // The picture's redraw for its new size, from its resize: what can be
  // drawn without the event loop at once, the rest as soon as the event
  // that resized it is done; while a redraw runs, by that one when it ends.
  void RedrawForNewSize();
  // A whole redraw, from the event loop once the current event is done.
  void RedrawFromEventLoop();
  void SetFlcViewZoom();
  // The forming-limit determination chosen in the quantity list is refused
  // (no zone for it): nothing of the choice is done, and nothing of a
  // determination stays (a band's, when the choice would drop the band);
  // the list names the quantity shown again, and the status line and a
  // message say why.
  void RefuseFlcDetermination(const QString& why);
  void ShowResultSections(const struct ResultSections& sections, bool firstFile);
  void AddFirstFileGauges(const struct ResultSections& sections);
  void SetBackgrounds(const QColor& colour);
  void OptionsAsTheirBoxesShow();
  // Sets a box's selection with its handler quiet (the box disabled meanwhile).
  static void SelectQuietly(QComboBox* box, int index);

  int fileGaugeCount_ = 0;  // gauges of the first file kept for the collector
  // What the last load listed itself in the data collector (the first file
  // of a set starts the crack's table and the table of its gauges), so that
  // its step adds no second row of the same file.
  struct LoadListing {
    bool crack = false;
    bool selection = false;
  };
  LoadListing loadListed_;
  // Set by a step around its load while the working selection is a crack:
  // the step lists that crack, and the load does not list the file's own.
  bool stepListsWorkingCrack_ = false;
};

}  // namespace vq::wb
