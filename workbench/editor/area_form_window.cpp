// The editor window's life and its two toolbars: what it does when it opens
// (toolbars, saved names, the set, the first data file a second later), the
// layout of its two equal views, the blinking hints, what the toolbar
// buttons do, and what closing it ends.
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/area_form.h"
#include "editor/editor_keys.h"
#include "editor/pattern_grid.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "work_gate.h"

namespace vq::wb {

namespace {

constexpr int kIconSize = 22;
constexpr int kFirstLoadDelayMs = 1000;
constexpr int kBlinkMs = 500;
constexpr int kAllSelectMargin = 15;

// The left toolbar's icon size and the widths of its five spaces (before
// "allselect", before the tools, before "grille", FlashInfo's, and the one
// before "InitialSolution"): the designed pitch, and the tighter one of a
// window too short for it. The advisor's placeholder keeps its 50.
struct Toolbar2Pitch {
  int icon;
  int spaces[5];
};
constexpr Toolbar2Pitch kDesignedPitch{kIconSize, {20, 5, 10, 40, 70}};
constexpr Toolbar2Pitch kCompactPitch{16, {4, 2, 4, 28, 6}};

// Small drawn images: a letter or a shape per key, enough to tell the
// buttons apart.
QIcon Glyph(const QString& text, QColor colour = QColor(30, 30, 120)) {
  return vq::LetterIcon(kIconSize, text, colour, 1.5);
}

// The drawing tools of the left toolbar: what each key chooses.
struct ToolChoice {
  const char* key;
  int mode;
  int gauge;  // -1: the gauge type stays
};
constexpr ToolChoice kTools[] = {{key::kSlider, ToolMeasure, SliderGauge}, {key::kJauge, ToolLinearGauge, LinearGauge},
                                 {key::kRosette, ToolRosette, RosetteGauge}, {key::kTrait, ToolLinearArea, -1},
                                 {key::kRectangle, ToolRectArea, -1},         {key::kLibre, ToolFreeArea, -1},
                                 {key::kClf, ToolFlcArea, -1}};

QLabel* MakeHint(QWidget* parent, const QString& name) {
  auto* hint = new QLabel(parent);
  hint->setObjectName(name);
  hint->setPixmap(vq::DrawnIcon(24, [](QPainter& p, const QRectF& r) {
                    p.setBrush(QColor(255, 200, 0));
                    p.setPen(QPen(Qt::black, 1));
                    p.drawEllipse(r.adjusted(2, 2, -2, -2));
                    p.drawText(r, Qt::AlignCenter, "!");
                  }).pixmap(24, 24));
  hint->setToolTip("Follow the blinking hint");
  return hint;
}

}  // namespace

bool AreaForm::WorkUnderWay() const { return vq::BusyOperation::WorkUnderWay(this); }

bool AreaForm::EndDataWaitAlone() const {
  if (!vq::BusyOperation::IsRunning(this, work::kEndDataWait)) return false;
  for (const char* other : work::kAll)
    if (other != work::kEndDataWait && vq::BusyOperation::IsRunning(this, other)) return false;
  return true;
}

bool AreaForm::EditRefused() const { return (WorkUnderWay() || NavigationRunning) && !EndDataWaitAlone(); }

void AreaForm::AllowDuringEndDataWait(QObject* control) {
  vq::BusyOperation::AllowDuringWork(control, [self = QPointer<AreaForm>(this)] { return self && self->EndDataWaitAlone(); });
}

void AreaForm::OnFormLoad() {
  WorkbenchState& s = State();
  setWindowTitle("Area of interest definition");
  Search.RunningGuess = {};
  PicRef->setEnabled(false);
  PicDef->setEnabled(false);
  SetCursorStatusVisible(true);
  ClearCursorStatus();
  // Its long "what next" messages take two lines, the short ones too: the
  // views keep their size as messages come and go.
  SetStatusLineRoom(2);
  s.NbColorLevels = 100;
  s.PicRefPath.clear();
  s.PicDefPath.clear();
  PicRef->setDrawWidth(3);
  PicDef->setDrawWidth(3);
  s.DataInputActive = -1;
  InitToolbar();
  InitAOI();
  LecSeq();
  DataFileIndex = 1;
  ShowDataFileName(QString::fromStdString(s.SeqFileName[1]));
  NoteDataSaved();  // nothing made yet
  // The first data file once the window is shown and laid out; the timer
  // belongs to the window and never fires after it closed.
  vq::SingleShot(this, kFirstLoadDelayMs, [this] { OnTimer3Timer(); });
}

void AreaForm::OnTimer3Timer() {
  ++FirstLoadCount;
  LecDonArea(DataFileIndex, false);
}

// The hint's own shown state flips (its toolbar may hide it while folded).
void AreaForm::OnTimer1Timer() { FlashInfo->setVisible(FlashInfo->isHidden()); }
void AreaForm::OnTimer2Timer() { FlashInfo2->setVisible(FlashInfo2->isHidden()); }

void AreaForm::InitToolbar() {
  if (Toolbar1) return;
  Toolbar1 = new vq::KeyedToolBar(Qt::Horizontal, this);
  Toolbar1->setObjectName("Toolbar1");
  Toolbar1->setImageList({Glyph("P"), Glyph("S"), Glyph("?"), Glyph("<"), Glyph("?"), Glyph(">"), Glyph(">>")});
  Toolbar1->addPlaceholder({}, 3);
  Toolbar1->addButton(key::kParametre, ToolStyle::Button, 1, "Show Parameters Windows");
  Toolbar1->addPlaceholder({}, 3);
  const int comboSlot = Toolbar1->addPlaceholder(key::kCombo1, 200);
  Toolbar1->addButton(key::kSaveAoi, ToolStyle::Button, 2, "Save Area of Interest");
  Toolbar1->addPlaceholder({}, 70);
  Toolbar1->addButton(key::kPreviousData, ToolStyle::Button, 4, "Previous data file");
  const int textSlot = Toolbar1->addPlaceholder(key::kText1, 200);
  Toolbar1->addButton(key::kNextData, ToolStyle::Button, 6, "Save current data file and load next data file");
  Toolbar1->addPlaceholder({}, 25);
  Toolbar1->addButton(key::kEndData, ToolStyle::Button, 7, "Save current data file and save ALL next data files");
  const int flash2Slot = Toolbar1->addPlaceholder(key::kFlashInfo2, 25);
  Combo1->show();
  Toolbar1->setPlaceholderWidget(comboSlot, Combo1);
  Text1->show();
  Toolbar1->setPlaceholderWidget(textSlot, Text1);
  FlashInfo2 = MakeHint(nullptr, "FlashInfo2");
  Toolbar1->setPlaceholderWidget(flash2Slot, FlashInfo2);
  FlashInfo2->hide();
  for (const char* k : {key::kSaveAoi, key::kPreviousData, key::kNextData, key::kEndData})
    Toolbar1->button(k).setEnabled(false);
  Toolbar1->button(key::kEndData).setVisible(false);
  connect(Toolbar1, &vq::KeyedToolBar::buttonClicked, this, [this](int, const QString& key) { OnToolbar1Click(key); });

  Toolbar2 = new vq::KeyedToolBar(Qt::Vertical, this);
  Toolbar2->setObjectName("Toolbar2");
  Toolbar2->setIconSize(QSize(kDesignedPitch.icon, kDesignedPitch.icon));
  Toolbar2->setImageList({Glyph("A"), Glyph("M"), Glyph("J"), Glyph("R"), Glyph("/"), Glyph("[]"), Glyph("~"),
                          Glyph("F"), Glyph("#"), Glyph("X", Qt::red), Glyph("x", Qt::red), Glyph("+")});
  toolbar2Spaces_[0] = Toolbar2->addPlaceholder({}, kDesignedPitch.spaces[0]);
  Toolbar2->addButton(key::kAllSelect, ToolStyle::Button, 1, "Select all of the picture");
  toolbar2Spaces_[1] = Toolbar2->addPlaceholder({}, kDesignedPitch.spaces[1]);
  Toolbar2->addButton(key::kSlider, ToolStyle::ButtonGroup, 2, "Take a measure between two points");
  Toolbar2->addButton(key::kJauge, ToolStyle::ButtonGroup, 3, "Put a linear strain gage on the picture");
  Toolbar2->addButton(key::kRosette, ToolStyle::ButtonGroup, 4, "Put a rosette strain gage on the picture");
  const int clf = Toolbar2->addButton(key::kClf, ToolStyle::ButtonGroup, 8, "Put an area of interest for FLC");
  Toolbar2->addButton(key::kTrait, ToolStyle::ButtonGroup, 5, "Put a linear area of interest");
  Toolbar2->addButton(key::kRectangle, ToolStyle::ButtonGroup, 6, "Put a rectangular area of interest");
  Toolbar2->addButton(key::kLibre, ToolStyle::ButtonGroup, 7, "Put a free hand area of interest");
  const int hidden = Toolbar2->addPlaceholder({}, 10);
  toolbar2Spaces_[2] = Toolbar2->addPlaceholder({}, kDesignedPitch.spaces[2]);
  Toolbar2->addButton(key::kGrille, ToolStyle::Check, 9, "Show pattern grid");
  Toolbar2->addButton(key::kTrashLast, ToolStyle::Button, 11, "Erase ONLY the last area of interest");
  Toolbar2->addSeparator();
  Toolbar2->addButton(key::kTrash, ToolStyle::Button, 10, "Erase all area of interest");
  const int flashSlot = toolbar2Spaces_[3] = Toolbar2->addPlaceholder(key::kFlashInfo, kDesignedPitch.spaces[3]);
  toolbar2Spaces_[4] = Toolbar2->addPlaceholder({}, kDesignedPitch.spaces[4]);
  Toolbar2->addButton(key::kInitialSolution, ToolStyle::Check, 12, "Press to give initial solution");
  const int advisor = Toolbar2->addPlaceholder(key::kDazeveJauge, 50);
  Toolbar2->button(hidden).setVisible(false);
  FlashInfo = MakeHint(nullptr, "FlashInfo");
  Toolbar2->setPlaceholderWidget(flashSlot, FlashInfo);
  DazeveJauge = new PictureBox(nullptr);
  DazeveJauge->setObjectName("DazeveJauge");
  DazeveJauge->setToolTip(
      "Pattern dazeveation advisor, red is very good for dazeveation, blue is very bad");
  Toolbar2->setPlaceholderWidget(advisor, DazeveJauge);
  DazeveJauge->installEventFilter(this);  // its scale follows its size
  DazeveJauge->setScale(0, 100, 10, -100);
  Toolbar2->button(key::kInitialSolution).setPressed(false);
  Toolbar2->button(key::kInitialSolution).setEnabled(false);
  // While "enddata" waits for a file's preview, the file is made or
  // corrected by hand: the left toolbar passes the gate then, as the two
  // pictures and the boxes below them do (AreaForm's constructor).
  AllowDuringEndDataWait(Toolbar2);

  // Slot 7: one button, two tools, chosen from its drop-down.
  auto* clfMenu = ClfMenu = new QMenu(this);
  auto* clfGroup = new QActionGroup(clfMenu);
  QAction* flc = clfMenu->addAction("Put an area of interest for FLC");
  QAction* crack = clfMenu->addAction("Special tool for the determination of KI");
  for (QAction* a : {flc, crack}) {
    a->setCheckable(true);
    clfGroup->addAction(a);
  }
  flc->setChecked(true);
  connect(flc, &QAction::triggered, this, [this, clf] {
    CrackTool = false;
    Toolbar2->button(clf).setToolTip("Put an area of interest for FLC");
    Toolbar2->button(clf).setPressed(true);
    OnToolbar2Click(key::kClf);
  });
  connect(crack, &QAction::triggered, this, [this, clf] {
    CrackTool = true;
    Toolbar2->button(clf).setToolTip("Special tool for the determination of KI");
    Toolbar2->button(clf).setPressed(true);
    OnToolbar2Click(key::kClf);
  });
  Toolbar2->setButtonMenu(clf, clfMenu);
  AllowDuringEndDataWait(clfMenu);  // a popup of the window, not of the toolbar
  connect(Toolbar2, &vq::KeyedToolBar::buttonClicked, this, [this](int, const QString& key) { OnToolbar2Click(key); });

  // The popup menu of the reference picture.
  Menu = new QMenu(this);
  ShowBestMNU = Menu->addAction("Show the best start point");
  connect(ShowBestMNU, &QAction::triggered, this, [this] { ShowBestStartPoints(); });
  AutoSearchMNU = Menu->addAction("Enabled Auto Search");
  AutoSearchMNU->setCheckable(true);
  AutoSearchMNU->setChecked(false);
  AutoSearch = false;
  connect(AutoSearchMNU, &QAction::triggered, this, [this] { OnAutoSearchMNUClick(); });

  // The hints blink; the timers belong to the window.
  Timer1 = new QTimer(this);
  Timer1->setInterval(kBlinkMs);
  connect(Timer1, &QTimer::timeout, this, [this] { OnTimer1Timer(); });
  Timer1->start();
  Timer2 = new QTimer(this);
  Timer2->setInterval(kBlinkMs);
  connect(Timer2, &QTimer::timeout, this, [this] { OnTimer2Timer(); });

  PicRef->setCursor(Qt::CrossCursor);  // the drawing pointer
  PicDef->setCursor(Qt::CrossCursor);
  LayoutViews();
}

void AreaForm::OnAutoSearchMNUClick() {
  AutoSearch = !AutoSearch;
  if (AutoSearchMNU) AutoSearchMNU->setChecked(AutoSearch);
}

void AreaForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutViews();
}

