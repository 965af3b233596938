#include "editor/area_form.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "core/main_form.h"
#include "core/params_form.h"
#include "core/shared_routines.h"
#include "busy_operation.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/editor_keys.h"
#include "editor/editor_pictures.h"
#include "editor/pattern_grid.h"
#include "jauge_host.h"
#include "line_values.h"
#include "number_format.h"

namespace vq::wb {

namespace {

const char* const kFramesTip = "Give extra values you want relativ to deformed picture (time, force,etc ...)";

QColor Classic(int index) {
  switch (index) {
    case 0: return QColor(0, 0, 0);
    case 11: return QColor(0, 255, 255);
    case 12: return QColor(255, 0, 0);
    default: return QColor(255, 255, 255);
  }
}

// The background of the value box: green while it waits for a value.
void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, colour);
  box->setPalette(p);
}

// Sets a box's text while it is disabled, so its change handler ignores it.
void SetTextQuietly(QLineEdit* box, const QString& text) {
  const bool was = !box->testAttribute(Qt::WA_ForceDisabled);
  box->setEnabled(false);
  box->setText(text);
  box->setEnabled(was);
}

// A box's own enabled state: the guard of the change handlers. A box inside a
// view that waits for its pictures is not disabled by it.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// Whether a typed name or value can be written into a line of the data
// file; otherwise the user is told which, and why (line_values.h). The
// caller keeps what was there before.
bool FitsInADataFileLine(QWidget* parent, const char* what, const QString& typed) {
  const std::string refusal = vq::LineValueRefusal(what, typed.toStdString(), "a line of the data file");
  if (refusal.empty()) return true;
  Dialogs().message(parent, QString::fromStdString(refusal), {}, MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

}  // namespace

AreaForm::AreaForm(QWidget* parent, const std::string& registryFile) : QWidget(parent) {
  setObjectName("AreaForm");
  PicRef = new PictureBox(this);
  PicDef = new PictureBox(this);
  PicRef->setObjectName("PicRef");
  PicDef->setObjectName("PicDef");
  PicRefTemp = new PictureBox(this);
  PicDefTemp = new PictureBox(this);
  PicRefTemp->hide();
  PicDefTemp->hide();
  for (PictureBox* view : {PicRef, PicDef}) {
    view->setBackColor(QColor(128, 128, 128));
    view->setEnabled(false);  // until pictures are read
    view->installEventFilter(this);
  }

  Command1 = new QPushButton("1:1", PicRef);
  Command2 = new QPushButton("1:1", PicDef);
  for (QPushButton* b : {Command1, Command2}) {
    b->setFixedSize(36, 22);
    b->setEnabled(true);
  }
  Label1 = new vq::NameElidingLabel(PicRef);
  Label2 = new vq::NameElidingLabel(PicDef);
  for (QLabel* l : {Label1, Label2}) {
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  Combo1 = new QComboBox(this);
  Combo1->setObjectName("Combo1");
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setEditText("Give a name to  the AOI");
  Combo1->setToolTip("An AOI is an Area Of Interest");
  Combo1->lineEdit()->installEventFilter(this);
  Combo1->hide();  // shown on the first toolbar
  connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, [this] { StoreAOISet(); });
  connect(Combo1, &QComboBox::activated, this, [this](int i) { OnCombo1Click(i); });
  connect(Combo1, &QComboBox::editTextChanged, this, [this] { OnCombo1Change(); });
  // Typing settles what the box shows ("SaveAOI" usable with it, whichever
  // of the two signals comes first).
  connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] {
    OnCombo1Change();
    NoteCombo1Shown(/*typed=*/true);
  });
  combo1Shown_ = vq::NameBoxKeeper(Combo1);
  combo1Kept_ = vq::NameBoxKeeper(Combo1);
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  text1Kept_ = vq::NameBoxKeeper(Text1);
  Text1->hide();  // shown on the first toolbar
  connect(Command1, &QPushButton::clicked, this, [this] { OnCommand1Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { OnCommand2Click(); });
  // While the window works (a grid build, a preview, a search, a read, a
  // move, an "enddata" run waiting for a preview) the shared gate refuses
  // the user's input to it and holds its close box. Allowed meanwhile: the
  // zoom buttons of the two views, which change the view and nothing of the
  // data. While "enddata" waits alone, all that makes the file on screen:
  // the two pictures (areas, gauges and start points drawn, the views
  // zoomed and moved), the extra-value and calibration boxes, and the left
  // toolbar (InitToolbar); the top toolbar waits.
  vq::BusyOperation::AllowDuringWork(Command1);
  vq::BusyOperation::AllowDuringWork(Command2);
  for (PictureBox* view : {PicRef, PicDef}) AllowDuringEndDataWait(view);
  BuildFrames();
  for (QGroupBox* frame : {Frame1, Frame2}) AllowDuringEndDataWait(frame);

  Preview.hooks.drawPattern = [this](int32_t n, int32_t rgb) { AffichePatternArea(n, rgb); };
  Preview.hooks.yield = [this] {
    PicRef->update();
    return previewBusy_ ? previewBusy_->yield() : true;
  };
  Preview.hooks.status = [](const std::string& t) { ShowStatus(QString::fromStdString(t)); };
  Preview.hooks.message = [this](const std::string& t) { Dialogs().message(this, QString::fromStdString(t)); };
  Preview.hooks.completed = [this](bool complete) { OnPreviewCompleted(complete); };
  MakePicture1();

  std::string error;
  JaugeCtrl1 = vq::jauge::JaugeControl::Create(this, &error, registryFile);
  if (JaugeCtrl1) {
    // Its right releases on PicRef reach it through the picture's release
    // handler, after the start-point mode had its turn.
    connect(JaugeCtrl1.get(), &vq::jauge::JaugeControl::JPaint, this, [this] { AreAPicRefRefresh(); });
    // Its menu (a gauge renamed or hidden) belongs to its widget.
    AllowDuringEndDataWait(JaugeCtrl1->widget());
  }
  ConnectViewMouse();
}

