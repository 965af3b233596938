// Locale-free number conversions and the zero-padded patterns of the system's files.
#pragma once

#include <cstdint>
#include <string>

namespace vq {

// Nearest whole number, halves to the even one (8.5 -> 8, 9.5 -> 10).
double RoundHalfEven(double v);
// RoundHalfEven as a whole number; beyond the 64-bit range the nearest bound,
// NaN 0. Readers that store the result in a narrower field check its range.
long long CLng(double v);
// Largest whole number not above v (Int(-2.5) = -3).
double Int(double v);
// Whole part, truncated toward zero (Fix(-2.5) = -2).
double Fix(double v);

// Str of a whole number: a leading blank when not negative (" 5", "-5").
std::string Str(long long v);
// Str of a real: shortest text of up to 15 significant digits, a leading blank
// when not negative, no leading zero before the point (" .5", "-1.25").
std::string StrReal(double v);

// Formats `v` with a digit pattern such as "0000", "00  ", " 00 ", "00000",
// "0.000000000000" or "0000  ;-000  " (positive;negative sections). The digit
// run gives the minimum number of digits (and the decimals after a point);
// every other character of the section is copied as it stands. With one
// section a negative value gets a leading "-". The point is always ".".
std::string FormatPattern(double v, const std::string& pattern);

// The number text of result records: 12 decimals, point, leading minus. A
// value that is not finite is written as 0.
std::string FormatResultNumber(double v);

}  // namespace vq
