#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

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

// The decimal digits of a finite, non-negative value: value = 0.d1d2d3... x
// 10^(point), without leading or trailing zeros ("" for 0).
struct Decimal {
  std::string digits;
  int point = 0;
};

// The first `significant` digits of the value, rounded by the C library
// (exact when they reach the last digit of the binary value).
constexpr int kExactDigits = 1100;  // more than any double has
Decimal Digits(double a, int significant) {
  Decimal d;
  if (a == 0.0) return d;
  char small[96];
  std::string large;
  char* buf = small;
  std::size_t size = sizeof small;
  if (static_cast<std::size_t>(significant) + 40 > size) {
    large.assign(static_cast<std::size_t>(significant) + 40, '\0');
    buf = large.data();
    size = large.size();
  }
  const int n = std::snprintf(buf, size, "%.*e", significant - 1, a);
  const char* e = std::find_if(buf, buf + std::max(n, 0), [](char c) { return c == 'e' || c == 'E'; });
  for (const char* c = buf; c != e; ++c)
    if (*c >= '0' && *c <= '9') d.digits += *c;
  d.point = std::atoi(e + 1) + 1;
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// Rounds to `keep` significant digits, halves away from zero; may carry into
// a new leading digit (the point then moves one place). Keeps nothing ("")
// when the value rounds to 0.
Decimal RoundAway(Decimal d, long long keep) {
  if (keep < 0 || static_cast<long long>(d.digits.size()) <= keep) {
    if (keep < 0) d.digits.clear();
    return d;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    long long i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(0, "1");
      ++d.point;
    }
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// |a| rounded halves away from zero to keepOf(point) significant digits,
// where point is the place of its decimal point. Three digits beyond the
// last one kept (at least the 17 that tell every double apart) decide the
// rounding; only a value that reads as an exact half there is looked at
// with all its digits.
template <typename KeepOf>
Decimal RoundedAway(double a, KeepOf keepOf) {
  if (a == 0.0) return {};
  const long long pointAtMost = static_cast<long long>(std::floor(std::log10(a))) + 2;  // log10 may be one off
  const long long most = keepOf(pointAtMost);
  if (most < 0) return {};  // below half a unit of the last place kept
  const int precision = static_cast<int>(std::clamp<long long>(most + 3, 17, kExactDigits));
  Decimal d = Digits(a, precision);
  long long keep = keepOf(d.point);
  const bool half = static_cast<long long>(d.digits.size()) == keep + 1 && d.digits.back() == '5';
  if (precision < kExactDigits && (half || keep + 2 > precision)) {
    // Every digit of a = m 2^(e - 53): its whole digits and one decimal for
    // each binary place after the point.
    int e = 0;
    std::frexp(a, &e);
    const long long all = pointAtMost + std::max(0, 53 - e) + 1;
    d = Digits(a, static_cast<int>(std::clamp<long long>(all, 17, kExactDigits)));
    keep = keepOf(d.point);
  }
  return RoundAway(std::move(d), keep);
}

// Digit `i` of the decimal counted from its point (0 the units, 1 the tens,
// -1 the tenths ...).
char DigitAt(const Decimal& d, long long i) {
  const long long index = d.point - 1 - i;
  return index >= 0 && index < static_cast<long long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                          : '0';
}

// |v| with at least `intDigits` whole digits and exactly `decimals` decimals,
// rounded halves away from zero; "" for the whole part when intDigits is 0
// and the whole part is 0.
std::string FixedText(double a, int intDigits, int decimals) {
  const Decimal d = RoundedAway(a, [decimals](long long point) { return point + decimals; });
  std::string text;
  for (long long i = std::max<long long>(d.point, intDigits) - 1; i >= 0; --i) text += DigitAt(d, i);
  if (decimals > 0) {
    text += '.';
    for (int i = 1; i <= decimals; ++i) text += DigitAt(d, -i);
  }
  return text;
}

// |v| as mantissa with `intDigits` whole digits (at least 1) and `decimals`
// decimals, and its exponent of ten; halves away from zero.
void ScientificParts(double a, int intDigits, int decimals, std::string& mantissa, long long& exponent) {
  Decimal d = RoundedAway(a, [&](long long) { return static_cast<long long>(intDigits) + decimals; });
  if (d.digits.empty()) {
    exponent = 0;
  } else {
    exponent = d.point - intDigits;
    d.point = intDigits;
  }
  mantissa.clear();
  for (long long i = intDigits - 1; i >= 0; --i) mantissa += DigitAt(d, i);
  if (decimals > 0) {
    mantissa += '.';
    for (int i = 1; i <= decimals; ++i) mantissa += DigitAt(d, -i);
  }
}

// The sections of a pattern: positive;negative;zero.
std::vector<std::string_view> Sections(std::string_view pattern) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t semi = pattern.find(';', from);
    parts.push_back(pattern.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
    if (semi == std::string_view::npos || parts.size() == 3) break;
    from = semi + 1;
  }
  return parts;
}

// One section with the magnitude `a`: its digit run replaced by the digits;
// `hasDigits` false (the section as it stands) when it holds no digit run.
std::string FormatSection(double a, std::string_view section, bool& hasDigits) {
  const std::size_t first = section.find_first_of("0#");
  hasDigits = first != std::string_view::npos;
  if (!hasDigits) return std::string(section);
  std::size_t last = first;
  int intDigits = 0, intPlaces = 0, decimals = 0;
  bool inDecimals = false;
  for (std::size_t i = first; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '0' || c == '#') {
      if (inDecimals)
        decimals += (c == '0');
      else
        intDigits += (c == '0'), ++intPlaces;
      last = i;
    } else if (c == '.' && !inDecimals) {
      inDecimals = true;
      last = i;
    } else {
      break;
    }
  }
  const std::string prefix(section.substr(0, first));
  // A scientific pattern: the run is followed by E+ or E- and exponent zeros.
  const std::size_t e = last + 1;
  if (e + 1 < section.size() && (section[e] == 'E' || section[e] == 'e') &&
      (section[e + 1] == '+' || section[e + 1] == '-')) {
    std::size_t z = e + 2;
    int expDigits = 0;
    while (z < section.size() && section[z] == '0') ++expDigits, ++z;
    if (expDigits > 0) {
      std::string mantissa;
      long long exponent = 0;
      ScientificParts(a, std::max(intPlaces, 1), decimals, mantissa, exponent);
      std::string expText = std::to_string(exponent < 0 ? -exponent : exponent);
      while (static_cast<int>(expText.size()) < expDigits) expText.insert(0, "0");
      const char* expSign = exponent < 0 ? "-" : (section[e + 1] == '+' ? "+" : "");
      return prefix + mantissa + section[e] + expSign + expText + std::string(section.substr(z));
    }
  }
  std::string body = FixedText(a, intDigits, decimals);
  return prefix + body + std::string(section.substr(last + 1));
}

}  // namespace