// The left toolbar's pitch: the designed one while the window is tall enough
// for it; in a shorter window (the main window's size at start is one)
// smaller buttons and narrower spaces, so that every tool, the start-point
// button and the advisor stay on the bar instead of behind its arrow.
void AreaForm::FitToolbar2(int height) {
  if (!Toolbar2) return;
  if (toolbar2FullHeight_ == 0) toolbar2FullHeight_ = Toolbar2->sizeHint().height();
  const bool compact = height < toolbar2FullHeight_;
  if (compact == toolbar2Compact_) return;
  toolbar2Compact_ = compact;
  const Toolbar2Pitch& p = compact ? kCompactPitch : kDesignedPitch;
  Toolbar2->setIconSize(QSize(p.icon, p.icon));
  for (int i = 0; i < 5; ++i) Toolbar2->button(toolbar2Spaces_[i]).setPlaceholderWidth(p.spaces[i]);
}

// The two views share the area right of the left toolbar and below the top
// one in equal halves, less a band along their top edge that holds the
// calibration and extra-value frames, so that no frame lies over a picture;
// a window too small for the toolbars keeps its layout.
void AreaForm::LayoutViews() {
  const int w = width(), h = height();
  const int top = Toolbar1 ? Toolbar1->sizeHint().height() : 0;
  FitToolbar2(h - top);
  const int left = Toolbar2 ? Toolbar2->sizeHint().width() : 0;
  if (left >= w || top >= h) return;
  if (Toolbar1) Toolbar1->setGeometry(0, 0, w, top);
  if (Toolbar2) Toolbar2->setGeometry(0, top, left, h - top);
  const int band = std::min(FramesBandHeight(), h - top - 1);
  const int viewsTop = top + band;
  const int half = (w - left) / 2;
  PicRef->setGeometry(left, viewsTop, half, h - viewsTop);
  PicDef->setGeometry(left + half, viewsTop, half, h - viewsTop);
  if (Frame1 && Frame2) PlaceFrames(QRect(left, top, 2 * half, band));
  if (Picture1) {
    // Centred on the boundary between the two views.
    const QRect d = PicDef->geometry();
    Picture1->move(d.left() - Picture1->width() / 2, d.top() + d.height() / 2 - Picture1->height() / 2);
    Picture1->raise();
  }
}

