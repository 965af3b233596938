// Picking on the field picture: press, move and release by tool, the
// rubber bands and measures, the popup menus, the crack band keys and the
// typed point.
//
// The field picture is scaled in picture pixels. A press or a move without
// a modifier key counts only inside the picture (0..Lima, 0..Hima); with
// Ctrl held, the zoom and the pan take any point. A release acts only when
// its press was taken: a drag started outside the picture does nothing.
#include <QMenu>
#include <QPointer>
#include <cmath>
#include <optional>
#include <string>

#include "core/main_form.h"
#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "jauge_host.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/new_analyse.h"
#include "text_routines.h"
#include "tools/analysis_tools.h"
#include "tools/typed_number.h"

namespace vq::wb {

namespace {

const QString kKeyboardPrompt = QStringLiteral("Give the X, Y value of the mouse pointer");
const QString kKeyboardTitle = QStringLiteral("Keyboard input");
const QString kNotAPoint = QStringLiteral("Please give the point as two numbers separated by a comma, as in 12.5, 40");
const QString kNoCalibration =
    QStringLiteral("The calibration of this result is 0 in X or in Y: a point in units cannot be placed");

bool InsidePicture(const WorkbenchState& s, double x, double y) {
  return x >= 0 && x <= s.Lima && y >= 0 && y <= s.Hima;
}

// The picture test: without a modifier key only points of the picture count.
bool Accepted(const WorkbenchState& s, int shift, double x, double y) {
  return shift != 0 || InsidePicture(s, x, y);
}

QString Formatted(double v) { return QString::fromStdString(FormatPattern(v, State().ValueFormat)); }

// The calibrated length of a line given in picture pixels.
double CalibratedLength(const WorkbenchState& s, double x1, double y1, double x2, double y2) {
  return std::hypot((x2 - x1) * s.UnitPX, (y2 - y1) * s.UnitPY);
}

QString LineMeasure(const WorkbenchState& s, const Overlay& line) {
  return QStringLiteral(" L: ") + Formatted(CalibratedLength(s, line.x1(), line.y1(), line.x2(), line.y2()));
}

bool IsGaugeTool(int32_t mode) { return mode == PickSlider || mode == PickJauge || mode == PickRosette; }

// Shows `menu` at the pointer, that is at picture point (x, y), without
// waiting for a choice: its items run their own handlers.
void PopupAt(NewAnalyse& form, QMenu* menu, double x, double y) {
  if (!menu) return;
  const QPoint pixel(static_cast<int>(std::lround(form.PicAna->toPixelX(x))),
                     static_cast<int>(std::lround(form.PicAna->toPixelY(y))));
  menu->popup(form.PicAna->mapToGlobal(pixel));
}

// The first branch of the release order whose condition holds runs.
void DispatchRelease(AnalysisTools& tools, int button, int shift, double x, double y) {
  WorkbenchState& s = State();
  NewAnalyse& form = tools.Form();
  const bool left = button == LeftButton && shift == 0;
  const bool right = button == RightButton && shift == 0;
  if (left && s.AxisPickMode != 0) return tools.EndAxis(x, y);
  if (right && form.JaugeCtrl1 && form.JaugeCtrl1->NbJauge() != 0) {
    form.JaugeCtrl1->MouseUp(button, shift, x, y);  // the gauge's own menu, near a gauge
    return;
  }
  if (right && s.PickMode != PickPoint) return PopupAt(form, tools.FileMNU, x, y);
  if (!Accepted(s, shift, x, y)) return;
  if (left && s.DisplayCode == CodeFlcDiagram) return tools.PlaceDiagramMarker(x, y);
  if (left && IsGaugeTool(s.PickMode)) return tools.ReleaseGaugeTool(x, y);
  if (right) return PopupAt(form, tools.MenuMNU, x, y);  // only the point tool comes here
  if (left && s.PickMode == PickPoint) return tools.ReleasePoint(x, y);
  if (left && s.PickMode == PickAnalysisLine) {
    if (tools.AnalysisLineKind == AnalysisLineKinds::FlcLine) return tools.ReleaseFlcLine(x, y);
    return tools.ReleaseCrackLine(x, y);
  }
  if (left && s.PickMode == PickTrait) return tools.ReleaseTrait(x, y);
  if (left && s.PickMode == PickRectangle) return tools.ReleaseRectangle(x, y);
  if (shift == CtrlKey && button == RightButton) return tools.EndZoom(x, y);
  if (shift == CtrlKey && button == LeftButton) return tools.EndPan(x, y);
}

}  // namespace

void AnalysisTools::OnPicAnaMouseDown(int button, int shift, double& x, double& y) {
  WorkbenchState& s = State();
  x = RoundHalfEven(x);
  y = RoundHalfEven(y);
  s.DragX0 = -1;
  s.DragY0 = -1;
  PressAccepted = false;
  if (!Accepted(s, shift, x, y)) return;
  PressAccepted = true;
  if (button == LeftButton && shift == 0) {
    if (s.AxisPickMode != 0) return StartAxis(x, y);
    return PressTool(x, y);
  }
  if (shift == CtrlKey && button == RightButton) return StartZoom(x, y);
  if (shift == CtrlKey && button == LeftButton) return StartPan(x, y);
}

// The start of a drag with the chosen tool: the press point is kept and the
// tool's rubber band appears there; a new pick drops the selection points.
void AnalysisTools::PressTool(double x, double y) {
  WorkbenchState& s = State();
  if (s.PickMode == PickNone) {
    // Nothing to draw with: the status line says what to choose (the
    // diagram's marker needs no tool; its release places it).
    if (s.DisplayCode != CodeFlcDiagram) ShowStatus(LineChoiceMissing ? kChooseLineHint : kChooseToolHint);
    return;
  }
  s.NboxAOS = 0;
  s.DragX0 = x;
  s.DragY0 = y;
  switch (s.PickMode) {
    case PickSlider:
    case PickJauge:
    case PickTrait:
    case PickAnalysisLine:
      Line1->setLine(x, y, x + 1, y);
      Line1->show();
      if (s.PickMode == PickAnalysisLine && AnalysisLineKind == AnalysisLineKinds::CrackLine) {
        Shape3->setBox(x, y, 1, 1);
        Shape3->show();
      }
      break;
    case PickRosette:
    case PickRectangle:
      Shape1->setBox(x, y, 1, 1);
      Shape1->show();
      break;
    default: break;  // the point: no rubber band
  }
}

void AnalysisTools::OnPicAnaMouseMove(int button, int shift, double& x, double& y) {
  WorkbenchState& s = State();
  const QString position = QStringLiteral("(") + Formatted(x * s.UnitPX) + QStringLiteral(", ") +
                           Formatted(y * s.UnitPY) + QStringLiteral(")");
  ShowCursorStatus(position);
  if (!Accepted(s, shift, x, y)) return;
  x = RoundHalfEven(x);
  y = RoundHalfEven(y);
  if (button == LeftButton && shift == 0) {
    if (!PressAccepted) return;  // a drag that began outside the picture draws nothing
    if (s.AxisPickMode != 0) return MoveAxis(x, y);
    return MoveTool(x, y, position);
  }
  if (shift == CtrlKey && button == RightButton) return MoveZoom(x, y);
  if (shift == CtrlKey && button == LeftButton) return MovePan(x, y);
}

// The rubber band follows the pointer; its measure, in calibrated units,
// follows the position on the second status line.
void AnalysisTools::MoveTool(double x, double y, const QString& position) {
  WorkbenchState& s = State();
  switch (s.PickMode) {
    case PickSlider:
    case PickJauge:
      Line1->setEnd(x, y);
      ShowCursorStatus(position + LineMeasure(s, *Line1));
      break;
    case PickRosette: {
      // The square grows to the right and downwards from the press point,
      // whichever way the pointer goes.
      const double side = RoundHalfEven(std::max(std::fabs(x - s.DragX0), std::fabs(y - s.DragY0)));
      Shape1->setBox(s.DragX0, s.DragY0, side, side);
      ShowCursorStatus(position + QStringLiteral(" WH: ") + Formatted(side * std::sqrt(s.UnitPX * s.UnitPY)));
      break;
    }
    case PickAnalysisLine:
      s.DragX1 = x;
      s.DragY1 = y;
      Line1->setEnd(x, y);
      if (AnalysisLineKind == AnalysisLineKinds::CrackLine) {
        s.DragLen = std::max(std::hypot(s.DragX1 - s.DragX0, s.DragY1 - s.DragY0), 1.0);
        Shape3->setBox(s.DragX0 - s.DragLen, s.DragY0 - s.DragLen, 2 * s.DragLen, 2 * s.DragLen);
        ShowCursorStatus(position + LineMeasure(s, *Line1) + QStringLiteral(" Klarg=") + Formatted(s.Klarg));
      } else {
        ShowCursorStatus(position + LineMeasure(s, *Line1));
      }
      break;
    case PickTrait:
      s.DragX1 = x;
      s.DragY1 = y;
      Line1->setEnd(x, y);
      ShowCursorStatus(position + LineMeasure(s, *Line1));
      break;
    case PickRectangle: {
      s.DragX1 = x;
      s.DragY1 = y;
      const double w = std::fabs(s.DragX1 - s.DragX0), h = std::fabs(s.DragY1 - s.DragY0);
      Shape1->setBox(s.DragX0, s.DragY0, w, h);
      ShowCursorStatus(position + QStringLiteral(" WxH: ") + Formatted(w * s.UnitPX) + QStringLiteral("x") +
                       Formatted(h * s.UnitPY));
      break;
    }
    default: break;  // the point and no tool: the position only
  }
}

void AnalysisTools::OnPicAnaMouseUp(int button, int shift, double x, double y) {
  MireZoomRef->hide();
  const bool pressed = PressAccepted;
  PressAccepted = false;
  if (!pressed) return;  // its press was outside the picture, or there was none
  DispatchRelease(*this, button, shift, x, y);
}

// "+" and "-" widen and narrow the band along the crack that the
// stress-intensity computation leaves out, while the crack line is drawn.
void AnalysisTools::OnPicAnaKeyPress(int key) {
  WorkbenchState& s = State();
  if (s.PickMode != PickAnalysisLine || AnalysisLineKind != AnalysisLineKinds::CrackLine) return;
  if (key == '+') {
    s.Klarg += 1;
  } else if (key == '-') {
    s.Klarg -= 1;
    if (s.Klarg == 1) s.Klarg = 2;
  }
  ShowCursorStatus(QStringLiteral("Klarg=") + Formatted(s.Klarg));
}

// A point typed in calibrated units, read as a left release there. A text
// that is not two numbers, or a result whose calibration is 0, places no
// point: the user is told why.
void AnalysisTools::OnKeyMnuClick() {
  WorkbenchState& s = State();
  QPointer<AnalysisTools> self(this);  // the input box runs the event loop: the window may close meanwhile
  const std::optional<QString> answer = vq::Dialogs().inputBox(&form_, kKeyboardPrompt, kKeyboardTitle, {});
  if (!self || !answer || answer->isEmpty()) return;
  const std::vector<std::string> parts = vq::SplitText(answer->toStdString(), ",");
  const std::optional<double> ux = parts.size() == 2 ? vq::tools::TypedNumber(parts[0]) : std::nullopt;
  const std::optional<double> uy = parts.size() == 2 ? vq::tools::TypedNumber(parts[1]) : std::nullopt;
  if (!ux || !uy) {
    vq::Dialogs().message(&form_, kNotAPoint, kKeyboardTitle, vq::MsgButtons::Ok, vq::MsgIcon::Warning);
    return;
  }
  if (s.UnitPX == 0 || s.UnitPY == 0 || !std::isfinite(s.UnitPX) || !std::isfinite(s.UnitPY)) {
    vq::Dialogs().message(&form_, kNoCalibration, kKeyboardTitle, vq::MsgButtons::Ok, vq::MsgIcon::Warning);
    return;
  }
  const double x = static_cast<float>(*ux) / s.UnitPX, y = static_cast<float>(*uy) / s.UnitPY;
  form_.PicAna->setCurrentPos(x, y);
  MireZoomRef->hide();
  DispatchRelease(*this, LeftButton, 0, x, y);
}

}  // namespace vq::wb
