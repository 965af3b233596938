// Extra values typed in the editor and the pixel calibration texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/extra_values.h"

using vq::wb::ExtraValueList;
using vq::wb::CalibrationRefused;
using vq::wb::NotANumber;
using vq::wb::UnitsPerPixelFromText;

TEST(ExtraValues, NamesAndValuesStayPaired) {
  ExtraValueList list;
  EXPECT_EQ(list.AddName("Time"), 0);
  EXPECT_EQ(list.ValueAt(0), "*");
  EXPECT_EQ(list.StoreValue("Time", "1.0"), 0);
  EXPECT_EQ(list.AddName("Time"), 1);  // an existing name is added again
  EXPECT_EQ(list.AddName(""), 2);      // so is an empty one
  EXPECT_EQ(list.StoreValue("Force", "12 kN"), 3);  // a new name with its value
  EXPECT_EQ(list.StoreValue("Time", "2.5"), 0);     // the first equal name gets it
  EXPECT_EQ(list.StoreValue("time", "3"), 4);       // names compare with their case
  EXPECT_EQ(list.names, (std::vector<std::string>{"Time", "Time", "", "Force", "time"}));
  EXPECT_EQ(list.values, (std::vector<std::string>{"2.5", "*", "*", "12 kN", "3"}));
  EXPECT_EQ(list.Remove(1), 3);  // the last remaining name is shown next
  EXPECT_EQ(list.names, (std::vector<std::string>{"Time", "", "Force", "time"}));
  EXPECT_EQ(list.values, (std::vector<std::string>{"2.5", "*", "12 kN", "3"}));
  EXPECT_EQ(list.Remove(7), -1);
  EXPECT_EQ(list.Count(), 4);
  for (int i = 0; i < 4; ++i) list.Remove(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Remove(0), -1);
  EXPECT_EQ(list.ValueAt(0), "");
}

TEST(ExtraValues, CalibrationTexts) {
  struct Case {
    const char* text;
    double current;
    double result;
  };
  const Case cases[] = {
      {"0", 2.0, 1.0},   {"abc", 2.0, 1.0}, {"-", 2.0, 1.0},   {"1,5", 2.0, 1.5},
      {"1.5", 2.0, 1.5}, {"2.5 mm", 1, 2.5}, {"", 2.0, 2.0},   {"", 0.0, 1.0},
      {" .05", 1, 0.05}, {"-0.5", 1, -0.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(UnitsPerPixelFromText(c.text, c.current), c.result) << c.text;
}

TEST(ExtraValues, TextsThatAreNotANumber) {
  struct Case {
    const char* text;
    bool refused;
  };
  const Case cases[] = {
      {"mm", true}, {"abc", true},  {" x1", true},    {"-m", true},   {"", false},    {"-", false},
      {".", false}, {" ,", false},  {"2.5 mm", false}, {" .05", false}, {"-0.5", false}, {"+3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NotANumber(c.text), c.refused) << c.text;
}

// A calibration box refuses what is not a number and a number too large to
// hold; a number followed by anything else is its number.
TEST(ExtraValues, CalibrationTextsRefused) {
  const std::string huge = "1" + std::string(400, '0');
  struct Case {
    std::string text;
    bool refused;
  };
  const Case cases[] = {
      {"mm", true}, {huge, true}, {"-" + huge, true}, {"2bc", false}, {"1e400", false},
      {"0", false}, {"-1", false}, {"", false},        {"0." + huge, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CalibrationRefused(c.text), c.refused) << c.text;
}
