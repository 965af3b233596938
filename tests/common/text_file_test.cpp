#include "text_file.h"

#include "bmp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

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

TEST_F(TextFileTest, OnlyRegularFilesAreRead) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    vq::FileRead expected;
  };
  const Case cases[] = {{(dir / "folder").string(), vq::FileRead::NotAFile},
                        {(dir / "fifo").string(), vq::FileRead::NotAFile},
                        {"/dev/zero", vq::FileRead::NotAFile},
                        {(dir / "missing").string(), vq::FileRead::Missing},
                        {(dir / "missing" / "x").string(), vq::FileRead::Missing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string content = "old";
    EXPECT_EQ(vq::ReadWholeFile(c.path, content, 1000), c.expected);
    EXPECT_TRUE(content.empty());
    std::vector<std::string> lines;
    EXPECT_FALSE(vq::ReadTextLines(c.path, lines));
    vq::GreyPicture picture;
    std::string why;
    EXPECT_EQ(vq::ReadGreyBmp(c.path, picture, &why), vq::BmpStatus::NotBmp);
    EXPECT_FALSE(why.empty());
  }
}

TEST_F(TextFileTest, AWholeReadRefusesAFileBeyondItsCapacity) {
  std::ofstream(dir / "a.txt", std::ios::binary) << "0123456789";
  std::string content;
  EXPECT_EQ(vq::ReadWholeFile((dir / "a.txt").string(), content, 10), vq::FileRead::Ok);
  EXPECT_EQ(content, "0123456789");
  std::string why;
  EXPECT_EQ(vq::ReadWholeFile((dir / "a.txt").string(), content, 9, &why), vq::FileRead::TooLarge);
  EXPECT_TRUE(content.empty());
  EXPECT_FALSE(why.empty());
}

TEST_F(TextFileTest, LinesEndAtLfCrLfAndABareCrAtTheEnd) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\r", {"a", "b"}}, {"a\rb\n", {"a\rb"}}, {"\n\n", {"", ""}}, {"", {}}, {"\r", {""}}};
  for (const auto& [bytes, expected] : cases) {
    std::ofstream(dir / "l.txt", std::ios::binary | std::ios::trunc) << bytes;
    std::vector<std::string> lines;
    ASSERT_TRUE(vq::ReadTextLines((dir / "l.txt").string(), lines));
    EXPECT_EQ(lines, expected) << bytes.size();
  }
}

TEST_F(TextFileTest, AWritableResultIsFoundBeforeItIsWritten) {
  EXPECT_TRUE(vq::CanWriteFileAtomic((dir / "r.res").string()));
  EXPECT_FALSE(fs::exists(dir / "r.res"));
  std::string error;
  fs::create_directories(dir / "d.res");
  EXPECT_FALSE(vq::CanWriteFileAtomic((dir / "d.res").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(vq::CanWriteFileAtomic((dir / "nofolder" / "r.res").string(), &error));
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) { (void)e; ++count; }
  EXPECT_EQ(count, 1);  // only d.res: nothing left behind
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
  // Pieces are written one after the other; empty ones add nothing, and a
  // failed write leaves the old file as it was.
  ASSERT_TRUE(vq::WriteFileAtomic(f.string(), std::vector<std::string>{"[HEAD]\r\n", "", "1 2\r\n", "3"}));
  std::ifstream again(f, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            "[HEAD]\r\n1 2\r\n3");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const bool refused = !vq::WriteFileAtomic(f.string(), std::vector<std::string>{"x"}, &error);
  fs::permissions(dir, fs::perms::owner_all);
  if (refused) {
    std::ifstream kept(f, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
              "[HEAD]\r\n1 2\r\n3");
  }
}

TEST_F(TextFileTest, ResolvesNamesWithoutRegardToCase) {
  std::ofstream(dir / "Pic1.BMP") << "x";
  EXPECT_EQ(vq::ResolveCaseInsensitive((dir / "pic1.bmp").string()), (dir / "Pic1.BMP").string());
  EXPECT_EQ(vq::ResolveCaseInsensitive((dir / "other.bmp").string()), (dir / "other.bmp").string());
  EXPECT_EQ(vq::NormaliseSeparators("a\\b\\c.don"), "a/b/c.don");
}
