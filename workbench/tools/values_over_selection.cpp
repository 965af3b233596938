#include "tools/values_over_selection.h"

#include "core/analysis_window.h"
#include "core/data_collector.h"
#include "results/analysis_keys.h"
#include "tools/gauge_reading.h"
#include "tools/table_rows.h"

namespace vq::wb {

namespace {

template <typename F, typename... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// The displayed file's extra values under the heads of the table that stands.
std::string RowExtras(const SelectionReadingHooks& hooks) {
  return vq::tools::ExtraCells(State(), hooks.extraNames, hooks.extraValues);
}

}  // namespace

void StartCollectorTable(const std::string& title, const std::string& heads, const std::string& extraNames) {
  vq::tools::SetCollectorTable(State(), title, heads, extraNames);
  ResetCollector();
}

std::string ProfileReadAgainText(const std::string& file) {
  return "Line profile read again on " + file + ": the table starts afresh";
}

void ReadPoint(bool head, double x, double y, const SelectionReadingHooks& hooks) {
  WorkbenchState& s = State();
  Call(hooks.pressTool, std::string(analysis_key::kPoint));
  s.PickMode = PickPoint;
  if (head) StartCollectorTable(PointTitle(s), PointHeads(s, hooks.extraNames), hooks.extraNames);
  const double v = hooks.sample(x, y, s.DisplayCode);
  if (v == kNoValue) return;
  const std::optional<std::string> row = PointRow(s, RowExtras(hooks), x, y, hooks.sample);
  Call(hooks.markPoint, x, y, PointMarkText(s, v));
  if (row) AppendToCollector(*row);
}

void ReadProfile(double x0, double y0, double x1, double y1, const SelectionReadingHooks& hooks) {
  WorkbenchState& s = State();
  Call(hooks.pressTool, std::string(analysis_key::kTrait));
  StartCollectorTable(ProfileTitle(s), ProfileHeads(s, hooks.extraNames), hooks.extraNames);
  s.PickMode = PickTrait;
  s.DragX0 = x0;
  s.DragY0 = y0;
  s.DragX1 = x1;
  s.DragY1 = y1;
  Call(hooks.drawLine, x0, y0, x1, y1);
  for (const std::string& row : ProfileRows(s, RowExtras(hooks), x0, y0, x1, y1, hooks.sample))
    AppendToCollector(row);
}

void ReadRectangle(const SelectionReadingHooks& hooks) {
  WorkbenchState& s = State();
  Call(hooks.pressTool, std::string(analysis_key::kRectangle));
  s.PickMode = PickRectangle;
  vq::tools::SetCollectorTable(s, RectangleGridTitle(s), RectangleGridLegend(), std::string());
  for (std::size_t k = 1; k <= 4; ++k) Call(hooks.drawLine, s.AosX[k], s.AosY[k], s.AosX[k + 1], s.AosY[k + 1]);
  const RectangleGrid grid = RectangleGridOf(s.AosX[5], s.AosY[5], s.AosX[3], s.AosY[4]);
  s.DragX0 = grid.x0;
  s.DragY0 = grid.y0;
  s.DragX1 = grid.x1;
  s.DragY1 = grid.y1;
  ResetCollector();
  AppendToCollector(std::string("Please wait, the Data will be sent to the clipboard") + kCrLf);
  Call(hooks.toClipboard, RectangleGridText(s, grid, hooks.sample));
  AppendToCollector(std::string("Transfert complete") + kCrLf);
  Call(hooks.beep);
}

void AfficheEtTraiteAOS(bool head, const SelectionReadingHooks& hooks) {
  WorkbenchState& s = State();
  if (hooks.readGauges && hooks.readGauges(head)) {
    // The last gauge has chosen the tool: its button shows it.
    Call(hooks.pressTool, std::string(vq::tools::GaugeToolKey(s.PickGaugeType)));
    s.NboxAOS = 0;
    // The field drawn again with its gauges: nothing that a tool printed
    // on the picture before (a point's label) stays beside them.
    Call(hooks.refresh);
    return;
  }
  if (s.NboxAOS == 0) return;
  Call(hooks.refresh);
  switch (s.NboxAOS) {
    case 1: ReadPoint(head, s.AosX[1], s.AosY[1], hooks); break;
    case 2:
      ReadProfile(s.AosX[1], s.AosY[1], s.AosX[2], s.AosY[2], hooks);
      // On a step the profile of the new file replaces the rows that the
      // table held: the user is told why they went.
      if (!head) Call(hooks.status, ProfileReadAgainText(vq::tools::DisplayedFileName(s)));
      break;
    case 3:
      s.FissureDefined = -1;
      Call(hooks.pressTool, std::string(analysis_key::kClf));
      s.XFissureDep = s.AosX[1];
      s.YFissureDep = s.AosY[1];
      s.XFissureArr = s.AosX[2];
      s.YFissureArr = s.AosY[2];
      s.RayonFissure = s.AosX[3];
      Call(hooks.computeStressIntensity);
      AppendToCollector(CrackRow(s, RowExtras(hooks)));
      Call(hooks.refresh);
      break;
    case 5:
      // Five points laid by the forming-limit line are its band, not a
      // rectangle: they stay the determination's band (which the redraw
      // above has taken on this file), and nothing is listed or copied.
      if (s.PickMode == PickAnalysisLine) break;
      ReadRectangle(hooks);
      break;
    default: break;  // 4 points or more than 5: no reading
  }
}

void PickStoredSelection(const std::string& name, const SelectionReadingHooks& hooks,
                         const GaugeControlAccess& gauges) {
  ShowInfo();
  if (AnalysisOperations* analysis = LoadedNewAnalyse()) analysis->ReleasePickButtons();
  const std::string failure = LecAOS(name, gauges);
  if (!failure.empty()) Call(hooks.status, failure);
  AfficheEtTraiteAOS(true, hooks);
  std::string message;
  if (!SauveAOS(kTemporaryAos, CurrentSelection(State(), gauges), &message)) Call(hooks.status, message);
}

}  // namespace vq::wb
