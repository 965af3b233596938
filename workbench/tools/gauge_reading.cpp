/*
 * Turns a drag into a gauge extent, hands the gauge control the displacements sampled at the
 * gauge's four corners, and formats the control's strains as a tab-separated collector row for the
 * gauge's type. PlaceGaugeFromDrag replaces every gauge with the dragged one, and ReadLastGauge
 * sets the tool from the last gauge. Both end in ReadGauge, which calls SetDisplacements,
 * SetIniFin and Calculate in that order before reading any result.
 */
#include "tools/gauge_reading.h"

#include <cmath>

#include "number_format.h"
#include "results/analysis_keys.h"
#include "tools/table_rows.h"
#include "results/field_sampling.h"

namespace vq::tools {

namespace {

using wb::WorkbenchState;

constexpr const char* kCornerWithoutValue =
    "The gauge has a corner where the result has no value: no reading for this file";

}  // namespace

const char* GaugeToolKey(int32_t type) {
  if (type == kRosetteGauge) return wb::analysis_key::kRosette;
  if (type == kSliderGauge) return wb::analysis_key::kSlider;
  // Any type other than rosette or slider takes the linear gauge's key.
  return wb::analysis_key::kJauge;
}

CornerSampler ResultCornerSampler() {
  return [](double x, double y, double& u, double& v) {
    u = wb::DonneIso(x, y, wb::CodeU, false);
    v = wb::DonneIso(x, y, wb::CodeV, false);
    // Both components are read first; either one at kNoValue refuses the corner.
    return u != wb::kNoValue && v != wb::kNoValue;
  };
}

bool GaugeFromDrag(int32_t type, double x0, double y0, double x1, double y1, int32_t gridStep, GaugeExtent& extent) {
  if (type == kRosetteGauge) {
    // Example: a drag from (10, 10) to (4, 17) gives side 7 and end (17, 17), to the right of and
    // below the press point. Its diagonal of about 9.9 is refused with a grid step of 10.
    const double side = RoundHalfEven(std::fmax(std::fabs(x1 - x0), std::fabs(y1 - y0)));
    x1 = x0 + side;
    y1 = y0 + side;
  }
  // A length equal to the grid step is accepted.
  if (std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)) < gridStep) return false;
  extent = GaugeExtent{x0, y0, x1, y1};
  return true;
}

std::string GaugeColumnHeads(int32_t type) {
  switch (type) {
    case kRosetteGauge:
      return "    E1    \t    E2    \t   Teta   \t  Epsi11  \t  Epsi12  \t  Epsi22  \t  Surface ratio  ";
    case kSliderGauge:
      return "   Lini   \t   Lfin   \t  Lamda   ";
    default:
      return "    E1     \t  Epsi11  \t   Lamda  \t   Lini   ";
  }
}

std::string GaugeTableTitle(const WorkbenchState& s) { return s.CurrentFileTitle + "\r\n"; }

std::string GaugeTableHeads(const WorkbenchState& s, int32_t type, const std::string& extraNames) {
  return TitleUnderline(s.CurrentFileTitle) + "\t" + extraNames + "\t" + GaugeColumnHeads(type) + "\r\n";
}

double QuadArea(const double x[4], const double y[4]) {
  auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
  // Example: (0, 0), (1, 0), (1, 1), (0, 1) gives (1 + 1) / 2 = 1, and the opposite order gives
  // -1.
  return (cross(x[1] - x[0], y[1] - y[0], x[3] - x[0], y[3] - y[0]) +
          cross(x[3] - x[2], y[3] - y[2], x[1] - x[2], y[1] - y[2])) /
         2.0;
}

