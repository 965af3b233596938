#include "number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

TEST(Rounding, HalvesGoToEven) {
  EXPECT_EQ(vq::RoundHalfEven(8.5), 8);
  EXPECT_EQ(vq::RoundHalfEven(9.5), 10);
  EXPECT_EQ(vq::RoundHalfEven(-2.5), -2);
  EXPECT_EQ(vq::RoundHalfEven(2.51), 3);
  EXPECT_EQ(vq::Int(-2.5), -3);
  EXPECT_EQ(vq::Fix(-2.5), -2);
  EXPECT_EQ(vq::Int(2.7), 2);
  EXPECT_EQ(vq::Fix(2.7), 2);
}

TEST(Str, LeadsWithBlankWhenNotNegative) {
  EXPECT_EQ(vq::Str(5), " 5");
  EXPECT_EQ(vq::Str(0), " 0");
  EXPECT_EQ(vq::Str(-5), "-5");
  EXPECT_EQ(vq::StrReal(0.5), " .5");
  EXPECT_EQ(vq::StrReal(-1.25), "-1.25");
  EXPECT_EQ(vq::StrReal(3.0), " 3");
}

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

TEST(FormatResultNumber, UsesAPointUnderAnyLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the check holds either way
  EXPECT_EQ(vq::FormatResultNumber(3.035839), "3.035839000000");
  EXPECT_EQ(vq::FormatResultNumber(-0.427107), "-0.427107000000");
  EXPECT_EQ(vq::FormatResultNumber(0.0), "0.000000000000");
  EXPECT_EQ(vq::FormatResultNumber(-0.0), "0.000000000000");
  EXPECT_EQ(vq::FormatResultNumber(1234.5), "1234.500000000000");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CLng, ValuesBeyondTheRangeStopAtItsBounds) {
  EXPECT_EQ(vq::CLng(1e300), std::numeric_limits<long long>::max());
  EXPECT_EQ(vq::CLng(-1e300), std::numeric_limits<long long>::min());
  EXPECT_EQ(vq::CLng(std::numeric_limits<double>::infinity()), std::numeric_limits<long long>::max());
  EXPECT_EQ(vq::CLng(std::nan("")), 0);
  EXPECT_EQ(vq::CLng(3000000000.5), 3000000000LL);
}

TEST(FormatResultNumber, NeverWritesAValueThatIsNotFinite) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::nan("")})
    EXPECT_EQ(vq::FormatResultNumber(v), "0.000000000000") << v;
}