AreaForm::~AreaForm() = default;

void AreaForm::BuildFrames() {
  // In a band of their own above the views (LayoutViews), never over a
  // picture; opaque, on their own ground.
  Frame1 = new QGroupBox("Extra values", this);
  Frame2 = new QGroupBox("Calibration", this);
  Frame1->setToolTip(kFramesTip);
  Frame2->setToolTip(kFramesTip);
  for (QGroupBox* frame : {Frame1, Frame2}) frame->setAutoFillBackground(true);

  auto* extra = new QGridLayout(Frame1);
  Combo2 = new QComboBox(Frame1);
  Combo2->setEditable(true);
  Combo2->setInsertPolicy(QComboBox::NoInsert);
  Combo2->setEditText("Time");
  Text2 = new QLineEdit("1.0", Frame1);
  List2 = new QListWidget(Frame1);
  List2->hide();  // the values, at the positions of the names
  extra->addWidget(Combo2, 0, 0);
  extra->addWidget(Text2, 0, 1);

  auto* calibration = new QGridLayout(Frame2);
  UnitPixX = new QLineEdit("1.0", Frame2);
  UnitPixY = new QLineEdit("1.0", Frame2);
  UnitX = new QLineEdit("Pixel", Frame2);
  UnitY = new QLineEdit("Pixel", Frame2);
  // One row, x then y, so that the band above the views that holds the
  // frames takes one line of boxes from the pictures' height.
  calibration->addWidget(new QLabel("1 Pixel X =>", Frame2), 0, 0);
  calibration->addWidget(UnitPixX, 0, 1);
  calibration->addWidget(UnitX, 0, 2);
  calibration->addWidget(new QLabel("1 Pixel Y =>", Frame2), 0, 3);
  calibration->addWidget(UnitPixY, 0, 4);
  calibration->addWidget(UnitY, 0, 5);
  // Tab goes through the fields as they stand: X value, X unit, Y value, Y unit.
  setTabOrder(UnitPixX, UnitX);
  setTabOrder(UnitX, UnitPixY);
  setTabOrder(UnitPixY, UnitY);
  // Compact, so that both frames stand side by side above the views of the
  // main window's first size.
  for (QGridLayout* g : {extra, calibration}) {
    g->setContentsMargins(4, 2, 4, 4);
    g->setSpacing(3);
  }
  for (QLineEdit* e : {UnitPixX, UnitPixY, Text2}) e->setFixedWidth(44);
  for (QLineEdit* e : {UnitX, UnitY}) e->setFixedWidth(48);
  Combo2->setFixedWidth(80);
  Frame1->adjustSize();
  Frame2->adjustSize();

  connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int i) { OnCombo2Click(i); });
  Combo2->installEventFilter(this);
  Combo2->lineEdit()->installEventFilter(this);
  connect(Text2, &QLineEdit::returnPressed, this, [this] { OnText2Enter(); });
  connect(UnitPixX, &QLineEdit::textChanged, this, [this] { OnUnitPixChanged(true); });
  connect(UnitPixY, &QLineEdit::textChanged, this, [this] { OnUnitPixChanged(false); });
  connect(UnitPixX, &QLineEdit::editingFinished, this, [this] { OnUnitPixFinished(true); });
  connect(UnitPixY, &QLineEdit::editingFinished, this, [this] { OnUnitPixFinished(false); });
  connect(UnitX, &QLineEdit::textChanged, this, [this] { OnUnitNameChanged(true); });
  connect(UnitY, &QLineEdit::textChanged, this, [this] { OnUnitNameChanged(false); });
}

