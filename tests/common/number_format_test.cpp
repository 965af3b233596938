/*
 * Checks the routines that turn numbers into text: whole-number rounding, the blank-led Str texts,
 * FormatPattern's digit, section and scientific patterns, plain number texts and non-finite
 * values. Most tests are tables of a value, a pattern and the expected text. HalfAwayReference
 * builds the expected text digit by digit from the exact binary value, so random values can be
 * checked against it. The comma-locale test expects the same texts as the other tests.
 */
#include "number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "comma_locale.h"

// RoundHalfEven sends an exact half to the even neighbour, but Int goes down (-2.5 to -3) and Fix
// goes toward zero (-2.5 to -2).
TEST(Rounding, HalvesGoToEven) {
  EXPECT_EQ(vq::RoundHalfEven(8.5), 8);
  EXPECT_EQ(vq::RoundHalfEven(9.5), 10);
  EXPECT_EQ(vq::RoundHalfEven(-2.5), -2);
  EXPECT_EQ(vq::RoundHalfEven(2.51), 3);
  EXPECT_EQ(vq::Int(-2.5), -3);
  EXPECT_EQ(vq::Fix(-2.5), -2);
  EXPECT_EQ(vq::Int(2.7), 2);
  EXPECT_EQ(vq::Fix(2.7), 2);
  // Whole-number conversions keep halves to even, whatever the patterns do.
  const double halves[] = {0.5, 1.5, 2.5, -0.5, -1.5, -4.5};
  // Each entry is the even neighbour of its half: -1.5 lies between -2 and -1, and -2 is even.
  const long long even[] = {0, 2, 2, 0, -2, -4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(vq::CLng(halves[i]), even[i]) << halves[i];
    EXPECT_EQ(vq::CInt(halves[i]), even[i]) << halves[i];
  }
}

// A value that is not negative gets a blank where a negative one gets its minus; StrReal drops the
// 0 before the point and a zero fraction (3.0 gives " 3").
TEST(Str, LeadsWithBlankWhenNotNegative) {
  EXPECT_EQ(vq::Str(5), " 5");
  EXPECT_EQ(vq::Str(0), " 0");
  EXPECT_EQ(vq::Str(-5), "-5");
  EXPECT_EQ(vq::StrReal(0.5), " .5");
  EXPECT_EQ(vq::StrReal(-1.25), "-1.25");
  EXPECT_EQ(vq::StrReal(3.0), " 3");
}

