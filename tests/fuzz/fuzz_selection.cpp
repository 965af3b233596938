// The selection files of the analysis window: any file is read or reported
// as failed part-way; what is read fits the point table and the gauge
// control, is written again (unless a gauge name holds what no line can) and
// reads back the same. LecAOS puts what it read into the state.
#include <cstdio>
#include <filesystem>

#include "fuzz_workbench.h"
#include "line_values.h"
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

  // What was read is written as the writer writes it and reads back the
  // same; a gauge name that no line can hold (a bare CR or a NUL inside a
  // line of the file) is refused by the writer, which writes nothing.
  if (read.ok) {
    const std::string again = vqfuzz::Folder() + "/again-AOS.ini";
    std::remove(again.c_str());
    const std::vector<std::string> lines = vq::wb::AosFileLines(sel);
    const bool writable = vq::UnwritableLines(lines).empty();
    vqfuzz::Check(vq::WriteTextLinesAtomic(again, lines) == writable);
    if (writable) {
      const vq::wb::AosRead back = vq::wb::ReadAosFile(again);
      vqfuzz::Check(back.ok && Same(sel, back.selection));
    } else {
      vqfuzz::Check(!std::filesystem::exists(again));
    }
  }

  const std::string status = vq::wb::LecAOS("fuzz", {});
  vqfuzz::Check(status.empty() == read.ok);
  vqfuzz::Check(s.NboxAOS == static_cast<int32_t>(sel.points.size()));
  return 0;
}