bool AreaForm::eventFilter(QObject* watched, QEvent* event) {
  if (Combo1 && watched == Combo1->lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
      OnCombo1Delete();
      return true;
    }
    // Enter stores once: the key taken here does not go on to the box,
    // which would hand it to its edit field a second time (returnPressed
    // serves the key given to the box itself).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      StoreAOISet();
      return true;
    }
  }
  if (event->type() == QEvent::Resize && DazeveJauge && watched == DazeveJauge) {
    // The advisor's scale: 0 to 10 across, 100 at the top edge down to 0 at
    // the bottom, whatever its size.
    DazeveJauge->setScale(0, 100, 10, -100);
  } else if (event->type() == QEvent::Resize && (watched == PicRef || watched == PicDef)) {
    // After the surface has taken its new size.
    const bool reference = watched == PicRef;
    QTimer::singleShot(0, this, [this, reference] {
      if (reference) {
        if (!State().PicRefPath.empty()) AreAPicRefRefresh();
        PlaceLabelAndZoom(Label1, Command1, PicRef);
      } else {
        OnPicDefResized();
      }
    });
  } else if (event->type() == QEvent::KeyPress && (watched == Combo2 || watched == Combo2->lineEdit())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Delete removes the chosen name; while a name is being typed it is
    // the ordinary editing key.
    if (key == Qt::Key_Delete) return OnCombo2Delete();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnCombo2Enter();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- pictures

void AreaForm::FillHiddenSurface(PictureBox* surface, bool reference) {
  const WorkbenchState& s = State();
  const Array2D<int32_t>& grey = reference ? s.RefGrey : s.DefGrey;
  if (grey.Empty() || s.Lima <= 0 || s.Hima <= 0) {
    surface->setPicture(QImage());
    return;
  }
  QImage image(s.Lima, s.Hima, QImage::Format_RGB32);
  for (int y = 0; y < s.Hima; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < s.Lima; ++x) {
      const int g = grey(x, y);
      row[x] = qRgb(g, g, g);
    }
  }
  surface->setSurfaceSize(s.Lima, s.Hima);
  surface->setScaleMode(ScaleMode::Pixels);
  surface->setPicture(image);
}

void AreaForm::ShowPictures() {
  FillHiddenSurface(PicRefTemp, true);
  FillHiddenSurface(PicDefTemp, false);
  const WorkbenchState& s = State();
  const double w = s.Lima, h = s.Hima;
  RefPictureWidth = DefPictureWidth = w;
  RefPictureHeight = DefPictureHeight = h;
  RefZoom = DefZoom = 0.65;
  for (PictureBox* view : {PicRef, PicDef}) {
    // The extent follows from the zoom at the redraw.
    const ViewOrigin o = LoadedViewOrigin(view->pixelWidth(), view->pixelHeight(), w, h);
    view->setScale(o.left, o.top, 1, 1);
    view->setEnabled(true);
  }
  AreAPicRefRefresh();
  AreAPicDefRefresh();
}

