#include "text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vq_text_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(TextFileTest, ReadsCrLfAndLf) {
  std::ofstream(dir / "a.txt", std::ios::binary) << "one\r\ntwo\nthree";
  std::vector<std::string> lines;
  ASSERT_TRUE(vq::ReadTextLines((dir / "a.txt").string(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(vq::ReadTextLines((dir / "missing.txt").string(), lines));
  bool truncated = false;
  ASSERT_TRUE(vq::ReadTextLines((dir / "a.txt").string(), lines, 2, truncated));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(TextFileTest, AtomicWriteReplacesWholeOrNothing) {
  fs::path f = dir / "r.res";
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f.string(), {"a", "b"}));
  std::ifstream in(f, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "a\r\nb\r\n");
  std::string error;
  EXPECT_FALSE(vq::WriteTextLinesAtomic((dir / "nofolder" / "r.res").string(), {"x"}, &error));
  EXPECT_FALSE(error.empty());
  // No temporary file is left behind.
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) { (void)e; ++count; }
  EXPECT_EQ(count, 1);
}

TEST_F(TextFileTest, ResolvesNamesWithoutRegardToCase) {
  std::ofstream(dir / "Pic1.BMP") << "x";
  EXPECT_EQ(vq::ResolveCaseInsensitive((dir / "pic1.bmp").string()), (dir / "Pic1.BMP").string());
  EXPECT_EQ(vq::ResolveCaseInsensitive((dir / "other.bmp").string()), (dir / "other.bmp").string());
  EXPECT_EQ(vq::NormaliseSeparators("a\\b\\c.don"), "a/b/c.don");
}
