#include "number_format.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace vq {

double RoundHalfEven(double v) { return std::nearbyint(v); }  // default mode: to nearest, ties even

long long CLng(double v) {
  // Beyond the 64-bit range (the old overflow error) the nearest bound; NaN 0.
  if (std::isnan(v)) return 0;
  const double r = RoundHalfEven(v);
  if (r >= 0x1p63) return std::numeric_limits<long long>::max();
  if (r < -0x1p63) return std::numeric_limits<long long>::min();
  return static_cast<long long>(r);
}

double Int(double v) { return std::floor(v); }

double Fix(double v) { return std::trunc(v); }

std::string Str(long long v) {
  std::string s = std::to_string(v);
  return v >= 0 ? " " + s : s;
}

std::string StrReal(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return Str(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", std::fabs(v));
  std::string s = buf;
  // snprintf is locale-dependent for its point: force it.
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
  return (v < 0 ? "-" : " ") + s;
}

namespace {

// Digits of |v| rounded half-even to `decimals` places, without sign.
std::string FixedDigits(double a, int decimals) {
  // Scale and round half-even in integer arithmetic where it fits; the values
  // the system formats (pixel displacements, coefficients) always do.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

}  // namespace

std::string FormatPattern(double v, const std::string& pattern) {
  std::string_view section = pattern;
  bool negative = v < 0;
  bool ownNegativeSection = false;
  std::size_t semi = pattern.find(';');
  if (semi != std::string::npos) {
    if (negative) {
      section = std::string_view(pattern).substr(semi + 1);
      ownNegativeSection = true;
    } else {
      section = std::string_view(pattern).substr(0, semi);
    }
  }
  // Locate the digit run: zeros, with at most one point among them.
  std::size_t first = section.find_first_of("0#");
  if (first == std::string_view::npos) return std::string(section);
  std::size_t last = first;
  int intDigits = 0, decimals = 0;
  bool inDecimals = false;
  for (std::size_t i = first; i < section.size(); ++i) {
    char c = section[i];
    if (c == '0' || c == '#') {
      (inDecimals ? decimals : intDigits) += (c == '0');
      last = i;
    } else if (c == '.' && !inDecimals) {
      inDecimals = true;
      last = i;
    } else {
      break;
    }
  }
  std::string prefix(section.substr(0, first));
  std::string suffix(section.substr(last + 1));
  std::string digits = FixedDigits(std::fabs(v), decimals);
  std::size_t point = digits.find('.');
  std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
  std::string frac = point == std::string::npos ? "" : digits.substr(point);
  while (static_cast<int>(whole.size()) < intDigits) whole.insert(0, "0");
  if (intDigits == 0 && whole == "0") whole.clear();
  std::string body = whole + frac;
  bool allZero = body.find_first_not_of("0.") == std::string::npos;
  std::string sign = (negative && !ownNegativeSection && !allZero) ? "-" : "";
  return prefix + sign + body + suffix;
}

std::string FormatResultNumber(double v) {
  // No "-0.000000000000", and never a text the readers cannot read back
  // ("inf", "nan"): the engine marks such a pattern bad before it gets here.
  if (v == 0.0 || !std::isfinite(v)) v = 0.0;
  std::string s = FormatPattern(v, "0.000000000000");
  return s;
}

}  // namespace vq
