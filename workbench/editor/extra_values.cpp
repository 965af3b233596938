/*
 * Keeps the names and values of a data file's extra values in step, position by position, and
 * screens calibration text before it becomes a units-per-pixel figure.
 */
#include "editor/extra_values.h"

#include <cmath>

#include "text_routines.h"

namespace vq::wb {

std::string ExtraValueList::ValueAt(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return {};
  return values[static_cast<std::size_t>(i)];
}

int ExtraValueList::AddName(const std::string& typed) {
  names.push_back(typed);
  values.push_back("*");
  return Count() - 1;
}

int ExtraValueList::StoreValue(const std::string& nameText, const std::string& value) {
  int position = -1;
  for (int i = 0; i < Count(); ++i)
    if (names[static_cast<std::size_t>(i)] == nameText) {
      position = i;
      break;
    }
  if (position < 0) position = AddName(nameText);
  // Pads values with "*" so that a value list shorter than names still has the slot written below.
  values.resize(names.size(), "*");
  values[static_cast<std::size_t>(position)] = value;
  return position;
}

int ExtraValueList::Remove(int selected) {
  if (selected < 0 || selected >= Count()) return -1;
  names.erase(names.begin() + selected);
  // Values can be shorter than names, so its slot is erased only when it exists.
  if (static_cast<std::size_t>(selected) < values.size()) values.erase(values.begin() + selected);
  return Count() - 1;
}

void ExtraValueList::Clear() {
  names.clear();
  values.clear();
}

bool NotANumber(const std::string& text) {
  // The answer comes from the first character that is a digit or not a blank, sign or decimal
  // sign: "-2" gives false at '2', " x" gives true at 'x'.
  for (const char c : text) {
    if (c >= '0' && c <= '9') return false;
    if (c != ' ' && c != '\t' && c != '-' && c != '+' && c != '.' && c != ',') return true;
  }
  return false;
}

bool CalibrationRefused(const std::string& text) {
  return NotANumber(text) || !std::isfinite(vq::ParseNumber(std::string_view(text)));
}

double UnitsPerPixelFromText(const std::string& text, double current) {
  double value = current;
  if (!text.empty()) value = vq::ParseNumber(std::string_view(text));
  if (value == 0) value = 1;
  return value;
}

}  // namespace vq::wb
