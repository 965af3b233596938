// Attaching the tools to an analysis window, the hooks the window calls, and
// what every tool shares: the extra values, the selection routines' view of
// the window, the gauge control's access.
#include "tools/analysis_tools.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

#include "core/main_form.h"
#include "core/workbench_state.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "named_set_list.h"
#include "picture_box.h"
#include "results/new_analyse.h"
#include "tools/gauge_control_calls.h"
#include "tools/stress_intensity_calls.h"

namespace vq::wb {

namespace {

constexpr const char* kToolsObjectName = "AnalysisTools";

const QColor kRubberBandColour(255, 192, 192);
const QColor kAxisColour(255, 0, 255);
const QColor kZoomFrameColour(0, 255, 0);

std::string JoinItems(const QStringList& items) {
  return items.join(QLatin1Char('\t')).toStdString();
}

}  // namespace

AnalysisTools* AnalysisTools::Attach(NewAnalyse& form) {
  if (AnalysisTools* existing = Of(form)) return existing;
  return new AnalysisTools(form);
}

AnalysisTools* AnalysisTools::Of(NewAnalyse& form) {
  return form.findChild<AnalysisTools*>(QString::fromLatin1(kToolsObjectName), Qt::FindDirectChildrenOnly);
}

AnalysisTools::AnalysisTools(NewAnalyse& form) : QObject(&form), form_(form) {
  setObjectName(QString::fromLatin1(kToolsObjectName));
  aosBoxKept_ = vq::NameBoxKeeper(form_.Combo1);
  BuildOverlays();
  BuildMenus();
  BuildGraphPanel();
  FillHooks();

  PictureBox* pic = form_.PicAna;
  pic->setFocusPolicy(Qt::ClickFocus);
  pic->installEventFilter(this);
  connect(pic, &PictureBox::mouseDown, this,
          [this](int button, int shift, double x, double y) { OnPicAnaMouseDown(button, shift, x, y); });
  connect(pic, &PictureBox::mouseMove, this,
          [this](int button, int shift, double x, double y) { OnPicAnaMouseMove(button, shift, x, y); });
  connect(pic, &PictureBox::mouseUp, this,
          [this](int button, int shift, double x, double y) { OnPicAnaMouseUp(button, shift, x, y); });
  // The release handler passes right clicks to the gauge control at its place
  // in the release order; the control no longer hears the picture itself.
  if (form_.JaugeCtrl1) QObject::disconnect(pic, &PictureBox::mouseUp, form_.JaugeCtrl1.get(), nullptr);
}

void AnalysisTools::BuildOverlays() {
  PictureBox* pic = form_.PicAna;
  auto make = [pic](OverlayKind kind, const char* name, const QColor& colour) {
    Overlay* o = pic->addOverlay(kind, QString::fromLatin1(name));
    o->setColor(colour);
    o->hide();
    return o;
  };
  Line1 = make(OverlayKind::Line, "Line1", kRubberBandColour);
  Shape1 = make(OverlayKind::Rectangle, "Shape1", kRubberBandColour);
  Shape3 = make(OverlayKind::Ellipse, "Shape3", kRubberBandColour);
  Line5 = make(OverlayKind::Line, "Line5", kAxisColour);
  MireZoomRef = make(OverlayKind::Rectangle, "MireZoomRef", kZoomFrameColour);
}

void AnalysisTools::BuildMenus() {
  FileMNU = new QMenu(QStringLiteral("File"), &form_);
  FileMNU->setObjectName(QStringLiteral("FileMNU"));
  QAction* scf = FileMNU->addAction(QStringLiteral("Save Clean File"), this, [this] { OnSCFMnuClick(); });
  scf->setObjectName(QStringLiteral("SCFMnu"));
  QAction* suf = FileMNU->addAction(QStringLiteral("Save Universal File"), this, [this] { OnSUFMnuClick(); });
  suf->setObjectName(QStringLiteral("SUFMnu"));
  QAction* saf = FileMNU->addAction(QStringLiteral("Save Abaqus File"), this, [this] { OnSAFMnuClick(); });
  saf->setObjectName(QStringLiteral("SAFMnu"));

  MenuMNU = new QMenu(QStringLiteral("Menu"), &form_);
  MenuMNU->setObjectName(QStringLiteral("MenuMNU"));
  QAction* key = MenuMNU->addAction(QStringLiteral("Keyboard Input"), this, [this] { OnKeyMnuClick(); });
  key->setObjectName(QStringLiteral("KeyMNU"));
}

void AnalysisTools::FillHooks() {
  AnalysisToolHooks& h = form_.Tools;
  h.ToolbarCommand = [this](const QString& key) { OnToolbar1Click(key); };
  h.ComputeStressIntensity = [this] { return vq::tools::ComputeStressIntensity(&form_); };
  h.ListStressIntensity = [this](bool head) { vq::tools::AfficheKI(head, PickingExtra(1), PickingExtra(0)); };
  h.ReadAos = [this](const std::string& name) {
    // The gauge control's repaints redraw the field, which may yield: the
    // window (and these tools) may be gone when the reading returns.
    QPointer<AnalysisTools> self(this);
    const std::string message = LecAOS(name, GaugeAccess());
    if (!self) return;
    if (name == kTemporaryAos) RestoreWorkingPoints();
    if (!message.empty()) ShowStatus(QString::fromStdString(message));
  };
  h.ListAosValues = [this](bool head) { AfficheEtTraiteAOS(head, ReadingHooks()); };
  h.SaveAos = [this](const std::string& name) {
    if (name == kTemporaryAos) return SaveWorkingSelection();
    std::string message;
    if (!SauveAOS(name, CurrentSelection(State(), GaugeAccess()), &message))
      ShowStatus(QString::fromStdString(message));
  };
  h.DeleteAos = [](const std::string& name) { DeleteAOS(name); };
  h.InitAos = [this] { InitAos(); };
}

bool AnalysisTools::eventFilter(QObject* watched, QEvent* event) {
  // The event's type first: while the window is being destroyed its pictures
  // still get events, and the window's members must not be read then.
  if (event->type() == QEvent::KeyPress && watched == form_.PicAna) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty()) OnPicAnaKeyPress(text.at(0).unicode());
  }
  return QObject::eventFilter(watched, event);
}

