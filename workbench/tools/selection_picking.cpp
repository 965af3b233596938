// The point, line-profile and rectangle tools' releases: the pick read on
// the displayed result, written into the data collector (or, for the
// rectangle, onto the clipboard), kept as the selection points and saved as
// the working selection "temp", which every step through the sequence reads
// again.
#include <cmath>

#include "core/data_collector.h"
#include "core/workbench_state.h"
#include "picture_box.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/table_rows.h"

namespace vq::wb {

namespace {

// The common start of the profile and the rectangle: the rubber bands go,
// the release ends the drag, and a drag shorter than three grid steps
// (along the line, or along the rectangle's diagonal) is no pick.
bool EndDrag(AnalysisTools& tools, double x, double y) {
  WorkbenchState& s = State();
  tools.Shape1->hide();
  tools.Line1->hide();
  s.DragX1 = x;
  s.DragY1 = y;
  return std::hypot(s.DragX1 - s.DragX0, s.DragY1 - s.DragY0) >= 3.0 * s.GridStep;
}

}  // namespace

// The point's row joins the table that the tool started; a point without a
// value writes and marks nothing and leaves the selection as the press left it.
void AnalysisTools::ReleasePoint(double x, double y) {
  WorkbenchState& s = State();
  const SelectionReadingHooks hooks = ReadingHooks();
  if (hooks.sample(x, y, s.DisplayCode) != kNoValue) {
    ReadPoint(false, x, y, hooks);
    s.AosX[1] = x;
    s.AosY[1] = y;
    s.NboxAOS = 1;
  }
  SaveWorkingSelection();
}

// The profile's rows join the table that stands, under the heads the tool
// wrote, so that successive profiles accumulate.
void AnalysisTools::ReleaseTrait(double x, double y) {
  WorkbenchState& s = State();
  if (!EndDrag(*this, x, y)) return;
  s.AosX[1] = s.DragX0;
  s.AosY[1] = s.DragY0;
  s.AosX[2] = s.DragX1;
  s.AosY[2] = s.DragY1;
  s.NboxAOS = 2;
  const SelectionReadingHooks hooks = ReadingHooks();
  hooks.drawLine(s.DragX0, s.DragY0, s.DragX1, s.DragY1);
  Line1->setEnd(x, y);
  const std::string extras = vq::tools::ExtraCells(s, hooks.extraNames, hooks.extraValues);
  for (const std::string& row : ProfileRows(s, extras, s.DragX0, s.DragY0, s.DragX1, s.DragY1, hooks.sample))
    AppendToCollector(row);
  SaveWorkingSelection();
}

// The rectangle's selection points start at the press corner; its grid goes
// to the clipboard, the collector showing its title, legend and progress.
void AnalysisTools::ReleaseRectangle(double x, double y) {
  WorkbenchState& s = State();
  if (!EndDrag(*this, x, y)) return;
  const double cornerX[5] = {s.DragX0, s.DragX1, s.DragX1, s.DragX0, s.DragX0};
  const double cornerY[5] = {s.DragY0, s.DragY0, s.DragY1, s.DragY1, s.DragY0};
  for (std::size_t k = 1; k <= 5; ++k) {
    s.AosX[k] = cornerX[k - 1];
    s.AosY[k] = cornerY[k - 1];
  }
  s.NboxAOS = 5;
  ReadRectangle(ReadingHooks());
  SaveWorkingSelection();
}

}  // namespace vq::wb