void AreaForm::closeEvent(QCloseEvent* event) {
  // The user's close (the close box) while the data input is open asks the
  // main window's question before it throws away what was not written; No
  // keeps the editor with its work. The closings that end the data input
  // themselves (the main window's buttons, which asked already, and the
  // navigation after the last file) and the program's unload never ask.
  if (State().DataInputActive == -1 && !vq::WorkGate::ProgramClose::InForce() && HoldsUnsavedWork()) {
    const QPointer<AreaForm> self(this);
    const MsgResult answer = Dialogs().message(this, QString::fromLatin1(kEraseQuestion), QStringLiteral("WARNING"),
                                               MsgButtons::YesNo, MsgIcon::Question);
    if (!self) return;
    if (answer != MsgResult::Yes) {
      event->ignore();
      return;
    }
  }
  // Closing the editor, by any way, ends the data input.
  State().DataInputActive = 0;
  SetCursorStatusVisible(false);
  SetStatusLineRoom(1);
  if (Timer1) Timer1->stop();
  if (Timer2) Timer2->stop();
  QWidget::closeEvent(event);
}

void AreaForm::OnGridBuilt() {
  if (!Toolbar2) return;
  Timer1->start();
  FlashInfo->show();
  Toolbar2->button(key::kInitialSolution).setEnabled(true);
}

