// The reader of [PARAMETERS] that the engine and the workbench share: the
// defaults of missing keys, the profile's reading of values, values beyond
// the 32-bit range held and the first of them named; and the two rules for
// pattern sizes, the windows' and the engine's.
#include "correlation_parameters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "profile.h"

namespace {

// The seven fields in a fixed order, which each case's expected list follows.
std::vector<int32_t> Values(const vq::CorrelationParameters& p) {
  return {p.LpatMin, p.LpatMax, p.Lgrid, p.Interpolation, p.Dazeveation, p.LargeStrain, p.Precision};
}

TEST(CorrelationParameters, ReadsEachKeyOrItsDefault) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<int32_t> expected;
    std::optional<std::string> wideKey, wideText;
  };
  // The "no section" case gives the defaults 9, 9, 9, 1, 1, 0, 100; in the last case Precision is
  // held at INT32_MAX and LpatMax at INT32_MIN, and LpatMax is the one named although Precision's
  // line comes first.
  const std::vector<Case> cases = {
      {"no section", {"[PICTURES]", "LpatMin=20"}, {9, 9, 9, 1, 1, 0, 100}, {}, {}},
      {"every key, any letter case",
       {"[parameters]", "  lpatmin=12  ", "LPATMAX=16", "Lgrid = 07", "Interpolation=0", "Dazeveation=0",
        "LargeStrain=1", "Precision=500"},
       {12, 16, 7, 0, 0, 1, 500}, {}, {}},
      {"some keys", {"[PARAMETERS]", "Lgrid=11", "Precision=-3"}, {9, 9, 11, 1, 1, 0, -3}, {}, {}},
      {"no digits reads 0", {"[PARAMETERS]", "LpatMax=abc"}, {9, 0, 9, 1, 1, 0, 100}, {}, {}},
      {"beyond 32 bits: held, the first named",
       {"[PARAMETERS]", "Precision=99999999999", "LpatMax= -3000000000 ", "Lgrid=12"},
       {9, INT32_MIN, 12, 1, 1, 0, INT32_MAX}, "LpatMax", "-3000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<vq::WideParameter> wide;
    const vq::CorrelationParameters p = vq::ReadCorrelationParameters(vq::Profile(c.lines), &wide);
    EXPECT_EQ(Values(p), c.expected);
    // An assertion, so that a result that names a key when none is expected stops here before the
    // optional key is read.
    ASSERT_EQ(wide.has_value(), c.wideKey.has_value());
    if (wide) {
      EXPECT_EQ(wide->key, *c.wideKey);
      EXPECT_EQ(wide->text, *c.wideText);
    }
  }
}

TEST(CorrelationParameters, PatternSizesByTheWindowsRuleAndByTheEnginesRule) {
  struct Case {
    int32_t min, max;
    int32_t windowMin, windowMax;  // LimitPatternSizes
    int32_t engineMin, engineMax;  // EvenPatternSizes
  };
  // Worked pairs: {40, 50} gives 40, 32 by the windows' rule but 32, 32 by the engine's; {4, 4}
  // gives 6, 4 (min above max) against 6, 6; {9, 13} keeps its sizes in the windows but becomes 8,
  // 12 in the engine.
  const Case cases[] = {
      {9, 13, 9, 13, 8, 12},   {40, 50, 40, 32, 32, 32}, {20, 4, 6, 20, 6, 20},
      {4, 4, 6, 4, 6, 6},      {11, 31, 11, 31, 12, 32}, {7, 7, 7, 7, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max);
    int32_t min = c.min, max = c.max;
    vq::LimitPatternSizes(min, max);
    EXPECT_EQ(min, c.windowMin);
    EXPECT_EQ(max, c.windowMax);
    // Both rules change their arguments in place, so the engine's rule starts again from the
    // case's own sizes.
    min = c.min;
    max = c.max;
    vq::EvenPatternSizes(min, max);
    EXPECT_EQ(min, c.engineMin);
    EXPECT_EQ(max, c.engineMax);
  }
}

}  // namespace
