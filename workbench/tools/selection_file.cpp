/*
 * Turns a selection, meaning its gauge slots and its selection points, into the lines of its
 * ini-style file and back, and moves it between that file and the workbench state. Saving runs
 * through SauveAOS: CheckUserName vets the name, AosFileLines builds the text and
 * WriteTextLinesAtomic writes it. StoreNamedAos hands that same saver to the named-set list.
 * Loading runs through LecAOS: it clears the control's gauges, ReadAosFile parses the file with
 * Profile, and whatever was kept is copied into AosX/AosY from index 1 and added to the gauge
 * control. CurrentSelection reads the same state back so it can be saved.
 */
#include "tools/selection_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "data_file_text.h"
#include "number_format.h"
#include "profile.h"
#include "text_file.h"
#include "user_names.h"

namespace vq::wb {

namespace {

std::string CantBeLoaded(const std::string& name) { return name + " can't be loaded"; }

// The same bound serves x and y, and a value of exactly plus or minus kMaxSelectionCoordinate
// still counts as on a picture.
bool OnAPicture(long v) { return v >= -kMaxSelectionCoordinate && v <= kMaxSelectionCoordinate; }

std::string Position(long x, long y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string OffEveryPicture(const std::string& path, const std::string& what) {
  return "The selection file " + path + " holds " + what + ", outside any picture (coordinates run from " +
         std::to_string(-kMaxSelectionCoordinate) + " to " + std::to_string(kMaxSelectionCoordinate) + " pixels)";
}

// A whole number of a key, or nothing when the key is not there.
std::optional<long> IntKey(const vq::Profile& p, const char* section, const std::string& key) {
  // Only a missing key gives nullopt, so a stored -1 or -20000 comes back as a real number.
  const std::optional<std::string> value = p.Find(section, key);
  if (!value) return std::nullopt;
  return vq::ParseProfileInt(*value);
}

// At most `limit` bytes, never cutting a character of several bytes. What
// is left is taken as a profile value again (a cut can end on a blank or a
// CR, which no value read ends in), so that the name reads back the same
// once written.
std::string LimitChars(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Backs up over UTF-8 continuation bytes (10xxxxxx). With limit 127 and a two-byte character at
  // bytes 126 and 127, text[127] is its second byte, so end drops to 126 and the whole character
  // is left out rather than split.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return vq::ProfileValue(text);
}

}  // namespace

// The name is not checked here. SauveAOS checks it before writing, while LecAOS and DeleteAOS use
// it as given.
std::string AosFilePath(const std::string& name) { return State().StartDir + "/" + name + "-AOS.ini"; }

std::vector<std::string> AosFileLines(const Selection& selection) {
  std::vector<std::string> lines;
  auto key = [&lines](const std::string& k, const std::string& value) { lines.push_back("  " + k + "=" + value); };
  // Gauge fields and point coordinates share this one whole-number pattern, which is how points
  // reach the file as whole pixels.
  auto whole = [](double v) { return vq::FormatPattern(v, "0000"); };
  if (!selection.gauges.empty()) {
    lines.emplace_back("[GAGES]");
    lines.emplace_back("; This section describes the strain gage");
    // Number counts every slot, disabled ones included, but only enabled slots get keys, and each
    // keeps its position i+1. A disabled slot 2 therefore leaves a gap, which ReadAosFile skips.
    key("Number", vq::FormatPattern(static_cast<double>(selection.gauges.size()), "00  "));
    for (std::size_t i = 0; i < selection.gauges.size(); ++i) {
      const SelectionGauge& g = selection.gauges[i];
      if (!g.enabled) continue;
      const std::string n = std::to_string(i + 1);
      key("name" + n, g.name);
      key("type" + n, whole(static_cast<double>(g.type)));
      key("xdep" + n, whole(static_cast<double>(g.xdep)));
      key("ydep" + n, whole(static_cast<double>(g.ydep)));
      key("xarr" + n, whole(static_cast<double>(g.xarr)));
      key("yarr" + n, whole(static_cast<double>(g.yarr)));
    }
  }
  if (!selection.points.empty()) {
    lines.emplace_back("[OUTLINES]");
    lines.emplace_back("; This section describes the bounding box of the work area");
    key("NboxAOS", vq::FormatPattern(static_cast<double>(selection.points.size()), " 00 "));
    for (std::size_t i = 0; i < selection.points.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      key("x-" + n, whole(selection.points[i].x));
      key("y-" + n, whole(selection.points[i].y));
    }
  }
  return lines;
}

AosRead ReadAosFile(const std::string& path) {
  AosRead out;
  std::error_code ec;
  // With the error_code overload nothing throws, and a path that cannot be inspected counts as
  // absent, giving ok with an empty selection. A dangling link counts as present, so Load then
  // reports the failure.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return out;  // an empty selection
  vq::Profile p;
  std::string why;
  if (!p.Load(path, &why)) {
    out.ok = false;
    out.message = why;
    return out;
  }

  // Points: the count, then x-i and y-i until one of them is missing. A
  // point off every picture refuses them all: a line or a crack short of one
  // of its points would be read as another tool.
  const long pointCount = IntKey(p, "OUTLINES", "NboxAOS").value_or(0);
  // A negative count runs no iteration and is no failure.
  if (pointCount > kMaxAosPoint) {
    out.ok = false;
    out.message = "The selection file " + path + " holds " + std::to_string(pointCount) +
                  " selection points, more than " + std::to_string(kMaxAosPoint);
    return out;
  }
  // With NboxAOS=5 and x-3 missing, points 1 and 2 are kept and ok stays true.
  for (long i = 1; i <= pointCount; ++i) {
    const std::string n = std::to_string(i);
    const std::optional<long> x = IntKey(p, "OUTLINES", "x-" + n);
    if (!x) break;
    const std::optional<long> y = IntKey(p, "OUTLINES", "y-" + n);
    if (!y) break;
    if (!OnAPicture(*x) || !OnAPicture(*y)) {
      out.ok = false;
      out.message = OffEveryPicture(path, "the point " + n + " at " + Position(*x, *y)) + ": no point is taken";
      // Clearing here makes the refusal all-or-nothing even after earlier points were pushed.
      out.selection.points.clear();
      break;
    }
    out.selection.points.push_back({static_cast<double>(*x), static_cast<double>(*y)});
  }

  // Gauges: every slot whose six keys are there; a gap skips its slot only.
  const long gaugeCount = IntKey(p, "GAGES", "Number").value_or(0);
  // A refused point does not stop the gauges from being read; ok is already false by then.
  if (gaugeCount > kMaxGaugeSlot) {
    out.ok = false;
    out.message = "The selection file " + path + " holds " + std::to_string(gaugeCount) + " gauges, more than " +
                  std::to_string(kMaxGaugeSlot);
    return out;
  }
  for (long i = 1; i <= gaugeCount; ++i) {
    const std::string n = std::to_string(i);
    const std::optional<std::string> name = vq::FindTextValue(p, "GAGES", "name" + n);
    const std::optional<long> type = IntKey(p, "GAGES", "type" + n);
    const std::optional<long> xdep = IntKey(p, "GAGES", "xdep" + n);
    const std::optional<long> ydep = IntKey(p, "GAGES", "ydep" + n);
    const std::optional<long> xarr = IntKey(p, "GAGES", "xarr" + n);
    const std::optional<long> yarr = IntKey(p, "GAGES", "yarr" + n);
    if (!name || !type || !xdep || !ydep || !xarr || !yarr) continue;
    if (!OnAPicture(*xdep) || !OnAPicture(*ydep) || !OnAPicture(*xarr) || !OnAPicture(*yarr)) {
      // Only the first failure keeps its message: a later off-picture gauge only keeps ok false.
      if (out.ok)
        out.message = OffEveryPicture(path, "the gauge " + n + " from " + Position(*xdep, *ydep) + " to " +
                                                Position(*xarr, *yarr)) +
                      ": the gauge is not taken";
      out.ok = false;
      continue;
    }
    // Read-back gauges are stored compactly and all enabled, so a file with slots 1 and 3 gives a
    // vector of two.
    out.selection.gauges.push_back({true, LimitChars(*name, kMaxGaugeNameChars), *type, *xdep, *ydep, *xarr, *yarr});
  }
  return out;
}

bool SauveAOS(const std::string& name, const Selection& selection, std::string* message) {
  const vq::NameCheck check = vq::CheckUserName(name);
  if (!check.accepted) {
    // message may be null, so each failure path checks it before writing to it.
    if (message) *message = check.message;
    return false;
  }
  std::string error;
  if (!vq::WriteTextLinesAtomic(AosFilePath(name), AosFileLines(selection), &error)) {
    if (message) *message = "The selection " + name + " could not be saved: " + error;
    return false;
  }
  return true;
}

void DeleteAOS(const std::string& name) {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove(AosFilePath(name), ec);
}

AosStored StoreNamedAos(vq::NamedSetList& list, const std::string& typed, const Selection& selection) {
  // The save callback is SauveAOS itself, so stored names get the same name check and atomic write
  // as any other save.
  return list.StoreWithFile(
      typed, kTemporaryAos,
      std::string("The name ") + kTemporaryAos +
          " is kept for the selection carried from one result to the next: give another name.",
      [&](const std::string& name, std::string* message) { return SauveAOS(name, selection, message); });
}

Selection CurrentSelection(const WorkbenchState& s, const GaugeControlAccess& gauges) {
  Selection selection;
  if (gauges.gaugeSlots) selection.gauges = gauges.gaugeSlots();
  // Capping at kMaxAosPoint keeps the indices inside the table even if NboxAOS grew larger. A zero
  // or negative count adds no point, and index 0 of AosX/AosY is not read.
  const int count = std::min(s.NboxAOS, kMaxAosPoint);
  for (int i = 1; i <= count; ++i)
    selection.points.push_back({s.AosX[static_cast<std::size_t>(i)], s.AosY[static_cast<std::size_t>(i)]});
  return selection;
}

std::string LecAOS(const std::string& name, const GaugeControlAccess& gauges) {
  // A missing function skips this step, and deleteAll runs only when the control reports gauges.
  if (gauges.gaugeSlots && gauges.deleteAll && !gauges.gaugeSlots().empty()) gauges.deleteAll();
  const AosRead read = ReadAosFile(AosFilePath(name));
  WorkbenchState& s = State();
  const Selection& got = read.selection;
  // Set even when reading failed, so a refused point list leaves zero points. AosX/AosY entries
  // past the new count are not cleared.
  s.NboxAOS = static_cast<int32_t>(got.points.size());
  for (std::size_t i = 0; i < got.points.size(); ++i) {
    // Element 0 of the vector lands at index 1, the first selection point.
    s.AosX[i + 1] = got.points[i].x;
    s.AosY[i + 1] = got.points[i].y;
  }
  if (gauges.add)
    for (const SelectionGauge& g : got.gauges) gauges.add(g);
  // On failure, the gauges and points read before the failure have already been put in place.
  return read.ok ? std::string() : CantBeLoaded(name) + ": " + read.message;
}

}  // namespace vq::wb
