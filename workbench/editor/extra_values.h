// The user's extra values of a data file (named values such as a time or a
// force, kept as typed) and the pixel calibration typed in the editor. Plain
// C++: the editor window mirrors these lists in its name box and value list
// and calls the operations below from the boxes' handlers.
#pragma once

#include <string>
#include <vector>

namespace vq::wb {

// Names and values at the same positions, from 0. Names may repeat; a value
// not typed yet is "*".
struct ExtraValueList {
  std::vector<std::string> names;
  std::vector<std::string> values;

  int Count() const { return static_cast<int>(names.size()); }
  // The value at position i; empty when the list has no such entry.
  std::string ValueAt(int i) const;

  // Enter in the name box: the typed text, as it stands, becomes a new last
  // name with the value "*". Returns its position.
  int AddName(const std::string& typed);
  // Enter in the value box: the value goes to the first name equal (case
  // sensitive) to the text of the name box, or to a new last name when none
  // is. Returns the position filled.
  int StoreValue(const std::string& nameText, const std::string& value);
  // The Delete key on the selected name: removes that name and its value.
  // Returns the position of the last remaining name, -1 when none is left
  // (or nothing was removed).
  int Remove(int selected);
  void Clear();
};

// True when `text` cannot be the start of a number: a character other than a
// blank, a sign or a decimal sign (point or comma) comes before its first
// digit ("mm", "abc"). An empty text, a lone sign or decimal sign, and a
// number followed by a unit ("2.5 mm") are not refused.
bool NotANumber(const std::string& text);

// True when a calibration number box refuses `text`: it is NotANumber, or
// its number is too large to hold (it reads as infinite).
bool CalibrationRefused(const std::string& text);

// The units per pixel after the user typed `text` in a calibration number
// box: the number read from the text (point or comma as decimal sign); an
// empty text keeps `current`; 0 becomes 1. The caller refuses a text that
// CalibrationRefused before it asks.
double UnitsPerPixelFromText(const std::string& text, double current);

}  // namespace vq::wb