std::string PlainNumberText(double v) {
  if (!std::isfinite(v) || v == 0.0) return " 0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // 15 significant digits
  std::string digits;
  const char* e = std::strpbrk(buf, "eE");
  for (const char* c = buf; c != e; ++c)
    if (*c >= '0' && *c <= '9') digits += *c;
  digits.erase(digits.find_last_not_of('0') + 1);
  const int point = std::atoi(e + 1) + 1;  // digits before the decimal point
  std::string text;
  if (point <= 0) {
    text = "." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return (v < 0 ? "-" : " ") + text;
}

std::string FormatPattern(double v, const std::string& pattern) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  const std::vector<std::string_view> sections = Sections(pattern);
  const bool negative = v < 0;
  std::string_view section = sections[0];
  bool ownSection = false;
  if (v == 0.0 && sections.size() == 3) {
    section = sections[2];
    ownSection = true;
  } else if (negative && sections.size() >= 2) {
    section = sections[1];
    ownSection = true;
  }
  bool hasDigits = false;
  std::string text = FormatSection(std::fabs(v), section, hasDigits);
  if (!negative || ownSection || !hasDigits) return text;
  // One section for both signs: a "-" before the digits, unless every digit
  // shown is 0.
  const std::size_t first = text.find_first_of("0123456789");
  const std::size_t exponent = text.find_first_of("eE", first);
  const std::string_view shown = std::string_view(text).substr(0, exponent);
  if (shown.find_first_of("123456789") == std::string_view::npos) return text;
  return text.insert(first, "-");
}

std::string FormatResultNumber(double v) {
  // No "-0.000000000000", and never a text the readers cannot read back
  // ("inf", "nan"): the engine marks such a pattern bad before it gets here.
  if (v == 0.0 || !std::isfinite(v)) v = 0.0;
  std::string s = FormatPattern(v, "0.000000000000");
  return s;
}

}  // namespace vq
