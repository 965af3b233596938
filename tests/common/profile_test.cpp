#include "profile.h"
#include "profile_values.h"
#include "test_files.h"
#include "text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>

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

// A line read without its line end may still end in a carriage return (CR
// CR LF, or a CR before LF that the reader of lines did not take as the
// line end): it is never part of the value.
TEST(Profile, ATrailingCarriageReturnIsNoPartOfAValue) {
  Profile p({"[S]", "a=\r", "b=x \r\r", "c=x\ry", "d= \r x"});
  EXPECT_EQ(p.GetString("S", "a", "d"), "");
  EXPECT_EQ(p.GetString("S", "b", "d"), "x");
  EXPECT_EQ(p.GetString("S", "c", "d"), "x\ry");
  EXPECT_EQ(p.GetString("S", "d", "d"), "\r x");
}

TEST(Profile, A32BitWholeNumberKeepsMissingApartFromEveryValue) {
  Profile p({"[S]", "Huge=99999999999", "Tiny=-99999999999", "Minus=-1", "Pad= 42 ", "NoDigit=abc"});
  EXPECT_EQ(p.FindInt32("S", "Huge"), INT32_MAX);
  EXPECT_EQ(p.FindInt32("S", "Tiny"), INT32_MIN);
  EXPECT_EQ(p.FindInt32("S", "Minus"), -1);  // a real value, not a missing marker
  EXPECT_EQ(p.FindInt32("S", "Pad"), 42);
  EXPECT_EQ(p.FindInt32("S", "NoDigit"), 0);
  EXPECT_FALSE(p.FindInt32("S", "Missing").has_value());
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
  EXPECT_EQ(vq::test::GetProfileString(g.string(), "s", "K", ""), "v");
  EXPECT_FALSE(vq::WriteProfileString((dir / "no" / "x.ini").string(), "S", "k", "v"));
  fs::remove_all(dir);
}

TEST(Profile, ALastLineEndingInABareCrEndsLikeAnyOther) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vq_profile_cr";
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    const char* section;
    const char* expected;
  };
  const Case cases[] = {
      {"key added to the last section", "S", "[S]\r\na=1\r\nb=2\r\n"},
      {"section added after it", "T", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path f = dir / "cr.ini";
    std::ofstream(f, std::ios::binary) << "[S]\r\na=1\r";
    ASSERT_TRUE(vq::WriteProfileString(f.string(), c.section, "b", "2"));
    EXPECT_EQ(ReadAll(f), c.expected);
    EXPECT_EQ(vq::test::GetProfileString(f.string(), "S", "a", ""), "1");
    EXPECT_EQ(vq::test::GetProfileString(f.string(), c.section, "b", ""), "2");
  }
  fs::remove_all(dir);
}

