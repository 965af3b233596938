// Whether a name, lower-cased, leads a reader to another file of its folder,
// and what the reader's own lookup opens for it.
#include "lower_cased_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"
#include "text_file.h"
#include "text_routines.h"

namespace fs = std::filesystem;

namespace {

// What the check finds, and what the reader opens, for each folder: the
// other file is the one the reader opens for the lower-case name, or one it
// may open; none where the lower-case name can only lead to the file itself.
// A name that matches several different files, none exactly, is a clash of
// two of them, whichever the folder lists first: the reader opens none.
TEST(LowerCasedName, FindsTheOtherFileTheLowerCaseNameLeadsTo) {
  const fs::path dir = vq::test::FreshDir("common", "lower_cased_name");
  struct Case {
    const char* name;
    std::vector<std::string> files;  // each with its own content
    std::vector<std::string> links;     // other names (hard links) of the first file
    std::vector<std::string> symlinks;  // symbolic links to the first file
    std::string chosen;
    std::string other;  // empty: none
    // Where the name as written names no file: the clash's two files, and
    // the file the reader opens for the name as written ("": the name
    // unchanged, which opens nothing).
    std::string named = {};
    std::string opened = {};
  };
  const Case cases[] = {
      {"a different lower-case file", {"Ref.bmp", "ref.bmp"}, {}, {}, "Ref.bmp", "ref.bmp"},
      {"a name already in lower case", {"Ref.bmp", "ref.bmp"}, {}, {}, "ref.bmp", ""},
      {"capitals only", {"Ref.bmp", "a.bmp"}, {}, {}, "Ref.bmp", ""},
      {"capitals in the extension", {"pic.BMP", "pic.bmp"}, {}, {}, "pic.BMP", "pic.bmp"},
      {"another capitalised spelling", {"Ref.bmp", "REF.bmp"}, {}, {}, "Ref.bmp", "REF.bmp"},
      {"the lower-case file found first, another spelling beside", {"Ref.bmp", "ref.bmp", "REF.BMP"}, {}, {},
       "REF.BMP", "ref.bmp"},
      {"a chosen name that is not there", {"ref.bmp"}, {}, {}, "Ref.bmp", "", "", "ref.bmp"},
      {"a hard link of the chosen file", {"Ref.bmp"}, {"ref.bmp"}, {}, "Ref.bmp", ""},
      {"a symbolic link to the chosen file", {"Ref.bmp"}, {}, {"ref.bmp"}, "Ref.bmp", ""},
      {"a folder in capitals is kept", {"Sub/Ref.bmp", "sub/ref.bmp"}, {}, {}, "Sub/Ref.bmp", ""},
      {"in a folder", {"Sub/Ref.bmp", "Sub/ref.bmp"}, {}, {}, "Sub/Ref.bmp", "Sub/ref.bmp"},
      {"a folder of the lower-case name", {"Ref.bmp", "ref.bmp/x"}, {}, {}, "Ref.bmp", "ref.bmp"},
      {"a lower-case name of no file, two spellings", {"Shift.don", "SHIFT.DON"}, {}, {}, "shift.don", "Shift.don",
       "SHIFT.DON"},
      {"a capitalised name of no file, two spellings", {"shift.don", "Shift.don"}, {}, {}, "SHIFT.DON", "shift.don",
       "Shift.don"},
      {"a name of no file, three spellings", {"b.don", "B.DON", "B.don"}, {}, {}, "b.DON", "B.don", "B.DON"},
      {"in a folder, a name of no file, two spellings", {"Two/Shift.don", "Two/SHIFT.DON"}, {}, {}, "Two/shift.don",
       "Two/Shift.don", "Two/SHIFT.DON"},
      {"a lower-case name of no file, two names of one file", {"Shift.don"}, {"SHIFT.DON"}, {}, "shift.don", "", "",
       "SHIFT.DON"},
      {"a lower-case name of no file, one spelling", {"Shift.don"}, {}, {}, "shift.don", "", "", "Shift.don"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string& file : c.files) {
      fs::create_directories((dir / file).parent_path());
      vq::test::WriteLines(dir / file, {file});
    }
    for (const std::string& link : c.links) fs::create_hard_link(dir / c.files.front(), dir / link);
    for (const std::string& link : c.symlinks) fs::create_symlink(dir / c.files.front(), dir / link);
    const std::string chosen = (dir / c.chosen).string();
    const vq::LetterCaseClash clash = vq::LetterCaseClashOf(chosen);
    EXPECT_EQ(clash.other, c.other.empty() ? "" : (dir / c.other).string());
    EXPECT_EQ(static_cast<bool>(clash), !c.other.empty());
    if (c.other.empty()) {
      EXPECT_EQ(clash.named, "");
    }
    // The reader's answer for the name as written: the chosen file, the one
    // file it matches, or none where it matches several.
    const vq::CaseInsensitiveLookup found = vq::LookUpCaseInsensitive(chosen);
    if (fs::exists(chosen)) {
      EXPECT_FALSE(clash.namesNoFile);
      if (clash) {
        EXPECT_EQ(clash.named, chosen);
      }
      EXPECT_EQ(found.path, chosen);
    } else {
      EXPECT_EQ(clash.namesNoFile, !c.other.empty());
      if (clash) {
        EXPECT_EQ(clash.named, (dir / c.named).string());
      }
      EXPECT_EQ(found.path, c.opened.empty() ? chosen : (dir / c.opened).string());
      EXPECT_EQ(found.Ambiguous(), clash.namesNoFile);
      if (found.Ambiguous()) {
        EXPECT_EQ(found.spelling, clash.named);
        EXPECT_EQ(found.otherSpelling, clash.other);
      }
    }
    EXPECT_EQ(vq::ResolveCaseInsensitive(chosen), found.path);
    // Where there is none, the reader opens the chosen file (or the one file
    // the name matches) for the name lower-cased too.
    if (!clash && fs::exists(found.path)) {
      const fs::path lower = fs::path(chosen).parent_path() / vq::ToLower(fs::path(chosen).filename().string());
      const std::string opened = vq::ResolveCaseInsensitive(lower.string());
      EXPECT_TRUE(fs::equivalent(opened, found.path)) << opened;
    }
  }
  // A bare name is looked for in the current folder.
  EXPECT_FALSE(vq::LetterCaseClashOf("no-such-Name.bmp"));
  EXPECT_EQ(vq::NamesNoFileButMatchesText("/a/SHIFT.DON", "/a/Shift.don"),
            "names no file, and two different files of its folder, SHIFT.DON and Shift.don, match it without regard "
            "to letter case");
}

}  // namespace