// Each '0' is a digit padded with leading zeros, and blanks stay where they stand; a section after
// ';' is used for negatives. A value with more digits than zeros keeps them all (123 with "00"
// gives "123").
TEST(FormatPattern, ReproducesTheFilePatterns) {
  struct Case {
    double v;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {8, "00  ", "08  "},       {9, "00  ", "09  "},        {100, "0000  ", "0100  "},
      {5, " 00 ", " 05 "},       {640, "00000", "00640"},    {12, "0000", "0012"},
      {5, "0000  ;-000  ", "0005  "}, {-5, "0000  ;-000  ", "-005  "}, {-5, "00  ", "-05  "},
      {123, "00", "123"},        {0, "0000  ;-000  ", "0000  "},
      {3.035839, "0.000000000000", "3.035839000000"},
      {-0.427107, "0.000000000000", "-0.427107000000"},
      {0, "0.000000000000", "0.000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(vq::FormatPattern(c.v, c.pattern), c.expected) << c.pattern << " " << c.v;
}

struct PatternCase {
  double v;
  const char* pattern;
  const char* expected;
};

// Compares FormatPattern against each case in [begin, end), naming the quoted pattern and the
// value on a failure.
void ExpectPatterns(const PatternCase* begin, const PatternCase* end) {
  for (const PatternCase* c = begin; c != end; ++c)
    EXPECT_EQ(vq::FormatPattern(c->v, c->pattern), c->expected) << "\"" << c->pattern << "\" " << c->v;
}

// With no negative section the minus goes before every digit, so -5 with "0000" is one character
// wider than 5.
TEST(FormatPattern, WritesTheEditorsRenderings) {
  const PatternCase cases[] = {
      {768, "00000", "00768"},  {9, "00  ", "09  "},          {100, "00  ", "100  "},
      {312, "0000", "0312"},    {-5, "0000", "-0005"},        {100, "0000  ", "0100  "},
      {5, " 00 ", " 05 "},      {12, "0000  ;-000  ", "0012  "}, {-7, "0000  ;-000  ", "-007  "},
      {3, "000000  ", "000003  "},
  };
  ExpectPatterns(std::begin(cases), std::end(cases));
}

// Unlike RoundHalfEven, patterns send ties away from zero (2.5 gives 0003). A result whose shown
// digits are all 0 carries no minus, so -0.4 with "0000" gives "0000".
TEST(FormatPattern, RoundsHalvesAwayFromZero) {
  const PatternCase cases[] = {
      {0.5, "0000", "0001"},
      {1.5, "0000", "0002"},
      {2.5, "0000", "0003"},
      {-2.5, "0000", "-0003"},
      {-0.5, "00  ", "-01  "},
      {2.4999, "00", "02"},
      {99.5, "00", "100"},
      {7.5, "0000  ;-000  ", "0008  "},
      {-7.5, "0000  ;-000  ", "-008  "},
      {1.125, "0.00", "1.13"},
      {-1.125, "0.00", "-1.13"},
      {0.0001220703125, "0.000000000000", "0.000122070313"},  // 1/8192: a tie in the 13th decimal
      {0.5, "##0.0000", "0.5000"},
      {-0.00004, "##0.0000", "0.0000"},  // every digit shown is 0: no sign
      {-0.4, "0000", "0000"},
      {-0.0, "0000", "0000"},
      {-0.0, "0.00", "0.00"},
  };
  ExpectPatterns(std::begin(cases), std::end(cases));
}

// The mantissa has as many whole digits as zeros before the point. The exponent is padded to its
// zeros and grows past them, so 1e100 gives E+100.
TEST(FormatPattern, WritesTheScientificPatternsOfTheAnalysis) {
  // With "00.000E+00", 1 becomes 10.000E-01, because two whole digits lower the exponent by one.
  // The negative section keeps two decimals (-123.456 gives -12.35E+01), and the third section is
  // used for 0 and -0.0.
  const PatternCase cases[] = {
      // Colour-scale labels and read-outs.
      {0, "0.00E+0", "0.00E+0"},
      {2, "0.00E+0", "2.00E+0"},
      {-10, "0.00E+00", "-1.00E+01"},
      {40, "0.00E+00", "4.00E+01"},
      {12345, "0.0E+0", "1.2E+4"},
      {0.000123, "0.0E+0", "1.2E-4"},
      {-0.25, "0.0E+0", "-2.5E-1"},
      {0.125, "0.0E+0", "1.3E-1"},    // a tie, away from zero
      {-0.125, "0.0E+0", "-1.3E-1"},
      {9.96, "0.0E+0", "1.0E+1"},     // the mantissa carries into the exponent
      {-0.0, "0.0E+0", "0.0E+0"},
      {1e100, "0.00E+00", "1.00E+100"},  // three-digit exponents
      {-2.5e-120, "0.00E+00", "-2.50E-120"},
      {12345, "0.0E-0", "1.2E4"},     // "E-": minus only
      {0.00012, "0.0E-0", "1.2E-4"},
      // The result pattern: two whole digits, its own negative and zero sections.
      {123.456, "00.000E+00;-00.00E+00;0.00000000", "12.346E+01"},
      {-123.456, "00.000E+00;-00.00E+00;0.00000000", "-12.35E+01"},
      {0, "00.000E+00;-00.00E+00;0.00000000", "0.00000000"},
      {-0.0, "00.000E+00;-00.00E+00;0.00000000", "0.00000000"},
      {1, "00.000E+00;-00.00E+00;0.00000000", "10.000E-01"},
      {0.001234, "00.000E+00;-00.00E+00;0.00000000", "12.340E-04"},
      {99.9996, "00.000E+00;-00.00E+00;0.00000000", "10.000E+01"},
      {12.3125, "00.000E+00;-00.00E+00;0.00000000", "12.313E+00"},
      {-11.125, "00.000E+00;-00.00E+00;0.00000000", "-11.13E+00"},
      {-0.5, "00.000E+00;-00.00E+00;0.00000000", "-50.00E-02"},
  };
  ExpectPatterns(std::begin(cases), std::end(cases));
}

// Ground truth for the rounding: every digit of the binary value, rounded
// by hand, halves away from zero.
std::string HalfAwayReference(double v, int decimals) {
  std::vector<char> buf(2000);
  // 1100 decimals hold every digit of any double's binary value, whose smallest subnormal needs
  // 1074, so the digit after the kept ones is exact; 2000 bytes also hold the up to 309 whole
  // digits.
  std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(v));
  std::string exact(buf.data());
  const std::size_t point = exact.find('.');
  // The whole part and the first `decimals` fraction digits, joined with no point.
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
  // Rounding up when the next digit is 5 or more sends ties away from zero; the sign is added back
  // only at the end.
  const bool up = exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  // Carry: trailing 9s become 0 until a lower digit is raised, and a carry past the first digit
  // adds a leading 1. For example, 9.96 to one decimal turns "999" into "1000", which becomes
  // "10.0".
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
      if (i == 0) digits.insert(0, "1");
    } else {
      ++digits[i];
      break;
    }
  }
  const std::size_t wholeSize = digits.size() - static_cast<std::size_t>(decimals);
  std::string whole = digits.substr(0, wholeSize);
  // Leading zeros go, but one stays, so 0.5 keeps its "0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));  // one 0 stays
  const std::string text = decimals > 0 ? whole + "." + digits.substr(wholeSize) : whole;
  // Only zeros and the point are left, so no minus is written, as FormatPattern writes none for
  // -0.00004.
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (v < 0 && !zero ? "-" : "") + text;
}

