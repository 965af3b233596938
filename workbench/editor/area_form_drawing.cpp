// The mouse on the reference picture: the three handlers route each event by
// the current tool, the start-point mode and the Ctrl key; the drawing tools
// show their rubber bands and read-outs while dragging and create their
// gauge or outline at the release. Rubber bands, the closing hint and the
// forming-limit cut line are overlays of the view: they never alter the
// picture drawn in it.
#include <QPointer>
#include <QTabWidget>
#include <cmath>

#include "core/main_form.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/area_form.h"
#include "editor/drawing_geometry.h"
#include "editor/pattern_grid.h"
#include "jauge_host.h"
#include "number_format.h"

namespace vq::wb {

namespace {

// What the tool bar's slot 7 stands for, told apart here.
constexpr int kDrawFlc = 7;
// The crack tool shares the forming-limit tool mode and is told apart only by CrackTool;
// DrawingTool hands back 8 for it so that every handler can route it on its own.
constexpr int kDrawCrack = 8;

const QColor kRubberColour(255, 192, 192);
constexpr int kRubberWidth = 2;
const QColor kZoomSquareColour(0, 255, 0);
const QColor kSideColour(255, 0, 0);      // the classic palette's 12
const QColor kNewSideColour(255, 255, 0);  // the classic palette's 14
constexpr double kHintPixels = 5;          // half the side of the closing hint, screen pixels

const char* const kTooManyPoints = "Only 50 points could be used for the shape";
const char* const kTooFewPoints = "A shape needs at least 3 points before it can be closed.";

QString Formatted(double v, const std::string& pattern) { return QString::fromStdString(vq::FormatPattern(v, pattern)); }

// Each rubber band is an overlay of the given view, drawn solid and two pixels wide in the given
// colour.
vq::Overlay* AddRubberBand(PictureBox* view, vq::OverlayKind kind, const QString& name, const QColor& colour) {
  vq::Overlay* o = view->addOverlay(kind, name);
  o->setColor(colour);
  o->setPenWidth(kRubberWidth);
  o->setPenStyle(Qt::SolidLine);
  return o;
}

// A drag is under way unless both origin coordinates hold -1, the value every reference press
// resets them to; one coordinate at -1 alone still counts as a drag.
bool Dragging(const WorkbenchState& s) { return !(s.DragX0 == -1 && s.DragY0 == -1); }

// Copies points 1 to min(Nbox, kMaxOutlinePoint) of a 1-based outline slot. An out-of-range slot
// gives an empty list; for example, slot 0, which NextOutlineSlot(s) - 1 gives when no outline
// exists yet, yields nothing.
OutlinePoints SlotPoints(const WorkbenchState& s, int32_t slot) {
  OutlinePoints p;
  if (slot < 1 || slot > kMaxOutline) return p;
  const auto us = static_cast<std::size_t>(slot);
  for (int32_t j = 1; j <= std::min(s.Nbox[us], kMaxOutlinePoint); ++j)
    p.push_back({s.OutlineX[us][static_cast<std::size_t>(j)], s.OutlineY[us][static_cast<std::size_t>(j)]});
  return p;
}

}  // namespace

// Creates the five overlays before it wires the handlers, since every handler dereferences Line1,
// Shape1, Shape2 or the zoom squares.
void AreaForm::ConnectViewMouse() {
  Line1 = AddRubberBand(PicRef, vq::OverlayKind::Line, "Line1", kRubberColour);
  Shape1 = AddRubberBand(PicRef, vq::OverlayKind::Rectangle, "Shape1", kRubberColour);
  Shape2 = AddRubberBand(PicRef, vq::OverlayKind::Ellipse, "Shape2", kRubberColour);
  MireZoomRef = AddRubberBand(PicRef, vq::OverlayKind::Rectangle, "MireZoomRef", kZoomSquareColour);
  MireZoomDef = AddRubberBand(PicDef, vq::OverlayKind::Rectangle, "MireZoomDef", kZoomSquareColour);
  connect(PicRef, &PictureBox::mouseDown, this, &AreaForm::OnPicRefMouseDown);
  connect(PicRef, &PictureBox::mouseMove, this, &AreaForm::OnPicRefMouseMove);
  connect(PicRef, &PictureBox::mouseUp, this, &AreaForm::OnPicRefMouseUp);
  connect(PicDef, &PictureBox::mouseDown, this, &AreaForm::OnPicDefMouseDown);
  connect(PicDef, &PictureBox::mouseMove, this, &AreaForm::OnPicDefMouseMove);
  connect(PicDef, &PictureBox::mouseUp, this, &AreaForm::OnPicDefMouseUp);
}

// The forming-limit mode splits into crack or band by CrackTool. Modes from ToolMeasure to
// ToolFreeArea pass through by their numeric order, and any other mode gives ToolNone.
int AreaForm::DrawingTool() const {
  if (ToolMode == ToolFlcArea) return CrackTool ? kDrawCrack : kDrawFlc;
  if (ToolMode >= ToolMeasure && ToolMode <= ToolFreeArea) return ToolMode;
  return ToolNone;
}

// The bounds are inclusive, so x equal to RefPictureWidth counts as inside; the cursor read-out
// uses strict bounds instead.
bool AreaForm::InsideReference(double x, double y) const {
  return x >= 0 && x <= RefPictureWidth && y >= 0 && y <= RefPictureHeight;
}

// Only the three drawing bands are hidden here; the zoom squares are left as they are.
void AreaForm::HideRubberBands() {
  Line1->hide();
  Shape1->hide();
  Shape2->hide();
}

// ---- the three handlers

void AreaForm::OnPicRefMouseDown(int button, int shift, double x, double y) {
  WorkbenchState& s = State();
  // Resetting the origin marks "no drag". ToolPress sets it again only for an active tool, so the
  // moves and releases of any other press never see a stale origin.
  s.DragX0 = -1;
  s.DragY0 = -1;
  // Only Ctrl with the left or right button is a gesture; any other press drops a gesture already
  // begun.
  const bool gesture = shift == CtrlKey && (button == LeftButton || button == RightButton);
  if (!gesture) RefGesture.Drop();
  // Plain presses outside the picture are ignored, but Ctrl presses pass on wherever they land.
  if (shift == 0 && !InsideReference(x, y)) return;
  if (button == LeftButton && shift == 0 && StartPointMode) {
    StartPointMouseDown(button, shift, x, y);  // the release picks the start point
    return;
  }
  if (button == LeftButton && shift == 0) ToolPress(x, y);
  if (gesture) GesturePress(PicRef, button, shift, x, y);
}

void AreaForm::OnPicRefMouseMove(int button, int shift, double x, double y) {
  WorkbenchState& s = State();
  if (shift == 0 && !InsideReference(x, y)) return;
  // Strict bounds: a cursor on the edge, for example x = 0, leaves the read-out as it was.
  if (x > 0 && x < RefPictureWidth && y > 0 && y < RefPictureHeight) {
    // The position is scaled by the X and Y units separately. The grey level is read at the pixel
    // CInt gives and shown with three digits.
    CursorReadout = "(" + Formatted(x * s.UnitPX, s.ValueFormat) + ", " + Formatted(y * s.UnitPY, s.ValueFormat) +
                    ") G=" + Formatted(s.RefGrey.Get(vq::CInt(x), vq::CInt(y)), "000");
    ShowCursorStatus(CursorReadout);
  }
  if (StartPointMode && shift == 0) {
    StartPointMouseMove(button, shift, x, y);
    return;
  }
  const int tool = DrawingTool();
  const bool leftDrag = button == LeftButton && shift == 0 && Dragging(s);
  // The length is physical, with each axis scaled by its own unit: 3 by 4 pixels at UnitPX =
  // UnitPY = 0.5 gives 2.5.
  auto length = [&s](double xa, double ya, double xb, double yb) {
    return std::hypot((xb - xa) * s.UnitPX, (yb - ya) * s.UnitPY);
  };
  // A left move with one of these tools and no drag ends here, so it never reaches the gesture
  // code.
  if (button == LeftButton && shift == 0 && (tool == ToolMeasure || tool == ToolLinearGauge || tool == ToolRosette)) {
    if (!leftDrag) return;
    if (tool == ToolRosette) {
      const double side = RosetteSide(s.DragX0, s.DragY0, x, y);
      Shape1->setBox(s.DragX0, s.DragY0, side, side);
      // The square's side is scaled by the geometric mean of the two units: with UnitPX 0.5 and
      // UnitPY 2 the factor is 1.
      ShowCursorStatus(CursorReadout + " WH: " + Formatted(side * std::sqrt(s.UnitPX * s.UnitPY), s.ValueFormat));
    } else {
      Line1->setEnd(x, y);
      ShowCursorStatus(CursorReadout + " L: " +
                  Formatted(length(Line1->x1(), Line1->y1(), Line1->x2(), Line1->y2()), s.ValueFormat));
    }
    return;
  }
  // The closing hint follows the cursor on every move of the free-hand tool, whatever the button.
  if (tool == ToolFreeArea) FreeHandHint(x, y);
  // These drags only stretch their band while no forming-limit band waits for its cut.
  if (button == LeftButton && shift == 0 && FlcBandPending == 0 &&
      (tool == ToolLinearArea || tool == ToolRectArea || tool == kDrawFlc)) {
    if (!leftDrag) return;
    s.DragX1 = x;
    s.DragY1 = y;
    if (tool == ToolRectArea) {
      const double w = std::fabs(x - s.DragX0), h = std::fabs(y - s.DragY0);
      Shape1->setBox(s.DragX0, s.DragY0, w, h);
      ShowCursorStatus(CursorReadout + " WxH: " + Formatted(w * s.UnitPX, s.ValueFormat) + "x" +
                  Formatted(h * s.UnitPY, s.ValueFormat));
    } else {
      Line1->setEnd(x, y);
      ShowCursorStatus(CursorReadout + " L: " +
                  Formatted(length(Line1->x1(), Line1->y1(), Line1->x2(), Line1->y2()), s.ValueFormat));
    }
    return;
  }
  // The crack preview is a line from the press plus a circle centred on the press. A drag of (3,
  // 4) gives radius 5 and a 10 by 10 box at (x0 - 5, y0 - 5). The radius is at least 1, so the
  // circle is never empty.
  if (leftDrag && tool == kDrawCrack) {
    s.DragX1 = x;
    s.DragY1 = y;
    Line1->setEnd(x, y);
    s.DragLen = std::max(std::hypot(x - s.DragX0, y - s.DragY0), 1.0);
    Shape2->setBox(s.DragX0 - s.DragLen, s.DragY0 - s.DragLen, 2 * s.DragLen, 2 * s.DragLen);
  }
  // While a band waits for its cut, the cut line follows the cursor and the gesture code is
  // skipped.
  if (tool == kDrawFlc && FlcBandPending != 0) {
    FlcCutPreview(x, y);
    return;
  }
  GestureMove(PicRef, button, shift, x, y);
}

void AreaForm::OnPicRefMouseUp(int button, int shift, double x, double y) {
  WorkbenchState& s = State();
  // The zoom square goes away at every release, whichever branch follows.
  MireZoomRef->hide();
  if (shift == 0 && StartPointMode && (button == LeftButton || button == RightButton)) {
    StartPointMouseUp(button, shift, x, y);
    return;
  }
  // A plain right release goes to the gauge control only while it holds at least one gauge.
  if (button == RightButton && shift == 0 && JaugeCtrl1 && JaugeCtrl1->NbJauge() != 0) {
    JaugeCtrl1->MouseUp(button, shift, x, y);  // the gauge's rename and hide menu
    return;
  }
  // An origin still at -1, left by a press that began no drag, also fails this test.
  if (shift == 0 && (!InsideReference(x, y) || !InsideReference(s.DragX0, s.DragY0))) {
    // A drag let go outside the picture creates nothing and leaves no rubber
    // band behind; the forming-limit cut line stays for the next move.
    if (button == LeftButton && !(DrawingTool() == kDrawFlc && FlcBandPending != 0)) HideRubberBands();
    return;
  }
  if (button == LeftButton && shift == 0) {
    ToolRelease(x, y);
    return;
  }
  GestureRelease(PicRef, button, shift, x, y);
}

// ---- press and release of the tools

void AreaForm::ToolPress(double x, double y) {
  WorkbenchState& s = State();
  const int tool = DrawingTool();
  if (tool == ToolNone) return;
  // Origin and end both start at the press point, so a release without a move measures zero.
  s.DragX0 = x;
  s.DragY0 = y;
  s.DragX1 = x;
  s.DragY1 = y;
  switch (tool) {
    case ToolMeasure:
    case ToolLinearGauge:
    case ToolLinearArea:
    case kDrawFlc:
      // While a band waits for its cut, the press only begins the cutting
      // click: the cut line stays where the cursor put it.
      if (tool == kDrawFlc && FlcBandPending != 0) break;
      // The one-pixel line gives the overlay a non-zero extent before the first move stretches it.
      Line1->setLine(x, y, x + 1, y);
      Line1->show();
      break;
    case ToolRosette:
    case ToolRectArea:
      Shape1->setBox(x, y, 1, 1);
      Shape1->show();
      break;
    case kDrawCrack:
      Line1->setLine(x, y, x + 1, y);
      Shape2->setBox(x, y, 1, 1);
      Line1->show();
      Shape2->show();
      break;
    default:  // the free-hand tool shows nothing: each release adds a point
      break;
  }
}

void AreaForm::ToolRelease(double x, double y) {
  if (EditRefused()) {
    // No area or gauge is added under a running work (but the wait of
    // "enddata" alone, when the user makes the file).
    HideRubberBands();
    return;
  }
  switch (DrawingTool()) {
    case ToolMeasure:
    case ToolLinearGauge:
    case ToolRosette:
      GaugeRelease(x, y);
      break;
    case ToolLinearArea:
    case ToolRectArea:
      AreaRelease(x, y);
      break;
    case kDrawFlc:
      // The first release of the forming-limit tool lays the band and sets FlcBandPending; the
      // next release cuts it.
      if (FlcBandPending != 0) FlcSplit();
      else AreaRelease(x, y);
      break;
    case ToolFreeArea:
      FreeHandRelease(x, y);
      break;
    case kDrawCrack:
      CrackRelease(x, y);
      break;
    default:
      break;
  }
}

void AreaForm::GaugeRelease(double x, double y) {
  WorkbenchState& s = State();
  const double g = s.GridStep;
  double x0, y0, x1, y1;
  // The rosette's end is the origin plus one side. It is refused when its diagonal is under a grid
  // step: at GridStep 10, side 7 gives 9.9 and is dropped.
  if (DrawingTool() == ToolRosette) {
    Shape1->hide();
    x0 = s.DragX0;
    y0 = s.DragY0;
    const double side = RosetteSide(x0, y0, x, y);
    x1 = x0 + side;
    y1 = y0 + side;
    if (side * std::sqrt(2.0) < g) return;
  } else {
    // Line gauges take their ends from Line1 as the moves left it, not from the release point; a
    // line shorter than one grid step is dropped.
    Line1->hide();
    x0 = Line1->x1();
    y0 = Line1->y1();
    x1 = Line1->x2();
    y1 = Line1->y2();
    if (std::hypot(x1 - x0, y1 - y0) < g) return;
  }
  s.DragX1 = x1;
  s.DragY1 = y1;
  if (!JaugeCtrl1) return;
  // The gauge's boxes must fit before the gauge is added.
  const auto boxes = static_cast<int32_t>(GaugeBoxCircles(x0, y0, x1, y1, GaugeKind, s.GridStep).size());
  if (!OutlineRoom(s, boxes)) {
    Dialogs().message(this, QString::fromStdString(OutlineRoomMessage(boxes)));
    return;
  }
  int k = 0;
  // A non-zero return or a gauge number not above zero means the control took no gauge, so no
  // boxes are made.
  if (JaugeCtrl1->Add(PicRef->hDC(), GaugeKind, x0, y0, x1, y1, nullptr, &k) != 0 || k <= 0) return;
  JaugeCtrl1->AfficheTout(PicRef->hDC());
  std::string error;
  if (!CreateBoxJauge(x0, y0, x1, y1, GaugeKind, k, &error)) {
    Dialogs().message(this, QString::fromStdString(error));
    return;
  }
  // Rebuilds the grid over all outlines, now including the new gauge's boxes.
  CreateRectArea();
}

void AreaForm::AreaRelease(double x, double y) {
  WorkbenchState& s = State();
  const int tool = DrawingTool();
  HideRubberBands();
  s.DragX1 = x;
  s.DragY1 = y;
  const double x0 = s.DragX0, y0 = s.DragY0;
  // Areas need at least three grid steps of drag: at GridStep 8, a drag of 20 is dropped because
  // it is under 24.
  if (std::hypot(x - x0, y - y0) < 3.0 * s.GridStep) return;
  // A forming-limit band is cut into two zones: it needs room for both.
  const int32_t needed = tool == kDrawFlc ? 2 : 1;
  if (!OutlineRoom(s, needed)) {
    Dialogs().message(this, QString::fromStdString(OutlineRoomMessage(needed)));
    return;
  }
  // The linear tool and the forming-limit tool both lay a band FlcBand wide; only the rectangle
  // tool differs.
  const OutlinePoints p =
      tool == ToolRectArea ? RectangleOutline(x0, y0, x, y) : BandOutline(x0, y0, x, y, s.FlcBand);
  AppendOutline(s, p);
  // The sides are drawn into the picture itself, each from one point to the next, in the side
  // colour.
  for (std::size_t j = 0; j + 1 < p.size(); ++j) PicRef->line(p[j].x, p[j].y, p[j + 1].x, p[j + 1].y, kSideColour);
  PicRef->update();
  // From now on the moves preview the cut and the next release splits the band.
  if (tool == kDrawFlc) FlcBandPending = -1;
  CreateRectArea();
}

void AreaForm::FlcCutPreview(double x, double y) {
  WorkbenchState& s = State();
  // The band is the outline appended last, and it needs at least four points.
  const OutlinePoints band = SlotPoints(s, NextOutlineSlot(s) - 1);
  if (band.size() < 4) return;
  const FlcCut cut = FlcCutAt(band, x, y, s.FlcBand);
  // The cut is stored at each move, so FlcSplit cuts where the last preview put the line, not at
  // the release point.
  s.xstrict = cut.xstrict;
  s.ystrict = cut.ystrict;
  Line1->setLine(cut.x1, cut.y1, cut.x2, cut.y2);
  Line1->show();
}

void AreaForm::FlcSplit() {
  WorkbenchState& s = State();
  Shape1->hide();
  Line1->hide();
  const OutlinePoints band = SlotPoints(s, NextOutlineSlot(s) - 1);
  if (band.size() < 4) return;
  const FlcZones zones = FlcZonesOf(band, s.xstrict, s.ystrict, s.GridStep, s.FlcBand);
  // If the zones don't fit, the band stays pending, and a later release may try the cut again.
  if (!PutFlcZonesFirst(s, zones)) {
    Dialogs().message(this, QString::fromStdString(OutlineRoomMessage(2)));
    return;
  }
  FlcBandPending = 0;
  // -1 marks the forming-limit area as defined.
  s.FlcDefined = -1;
  CreateRectArea();
}

void AreaForm::FreeHandHint(double x, double y) {
  const WorkbenchState& s = State();
  const int32_t n = NextOutlineSlot(s);
  const auto un = static_cast<std::size_t>(n);
  // The hint shows only while this tool's own outline, started in the next free slot, has at least
  // one point.
  const bool drawing = n <= kMaxOutline && freeHandSlot_ == n && s.Nbox[un] >= 1;
  if (!drawing) {
    Shape1->hide();
    return;
  }
  const double px = s.OutlineX[un][1], py = s.OutlineY[un][1];
  const double g = s.GridStep;
  // Squared distances avoid a square root. A cursor 6 and 8 away at GridStep 10 gives exactly 100,
  // which is not below 100, so the hint hides.
  if ((px - x) * (px - x) + (py - y) * (py - y) < g * g) {
    // Five screen pixels are converted to picture units, so the hint keeps its size on screen at
    // any zoom.
    const double d = PicRef->scaleX(kHintPixels, ScaleMode::Pixels, ScaleMode::User);
    const double e = PicRef->scaleY(kHintPixels, ScaleMode::Pixels, ScaleMode::User);
    Shape1->setBox(px - d, py - e, 2 * d, 2 * e);
    Shape1->show();
  } else {
    Shape1->hide();
  }
}

void AreaForm::FreeHandRelease(double x, double y) {
  WorkbenchState& s = State();
  const int32_t n = NextOutlineSlot(s);
  // The slot index is clamped so the array reads stay in range when the outline table is full.
  const auto un = static_cast<std::size_t>(std::min(n, kMaxOutline));
  // A new outline starts from an empty slot, whatever an earlier one left.
  const bool fresh = freeHandSlot_ != n || s.Nbox[un] == 0;
  const FreeHandResult r = FreeHandClick(s, x, y, fresh);
  auto point = [&s, un](int32_t j) {
    return QPointF(s.OutlineX[un][static_cast<std::size_t>(j)], s.OutlineY[un][static_cast<std::size_t>(j)]);
  };
  auto drawSides = [&] {
    for (int32_t j = 1; j < s.Nbox[un]; ++j) {
      const QPointF a = point(j), b = point(j + 1);
      PicRef->line(a.x(), a.y(), b.x(), b.y(), kSideColour);
    }
  };
  switch (r) {
    case FreeHandResult::NoRoom:
      Dialogs().message(this, QString::fromStdString(OutlineRoomMessage(1)));
      return;
    case FreeHandResult::TooFewPoints:
      Dialogs().message(this, kTooFewPoints, {}, MsgButtons::Ok, MsgIcon::Information);
      return;
    case FreeHandResult::FirstPoint:
      // Remembering the slot lets the following clicks extend this outline rather than start a new
      // one.
      freeHandSlot_ = n;
      PicRef->pset(point(1).x(), point(1).y(), kSideColour);
      PicRef->update();
      return;
    case FreeHandResult::PointAdded: {
      const int32_t j = s.Nbox[un];
      // The newest side is drawn in the new-side colour, setting it apart from the sides already
      // drawn.
      PicRef->line(point(j - 1).x(), point(j - 1).y(), point(j).x(), point(j).y(), kNewSideColour);
      PicRef->update();
      return;
    }
    case FreeHandResult::Closed: {
      const int32_t j = s.Nbox[un];
      PicRef->line(point(j - 1).x(), point(j - 1).y(), point(j).x(), point(j).y(), kNewSideColour);
      // On closing, every side is drawn again in the side colour, covering the highlighted last
      // one.
      drawSides();
      break;
    }
    case FreeHandResult::ClosedAtLimit:
      drawSides();
      PicRef->update();
      Dialogs().message(this, kTooManyPoints, {}, MsgButtons::Ok, MsgIcon::Information);
      break;
  }
  // Clearing the slot makes the next click begin a fresh outline; the grid is then rebuilt over
  // it.
  freeHandSlot_ = 0;
  Shape1->hide();
  PicRef->update();
  CreateRectArea();
}

void AreaForm::CrackRelease(double x, double y) {
  WorkbenchState& s = State();
  Line1->hide();
  Shape2->hide();
  s.DragX1 = x;
  s.DragY1 = y;
  const double x0 = s.DragX0, y0 = s.DragY0;
  s.DragLen = std::hypot(x - x0, y - y0);
  // A crack shorter than two grid steps creates nothing, though DragLen keeps the measured length.
  if (s.DragLen < 2.0 * s.GridStep) return;
  // A crack takes two outlines: the circle and the band.
  if (!OutlineRoom(s, 2)) {
    Dialogs().message(this, QString::fromStdString(OutlineRoomMessage(2)));
    return;
  }
  const double radius = s.DragLen;
  AppendOutline(s, CrackCircle(x0, y0, radius));
  // The band is Klarg grid steps wide, from the press to the release.
  AppendOutline(s, BandOutline(x0, y0, x, y, s.Klarg * s.GridStep));
  // CreateRectArea may let events run and the window close meanwhile; the guard then skips every
  // write after it.
  QPointer<AreaForm> self(this);
  CreateRectArea();
  if (!self) return;
  s.FissureDefined = -1;
  s.XFissureArr = x0;  // the press is the crack's tip
  s.YFissureArr = y0;
  s.XFissureDep = x;  // the release is where it starts
  s.YFissureDep = y;
  s.RayonFissure = radius;
  // Young's modulus and Poisson's ratio for the crack analysis.
  SetParamsEnabled(-1);
  // The parameters window opens on its third tab.
  ParamWindow()->SSTab1()->setCurrentIndex(2);
  ShowWorkWindow(WorkWindow::Parameters);
}

}  // namespace vq::wb