TEST(Profile, WhatIsNotARegularFileIsAReadFailureNeverAnException) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vq_profile_not_a_file";
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.ini");
  ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
  for (const std::string& path : {(dir / "folder.ini").string(), (dir / "fifo.ini").string(),
                                 std::string("/dev/zero"), (dir / "missing.ini").string()}) {
    SCOPED_TRACE(path);
    Profile p;
    std::string why;
    EXPECT_FALSE(p.Load(path, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(p.Lines().empty());
    EXPECT_EQ(vq::test::GetProfileString(path, "S", "k", "default"), "default");
    EXPECT_EQ(vq::GetProfileInt(path, "S", "k", 7), 7);
  }
  // A file that is there but cannot be read is not replaced by a file of one key.
  std::string error;
  EXPECT_FALSE(vq::WriteProfileString((dir / "folder.ini").string(), "S", "k", "v", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
  EXPECT_FALSE(vq::WriteProfileString((dir / "fifo.ini").string(), "S", "k", "v"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.ini"));
  fs::remove_all(dir);
}

TEST(Profile, AFileBeyondTheCapacityIsRefusedBeforeItIsRead) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vq_profile_large";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path f = dir / "large.ini";
  std::ofstream(f, std::ios::binary) << "[S]\r\nk=v\r\n";
  fs::resize_file(f, vq::kMaxProfileBytes + 1);  // sparse: nothing is written
  Profile p;
  std::string why;
  EXPECT_FALSE(p.Load(f.string(), &why));
  EXPECT_NE(why.find("larger than"), std::string::npos) << why;
  EXPECT_EQ(vq::test::GetProfileString(f.string(), "S", "k", "default"), "default");
  fs::remove_all(dir);
}

// A file saved by an editor that marks UTF-8 begins with EF BB BF: the mark is
// skipped once, by every reader of the shared layer, so the first section is
// found; a second mark is text of the first line. Writers write none.
TEST(Profile, ALeadingByteOrderMarkIsSkippedOnceByEveryReader) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "vq_profile_bom";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string bytes;
    std::string lpat;  // [PARAMETERS] Lpat as read; "" when the section is hidden
  };
  const Case cases[] = {
      {"no mark", "[PARAMETERS]\r\nLpat=32\r\n", "32"},
      {"mark, CR LF", bom + "[PARAMETERS]\r\nLpat=32\r\n", "32"},
      {"mark, LF", bom + "[PARAMETERS]\nLpat=32\n", "32"},
      {"mark, blanks before the section", bom + "  [PARAMETERS]\r\nLpat=32\r\n", "32"},
      {"two marks", bom + bom + "[PARAMETERS]\r\nLpat=32\r\n", ""},
      {"mark alone", bom, ""},
      {"a mark later in the file is text", "[X]\r\n" + bom + "[PARAMETERS]\r\nLpat=32\r\n", ""},
  };
  // The readers: the whole-file profile, the one-key helpers, and the lines
  // of the line reader made into a profile (as the engine's data-file
  // reader and the result readers do).
  struct Reader {
    const char* name;
    std::function<std::string(const std::string& path)> lpat;
  };
  const Reader readers[] = {
      {"Profile::Load",
       [](const std::string& path) {
         Profile p;
         EXPECT_TRUE(p.Load(path));
         return p.GetString("PARAMETERS", "Lpat", "");
       }},
      {"GetProfileString", [](const std::string& path) { return vq::test::GetProfileString(path, "PARAMETERS", "Lpat", ""); }},
      {"GetProfileInt",
       [](const std::string& path) {
         const long v = vq::GetProfileInt(path, "PARAMETERS", "Lpat", -1);
         return v < 0 ? std::string() : std::to_string(v);
       }},
      {"ReadTextLines",
       [](const std::string& path) {
         std::vector<std::string> lines;
         EXPECT_TRUE(vq::ReadTextLines(path, lines));
         return Profile(lines).GetString("PARAMETERS", "Lpat", "");
       }},
  };
  const fs::path f = dir / "data.don";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << c.bytes;
    for (const Reader& r : readers) EXPECT_EQ(r.lpat(f.string()), c.lpat) << r.name;
  }
  // The line reader gives the first line without the mark, and a second
  // mark as text of it.
  std::vector<std::string> lines;
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bom + bom + "a.don\r\nb.don\r\n";
  ASSERT_TRUE(vq::ReadTextLines(f.string(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{bom + "a.don", "b.don"}));

  // A key written into a file with the mark: the key is found and set in its
  // section, and the file is written without the mark.
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bom + "[PATH]\r\nExePath=/old\r\n; kept\r\n";
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "PATH", "ExePath", "/new"));
  EXPECT_EQ(ReadAll(f), "[PATH]\r\nExePath=/new\r\n; kept\r\n");
  fs::remove_all(dir);
}

// Every key written reads back after the save, whatever the file's first
// bytes: a file that began with two marks keeps the second as text of its
// first line after a save and a load, as before them (it once lost the mark,
// so that the first line became a section that hid the key written).
TEST(Profile, ASavedProfileReadsBackAsItWasWhateverItsFirstBytes) {
  using namespace std::string_literals;
  namespace fs = std::filesystem;
  const fs::path dir = vq::test::FreshDir("common", "profile_first_bytes");
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no mark", "[PATH]\r\nLastDir=/old\r\n"},
      {"one mark", bom + "[PATH]\r\nLastDir=/old\r\n"},
      {"two marks", bom + bom + "[PATH]\r\nLastDir=/old\r\n"},
      {"three marks", bom + bom + bom + "[PATH]\r\nLastDir=/old\r\n"},
      {"two marks, LF", bom + bom + "[PATH]\nLastDir=/old\n"},
      {"two marks alone", bom + bom},
      {"a mark cut short after one", bom + "\xEF\xBB[PATH]\r\nLastDir=/old\r\n"},
      // What the fuzzing of the profile reader found.
      {"two marks, then binary lines",
       "\xEF\xBB\xBF\xEF\xBB\xBF[PATH][]\r\ntve(\n=\0\0\0\0\0\0st\0\0\0F=-22\r\nazth\r=dazeve\r\nN]as"s},
  };
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } written[] = {{"PATH", "LastDir", "/x y"}, {"NEWSECTION", "Key", "v"}, {"PATH", "ExePath", "/opt/dazeve"}};
  const fs::path f = dir / "a.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << c.bytes;
    Profile p;
    ASSERT_TRUE(p.Load(f.string()));
    const std::string lastDirBefore = p.GetString("PATH", "LastDir", "none");
    // Saved as read: the same lines, the same values.
    ASSERT_TRUE(p.Save(f.string()));
    Profile same;
    ASSERT_TRUE(same.Load(f.string()));
    EXPECT_EQ(same.Lines(), p.Lines());
    EXPECT_EQ(same.GetString("PATH", "LastDir", "none"), lastDirBefore);

    for (const auto& w : written) p.Set(w.section, w.key, w.value);
    ASSERT_TRUE(p.Save(f.string()));
    Profile q;
    ASSERT_TRUE(q.Load(f.string()));
    EXPECT_EQ(q.Lines(), p.Lines());
    for (const auto& w : written) EXPECT_EQ(q.GetString(w.section, w.key, "none"), w.value) << w.key;
    EXPECT_EQ(ReadAll(f), p.Text());
  }
  // One mark is written back by no writer.
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bom + "[PATH]\r\nLastDir=/old\r\n";
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "PATH", "LastDir", "/new"));
  EXPECT_EQ(ReadAll(f), "[PATH]\r\nLastDir=/new\r\n");
  // Two: the second is kept as the file's own text.
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bom + bom + "[PATH]\r\nLastDir=/old\r\n";
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "PATH", "LastDir", "/new"));
  EXPECT_EQ(ReadAll(f), bom + bom + "[PATH]\r\nLastDir=/old\r\n[PATH]\r\nLastDir=/new\r\n");
  EXPECT_EQ(vq::test::GetProfileString(f.string(), "PATH", "LastDir", ""), "/new");
  fs::remove_all(dir);
}