bool AreaForm::SetViewScale(PictureBox* view, double zoom, double pictureWidth, double pictureHeight) {
  ViewExtent e;
  if (!ViewScale(view->pixelWidth(), view->pixelHeight(), pictureWidth, pictureHeight, zoom, e)) return false;
  return view->setScale(view->scaleLeft(), view->scaleTop(), e.width, e.height);
}

void AreaForm::CopyZoomed(PictureBox* view, PictureBox* hidden, double pictureWidth, double pictureHeight) {
  if (hidden->picture().isNull()) return;
  CopyRects r;
  if (!ZoomedCopyRects(view->pixelWidth(), view->pixelHeight(), view->scaleLeft(), view->scaleTop(),
                       view->scaleWidth(), view->scaleHeight(), pictureWidth, pictureHeight, r))
    return;
  view->stretchBlt(QRect(int(r.dstX), int(r.dstY), int(r.dstW), int(r.dstH)), hidden->image(),
                   QRect(int(r.srcX), int(r.srcY), int(r.srcW), int(r.srcH)));
}

void AreaForm::AfficheAreaPicRef() { CopyZoomed(PicRef, PicRefTemp, RefPictureWidth, RefPictureHeight); }

void AreaForm::AfficheAreaPicDef() { CopyZoomed(PicDef, PicDefTemp, DefPictureWidth, DefPictureHeight); }

void AreaForm::AreAPicRefRefresh() {
  const WorkbenchState& s = State();
  const bool scaled = SetViewScale(PicRef, RefZoom, RefPictureWidth, RefPictureHeight);
  PicRef->cls();
  BestStartPointsShown = false;  // the picture drawn anew shows what the editor holds, not the hint
  if (scaled) {
    AfficheAreaPicRef();
    for (int32_t i = 1; i <= std::min(s.NbOutline - 1, kMaxOutline); ++i) {
      const auto ui = static_cast<std::size_t>(i);
      for (int32_t j = 1; j < std::min(s.Nbox[ui], kMaxOutlinePoint); ++j) {
        const auto uj = static_cast<std::size_t>(j);
        PicRef->line(s.OutlineX[ui][uj], s.OutlineY[ui][uj], s.OutlineX[ui][uj + 1], s.OutlineY[ui][uj + 1],
                     Classic(12));
      }
    }
    if (GridShown) {
      if (Preview.PropagationComplete) Preview.AffichePropag();
      AfficheRectArea();
    }
    if (JaugeCtrl1 && JaugeCtrl1->NbJauge() != 0) JaugeCtrl1->AfficheTout(PicRef->hDC());
    for (int32_t k = 1; k <= std::min(s.NbStart, kMaxStart); ++k)
      MireArea(PicRef, s.StartX[static_cast<std::size_t>(k)], s.StartY[static_cast<std::size_t>(k)],
               StartLabel(k), 1);
  }
  PicRef->update();
  PicDef->update();
}

void AreaForm::AreAPicDefRefresh() {
  const WorkbenchState& s = State();
  const bool scaled = SetViewScale(PicDef, DefZoom, DefPictureWidth, DefPictureHeight);
  PicDef->cls();
  if (!scaled) return;
  AfficheAreaPicDef();
  for (int32_t k = 1; k <= std::min(s.NbStart, kMaxStart); ++k) {
    const auto uk = static_cast<std::size_t>(k);
    if (s.StartSolved[uk] != -1) continue;
    MireArea(PicDef, s.StartX[uk] + s.StartDu[uk], s.StartY[uk] + s.StartDv[uk], StartLabel(k), 1);
  }
}

void AreaForm::OnCommand1Click() {
  ZoomState v{Command1->text().toStdString(), RefZoom, PicRef->scaleLeft(), PicRef->scaleTop()};
  ToggleZoom(v);
  Command1->setText(QString::fromStdString(v.caption));
  RefZoom = v.zoom;
  PicRef->setScaleLeft(v.left);
  PicRef->setScaleTop(v.top);
  AreAPicRefRefresh();
}

