// Start points given with the mouse in the editor window (the branches that
// the views' mouse handlers call): on the reference picture, while the
// start-point mode is on, the quality advisor follows the cursor, a left
// click picks a start point (and searches its displacement when the
// automatic search is ticked) and a right click opens the mode's menu; on the
// deformed picture, the read-outs follow the cursor and a left click gives
// the current start point its displacement. Also the fixed picture between
// the two views.
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <QPolygonF>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/area_form.h"
#include "editor/editor_keys.h"
#include "editor/start_points.h"
#include "keyed_toolbar.h"
#include "number_format.h"

namespace vq::wb {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString StartLabel(int32_t k) { return Q(Str(k)); }

void AreaForm::MakePicture1() {
  // The fixed picture between the views: the reference picture leads to the
  // deformed one.
  Picture1 = new QLabel(this);
  Picture1->setObjectName("Picture1");
  Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Picture1->setPixmap(vq::DrawnIcon(32, [](QPainter& p, const QRectF& r) {
                        p.setRenderHint(QPainter::Antialiasing);
                        p.setPen(QPen(QColor(30, 30, 120), 1.5));
                        p.setBrush(QColor(255, 255, 230));
                        p.drawEllipse(r.adjusted(1, 1, -1, -1));
                        const double cy = r.center().y();
                        p.drawLine(QPointF(r.left() + 7, cy), QPointF(r.right() - 8, cy));
                        p.setBrush(QColor(30, 30, 120));
                        p.drawPolygon(QPolygonF({QPointF(r.right() - 7, cy), QPointF(r.right() - 13, cy - 5),
                                                 QPointF(r.right() - 13, cy + 5)}));
                      }).pixmap(32, 32));
  Picture1->setFixedSize(32, 32);
}

// ---- reference picture

void AreaForm::StartPointMouseDown(int, int, double, double) {
  // The press of a pick does nothing: the release picks.
}

void AreaForm::StartPointMouseMove(int, int shift, double x, double y) {
  if (!StartPointMode || shift != 0) return;
  DrawAdvisor(AdvisorPercent(x, y));
}

void AreaForm::StartPointMouseUp(int button, int shift, double x, double y) {
  if (!StartPointMode || shift != 0) return;
  if (button == RightButton) {
    ShowStartPointMenu();
  } else if (button == LeftButton) {
    PickStartPointAt(x, y);
  }
}

void AreaForm::DrawAdvisor(int32_t percent) {
  AdvisorLevel = percent;
  if (!DazeveJauge) return;
  // The level rises from the bottom in the colour of the quality; the rest
  // is white, and so is all of it where no pattern is.
  if (percent > 0)
    DazeveJauge->box(0, 0, 10, percent, ColorFromRgbValue(ValueColor(percent / 100.0, 0)), true);
  if (percent < 100) DazeveJauge->box(0, percent, 10, 100, QColor(255, 255, 255), true);
  DazeveJauge->update();
}

void AreaForm::ShowStartPointMenu() {
  std::vector<vq::MenuItem> items(2);
  items[0].caption = ShowBestMNU ? ShowBestMNU->text() : QString("Show the best start point");
  items[1].caption = AutoSearchMNU ? AutoSearchMNU->text() : QString("Enabled Auto Search");
  items[1].checked = AutoSearch;
  // The menu belongs to the picture it opens on, and passes the gate with
  // it while "enddata" waits for the start points.
  const int chosen = Dialogs().popupMenu(PicRef, items, QCursor::pos());
  if (chosen == 0) ShowBestStartPoints();
  else if (chosen == 1) OnAutoSearchMNUClick();
}

void AreaForm::PickStartPointAt(double x, double y) {
  // One pick at a time: a click during a search (or while the start points
  // are being read or previewed) does nothing; while "enddata" waits, it
  // picks.
  if (EditRefused()) return;
  vq::BusyOperation busy(this, work::kSearch);
  if (!busy.entered()) return;
  WorkbenchState& s = State();
  const StartPointPick pick = PickStartPoint(s, x, y);
  if (!pick.picked) {
    Dialogs().message(this, Q(pick.message));
    ShowStatus(Q(pick.message));
    return;
  }
  if (pick.droppedUnsolved) AreAPicRefRefresh();  // its marker goes
  const int32_t k = pick.index;
  const auto uk = static_cast<std::size_t>(k);
  const int32_t px = s.StartX[uk], py = s.StartY[uk];
  if (!AutoSearch) {
    ShowStatus("Give the corresponding point in the deformed picture");
    MireArea(PicRef, px, py, StartLabel(k), 1);
    PicRef->update();
    return;
  }
  // Whatever ends the search (a refusal told in a box, the point or the
  // window gone, a preview with nothing left to reach), the wait goes.
  const WaitStatus searching(kSearchWaitText);
  MireArea(PicRef, px, py, StartLabel(k), 1);
  PicRef->update();
  if (!busy.yield()) return;
  int32_t du = 0, dv = 0;
  const bool found = Search.ChercheSoluArea(px, py, du, dv);
  if (!busy.yield()) return;
  // The point may have gone meanwhile (the areas erased, a file read).
  WorkbenchState& now = State();
  if (k > now.NbStart || now.StartX[uk] != px || now.StartY[uk] != py || now.StartSolved[uk] != 0) return;
  if (!found) {
    Dialogs().message(this, "No valide solution could be found, try it manually or give an other start point.");
    return;
  }
  now.StartDu[uk] = du;
  now.StartDv[uk] = dv;
  now.StartSolved[uk] = -1;
  MireArea(PicDef, px + du, py + dv, StartLabel(k), 1);
  PicDef->update();
  PropagArea();
}

void AreaForm::RedrawStartMarkers() {
  // The preview colours the patterns over the markers: they go on top
  // again, the best start points' too while they are shown, so that no
  // part of a label is left beside the colours.
  if (BestStartPointsShown) MarkBestStartPoints();
  const WorkbenchState& s = State();
  for (int32_t k = 1; k <= std::min(s.NbStart, kMaxStart); ++k)
    MireArea(PicRef, s.StartX[static_cast<std::size_t>(k)], s.StartY[static_cast<std::size_t>(k)], StartLabel(k), 1);
  PicRef->update();
}

// ---- deformed picture

void AreaForm::StartPointMatchMouseMove(int, int, double x, double y) {
  const WorkbenchState& s = State();
  const std::string shift_ = DisplacementReadout(s, x, y);
  if (!shift_.empty()) ShowStatus(Q(shift_));
  if (x > 0 && x < DefPictureWidth && y > 0 && y < DefPictureHeight) {
    const std::string grey = GreyReadout(s, s.DefGrey, x, y);
    if (!grey.empty()) ShowCursorStatus(Q(grey));
  }
}

void AreaForm::StartPointMatchMouseUp(int button, int shift, double x, double y) {
  if (button != LeftButton || shift != 0 || !StartPointMode) return;
  // Not under a running search of the same point, nor while the start
  // points are being read or previewed; while "enddata" waits, it matches.
  if (EditRefused()) return;
  if (!MatchStartPoint(State(), x, y)) return;
  ShowStatus("Choose initials points");
  AreAPicDefRefresh();
  PicDef->update();
  PropagArea();
}

}  // namespace vq::wb