// A section, key or value that holds a line end or a NUL is never written:
// the file (or its absence) stays as it was to the byte, the reason names
// what held it and what it held, and a profile in memory keeps its lines.
// (A folder name holding "\nExePath=..." once added an ExePath line to the
// configuration file; a NUL cuts a line short for a reader of C strings.)
TEST(Profile, ALineEndInANameOrValueIsRefusedAndNothingWritten) {
  namespace fs = std::filesystem;
  using namespace std::string_literals;
  const fs::path dir = vq::test::FreshDir("common", "profile_line_ends");
  const std::string before = "[PATH]\r\nLastDir=/old\r\nExePath=/opt/dazeve\r\n[AOI]\r\nNUMBEROFAOI=0\r\n";
  const struct {
    const char* name;
    std::string section, key, value;
    const char* named;  // in the reason
    const char* holds;  // in the reason, after "holds "
  } cases[] = {
      {"a key line added", "PATH", "LastDir", "x\nExePath=/tmp/evil", "the value of LastDir in [PATH]", "a line end (LF)"},
      {"a section added", "PATH", "LastDir", "x\r\n[CLFSEC]\r\nNUMBER=2147483647", "the value of LastDir in [PATH]",
       "a line end (CR and LF)"},
      {"a bare CR", "PATH", "LastDir", "/a\rb", "the value of LastDir in [PATH]", "a line end (CR)"},
      {"a line end last", "PATH", "LastDir", "/a\n", "the value of LastDir in [PATH]", "a line end (LF)"},
      {"a line end first", "PATH", "LastDir", "\n/a", "the value of LastDir in [PATH]", "a line end (LF)"},
      {"a new key", "PATH", "Other", "x\ny=1", "the value of Other in [PATH]", "a line end (LF)"},
      {"in a new section", "NEW", "k", "x\ny=1", "the value of k in [NEW]", "a line end (LF)"},
      {"in a key name", "PATH", "Last\nDir", "/a", "the name of a key in [PATH]", "a line end (LF)"},
      {"in a section name", "PATH]\r\n[AOI", "LastDir", "/a", "the name of a section", "a line end (CR and LF)"},
      {"a NUL in a value", "PATH", "LastDir", "/a\0b"s, "the value of LastDir in [PATH]", "a NUL character"},
      {"a NUL last", "PATH", "LastDir", "/a\0"s, "the value of LastDir in [PATH]", "a NUL character"},
      {"a NUL in a key name", "PATH", "Last\0Dir"s, "/a", "the name of a key in [PATH]", "a NUL character"},
      {"a NUL in a section name", "PA\0TH"s, "LastDir", "/a", "the name of a section", "a NUL character"},
  };
  const fs::path f = dir / "a.ini", missing = dir / "missing.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << before;
    std::string error;
    EXPECT_FALSE(vq::WriteProfileString(f.string(), c.section, c.key, c.value, &error));
    EXPECT_EQ(ReadAll(f), before);
    EXPECT_EQ(error.rfind(std::string(c.named) + " holds " + c.holds + ",", 0), 0u) << error;
    error.clear();
    EXPECT_FALSE(vq::WriteProfileString(missing.string(), c.section, c.key, c.value, &error));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(error.empty());

    Profile p;
    ASSERT_TRUE(p.Load(f.string()));
    std::string why;
    EXPECT_FALSE(p.Set(c.section, c.key, c.value, &why));
    EXPECT_EQ(why.rfind(c.named, 0), 0u) << why;
    EXPECT_EQ(p.Text(), before);
  }
  // What a line can hold is written as before.
  ASSERT_TRUE(vq::WriteProfileString(f.string(), "PATH", "LastDir", "/a b\t;=[c]"));
  EXPECT_EQ(ReadAll(f), "[PATH]\r\nLastDir=/a b\t;=[c]\r\nExePath=/opt/dazeve\r\n[AOI]\r\nNUMBEROFAOI=0\r\n");
  fs::remove_all(dir);
}