std::string AnalysisTools::PickingExtra(int kind) const {
  QStringList items;
  if (kind != 0) {
    for (int i = 0; i < form_.Combo3->count(); ++i) items << form_.Combo3->itemText(i);
  } else {
    for (int i = 0; i < form_.List3->count(); ++i) items << form_.List3->item(i)->text();
  }
  return JoinItems(items);
}

int AnalysisTools::PictureHandle() const { return form_.PicAna->hDC(); }

void AnalysisTools::SaveWorkingSelection() {
  std::string message;
  if (!SauveAOS(kTemporaryAos, CurrentSelection(State(), GaugeAccess()), &message)) {
    ShowStatus(QString::fromStdString(message));
    // The file keeps what it held: no point read from it is the new one's.
    WorkingPoints.clear();
    WorkingPointsAsSaved.clear();
    return;
  }
  KeepWorkingPoints();
}

void AnalysisTools::KeepWorkingPoints() {
  WorkingPoints = CurrentSelection(State(), {}).points;
  // The points as the file's own reader gives them back: the writer's
  // rounding, whatever it is, is the one compared with.
  WorkingPointsAsSaved = ReadAosFile(AosFilePath(kTemporaryAos)).selection.points;
  if (WorkingPointsAsSaved.size() != WorkingPoints.size()) WorkingPoints.clear(), WorkingPointsAsSaved.clear();
}