void AreaForm::OnCommand2Click() {
  ZoomState v{Command2->text().toStdString(), DefZoom, PicDef->scaleLeft(), PicDef->scaleTop()};
  ToggleZoom(v);
  Command2->setText(QString::fromStdString(v.caption));
  DefZoom = v.zoom;
  PicDef->setScaleLeft(v.left);
  PicDef->setScaleTop(v.top);
  AreAPicDefRefresh();
  PicDef->update();
}

// A picture's name and size along the bottom edge of its view, one text
// line high, up to the zoom button in the view's bottom-right corner: no
// character of the name lies under the button.
void AreaForm::PlaceLabelAndZoom(QLabel* label, QPushButton* zoom, PictureBox* view) {
  const int h = label->sizeHint().height();
  const int zoomLeft = std::max(0, view->width() - zoom->width());
  label->setGeometry(0, view->height() - h, zoomLeft, h);
  zoom->move(zoomLeft, view->height() - zoom->height());
  zoom->raise();
}

int AreaForm::FramesBandHeight() const {
  if (!Frame1 || !Frame2) return 0;
  return std::max(Frame1->sizeHint().height(), Frame2->sizeHint().height());
}

void AreaForm::PlaceFrames(const QRect& band) {
  for (QGroupBox* frame : {Frame1, Frame2}) frame->resize(frame->sizeHint());
  // Above the deformed view, the calibration at its left edge and the extra
  // values at its right; where that half is too narrow for both, the
  // calibration stands left of the extra values, over the boundary.
  const int right = band.x() + band.width();
  Frame1->move(std::max(band.x(), right - Frame1->width()), band.y());
  const int defLeft = PicDef->x();
  const bool bothAboveDef = defLeft + Frame2->width() <= Frame1->x();
  Frame2->move(bothAboveDef ? defLeft : std::max(band.x(), Frame1->x() - Frame2->width()), band.y());
}

void AreaForm::OnPicDefResized() {
  if (!State().PicDefPath.empty()) AreAPicDefRefresh();
  PlaceLabelAndZoom(Label2, Command2, PicDef);
}

// ---- grid and preview

void AreaForm::CreateRectArea() {
  vq::BusyOperation busy(this, work::kGrid);
  if (!busy.entered()) return;
  PicRef->setEnabled(false);
  ParamsFromForm();
  // The parameters window usable again (its frames are never disabled on
  // their own: a read-only display disables its fields only).
  if (QWidget* param = ParamWindow()) param->setEnabled(true);
  // The old grid goes first with its start points, its preview and what
  // the window offered for them, whatever the new grid gives.
  DeleteGrille();
  const GridBuildResult r = BuildGrid(Preview);
  if (r.built) GridLgrid = State().Lgrid;
  if (!r.built) {
    PicRef->setEnabled(true);
    Dialogs().message(this, QString::fromStdString(r.error));
    return;
  }
  ShowStatus(QString::fromStdString(r.status));
  if (!busy.yield()) return;
  PicRef->setEnabled(true);
  AreAPicRefRefresh();
  AreAPicDefRefresh();
  if (State().NbPat != 0) {
    ShowStatus("After now, you can give intial solution for the dazeveation, follow the blink hand !");
    OnGridBuilt();
  }
}

void AreaForm::PropagArea() {
  vq::BusyOperation busy(this, work::kPropagation);
  if (!busy.entered()) return;
  // The visit ends by saying how far it reached; one cut short by the
  // window's going takes its wait away.
  const WaitStatus previewing(QString::fromLatin1(kPropagationWaitText), WaitStatus::Shown::ByTheWork);
  QPointer<AreaForm> self(this);
  previewBusy_ = &busy;
  const int width = PicRef->drawWidth();
  PicRef->setDrawWidth(1);
  Preview.PropagArea();
  if (!self) return;  // deleted during a yield: nothing of it is left to touch
  previewBusy_ = nullptr;
  if (!busy.windowAlive()) return;
  PicRef->setDrawWidth(width);
  // The colours lie over the start points' markers: they go on top again,
  // whoever asked for the preview (a pick, a match, a data file or a set read).
  RedrawStartMarkers();
}