TEST(FormatPattern, RoundsLikeTheExactValue) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<long long> mantissa(-4000000, 4000000);
  std::uniform_int_distribution<int> shift(0, 40), places(0, 9);
  std::uniform_real_distribution<double> wide(-30.0, 30.0);
  // Odd i gives m·2^-s, with |m| up to 4,000,000 and s from 0 to 40, which is exact in binary and
  // rich in ties. Even i gives ±10^(x/3), with x in [-30, 30), so magnitudes run from 1e-10 to
  // 1e10.
  for (int i = 0; i < 4000; ++i) {
    const int decimals = places(gen);
    // Dyadic values (many exact halves) and values spread over many decades.
    const double v = i % 2 ? std::ldexp(static_cast<double>(mantissa(gen)), -shift(gen))
                           : std::copysign(std::pow(10.0, wide(gen) / 3.0), wide(gen));
    const std::string pattern = decimals ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
    EXPECT_EQ(vq::FormatPattern(v, pattern), HalfAwayReference(v, decimals)) << v << " " << pattern;
  }
}

// Every exponent here has two digits, so a positive value gives 2+1+3+1+1+2 characters and a
// negative one gives 1+2+1+2+1+1+2, both 10.
TEST(FormatPattern, ResultPatternIsTenCharactersWide) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> exponent(-90.0, 90.0);  // two-digit exponents
  for (int i = 0; i < 2000; ++i) {
    const double v = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(gen));
    const std::string text = vq::FormatPattern(v, "00.000E+00;-00.00E+00;0.00000000");
    EXPECT_EQ(text.size(), 10u) << v << " " << text;
  }
}

TEST(FormatPattern, ValuesThatAreNotFinite) {
  EXPECT_EQ(vq::FormatPattern(std::numeric_limits<double>::quiet_NaN(), "0000"), "NaN");
  EXPECT_EQ(vq::FormatPattern(std::numeric_limits<double>::infinity(), "0.0E+0"), "Inf");
  EXPECT_EQ(vq::FormatPattern(-std::numeric_limits<double>::infinity(), "0.00"), "-Inf");
}

// No exponent is ever written (1.5e-10 has all its zeros) and -0.0 gives " 0". Large values keep
// fifteen significant digits and fill the rest with zeros.
TEST(PlainNumberText, WritesWhatTheReaderReadsBack) {
  struct Case {
    double v;
    const char* expected;
  };
  const Case cases[] = {
      {1, " 1"},           {0.3, " .3"},           {210000, " 210000"},   {-0.0125, "-.0125"},
      {1e-5, " .00001"},   {-1e-5, "-.00001"},     {0, " 0"},             {-0.0, " 0"},
      {0.1 + 0.2, " .3"},  {1.5e-10, " .00000000015"}, {123456789012345678.0, " 123456789012346000"},
      {-2.5, "-2.5"},      {1234.5678, " 1234.5678"},
  };
  for (const Case& c : cases) EXPECT_EQ(vq::PlainNumberText(c.v), c.expected) << c.v;
}

// The printed line only records whether the C locale itself took a decimal comma; every expected
// text still has a point.
TEST(NumberTexts, AreTheSameUnderACommaLocale) {
  vq::test::CommaLocale comma;
  std::printf("C locale with a decimal comma: %s\n", comma.cLocaleHasComma() ? "yes" : "no");
  EXPECT_EQ(vq::FormatResultNumber(3.035839), "3.035839000000");
  EXPECT_EQ(vq::FormatResultNumber(-0.427107), "-0.427107000000");
  EXPECT_EQ(vq::FormatResultNumber(-0.0), "0.000000000000");
  EXPECT_EQ(vq::FormatPattern(1.125, "0.00"), "1.13");
  EXPECT_EQ(vq::FormatPattern(-123.456, "00.000E+00;-00.00E+00;0.00000000"), "-12.35E+01");
  EXPECT_EQ(vq::FormatPattern(0.25, "0.0E+0"), "2.5E-1");
  EXPECT_EQ(vq::PlainNumberText(-0.0125), "-.0125");
  EXPECT_EQ(vq::StrReal(0.5), " .5");
}

// CLng stops at the bounds of long long, and NaN gives 0. A tie beyond 32 bits still goes to even:
// 3000000000.5 gives 3000000000.
TEST(CLng, ValuesBeyondTheRangeStopAtItsBounds) {
  EXPECT_EQ(vq::CLng(1e300), std::numeric_limits<long long>::max());
  EXPECT_EQ(vq::CLng(-1e300), std::numeric_limits<long long>::min());
  EXPECT_EQ(vq::CLng(std::numeric_limits<double>::infinity()), std::numeric_limits<long long>::max());
  EXPECT_EQ(vq::CLng(std::nan("")), 0);
  EXPECT_EQ(vq::CLng(3000000000.5), 3000000000LL);
}

// Infinities and NaN are written like 0, with twelve decimals.
TEST(FormatResultNumber, NeverWritesAValueThatIsNotFinite) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::nan("")})
    EXPECT_EQ(vq::FormatResultNumber(v), "0.000000000000") << v;
}