void AreaForm::ShowDrawingMode() {
  StartPointMode = false;
  if (!Toolbar1) return;
  Timer2->stop();
  FlashInfo2->hide();
  Toolbar1->button(key::kNextData).setEnabled(false);
  Toolbar1->button(key::kEndData).setEnabled(false);
  SetToolsEnabled(true);
  Toolbar2->button(key::kInitialSolution).setPressed(false);
  // Start points can be given only on a grid with patterns.
  Toolbar2->button(key::kInitialSolution).setEnabled(State().NbPat != 0);
  PicRef->setCursor(Qt::CrossCursor);  // the drawing pointer
  PicDef->setCursor(Qt::CrossCursor);
}

void AreaForm::ShowGridDeleted() {
  GridLgrid = 0;
  ShowDrawingMode();
  if (!Toolbar2) return;
  Timer1->stop();
  FlashInfo->hide();
  Toolbar2->button(key::kInitialSolution).setEnabled(false);
}

void AreaForm::DeleteSoluIni() {
  vq::wb::DeleteSoluIni(Preview);
  ShowDrawingMode();
}

void AreaForm::DeleteGrille() {
  vq::wb::DeleteGrille(Preview);
  ShowGridDeleted();
}

void AreaForm::DeleteAOI() {
  vq::wb::DeleteAOI(Preview);
  if (JaugeCtrl1) JaugeCtrl1->DeleteAll();
  FlcBandPending = 0;
  freeHandSlot_ = 0;
  if (Line1) HideRubberBands();
  ShowGridDeleted();
}

