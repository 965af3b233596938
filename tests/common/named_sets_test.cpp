// Names typed by the user for files, and the named-set lists of the
// configuration file ([AOI] of the editor, [AOS] of the analysis window).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "named_set_list.h"
#include "profile.h"
#include "profile_values.h"
#include "test_files.h"
#include "user_names.h"

namespace fs = std::filesystem;
using vq::NamedSetList;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Names = std::vector<std::string>;

}  // namespace

TEST(UserNames, RefusedWhenTheyCouldNotBeAFileNameOfTheirFolder) {
  struct Case {
    const char* name;
    const char* reason;  // nullptr: accepted
  };
  const Case cases[] = {
      {"", "empty"},
      {"a/b", "holds \"/\""},
      {"/abs", "holds \"/\""},
      {"a\\b", "holds \"\\\""},
      {"..", "holds \"..\""},
      {"a..b", "holds \"..\""},
      {"x\ty", "control character"},
      {"x\ny", "control character"},
      {"x\x7fy", "control character"},
      {"Default", nullptr},
      {"temp", nullptr},
      {"a.b", nullptr},
      {" blank around ", nullptr},
      {"\xC3\x89prouvette 3", nullptr},
  };
  for (const Case& c : cases) {
    const vq::NameCheck check = vq::CheckUserName(c.name);
    EXPECT_EQ(check.accepted, c.reason == nullptr) << c.name;
    if (c.reason) {
      EXPECT_NE(check.message.find(c.reason), std::string::npos) << check.message;
    } else {
      EXPECT_TRUE(check.message.empty());
    }
  }
  EXPECT_EQ(vq::CheckUserName("a/b").message, "The name \"a/b\" cannot be used: it holds \"/\".");
  // A control character is not shown raw in the message, but as an escape,
  // and a name that no line of a file can hold says what it holds.
  EXPECT_EQ(vq::CheckUserName("x\ny").message.find('\n'), std::string::npos);
  EXPECT_EQ(vq::CheckUserName("x\ny").message,
            "The name \"x\\ny\" cannot be used: it holds a control character: a line end (LF).");
  EXPECT_EQ(vq::CheckUserName("x\r\n[AOI]").message,
            "The name \"x\\r\\n[AOI]\" cannot be used: it holds a control character: a line end (CR and LF).");
  EXPECT_EQ(vq::CheckUserName("x\r").message,
            "The name \"x\\r\" cannot be used: it holds a control character: a line end (CR).");
  EXPECT_EQ(vq::CheckUserName(std::string("x\0y", 3)).message,
            "The name \"x\\0y\" cannot be used: it holds a control character: a NUL character.");
  EXPECT_EQ(vq::CheckUserName("x\ty").message, "The name \"x\\ty\" cannot be used: it holds a control character.");
}

class NamedSetListTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = vq::test::FreshDir("common", "named_sets"); }
  std::string Ini() const { return (dir_ / "dazeve.ini").string(); }
  void WriteIni(const std::vector<std::string>& lines) { vq::test::WriteLines(dir_ / "dazeve.ini", lines); }
  Names Loaded(const char* section) {
    NamedSetList list(Ini(), section);
    list.Load();
    return list.Names();
  }
  fs::path dir_;
};

TEST_F(NamedSetListTest, LoadsTheListBelowItsSection) {
  EXPECT_TRUE(Loaded("AOI").empty());  // no file
  WriteIni({"[PATH]", "LastDir=/data"});
  EXPECT_TRUE(Loaded("AOI").empty());  // no section
  WriteIni({"[PATH]", "[AOI]"});
  EXPECT_TRUE(Loaded("AOI").empty());  // the section line is the last line
  WriteIni({"[aoi]", "NUMBEROFAOI=3", "NAME1=first", "NAME3= third "});
  EXPECT_EQ(Loaded("AOI"), (Names{"first", "third"}));  // NAME2 missing: skipped
  WriteIni({"[AOS]", "NUMBEROFAOS=-1", "NAME1=first"});
  EXPECT_TRUE(Loaded("AOS").empty());
  WriteIni({"[AOS]", "NAME1=first"});
  EXPECT_TRUE(Loaded("AOS").empty());  // no count
  // The two lists live side by side.
  WriteIni({"[AOI]", "NUMBEROFAOI=1", "NAME1=area", "[AOS]", "NUMBEROFAOS=2", "NAME1=sel", "NAME2=other"});
  EXPECT_EQ(Loaded("AOI"), (Names{"area"}));
  EXPECT_EQ(Loaded("AOS"), (Names{"sel", "other"}));
  // A hand-edited count beyond what the list holds.
  std::vector<std::string> lines{"[AOS]", "NUMBEROFAOS=2000000000"};
  for (int k = 1; k <= 60; ++k) lines.push_back("NAME" + std::to_string(k) + "=n" + std::to_string(k));
  WriteIni(lines);
  const Names many = Loaded("AOS");
  ASSERT_EQ(many.size(), 50u);
  EXPECT_EQ(many.back(), "n50");
}