void AreaForm::AffichePatternArea(int32_t n, int32_t rgb) {
  const PatternBoxRect b = PatternBox(n);
  PicRef->box(double(b.x1), double(b.y1), double(b.x2), double(b.y2), ColorFromRgbValue(rgb), true);
}

void AreaForm::AfficheRectArea() {
  const WorkbenchState& s = State();
  const int width = PicRef->drawWidth();
  PicRef->setDrawWidth(1);
  PicRef->setDrawStyle(Qt::SolidLine);
  const int32_t last = std::min<int32_t>(s.NbPat, static_cast<int32_t>(s.PatternState.size()) - 1);
  for (int32_t n = 1; n <= last; ++n) {
    const PatternBoxRect b = PatternBox(n);
    const bool reached = s.PatternState[static_cast<std::size_t>(n)] == -1;
    PicRef->box(double(b.x1), double(b.y1), double(b.x2), double(b.y2), Classic(reached ? 11 : 12), false);
  }
  PicRef->setDrawWidth(width);
}

void AreaForm::ShowBestStartPoints() {
  BestStartPointsShown = true;
  MarkBestStartPoints();
  PicRef->update();
}

void AreaForm::MarkBestStartPoints() {
  const WorkbenchState& s = State();
  for (int32_t k = 1; k <= std::min(s.NbOutline, kMaxOutline); ++k) {
    const int32_t p = s.BestPatternOfOutline[static_cast<std::size_t>(k)];
    if (p <= 0 || static_cast<std::size_t>(p) >= s.PatX.size()) continue;
    MireArea(PicRef, s.PatX[static_cast<std::size_t>(p)], s.PatY[static_cast<std::size_t>(p)], "Best start point", 2);
  }
}

void AreaForm::MireArea(PictureBox* picture, double x, double y, const QString& label, int width) {
  const int saved = picture->drawWidth();
  picture->setDrawWidth(width);
  auto units = [picture](double pixels) { return picture->scaleX(pixels, ScaleMode::Pixels, ScaleMode::User); };
  const double a1 = double(CLng(units(1))), a2 = double(CLng(units(2))), a10 = double(CLng(units(10)));
  const QColor black = Classic(0), white = Classic(15);
  picture->line(x - a10, y, x - a2, y, black);
  picture->line(x - a10, y + a1, x - a2, y + a1, white);
  picture->line(x + a2, y, x + a10, y, black);
  picture->line(x + a2, y + a1, x + a10, y + a1, white);
  picture->line(x, y - a10, x, y - a2, black);
  picture->line(x + a1, y - a10, x + a1, y - a2, white);
  picture->line(x, y + a2, x, y + a10, black);
  picture->line(x + a1, y + a2, x + a1, y + a10, white);
  picture->circle(x, y, units(6), black);
  picture->circle(x, y, units(7), white);
  picture->box(x + a10, y - a2, x + a10 + a2 + picture->textWidth(label), y - a2 + picture->textHeight(label), white,
               true);
  picture->setCurrentPos(x + a10, y - a2);
  picture->print(label, false);
  picture->setDrawWidth(saved);
}

// ---- extra values and calibration

void AreaForm::OnCombo2Click(int index) {
  if (!OwnEnabled(Combo2) || index < 0) return;
  List2->setCurrentRow(index);
  Text2->setText(QString::fromStdString(Extras.ValueAt(index)));
}

// The name box and the value box show the chosen name and its value again
// (nothing when none is chosen).
void AreaForm::ShowChosenExtraValue() {
  const int chosen = Combo2->currentIndex();
  Combo2->setEditText(chosen >= 0 ? Combo2->itemText(chosen) : QString());
  Text2->setText(chosen >= 0 ? QString::fromStdString(Extras.ValueAt(chosen)) : QString());
}

