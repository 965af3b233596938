// The selection files of the analysis window: any file is read or reported
// as failed part-way; what is read fits the point table and the gauge
// control, is written again, and reads back the same. LecAOS puts what it
// read into the state.
#include "fuzz_workbench.h"
#include "text_file.h"
#include "tools/selection_file.h"

namespace {

bool Same(const vq::wb::Selection& a, const vq::wb::Selection& b) {
  if (a.points.size() != b.points.size() || a.gauges.size() != b.gauges.size()) return false;
  for (std::size_t i = 0; i < a.points.size(); ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  for (std::size_t i = 0; i < a.gauges.size(); ++i) {
    const vq::wb::SelectionGauge &g = a.gauges[i], &h = b.gauges[i];
    if (g.name != h.name || g.type != h.type || g.xdep != h.xdep || g.ydep != h.ydep || g.xarr != h.xarr ||
        g.yarr != h.yarr)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vqfuzz::EmptyStateAtEnd done;
  vq::wb::WorkbenchState& s = vqfuzz::FreshState();
  const std::string path = vqfuzz::WriteInput(data, size, "fuzz-AOS.ini");
  const vq::wb::AosRead read = vq::wb::ReadAosFile(path);
  vqfuzz::Check(read.ok == read.message.empty());
  const vq::wb::Selection& sel = read.selection;
  vqfuzz::Check(sel.points.size() <= static_cast<std::size_t>(vq::wb::kMaxAosPoint));
  vqfuzz::Check(sel.gauges.size() <= static_cast<std::size_t>(vq::wb::kMaxGaugeSlot));
  // Nothing off every picture comes back.
  const auto onAPicture = [](double v) { return v >= -vq::wb::kMaxSelectionCoordinate && v <= vq::wb::kMaxSelectionCoordinate; };
  for (const vq::wb::SelectionPoint& p : sel.points) vqfuzz::Check(onAPicture(p.x) && onAPicture(p.y));
  for (const vq::wb::SelectionGauge& g : sel.gauges) {
    vqfuzz::Check(g.enabled && g.name.size() <= vq::wb::kMaxGaugeNameChars);
    vqfuzz::Check(onAPicture(g.xdep) && onAPicture(g.ydep) && onAPicture(g.xarr) && onAPicture(g.yarr));
  }

  // What was read is written as the writer writes it and reads back the same.
  if (read.ok) {
    const std::string again = vqfuzz::Folder() + "/again-AOS.ini";
    vqfuzz::Check(vq::WriteTextLinesAtomic(again, vq::wb::AosFileLines(sel)));
    const vq::wb::AosRead back = vq::wb::ReadAosFile(again);
    vqfuzz::Check(back.ok && Same(sel, back.selection));
  }

  const std::string status = vq::wb::LecAOS("fuzz", {});
  vqfuzz::Check(status.empty() == read.ok);
  vqfuzz::Check(s.NboxAOS == static_cast<int32_t>(sel.points.size()));
  return 0;
}
