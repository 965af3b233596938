/*
 * Adapts the loaded gauge control to GaugeControlCalls and runs the window's two gauge cases. Each
 * case builds the adapter, takes its reading from PlaceGaugeFromDrag or ReadLastGauge, lists the
 * row or status, then redraws the gauges on the picture.
 */
#include "tools/gauge_control_calls.h"

#include <QString>

#include "core/data_collector.h"
#include "core/main_form.h"
#include "tools/table_rows.h"

namespace vq::tools {

int32_t JaugeControlCalls::Add(int32_t type, double xdep, double ydep, double xarr, double yarr) {
  int index = 0;
  // The slot number is whatever the control leaves in index, which starts at 0.
  control_.Add(hdc_, type, xdep, ydep, xarr, yarr, nullptr, &index);
  return index;
}

namespace {

void ListReading(const GaugeReading& reading) {
  if (reading.ok)
    wb::AppendToCollector(reading.row);
  else if (!reading.status.empty())
    wb::ShowStatus(QString::fromStdString(reading.status));
}

}  // namespace

bool ReleaseGauge(jauge::JaugeControl& control, int hdcParent, double x1, double y1, const std::string& extraValues) {
  JaugeControlCalls calls(control, hdcParent);
  wb::WorkbenchState& s = wb::State();
  bool placed = false;
  const GaugeReading reading = PlaceGaugeFromDrag(calls, s, x1, y1, DisplayedFileName(s), extraValues, &placed);
  // A gauge placed with a corner lacking a value still returns true, with its status shown and the
  // gauges drawn.
  if (!placed) return false;
  ListReading(reading);
  control.AfficheTout(hdcParent);
  return true;
}

bool ReadLastGaugeOnFile(jauge::JaugeControl& control, int hdcParent, bool head, const std::string& extraNames,
                         const std::string& extraValues) {
  JaugeControlCalls calls(control, hdcParent);
  wb::WorkbenchState& s = wb::State();
  if (calls.NbJauge() == 0) return false;
  const GaugeReading reading = ReadLastGauge(calls, s, head, extraNames, DisplayedFileName(s), extraValues);
  // The reset follows ReadLastGauge, which set the new title and heads, and precedes the row, so
  // the row opens the new table.
  if (head) wb::ResetCollector();
  ListReading(reading);
  // The gauges read again go back onto the picture (putting them into the
  // control draws nothing).
  control.AfficheTout(hdcParent);
  return true;
}

}  // namespace vq::tools