void AreaForm::OnCombo2Enter() {
  const QString typed = Combo2->currentText();
  if (!FitsInADataFileLine(this, "The name of the extra value", typed)) {
    ShowChosenExtraValue();
    return;
  }
  const int position = Extras.AddName(typed.toStdString());
  Combo2->addItem(typed);
  List2->addItem("*");
  Combo2->setCurrentIndex(position);
  OnCombo2Click(position);
  Text2->clear();
  SetBackground(Text2, QColor(0, 255, 0));
  List2->setCurrentRow(position);
  Text2->setFocus();
}

void AreaForm::OnText2Enter() {
  SetBackground(Text2, Classic(15));
  const QString name = Combo2->currentText();
  const QString value = Text2->text();
  // Refused: the lists stay as they are, the boxes show what is in use.
  if (!FitsInADataFileLine(this, "The name of the extra value", name) ||
      !FitsInADataFileLine(this, "The extra value", value)) {
    ShowChosenExtraValue();
    return;
  }
  const int before = Extras.Count();
  const int position = Extras.StoreValue(name.toStdString(), value.toStdString());
  if (Extras.Count() > before) {
    List2->addItem(value);
    Combo2->setEnabled(false);
    Combo2->addItem(name);
    Combo2->setCurrentIndex(position);
    Combo2->setEnabled(true);
  }
  List2->setCurrentRow(position);
  if (QListWidgetItem* item = List2->item(position)) item->setText(value);
  Combo2->setFocus();
}

bool AreaForm::OnCombo2Delete() {
  const int selected = Combo2->currentIndex();
  // No name chosen, or a name being typed: the key edits the text.
  if (selected < 0 || Combo2->currentText() != Combo2->itemText(selected)) return false;
  const int last = Extras.Remove(selected);
  delete List2->takeItem(selected);
  Combo2->setEnabled(false);
  Combo2->removeItem(selected);
  Combo2->setEnabled(true);
  if (last < 0) {
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    Text2->clear();
    return true;
  }
  Combo2->setCurrentIndex(last);
  OnCombo2Click(last);
  Combo2->setEditText(Combo2->itemText(last));
  List2->setCurrentRow(last);
  return true;
}

void AreaForm::OnUnitPixChanged(bool xAxis) {
  QLineEdit* box = xAxis ? UnitPixX : UnitPixY;
  if (!OwnEnabled(box)) return;
  WorkbenchState& s = State();
  double& value = xAxis ? s.UnitPX : s.UnitPY;
  const QString typed = box->text();
  if (CalibrationRefused(typed.toStdString())) {
    // Refused where it is typed: the box shows the value in use again (its
    // signal held, so that the box keeps the focus for the next try).
    const QString inUse = QString::fromStdString(vq::PlainNumberText(value));
    {
      const QSignalBlocker quiet(box);
      box->setText(inUse);
    }
    Dialogs().message(this, QString("\"%1\" is not a number: 1 Pixel %2 => %3 %4 is kept.")
                                .arg(typed, xAxis ? "X" : "Y", inUse.trimmed(),
                                     QString::fromStdString(xAxis ? s.UnitNameX : s.UnitNameY)));
    return;
  }
  value = UnitsPerPixelFromText(typed.toStdString(), value);
}

void AreaForm::OnUnitPixFinished(bool xAxis) {
  QLineEdit* box = xAxis ? UnitPixX : UnitPixY;
  if (!OwnEnabled(box)) return;
  const QString inUse = QString::fromStdString(vq::PlainNumberText(xAxis ? State().UnitPX : State().UnitPY));
  if (box->text() == inUse) return;
  // Signal held: the text shows the value, it does not change it.
  const QSignalBlocker quiet(box);
  box->setText(inUse);
}

void AreaForm::OnUnitNameChanged(bool xAxis) {
  QLineEdit* box = xAxis ? UnitX : UnitY;
  if (!OwnEnabled(box)) return;
  std::string& name = xAxis ? State().UnitNameX : State().UnitNameY;
  const QString typed = box->text();
  if (!vq::FitsInALine(typed.toStdString())) {
    // Refused where it is typed: the box shows the name in use again (its
    // signal held, so that the box keeps the focus for the next try).
    {
      const QSignalBlocker quiet(box);
      box->setText(QString::fromStdString(name));
    }
    FitsInADataFileLine(this, "The unit name", typed);
    return;
  }
  name = typed.toStdString();
}

