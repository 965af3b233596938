/*
 * Checks the text helpers against fixed cases: SplitText cutting at a delimiter with a cut limit
 * and optional case folding, ParseNumber reading the leading number of a string whatever its
 * decimal sign or locale, and FileExists telling whether a plain, visible file matches a path or
 * wildcard.
 */
#include "text_routines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>

#include "comma_locale.h"

using vq::ParseNumber;
using vq::SplitText;

TEST(SplitText, CutsAtEveryDelimiter) {
  struct Case {
    std::string text, delim;
    int limit;
    std::vector<std::string> expected;
  };
  // A limit of 0 or 1 makes one cut and leaves the rest whole; -1 cuts everywhere. An empty
  // delimiter cuts nowhere. A delimiter at either end yields an empty piece there, so empty text
  // gives one empty piece.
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
  // The last argument 1 folds case, so "X" also cuts; with 0 only the lowercase x does.
  EXPECT_EQ(SplitText("aXbxc", "x", -1, 1), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitText("aXbxc", "x", -1, 0), (std::vector<std::string>{"aXb", "c"}));
}

TEST(ParseNumber, ReadsWhateverTheDecimalSign) {
  struct Case {
    const char* text;
    double expected;
  };
  // Reading stops where the number cannot go on: "-3.2e4" gives -3.2 as no exponent is read,
  // "1.2.3" gives 1.2, and text without digits gives 0. Spaces between digits are skipped, so "1
  // 234.5" gives 1234.5.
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
  // 300 nines round to 1e300, while 400 overflow to infinity rather than failing; leading zeros
  // add no size.
  EXPECT_EQ(ParseNumber(std::string_view(nines)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber(std::string_view("-" + nines)), -std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view(std::string(300, '9'))), 1e300);
  EXPECT_EQ(ParseNumber(std::string_view("0." + std::string(400, '0') + "1")), 0.0);
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view(std::string(400, '0') + "12.5")), 12.5);
}

TEST(ParseNumber, IgnoresTheLocale) {
  vq::test::CommaLocale comma;
  // The printed line records whether the comma locale took hold; the results below must hold
  // either way.
  std::printf("C locale with a decimal comma: %s\n", comma.cLocaleHasComma() ? "yes" : "no");
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view("1.25")), 1.25);
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view("1,25")), 1.25);
  EXPECT_DOUBLE_EQ(ParseNumber(std::string_view("-0.003")), -0.003);
}

TEST(FileExists, FindsOrdinaryEntriesOnly) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vq_file_exists_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "a.res") << "x";
  std::ofstream(dir / ".hidden") << "x";
  // A match gives -1 and none gives 0; a name starting with a dot is not found, even by its exact
  // path.
  EXPECT_EQ(vq::FileExists((dir / "a.res").string()), -1);
  EXPECT_EQ(vq::FileExists((dir / "b.res").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / ".hidden").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / "*.res").string()), -1);
  EXPECT_EQ(vq::FileExists((dir / "*.don").string()), 0);
  EXPECT_EQ(vq::FileExists("/no/such/drive/a.res"), 0);
  EXPECT_EQ(vq::FileExists(""), 0);
  // Folders are not files: as written, in another case, or by a wildcard.
  fs::create_directories(dir / "Pictures");
  fs::create_directories(dir / "only.dir");
  EXPECT_EQ(vq::FileExists((dir / "Pictures").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / "pictures").string()), 0);
  EXPECT_EQ(vq::FileExists((dir / "Pictures").string() + "/"), 0);
  EXPECT_EQ(vq::FileExists(dir.string()), 0);
  EXPECT_EQ(vq::FileExists((dir / "*.dir").string()), 0);
  std::ofstream(dir / "Pictures" / "Ref.bmp") << "x";
  EXPECT_EQ(vq::FileExists((dir / "pictures" / "ref.bmp").string()), 0);  // folders keep their case
  // Only the file's own name is matched without regard to case.
  EXPECT_EQ(vq::FileExists((dir / "Pictures" / "REF.BMP").string()), -1);
  fs::remove_all(dir);
}
