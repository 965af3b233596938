#include "profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using vq::Profile;

namespace {
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(Profile, ReadsWithTheProfileRules) {
  Profile p({"; comment", "[PICTURES]", "; PicRef= name", "  PicRef=a.bmp  ", "  Lima =00640",
             "[parameters]", "  LpatMin=09  ", "  lpatmin=33", "  Neg=-012  ", "  Pad= 05 ",
             "  NoDigit=abc", "  Empty=", "[PICTURES]", "  PicDef=late.bmp"});
  EXPECT_EQ(p.GetString("pictures", "PICREF", "x"), "a.bmp");
  EXPECT_EQ(p.GetInt("PICTURES", "Lima", 0), 640);
  EXPECT_EQ(p.GetInt("Parameters", "LpatMin", 9), 9);  // first occurrence counts
  EXPECT_EQ(p.GetInt("PARAMETERS", "Neg", 0), -12);
  EXPECT_EQ(p.GetInt("PARAMETERS", "Pad", 0), 5);
  EXPECT_EQ(p.GetInt("PARAMETERS", "NoDigit", 7), 0);
  EXPECT_EQ(p.GetInt("PARAMETERS", "Missing", 7), 7);
  EXPECT_EQ(p.GetString("PARAMETERS", "Empty", "d"), "");
  EXPECT_EQ(p.GetString("PICTURES", "PicDef", "not found"), "not found");  // second section ignored
  EXPECT_EQ(p.GetString("NOSECTION", "k", "def"), "def");
  EXPECT_FALSE(p.Find("PICTURES", "; PicRef").has_value());
}

TEST(Profile, WritesInPlaceKeepingOtherBytes) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vq_profile_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path f = dir / "a.ini";
  std::ofstream(f, std::ios::binary) << "[PATH]\r\nLastDir=/old\r\n\r\n[OTHER]\nk=v\n";
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "path", "LASTDIR", "/new dir"));
  EXPECT_EQ(ReadAll(f), "[PATH]\r\nLASTDIR=/new dir\r\n\r\n[OTHER]\nk=v\n");
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "PATH", "ExePath", "dazeve"));
  EXPECT_EQ(ReadAll(f), "[PATH]\r\nLASTDIR=/new dir\r\nExePath=dazeve\r\n\r\n[OTHER]\nk=v\n");
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "NEW", "a", "1"));
  EXPECT_EQ(ReadAll(f), "[PATH]\r\nLASTDIR=/new dir\r\nExePath=dazeve\r\n\r\n[OTHER]\nk=v\n[NEW]\r\na=1\r\n");
  fs::path g = dir / "created.ini";
  ASSERT_TRUE(vq::WriteProfileString(g.string(), "S", "k", "v"));
  EXPECT_EQ(ReadAll(g), "[S]\r\nk=v\r\n");
  EXPECT_EQ(vq::GetProfileString(g.string(), "s", "K", ""), "v");
  EXPECT_FALSE(vq::WriteProfileString((dir / "no" / "x.ini").string(), "S", "k", "v"));
  fs::remove_all(dir);
}