void AreaForm::OnPreviewCompleted(bool complete) {
  if (!complete || !Toolbar1) return;
  Timer1->stop();
  FlashInfo->hide();
  Timer2->start();
  FlashInfo2->show();
  Toolbar1->button(key::kNextData).setEnabled(true);
  if (EndDataShown) Toolbar1->button(key::kEndData).setEnabled(true);
}

void AreaForm::SetToolsEnabled(bool on) {
  Toolbar2->button(key::kAllSelect).setEnabled(on);
  for (const ToolChoice& t : kTools) Toolbar2->button(t.key).setEnabled(on);
}

void AreaForm::EnterStartPointMode() {
  StartPointMode = true;
  if (!Toolbar1) return;
  Toolbar2->button(key::kInitialSolution).setPressed(true);
  Toolbar2->button(key::kInitialSolution).setEnabled(true);  // the way out of the mode, whatever the grid
  Timer1->stop();
  FlashInfo->hide();
  Timer2->stop();
  FlashInfo2->hide();
  Toolbar1->button(key::kNextData).setEnabled(false);
  Toolbar1->button(key::kEndData).setEnabled(false);
  SetToolsEnabled(false);
  PicRef->setCursor(Qt::PointingHandCursor);  // the start-point pointer
  PicDef->setCursor(Qt::PointingHandCursor);
  // A preview that reached every pattern stays complete (the preview does
  // nothing more until its next reset): the start points shown stay
  // saveable, however often the mode is left and entered.
  if (Preview.PropagationComplete) OnPreviewCompleted(true);
}