void AreaForm::ShowCalibration() {
  const WorkbenchState& s = State();
  SetTextQuietly(UnitPixX, QString::fromStdString(vq::PlainNumberText(s.UnitPX)));
  SetTextQuietly(UnitPixY, QString::fromStdString(vq::PlainNumberText(s.UnitPY)));
  SetTextQuietly(UnitX, QString::fromStdString(s.UnitNameX));
  SetTextQuietly(UnitY, QString::fromStdString(s.UnitNameY));
}

void AreaForm::ShowExtraValues() {
  Combo2->setEnabled(false);
  Combo2->clear();
  List2->clear();
  for (int i = 0; i < Extras.Count(); ++i) {
    Combo2->addItem(QString::fromStdString(Extras.names[static_cast<std::size_t>(i)]));
    List2->addItem(QString::fromStdString(Extras.ValueAt(i)));
  }
  Combo2->setEnabled(true);
  if (Extras.Count() > 0) {
    Combo2->setCurrentIndex(0);
    OnCombo2Click(0);
  } else {
    // Nothing to save: the boxes show nothing (not their design texts,
    // which no file would hold).
    Combo2->setEditText(QString());
    Text2->clear();
  }
}

// ---- data file

std::vector<GaugeSlot> AreaForm::GaugeSlots() const {
  if (!JaugeCtrl1) return {};
  return JaugeCtrl1->Slots<GaugeSlot>();
}

bool AreaForm::SauveDonArea(int index, const std::string& typedName) {
  DataFileSaveHooks hooks;
  hooks.ask = [this](const std::string& q) {
    return Dialogs().message(this, QString::fromStdString(q), {}, MsgButtons::YesNo, MsgIcon::Question) ==
           MsgResult::Yes;
  };
  hooks.tell = [this](const std::string& t) { Dialogs().message(this, QString::fromStdString(t)); };
  // As the other name boxes refuse: the box as it was, then why.
  hooks.refuseName = [this](const std::string& why) { text1Kept_.refuse(this, QString::fromStdString(why)); };
  hooks.refusePictures = [this](const std::string& text) {
    Dialogs().message(this, QString::fromStdString(text), {}, MsgButtons::Ok, MsgIcon::Warning);
  };
  hooks.status = [](const std::string& t) { ShowStatus(QString::fromStdString(t)); };
  hooks.readParams = [this] { ParamsForDataFile(); };
  if (!vq::wb::SauveDonArea(index, typedName, GaugeSlots(), Extras, hooks)) return false;
  NoteDataSaved();
  text1Kept_.keep();  // the box as the write took it
  return true;
}

void AreaForm::ShowDataFileName(const QString& name) {
  Text1->setText(name);
  text1Kept_.keep();
}

void AreaForm::NoteDataSaved() { savedData_ = EditedDataLines(State(), GaugeSlots(), Extras); }

bool AreaForm::HoldsUnsavedWork() const {
  return EditedDataLines(State(), GaugeSlots(), Extras) != savedData_ || ParamsHoldChangeNotTaken();
}

void AreaForm::ParamsForDataFile() {
  WorkbenchState& s = State();
  ParamsFromForm();
  if (GridLgrid == 0 || s.Lgrid == GridLgrid) return;
  // A step that no grid was drawn with (typed without Enter, or taken over
  // by the Enter of another field): the engine would build other patterns
  // than those drawn, and the start points would lie off its grid. The file
  // keeps the grid drawn; the fields show the values in use.
  const int32_t typed = s.Lgrid;
  s.Lgrid = GridLgrid;
  ParamsToForm();
  Dialogs().message(this, QString("The grid step %1 typed in the parameters window was not confirmed with Enter: "
                                  "the data file keeps the grid drawn, with the step %2. Confirm the step with "
                                  "Enter to build its grid.")
                              .arg(typed)
                              .arg(GridLgrid));
}

}  // namespace vq::wb