GaugeReading ReadGauge(GaugeControlCalls& control, int32_t n, const WorkbenchState& s, const std::string& fileName,
                       const std::string& extraValues, const CornerSampler& sample) {
  GaugeReading reading;
  const double xd = control.Xdep(n), yd = control.Ydep(n), xa = control.Xarr(n), ya = control.Yarr(n);
  // P1 is the start, P3 the end, and P2 and P4 the other corners of the axis-aligned box, in the
  // order of d's pairs.
  const double px[4] = {xd, xa, xa, xd};
  const double py[4] = {yd, yd, ya, ya};
  const double sign = ConfigurationSign(s);

  // Every corner must have a value before the control gets any of them: a
  // reading from the no-value marker would be a wild strain.
  double d[8];
  for (int k = 0; k < 4; ++k) {
    double u = 0, v = 0;
    if (!sample(px[k], py[k], u, v)) {
      reading.status = kCornerWithoutValue;
      return reading;
    }
    d[2 * k] = sign * u;
    d[2 * k + 1] = sign * v;
  }
  control.SetDisplacements(n, d);
  control.SetIniFin(s.InitialConfig == -1);
  control.Calculate();

  // The surface ratio compares the gauge as drawn with the gauge moved by the
  // displacements along the picture's axes, the axes of its corners,
  // whatever the user's axes are.
  double mx[4], my[4];
  for (int k = 0; k < 4; ++k) {
    // d already carries the configuration sign, so the moved corners follow the displacements as
    // handed to the control.
    mx[k] = px[k] + d[2 * k];
    my[k] = py[k] + d[2 * k + 1];
  }
  reading.a0 = QuadArea(px, py);
  reading.a1 = QuadArea(mx, my);

  std::string values;
  switch (control.TypeJauge(n)) {
    case kRosetteGauge: {
      const double e11 = control.Epsi11(n), e12 = control.Epsi12(n), e22 = control.Epsi22(n);
      // The strain tensor is turned into the user's axes in the double-angle form, with AxisCos2
      // and AxisSin2 in the places of cos 2θ and sin 2θ. With c = 1 and dd = 0, the cells stay
      // e11, e12, e22. The angle is Rot less AxisAngle, in degrees.
      const double c = s.AxisCos2, dd = s.AxisSin2;
      const double mean = (e11 + e22) / 2.0, diff = (e11 - e22) / 2.0;
      values = ResultCells(s, {control.E1(n), control.E2(n), (control.Rot(n) - s.AxisAngle) * 180.0 / s.Pi,
                               diff * c + mean + e12 * dd, -diff * dd + e12 * c, mean - diff * c - e12 * dd});
      // No ratio for a gauge moved onto a line: an empty cell.
      values += "\t" + (reading.a1 != 0.0 ? ResultCells(s, {reading.a0 / reading.a1}) : std::string());
      break;
    }
    case kSliderGauge: {
      const double lini = control.Lini(n), lamda = control.Lamda(n);
      // The middle cell, Lini * Lamda, fills the Lfin column.
      values = ResultCells(s, {lini, lini * lamda, lamda});
      break;
    }
    default:
      values = ResultCells(s, {control.E1(n), control.Epsi11(n), control.Lamda(n), control.Lini(n)});
      break;
  }
  reading.row = fileName + "\t" + extraValues + "\t" + values + "\r\n";
  reading.ok = true;
  return reading;
}

GaugeReading PlaceGaugeFromDrag(GaugeControlCalls& control, WorkbenchState& s, double x1, double y1,
                                const std::string& fileName, const std::string& extraValues, bool* placed,
                                const CornerSampler& sample) {
  if (placed) *placed = false;
  GaugeExtent g;
  // The length is checked first: a drag too short leaves the gauge that
  // stands on the picture.
  if (!GaugeFromDrag(s.PickGaugeType, s.DragX0, s.DragY0, x1, y1, s.GridStep, g)) return {};
  // The stored end is the gauge's, so a rosette keeps its squared corner.
  s.DragX1 = g.xarr;
  s.DragY1 = g.yarr;
  if (control.NbJauge() != 0) control.DeleteAll();
  const int32_t n = control.Add(s.PickGaugeType, g.xdep, g.ydep, g.xarr, g.yarr);
  // This flag is set before the reading, so a corner without a value still counts as a placed
  // gauge.
  if (placed) *placed = true;
  return ReadGauge(control, n, s, fileName, extraValues, sample);
}

GaugeReading ReadLastGauge(GaugeControlCalls& control, WorkbenchState& s, bool head, const std::string& extraNames,
                           const std::string& fileName, const std::string& extraValues, const CornerSampler& sample) {
  // The gauge count serves as the last gauge's slot number.
  const int32_t n = control.NbJauge();
  if (n == 0) return {};
  const int32_t type = control.TypeJauge(n);
  s.NboxAOS = 0;
  s.PickGaugeType = type == kRosetteGauge || type == kSliderGauge ? type : kLinearGauge;
  s.PickMode = type == kRosetteGauge ? kPickRosette : (type == kSliderGauge ? kPickSlider : kPickJauge);
  if (head) SetCollectorTable(s, GaugeTableTitle(s), GaugeTableHeads(s, s.PickGaugeType, extraNames), extraNames);
  // The extra values are formatted through ExtraCells here; on the release path, the caller
  // formats them before the call.
  return ReadGauge(control, n, s, fileName, ExtraCells(s, extraNames, extraValues), sample);
}

}  // namespace vq::tools
