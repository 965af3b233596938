// The slider, linear gauge and rosette tools' release: one gauge placed on
// the field from the drag, read on the displayed file, its row in the data
// collector, and the working selection "temp" saved so that the gauge is
// read again on every file the user steps to.
#include <QString>

#include "core/main_form.h"
#include "core/workbench_state.h"
#include "jauge_host.h"
#include "picture_box.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/gauge_control_calls.h"
#include "tools/table_rows.h"

namespace vq::wb {

void AnalysisTools::ReleaseGaugeTool(double x, double y) {
  WorkbenchState& s = State();
  Line1->hide();
  Shape1->hide();
  if (!form_.JaugeCtrl1) return;
  // The slider and the linear gauge run along the rubber band as the last
  // move left it; the rosette is the square from the press point that the
  // release point spans.
  double xEnd = x, yEnd = y;
  if (s.PickGaugeType != vq::tools::kRosetteGauge) {
    s.DragX0 = Line1->x1();
    s.DragY0 = Line1->y1();
    xEnd = Line1->x2();
    yEnd = Line1->y2();
  }
  // A drag too short places nothing and leaves the gauge that stands, with
  // its working selection.
  const std::string extras = vq::tools::ExtraCells(s, PickingExtra(1), PickingExtra(0));
  if (!vq::tools::ReleaseGauge(*form_.JaugeCtrl1, PictureHandle(), xEnd, yEnd, extras)) return;
  SaveWorkingSelection();
}

}  // namespace vq::wb
