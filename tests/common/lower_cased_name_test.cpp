// Whether a name, lower-cased, leads a reader to another file of its folder.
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
TEST(LowerCasedName, FindsTheOtherFileTheLowerCaseNameLeadsTo) {
  const fs::path dir = vq::test::FreshDir("common", "lower_cased_name");
  struct Case {
    const char* name;
    std::vector<std::string> files;  // each with its own content
    std::vector<std::string> links;     // other names (hard links) of the first file
    std::vector<std::string> symlinks;  // symbolic links to the first file
    std::string chosen;
    std::string other;  // empty: none
  };
  const Case cases[] = {
      {"a different lower-case file", {"Ref.bmp", "ref.bmp"}, {}, {}, "Ref.bmp", "ref.bmp"},
      {"a name already in lower case", {"Ref.bmp", "ref.bmp"}, {}, {}, "ref.bmp", ""},
      {"capitals only", {"Ref.bmp", "a.bmp"}, {}, {}, "Ref.bmp", ""},
      {"capitals in the extension", {"pic.BMP", "pic.bmp"}, {}, {}, "pic.BMP", "pic.bmp"},
      {"another capitalised spelling", {"Ref.bmp", "REF.bmp"}, {}, {}, "Ref.bmp", "REF.bmp"},
      {"the lower-case file found first, another spelling beside", {"Ref.bmp", "ref.bmp", "REF.BMP"}, {}, {},
       "REF.BMP", "ref.bmp"},
      {"a chosen name that is not there", {"ref.bmp"}, {}, {}, "Ref.bmp", ""},
      {"a hard link of the chosen file", {"Ref.bmp"}, {"ref.bmp"}, {}, "Ref.bmp", ""},
      {"a symbolic link to the chosen file", {"Ref.bmp"}, {}, {"ref.bmp"}, "Ref.bmp", ""},
      {"a folder in capitals is kept", {"Sub/Ref.bmp", "sub/ref.bmp"}, {}, {}, "Sub/Ref.bmp", ""},
      {"in a folder", {"Sub/Ref.bmp", "Sub/ref.bmp"}, {}, {}, "Sub/Ref.bmp", "Sub/ref.bmp"},
      {"a folder of the lower-case name", {"Ref.bmp", "ref.bmp/x"}, {}, {}, "Ref.bmp", "ref.bmp"},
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
    EXPECT_EQ(vq::OtherFileOfLowerCasedName(chosen), c.other.empty() ? "" : (dir / c.other).string());
    // Where there is none, the reader opens the chosen file.
    if (c.other.empty() && fs::exists(chosen)) {
      const fs::path lower = fs::path(chosen).parent_path() / vq::ToLower(fs::path(chosen).filename().string());
      const std::string opened = vq::ResolveCaseInsensitive(lower.string());
      EXPECT_TRUE(fs::equivalent(opened, chosen)) << opened;
    }
  }
  // A bare name is looked for in the current folder.
  EXPECT_EQ(vq::OtherFileOfLowerCasedName("no-such-Name.bmp"), "");
}

}  // namespace
