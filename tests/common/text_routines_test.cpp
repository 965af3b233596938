#include "text_routines.h"

#include <gtest/gtest.h>

#include <limits>

#include <clocale>
#include <filesystem>
#include <fstream>

using vq::ParseNumber;
using vq::SplitText;

TEST(SplitText, CutsAtEveryDelimiter) {
  struct Case {
    std::string text, delim;
    int limit;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a;b;;c", ";", -1, {"a", "b", "", "c"}},
      {"a;b;", ";", -1, {"a", "b", ""}},
      {"", ";", -1, {""}},
      {"a;b;c", ";", 1, {"a", "b;c"}},
      {"a;b;c", ";", 0, {"a", "b;c"}},
      {"a;b;c", "", -1, {"a;b;c"}},
      {";a", ";", -1, {"", "a"}},
      {"x<>y<>z", "<>", -1, {"x", "y", "z"}},
      {"\"/jobs/a b\" \"/start\"", "\"", -1, {"", "/jobs/a b", " ", "/start", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitText(c.text, c.delim, c.limit, 0), c.expected) << c.text;
}

TEST(SplitText, IgnoresCaseWhenAsked) {
  EXPECT_EQ(SplitText("aXbxc", "x", -1, 1), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitText("aXbxc", "x", -1, 0), (std::vector<std::string>{"aXb", "c"}));
}

TEST(ParseNumber, ReadsWhateverTheDecimalSign) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1,5", 1.5},  {"1.5", 1.5},    {"1 234.5", 1234.5}, {"12 mm", 12}, {"-3.2e4", -3.2},
      {"1.2.3", 1.2}, {"5-", 5},      {"", 0},             {"abc", 0},    {"+7", 7},
      {"0100  ", 100}, {"1\xC2\xA0" "000", 1000}, {".5", 0.5}, {"-", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(std::string_view(c.text)), c.expected) << c.text;
  EXPECT_FALSE(ParseNumber(std::optional<std::string>{}).has_value());
}

TEST(ParseNumber, ANumberOfHundredsOfDigitsKeepsItsSize) {
  const std::string nines(400, '9');
  EXPECT_EQ(ParseNumber(std::string_view(nines)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber(std::string_view("-" + nines)), -std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view(std::string(300, '9'))), 1e300);
  EXPECT_EQ(ParseNumber(std::string_view("0." + std::string(400, '0') + "1")), 0.0);
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view(std::string(400, '0') + "12.5")), 12.5);
}

TEST(ParseNumber, IgnoresTheCLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    EXPECT_DOUBLE_EQ(ParseNumber(std::string_view("1.25")), 1.25);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FileExists, FindsOrdinaryEntriesOnly) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vq_file_exists_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "a.res") << "x";
  std::ofstream(dir / ".hidden") << "x";
  EXPECT_EQ(vq::FileExists((dir / "a.res").string()), -1);
  EXPECT_EQ(vq::FileExists((dir / "b.res").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / ".hidden").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / "*.res").string()), -1);
  EXPECT_EQ(vq::FileExists((dir / "*.don").string()), 0);
  EXPECT_EQ(vq::FileExists("/no/such/drive/a.res"), 0);
  EXPECT_EQ(vq::FileExists(""), 0);
  fs::remove_all(dir);
}