// A name read from a line that ends in CR CR LF is written back and reads
// back the same: the list that was kept is the list on disk.
TEST_F(NamedSetListTest, AListStoredReadsBackAsItWasKept) {
  std::ofstream(dir_ / "dazeve.ini", std::ios::binary) << "[AOI]\nNUMBEROFAOI=2\nNAME1=\r\r\nNAME2=\n";
  NamedSetList list(Ini(), "AOI");
  list.Load();
  // Both values are blank once the CRs of the doubled line end are dropped:
  // no name.
  EXPECT_TRUE(list.Names().empty());
  ASSERT_TRUE(list.Store("new").added);
  EXPECT_EQ(Loaded("AOI"), list.Names());
}

TEST_F(NamedSetListTest, StoringPutsANewNameFirstAndKeepsThirty) {
  WriteIni({"; configuration", "[PATH]", "LastDir=/data", "[AOS]", "NUMBEROFAOS=2", "NAME1=b", "NAME2=a"});
  NamedSetList list(Ini(), "AOS");
  list.Load();

  // A listed name, exactly as typed: only its set is written again.
  const std::string before = ReadAll(dir_ / "dazeve.ini");
  NamedSetList::Stored s = list.Store("a");
  EXPECT_TRUE(s.ok);
  EXPECT_FALSE(s.added);
  EXPECT_EQ(s.name, "a");
  EXPECT_EQ(ReadAll(dir_ / "dazeve.ini"), before);

  // Blanks around a listed name make a new entry with the trimmed name.
  s = list.Store(" a ");
  EXPECT_TRUE(s.added);
  EXPECT_EQ(s.name, "a");
  EXPECT_EQ(list.Names(), (Names{"a", "b", "a"}));
  // A blank text is "Default", added again even when listed.
  EXPECT_EQ(list.Store("   ").name, "Default");
  EXPECT_EQ(list.Store("").name, "Default");
  EXPECT_EQ(list.Names(), (Names{"Default", "Default", "a", "b", "a"}));
  EXPECT_EQ(vq::GetProfileInt(Ini(), "AOS", "NUMBEROFAOS", -1), 5);
  EXPECT_EQ(vq::test::GetProfileString(Ini(), "AOS", "NUMBEROFAOS", ""), "5");
  EXPECT_EQ(vq::test::GetProfileString(Ini(), "PATH", "LastDir", ""), "/data");

  for (int k = 1; k <= 30; ++k) ASSERT_TRUE(list.Store("set" + std::to_string(k)).added);
  ASSERT_EQ(list.Names().size(), 30u);
  EXPECT_EQ(list.Names().front(), "set30");
  EXPECT_EQ(list.Names().back(), "set1");
  EXPECT_EQ(vq::GetProfileInt(Ini(), "AOS", "NUMBEROFAOS", -1), 30);
  EXPECT_EQ(vq::test::GetProfileString(Ini(), "AOS", "NAME30", ""), "set1");
  EXPECT_EQ(Loaded("AOS"), list.Names());
}

TEST_F(NamedSetListTest, NamesThatCannotNameAFileAreRefused) {
  NamedSetList list(Ini(), "AOI");
  list.Load();
  ASSERT_TRUE(list.Store("first").added);
  const std::string before = ReadAll(dir_ / "dazeve.ini");
  for (const char* bad : {"../escape", "sub/dir", "a\\b", "tab\there"}) {
    const NamedSetList::Stored s = list.Store(bad);
    EXPECT_FALSE(s.ok) << bad;
    EXPECT_FALSE(s.added);
    EXPECT_NE(s.message.find("cannot be used"), std::string::npos) << s.message;
  }
  EXPECT_EQ(list.Names(), (Names{"first"}));
  EXPECT_EQ(ReadAll(dir_ / "dazeve.ini"), before);
}

