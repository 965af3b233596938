// The number texts of the finite-element exports: the fixed-width fields of
// the four codes and the general number form, cases worked out by hand.
#include "fixed_width_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "comma_locale.h"

namespace {

// One row per field: the value to print, the field code it is printed with, and the exact text
// expected, padding included.
struct FieldCase {
  double value;
  const char* code;
  const char* text;
};

// Each code reads as an optional repeat count, a letter and a width, with decimals after a dot for
// E and D. For example, -123.456 under 3E13.5 keeps four decimals because of its sign, giving the
// 11-character "-1.2346E+02", which is padded with two leading spaces to width 13.
const FieldCase kFieldCases[] = {
    // Whole numbers: rounded down, right-aligned, "#" when too long.
    {-1, "I6", "    -1"},
    {2411, "I6", "  2411"},
    {12345678901.0, "I10", "##########"},
    {1234567890, "I10", "1234567890"},
    {-123456789, "I10", "-123456789"},
    {-1234567890, "I10", "##########"},
    {-5, "I10", "        -5"},
    {2.9, "I10", "         2"},
    {2.5, "I10", "         2"},
    {-2.5, "I10", "        -3"},
    {-0.0, "I10", "         0"},
    {1e300, "I10", "##########"},
    // Scientific: a negative value gives up one decimal to its sign.
    {123.456, "3E13.5", "  1.23456E+02"},
    {-123.456, "3E13.5", "  -1.2346E+02"},
    {0, "3E13.5", "  0.00000E+00"},
    {-0.0, "3E13.5", "  0.00000E+00"},
    {0.5, "3E13.5", "  5.00000E-01"},
    {-0.25, "3E13.5", "  -2.5000E-01"},
    // The carry of the mantissa moves into the exponent.
    {9.999996, "3E13.5", "  1.00000E+01"},
    {9.999994, "3E13.5", "  9.99999E+00"},
    {-9.99996, "3E13.5", "  -1.0000E+01"},
    {0.0999999999, "3E13.5", "  1.00000E-01"},
    // Exact halves (binary fractions) go away from zero; near halves do not.
    {1.015625, "3E13.5", "  1.01563E+00"},
    {-1.03125, "3E13.5", "  -1.0313E+00"},
    {-1.015625, "3E13.5", "  -1.0156E+00"},
    // Three-digit exponents keep the field 13 characters wide.
    {1e-300, "3E13.5", " 1.00000E-300"},
    {-1.5e200, "3E13.5", " -1.5000E+200"},
    {1e100, "3E13.5", " 1.00000E+100"},
    // Double precision fields.
    {12, "3D25.16", "   1.2000000000000000D+01"},
    {100, "3D25.16", "   1.0000000000000000D+02"},
    {250, "3D25.16", "   2.5000000000000000D+02"},
    {0, "3D25.16", "   0.0000000000000000D+00"},
    {0.1, "3D25.16", "   1.0000000000000001D-01"},
    {-0.1, "3D25.16", "   -1.000000000000000D-01"},
    {-1e-200, "3D25.16", "  -1.000000000000000D-200"},
};

// Every table row must give a value; the first failure ASSERT_TRUE meets ends the whole test, so
// the empty optional is never dereferenced.
TEST(FortranFormat, FieldsOfTheFourCodes) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.code);
    const auto text = vq::FortranFormat(c.value, c.code);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
}

// A field code must match its whole shape. The refused codes are: an empty code, a width or
// decimals missing, the letter F, a repeat count of 0, 0 decimals, an unknown letter, and trailing
// characters or a trailing space.
TEST(FortranFormat, RefusesValuesThatAreNotFiniteAndUnknownCodes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* code : {"I6", "I10", "3E13.5", "3D25.16"})
    for (double v : {nan, inf, -inf}) EXPECT_FALSE(vq::FortranFormat(v, code).has_value()) << code << " " << v;
  for (const char* code : {"", "I", "F10.3", "3E13", "0E13.5", "3E13.0", "3X13.5", "I10x", "3E13.5 "})
    EXPECT_FALSE(vq::FortranFormat(1.0, code).has_value()) << code;
}

// One row per value with the exact text GeneralNumber must give.
struct NumberCase {
  double value;
  const char* text;
};

// Fifteen significant digits, with trailing zeros dropped. Small exponents print in plain form,
// while 1E-05, 1E+15 and beyond take an E form with at least two exponent digits.
// 999999999999999.5 rounds up to 1E+15.
const NumberCase kNumberCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {95, "95"},
    {-195, "-195"},
    {0.5, "0.5"},
    {-0.25, "-0.25"},
    {0.1, "0.1"},
    {100, "100"},
    {1e14, "100000000000000"},
    {123456789012345.0, "123456789012345"},
    {1234567890123456.0, "1.23456789012346E+15"},
    {999999999999999.5, "1E+15"},
    {1000000000000005.0, "1.00000000000001E+15"},  // an exact half goes away from zero
    {2.0123456789012345, "2.01234567890123"},
    {1.0 / 3.0, "0.333333333333333"},
    {-2.0 / 3.0, "-0.666666666666667"},
    {0.0001, "0.0001"},
    {0.00001, "1E-05"},
    {-1.23e-7, "-1.23E-07"},
    {9.5367431640625e-07, "9.5367431640625E-07"},
    {1.5e20, "1.5E+20"},
    {1e-300, "1E-300"},
    {-1.7976931348623157e308, "-1.79769313486232E+308"},
};

TEST(GeneralNumber, FifteenDigitsAndAnExponentOnlyWhereNeeded) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(testing::Message() << c.value);
    const auto text = vq::GeneralNumber(c.value);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
  // Values that are not finite give no text, just as with the fixed-width fields.
  EXPECT_FALSE(vq::GeneralNumber(std::numeric_limits<double>::quiet_NaN()).has_value());
  EXPECT_FALSE(vq::GeneralNumber(-std::numeric_limits<double>::infinity()).has_value());
}

// CommaLocale switches to a decimal-comma locale for this scope, and both tables must give the
// same texts under it.
TEST(FixedWidthFormat, TextsAreTheSameUnderACommaLocale) {
  vq::test::CommaLocale comma;
  // The line only reports to the log whether the C locale itself took the comma; the checks below
  // hold either way.
  std::printf("C locale with a decimal comma: %s\n", comma.cLocaleHasComma() ? "yes" : "no");
  // value_or("?") turns a refused value into a mismatch that is reported, instead of a dereference
  // of an empty optional.
  for (const FieldCase& c : kFieldCases) EXPECT_EQ(vq::FortranFormat(c.value, c.code).value_or("?"), c.text);
  for (const NumberCase& c : kNumberCases) EXPECT_EQ(vq::GeneralNumber(c.value).value_or("?"), c.text);
}

}  // namespace
