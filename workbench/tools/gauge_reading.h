// Virtual gauges on the analysis picture: placing one gauge from a drag,
// handing the gauge control the displacements of the displayed result at its
// four corners, and the collector rows of its readings (strains, lengths,
// principal direction in the user's axes, surface ratio).
//
// The gauge control is reached through GaugeControlCalls, one member a call
// as the control's dispatch interface offers them; the analysis window
// passes its control, a test any other. The displacements come from a
// CornerSampler, by default DonneIso of the result model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/workbench_state.h"

namespace vq::tools {

// The kinds of gauge (GaugeType of the control).
inline constexpr int32_t kLinearGauge = 0, kRosetteGauge = 1, kSliderGauge = 2;

// The picking tools of the three kinds (PickMode).
inline constexpr int32_t kPickSlider = 1, kPickJauge = 2, kPickRosette = 3;

// The key of the toolbar button of a gauge type's tool: "jauge", "rosette"
// or "slider".
const char* GaugeToolKey(int32_t type);

// What the tools use of the gauge control, each with the gauge's slot number.
class GaugeControlCalls {
 public:
  virtual ~GaugeControlCalls() = default;
  virtual int32_t NbJauge() = 0;
  virtual void DeleteAll() = 0;
  // The new gauge's slot number.
  virtual int32_t Add(int32_t type, double xdep, double ydep, double xarr, double yarr) = 0;
  virtual int32_t TypeJauge(int32_t i) = 0;
  virtual int32_t Xdep(int32_t i) = 0;
  virtual int32_t Ydep(int32_t i) = 0;
  virtual int32_t Xarr(int32_t i) = 0;
  virtual int32_t Yarr(int32_t i) = 0;
  // d[0..7] = P1D1, P1D2, P2D1, P2D2, P3D1, P3D2, P4D1, P4D2.
  virtual void SetDisplacements(int32_t i, const double d[8]) = 0;
  virtual void SetIniFin(bool iniFin) = 0;
  virtual void Calculate() = 0;
  virtual double E1(int32_t i) = 0;
  virtual double E2(int32_t i) = 0;
  virtual double Epsi11(int32_t i) = 0;
  virtual double Epsi12(int32_t i) = 0;
  virtual double Epsi22(int32_t i) = 0;
  virtual double Rot(int32_t i) = 0;
  virtual double Lamda(int32_t i) = 0;
  virtual double Lini(int32_t i) = 0;
};

// The displacement (u, v) along the picture's axes at picture point (x, y)
// of the displayed result, with the sign of its description; false where the
// result has no value there.
using CornerSampler = std::function<bool(double x, double y, double& u, double& v)>;

// DonneIso(x, y, CodeU / CodeV, False): kNoValue gives false.
CornerSampler ResultCornerSampler();

// A gauge's start and end on the picture, whole pixels.
struct GaugeExtent {
  double xdep = 0, ydep = 0, xarr = 0, yarr = 0;
};

// The gauge that a drag from (x0, y0) to (x1, y1) places: the segment itself
// for a slider or a linear gauge; for a rosette the square to the right of
// and below the press point whose side is the larger extent of the drag.
// False when the gauge (a rosette: its diagonal) is shorter than `gridStep`.
bool GaugeFromDrag(int32_t type, double x0, double y0, double x1, double y1, int32_t gridStep, GaugeExtent& extent);

// The column heads of a gauge type, joined by tabs (no line end).
std::string GaugeColumnHeads(int32_t type);
// The title line and the head line of the table of a gauge type.
std::string GaugeTableTitle(const wb::WorkbenchState& s);
std::string GaugeTableHeads(const wb::WorkbenchState& s, int32_t type, const std::string& extraNames);

// The signed area of the quadrilateral Q1..Q4: the two triangles on the
// diagonal Q2 Q4.
double QuadArea(const double x[4], const double y[4]);

// One reading of gauge `n`: the corner displacements handed to the control,
// its strains computed, and the row of the gauge's type. When a corner has no
// value nothing is handed over, `row` stays empty and `status` says why.
struct GaugeReading {
  bool ok = false;
  std::string row;     // file, tab, extras, tab, values, CR LF
  std::string status;  // why there is no row
  double a0 = 0, a1 = 0;  // areas of the gauge as drawn and as moved
};
GaugeReading ReadGauge(GaugeControlCalls& control, int32_t n, const wb::WorkbenchState& s,
                       const std::string& fileName, const std::string& extraValues,
                       const CornerSampler& sample = ResultCornerSampler());

// Places the gauge of a left release with a gauge tool (PickGaugeType) from
// the drag (DragX0, DragY0) - (x1, y1) and reads it. A drag too short places
// nothing and removes nothing (result.ok false, no status). Otherwise every
// gauge on the picture is removed first, the new one added and read; `placed`
// tells whether a gauge was added.
GaugeReading PlaceGaugeFromDrag(GaugeControlCalls& control, wb::WorkbenchState& s, double x1, double y1,
                                const std::string& fileName, const std::string& extraValues, bool* placed,
                                const CornerSampler& sample = ResultCornerSampler());

// The gauge case of the reading on every file: the last gauge of the control
// decides the tool (PickMode, PickGaugeType, no selection points); with
// `head` the table starts afresh (CollectorTitle and CollectorHeads set: the
// caller then resets the collector); then the gauge is read. Nothing at all
// without a gauge.
GaugeReading ReadLastGauge(GaugeControlCalls& control, wb::WorkbenchState& s, bool head,
                           const std::string& extraNames, const std::string& fileName,
                           const std::string& extraValues, const CornerSampler& sample = ResultCornerSampler());

}  // namespace vq::tools
