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
inline long long CInt(double v) { return CLng(v); }
// Largest whole number not above v (Int(-2.5) = -3).
double Int(double v);
// Whole part, truncated toward zero (Fix(-2.5) = -2).
double Fix(double v);

// Str of a whole number: a leading blank when not negative (" 5", "-5").
std::string Str(long long v);
// Str of a real: shortest text of up to 15 significant digits, a leading blank
// when not negative, no leading zero before the point (" .5", "-1.25").
std::string StrReal(double v);

// The plain number form that ParseNumber reads back: at most 15 significant
// digits, never an exponent, no trailing zeros, no zero before the point, a
// leading blank when not negative (1 " 1", 0.3 " .3", 1e-5 " .00001",
// -0.0125 "-.0125"; -0 and values that are not finite give " 0").
std::string PlainNumberText(double v);

// Formats `v` with a number pattern of the old Format: "0000", "00  ",
// " 00 ", "00000", "0.000000000000", "##0.0000", the scientific "0.0E+0",
// "0.00E+0", "0.00E+00", and up to three sections "positive;negative;zero"
// ("0000  ;-000  ", "00.000E+00;-00.00E+00;0.00000000"). The digit run gives
// the minimum number of whole digits ("0"; "#" only where needed) and the
// decimals after a point; a scientific run is followed by "E+" (exponent
// sign always shown) or "E-" (minus only) and the minimum exponent digits,
// and keeps as many whole digits in its mantissa as the run has (123.456 in
// "00.000E+00" gives "12.346E+01"). Every other character of a section is
// copied as it stands. A negative value takes the second section, with its
// magnitude; with one section it gets a "-" before its digits unless all of
// them are 0. Exactly 0 (and -0) takes the third section when there is one.
// Values are rounded halves away from zero, on the exact binary value. The
// point is always "."; NaN and infinities give "NaN", "Inf", "-Inf".
std::string FormatPattern(double v, const std::string& pattern);

// The number text of result records: 12 decimals, point, leading minus. A
// value that is not finite is written as 0.
std::string FormatResultNumber(double v);

}  // namespace vq