void AreaForm::ShowGrid(bool on) {
  GridShown = on ? -1 : 0;
  if (Toolbar2) Toolbar2->button(key::kGrille).setPressed(on);
}

void AreaForm::SelectTool(int mode) {
  ToolMode = mode;
  FlcBandPending = 0;
  if (Line1) HideRubberBands();  // a forming-limit cut line left by the band
  if (mode < 0 && Toolbar2) Toolbar2->releaseGroup(Toolbar2->indexOf(key::kSlider));
}

void AreaForm::OnToolbar1Click(const QString& clicked) {
  if (NavigationRunning) return;  // a move or an "enddata" run is under way
  // Moves and set writes neither load nor write under a running work.
  if (clicked != key::kParametre && WorkUnderWay()) return;
  Preview.NavigationActive = false;
  if (clicked == key::kPreviousData) {
    OnPreviousData();
  } else if (clicked == key::kNextData) {
    OnNextData();
  } else if (clicked == key::kEndData) {
    OnEndData();
  } else if (clicked == key::kParametre) {
    SetParamsEnabled(-1);
    ParamWindow()->SSTab1()->setCurrentIndex(1);  // "Grid parameters"
    ShowWorkWindow(WorkWindow::Parameters);
  } else if (clicked == key::kSaveAoi) {
    StoreAOISet();
  }
}

void AreaForm::OnToolbar2Click(const QString& clicked) {
  FlcBandPending = 0;
  HideRubberBands();  // a forming-limit cut line left by the band
  WorkbenchState& s = State();
  for (const ToolChoice& t : kTools) {
    if (clicked != t.key) continue;
    SelectTool(t.mode);
    if (t.gauge >= 0) GaugeKind = t.gauge;
    s.FlcDefined = 0;
    s.FissureDefined = 0;
    return;
  }
  if (clicked == key::kGrille) {
    ShowGrid(Toolbar2->button(key::kGrille).pressed());
    if (GridShown != 0) {
      if (Preview.PropagationComplete) Preview.AffichePropag();
      AfficheRectArea();
    } else {
      AreAPicRefRefresh();
    }
    return;
  }
  const bool startPoints = clicked == key::kInitialSolution;
  const bool destructive = startPoints || clicked == key::kAllSelect || clicked == key::kTrash ||
                           clicked == key::kTrashLast;
  // Nothing is added or erased under a running search, preview, read or
  // move; while "enddata" waits alone, as outside the wait.
  if (destructive && EditRefused()) {
    if (startPoints) Toolbar2->button(key::kInitialSolution).setPressed(StartPointMode);
    return;
  }
  if (clicked == key::kAllSelect) AllSelect();
  else if (clicked == key::kTrash) TrashAll();
  else if (clicked == key::kTrashLast) TrashLast();
  else if (startPoints) InitialSolutionClicked();
}