TEST_F(NamedSetListTest, RemovingANameRewritesTheList) {
  WriteIni({"[AOI]", "NUMBEROFAOI=5", "NAME1=n1", "NAME2=n2", "NAME3=n3", "NAME4=n4", "NAME5=n5"});
  NamedSetList list(Ini(), "AOI");
  list.Load();
  std::ofstream(dir_ / "n3-aoi.ini") << "[OUTLINES]\r\n";
  EXPECT_TRUE(list.Remove(2));
  EXPECT_EQ(list.Names(), (Names{"n1", "n2", "n4", "n5"}));
  EXPECT_EQ(vq::GetProfileInt(Ini(), "AOI", "NUMBEROFAOI", -1), 4);
  EXPECT_EQ(vq::test::GetProfileString(Ini(), "AOI", "NAME3", ""), "n4");
  EXPECT_EQ(vq::test::GetProfileString(Ini(), "AOI", "NAME5", ""), "n5");  // left from the longer list, not read
  EXPECT_EQ(Loaded("AOI"), (Names{"n1", "n2", "n4", "n5"}));
  EXPECT_TRUE(fs::exists(dir_ / "n3-aoi.ini"));  // the set file stays
  EXPECT_FALSE(list.Remove(-1));
  EXPECT_FALSE(list.Remove(4));
  EXPECT_EQ(list.Names().size(), 4u);
}

TEST_F(NamedSetListTest, AConfigurationFileThatCannotBeWrittenChangesNothing) {
  NamedSetList list((dir_ / "missing" / "dazeve.ini").string(), "AOS");
  list.Load();
  const NamedSetList::Stored s = list.Store("kept");
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find("could not be written"), std::string::npos) << s.message;
  EXPECT_TRUE(list.Names().empty());
}

TEST_F(NamedSetListTest, SectionsAreFoundAsTheProfileLayerFindsThemAndStoringKeepsTheList) {
  // Blanks around or inside the brackets hide nothing: the next name goes
  // before the listed ones instead of replacing them.
  for (const char* header : {"  [AOS]", "[AOS ]", "[ aos ]", "\t[AOS]"}) {
    WriteIni({"[PATH]", "ExePath=/opt/dazeve", header, "NUMBEROFAOS=2", "NAME1=sel", "NAME2=other"});
    NamedSetList list(Ini(), "AOS");
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.Names(), (Names{"sel", "other"})) << header;
    ASSERT_TRUE(list.Store("new").ok) << header;
    EXPECT_EQ(Loaded("AOS"), (Names{"new", "sel", "other"})) << header;
    EXPECT_EQ(vq::test::GetProfileString(Ini(), "PATH", "ExePath", ""), "/opt/dazeve") << header;
  }
}

TEST_F(NamedSetListTest, BlankNamesAndNamesWithAControlCharacterAreNotNames) {
  // NAME2 ends in a CR left from a doubled line end: the CR is no part of
  // the value, so the name is "cr". NAME4 holds a tab.
  const std::string text =
      "[AOI]\r\nNUMBEROFAOI=5\r\nNAME1=   \r\nNAME2=cr\r\r\nNAME3=kept\r\nNAME4=a\tb\r\nNAME5=\r\n";
  std::ofstream(dir_ / "dazeve.ini", std::ios::binary) << text;
  EXPECT_EQ(Loaded("AOI"), (Names{"cr", "kept"}));
}

TEST_F(NamedSetListTest, AConfigurationFileThatCannotBeReadIsNeverReplacedByTheList) {
  const fs::path ini = dir_ / "dazeve.ini";
  // Beyond the profile reader's size cap (a sparse file: nothing is written
  // to disk but its length).
  WriteIni({"[PATH]", "ExePath=/opt/dazeve", "[AOS]", "NUMBEROFAOS=1", "NAME1=sel"});
  const std::string before = ReadAll(ini);
  fs::resize_file(ini, vq::kMaxProfileBytes + 1);
  NamedSetList list(Ini(), "AOS");
  std::string message;
  EXPECT_FALSE(list.Load(&message));
  EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
  EXPECT_TRUE(list.Names().empty());
  const NamedSetList::Stored s = list.Store("new");
  EXPECT_FALSE(s.ok);
  EXPECT_FALSE(s.added);
  EXPECT_NE(s.message.find("cannot be read"), std::string::npos) << s.message;
  EXPECT_EQ(fs::file_size(ini), vq::kMaxProfileBytes + 1);
  std::string head(before.size(), '\0');
  std::ifstream(ini, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, before);
  EXPECT_TRUE(list.Names().empty());

  // A list read while the file was sound, whose file then became unreadable.
  WriteIni({"[PATH]", "ExePath=/opt/dazeve", "[AOS]", "NUMBEROFAOS=1", "NAME1=sel"});
  NamedSetList loaded(Ini(), "AOS");
  ASSERT_TRUE(loaded.Load());
  fs::resize_file(ini, vq::kMaxProfileBytes + 1);
  EXPECT_FALSE(loaded.Remove(0, &message));
  EXPECT_FALSE(loaded.Store("other").ok);
  EXPECT_EQ(loaded.Names(), (Names{"sel"}));
  EXPECT_EQ(fs::file_size(ini), vq::kMaxProfileBytes + 1);
}