void AnalysisTools::RestoreWorkingPoints() {
  WorkbenchState& s = State();
  const std::size_t n = WorkingPointsAsSaved.size();
  if (n == 0 || static_cast<std::size_t>(s.NboxAOS) != n || WorkingPoints.size() != n) return;
  for (std::size_t k = 1; k <= n; ++k)
    if (s.AosX[k] != WorkingPointsAsSaved[k - 1].x || s.AosY[k] != WorkingPointsAsSaved[k - 1].y) return;
  for (std::size_t k = 1; k <= n; ++k) {
    s.AosX[k] = WorkingPoints[k - 1].x;
    s.AosY[k] = WorkingPoints[k - 1].y;
  }
}

SelectionReadingHooks AnalysisTools::ReadingHooks() {
  // The stress-intensity computation yields to the event loop; the window
  // (and these tools with it) may be gone when the reading goes on, so every
  // hook that reaches the window asks first whether it is still there.
  QPointer<NewAnalyse> form(&form_);
  SelectionReadingHooks h;
  h.extraNames = PickingExtra(1);
  h.extraValues = PickingExtra(0);
  h.pressTool = [form](const std::string& key) {
    if (form && form->Toolbar1) form->Toolbar1->button(QString::fromStdString(key)).setPressed(true);
  };
  h.refresh = [form] {
    if (form) form->PicAnaRefresh();
  };
  h.markPoint = [form](double x, double y, const std::string& text) {
    if (!form) return;
    PictureBox* pic = form->PicAna;
    const int width = pic->drawWidth();
    pic->setDrawWidth(2);
    pic->pset(x, y, Qt::black);
    pic->setForeColor(Qt::black);
    pic->setCurrentPos(x, y);
    pic->print(QString::fromStdString(text), false);
    pic->setDrawWidth(width);
  };
  h.drawLine = [form](double x0, double y0, double x1, double y1) {
    if (!form) return;
    PictureBox* pic = form->PicAna;
    const int width = pic->drawWidth();
    pic->setDrawWidth(2);
    pic->line(x0, y0, x1, y1, QColor(255, 0, 0));
    pic->setDrawWidth(width);
  };
  h.toClipboard = [](const std::string& text) {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(QString::fromStdString(text));
  };
  h.beep = [] { QApplication::beep(); };
  const std::string names = h.extraNames, values = h.extraValues;
  h.readGauges = [form, names, values](bool head) {
    if (!form || !form->JaugeCtrl1) return false;
    return vq::tools::ReadLastGaugeOnFile(*form->JaugeCtrl1, form->PicAna->hDC(), head, names, values);
  };
  h.computeStressIntensity = [form] {
    if (form) vq::tools::ComputeStressIntensity(form.data());
  };
  h.status = [](const std::string& text) { ShowStatus(QString::fromStdString(text)); };
  return h;
}

GaugeControlAccess AnalysisTools::GaugeAccess() {
  GaugeControlAccess g;
  if (!form_.JaugeCtrl1) return g;
  // The control repaints through the window's redraw, which may yield: every
  // call asks first whether the window (and its control) is still there.
  QPointer<NewAnalyse> form(&form_);
  g.gaugeSlots = [form] {
    return form && form->JaugeCtrl1 ? form->JaugeCtrl1->Slots<SelectionGauge>() : std::vector<SelectionGauge>();
  };
  g.deleteAll = [form] {
    if (form && form->JaugeCtrl1) form->JaugeCtrl1->DeleteAll();
  };
  g.add = [form](const SelectionGauge& gauge) {
    if (!form || !form->JaugeCtrl1) return;
    const QString name = QString::fromStdString(gauge.name);
    form->JaugeCtrl1->Add(form->PicAna->hDC(), static_cast<int>(gauge.type), static_cast<double>(gauge.xdep),
                          static_cast<double>(gauge.ydep), static_cast<double>(gauge.xarr),
                          static_cast<double>(gauge.yarr), name.isEmpty() ? nullptr : &name);
  };
  return g;
}

}  // namespace vq::wb
