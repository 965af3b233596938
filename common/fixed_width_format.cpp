#include "fixed_width_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vq {

namespace {

// |value| as `count` significant digits and the power of ten of the first:
// value ~ d.ddd x 10^exponent. Rounded halves away from zero on the exact
// binary value; a carry out of the first digit raises the exponent.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits SignificantDigits(double magnitude, int count) {
  Digits out;
  if (magnitude == 0.0) {
    out.digits.assign(static_cast<std::size_t>(count), '0');
    return out;
  }
  // Sixty digits more than asked: the exact expansion of a double that is a
  // true half shows as "5" followed by zeros, anything else does not.
  char buf[160];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, count - 1 + 60);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = text.find('e');
  std::string all;
  for (char c : text.substr(0, e))
    if (c != '.') all += c;
  out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  const bool roundUp = all[static_cast<std::size_t>(count)] >= '5';
  out.digits = all.substr(0, static_cast<std::size_t>(count));
  if (roundUp) {
    int i = count - 1;
    while (i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9') out.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++out.digits[static_cast<std::size_t>(i)];
    } else {
      out.digits.insert(out.digits.begin(), '1');
      out.digits.pop_back();
      ++out.exponent;
    }
  }
  return out;
}

std::string ExponentText(int exponent, int minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return (exponent < 0 ? "-" : "+") + digits;
}

std::string RightAligned(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
  return text;
}

// A run of decimal digits at `pos` of `code`, read as a number no larger than
// `limit`; false when there is none or it is larger.
bool ReadCount(std::string_view code, std::size_t& pos, int limit, int& value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < code.size() && code[pos] >= '0' && code[pos] <= '9') {
    value = value * 10 + (code[pos] - '0');
    if (value > limit) return false;
    ++pos;
  }
  return pos > start;
}

constexpr int kMaxWidth = 100;
constexpr int kMaxDecimals = 40;

}  // namespace

std::optional<std::string> GeneralNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0.0) return std::string("0");
  const Digits d = SignificantDigits(std::fabs(value), 15);
  std::string digits = d.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = value < 0 ? "-" : "";
  if (d.exponent < -4 || d.exponent >= 15) {
    text += digits[0];
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + "E" + ExponentText(d.exponent, 2);
  }
  if (d.exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    return text + digits;
  }
  const std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::optional<std::string> FortranFormat(double value, std::string_view code) {
  if (!std::isfinite(value) || code.empty()) return std::nullopt;
  std::size_t pos = 1;
  int width = 0;
  if (code[0] == 'I') {
    if (!ReadCount(code, pos, kMaxWidth, width) || pos != code.size() || width == 0) return std::nullopt;
    // A whole double has an exact decimal expansion, at most 309 digits.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::floor(value) + 0.0, std::chars_format::fixed, 0);
    const std::string digits(buf, res.ptr);
    if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '#');
    return RightAligned(digits, width);
  }
  const int exponentDigits = code[0] - '0' - 1;
  if (exponentDigits < 0 || exponentDigits > 8 || code.size() < 2) return std::nullopt;
  const char letter = code[1];
  if (letter != 'E' && letter != 'D') return std::nullopt;
  pos = 2;
  int decimals = 0;
  if (!ReadCount(code, pos, kMaxWidth, width) || pos >= code.size() || code[pos] != '.') return std::nullopt;
  ++pos;
  if (!ReadCount(code, pos, kMaxDecimals, decimals) || pos != code.size() || decimals == 0 || width == 0)
    return std::nullopt;
  const bool negative = value < 0;  // -0 is written as 0
  if (negative) --decimals;
  const Digits d = SignificantDigits(std::fabs(value), decimals + 1);
  std::string text = negative ? "-" : "";
  text += d.digits[0];
  if (decimals > 0) text += "." + d.digits.substr(1);
  text += letter;
  text += ExponentText(d.exponent, exponentDigits);
  return RightAligned(text, width);
}

}  // namespace vq