void AreaForm::AllSelect() {
  WorkbenchState& s = State();
  const int32_t n = s.NbOutline;
  if (n < 1 || n > kMaxOutline) {
    Dialogs().message(this, QString("All %1 areas of interest are in use: erase one before adding another.")
                                .arg(kMaxOutline));
    return;
  }
  s.FlcDefined = 0;
  s.FissureDefined = 0;
  const double w = PicRefTemp->scaleWidth(), h = PicRefTemp->scaleHeight();
  const auto right = static_cast<int32_t>(std::nearbyint(w - kAllSelectMargin));
  const auto bottom = static_cast<int32_t>(std::nearbyint(h - kAllSelectMargin));
  const int32_t xs[] = {kAllSelectMargin, right, right, kAllSelectMargin, kAllSelectMargin};
  const int32_t ys[] = {kAllSelectMargin, kAllSelectMargin, bottom, bottom, kAllSelectMargin};
  const auto un = static_cast<std::size_t>(n);
  s.Nbox[un] = 5;
  for (std::size_t j = 1; j <= 5; ++j) {
    s.OutlineX[un][j] = xs[j - 1];
    s.OutlineY[un][j] = ys[j - 1];
  }
  for (std::size_t j = 1; j < 5; ++j)
    PicRef->line(xs[j - 1], ys[j - 1], xs[j], ys[j], QColor(255, 0, 0));
  s.TagBox[un] = 0;
  s.NbOutline = n + 1;
  QPointer<AreaForm> self(this);
  CreateRectArea();
  if (self && GridShown != 0 && Toolbar2->button(key::kGrille).pressed()) AfficheRectArea();
}

void AreaForm::TrashAll() {
  WorkbenchState& s = State();
  s.FlcDefined = 0;
  if (s.NbStart > 0 &&
      Dialogs().message(this,
                        "If you delete all Area of Interest you delete all initial solution too.\r"
                        "Do you really want to do that ?",
                        {}, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
    return;
  DeleteAOI();
  AreAPicRefRefresh();
  AreAPicDefRefresh();
}

void AreaForm::TrashLast() {
  WorkbenchState& s = State();
  s.FlcDefined = 0;
  s.FissureDefined = 0;
  if (s.NbStart > 0 &&
      Dialogs().message(this,
                        "If you delete the last Area of Interest you delete all initial solution too.\r"
                        "Do you really want to do that ?",
                        {}, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
    return;
  if (s.NbOutline <= 1) {
    s.NbOutline = 1;
  } else {
    const int32_t g = s.TagBox[static_cast<std::size_t>(s.NbOutline - 1)];
    --s.NbOutline;
    s.Nbox[static_cast<std::size_t>(s.NbOutline)] = 0;
    if (g != 0 && g != -1) {
      // Every box of that gauge goes with it.
      if (JaugeCtrl1) JaugeCtrl1->DeleteJauge(g);
      while (s.NbOutline >= 2 && s.TagBox[static_cast<std::size_t>(s.NbOutline - 1)] == g) {
        --s.NbOutline;
        s.Nbox[static_cast<std::size_t>(s.NbOutline)] = 0;
      }
    }
  }
  if (s.NbOutline > 1) {
    CreateRectArea();  // the grid, start points and their window state go with the old grid
    return;
  }
  s.NbOutline = 1;
  DeleteAOI();
  AreAPicRefRefresh();
  AreAPicDefRefresh();
}

void AreaForm::InitialSolutionClicked() {
  if (Toolbar2->button(key::kInitialSolution).pressed()) {
    EnterStartPointMode();
    return;
  }
  if (State().NbStart > 0 &&
      Dialogs().message(this, "Do you accept to delete all initial solution ?", {}, MsgButtons::YesNo,
                        MsgIcon::Question) != MsgResult::Yes)
    return;  // the button stays up; the start points stay
  DeleteSoluIni();
  AreAPicRefRefresh();
  AreAPicDefRefresh();
}

}  // namespace vq::wb
