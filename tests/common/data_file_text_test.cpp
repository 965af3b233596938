// Text values of data and result files: how far they are read, what counts
// as missing, and the words that refuse a file for one of them.
#include "data_file_text.h"
#include "profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using vq::Profile;

// A text value of a data file is read to one byte beyond the longest path:
// a value that long or shorter whole (trimmed as any value), a longer one cut
// there, so that its length tells it was longer.
TEST(DataFileText, IsReadToOneByteBeyondTheLongestPath) {
  const std::size_t most = vq::kMaxPathBytes;
  const struct {
    const char* name;
    std::string line;       // after "v="
    std::string expected;   // as read
  } cases[] = {
      {"short, blanks around", "  a.bmp \t\r", "a.bmp"},
      {"the longest path", std::string(most, 'p'), std::string(most, 'p')},
      {"the longest path, blanks after", std::string(most, 'p') + "   ", std::string(most, 'p')},
      {"one byte more", std::string(most + 1, 'p'), std::string(most + 1, 'p')},
      {"one megabyte, blanks before", "  " + std::string(std::size_t{1} << 20, 'p'), std::string(most + 1, 'p')},
      {"cut among blanks", std::string(most, 'p') + "   x", std::string(most, 'p') + " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Profile p({"[PICTURES]", "v=" + c.line});
    const std::optional<std::string> value = vq::FindDataFileText(p, "pictures", "V");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.expected);
    EXPECT_EQ(p.FindCut("PICTURES", "v", 3), c.expected.substr(0, 3));
  }
}

// "not found", the old readers' value of a missing key, is a missing value
// wherever it is written, for a name and for any other text value alike; a
// value that only begins or ends like it, or is written in other letters, is
// a value like any other.
TEST(DataFileText, NotFoundIsAMissingValue) {
  const struct {
    const char* line;  // the key line, or nothing
    std::optional<std::string> expected;
  } cases[] = {
      {nullptr, std::nullopt},
      {"v=not found", std::nullopt},
      {"  v =  not found  \r", std::nullopt},
      {"v=", std::string()},
      {"v=Not Found", std::string("Not Found")},
      {"v=not found.bmp", std::string("not found.bmp")},
      {"v=not  found", std::string("not  found")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "no key");
    const Profile p = c.line ? Profile({"[PICTURES]", c.line}) : Profile({"[PICTURES]", "w=a"});
    EXPECT_EQ(vq::FindDataFileText(p, "PICTURES", "v"), c.expected);
    EXPECT_EQ(vq::FindTextValue(p, "PICTURES", "v"), c.expected);
  }
}

// A value longer than the longest path refuses its file in one wording,
// naming the value, its key and its section; a value that fits, or none,
// refuses nothing.
TEST(DataFileText, ATooLongValueIsRefusedInOneWording) {
  const std::string path = std::to_string(vq::kMaxPathBytes) + " bytes";
  const std::string longer(vq::kMaxPathBytes + 1, 'n');
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
    std::string why;
  } cases[] = {
      {"PICTURES", "PicRef", longer,
       "the name of its reference picture (PicRef in [PICTURES]) is longer than any path the system can open (" +
           path + ")"},
      {"PICTURES", "PicDef", longer,
       "the name of its deformed picture (PicDef in [PICTURES]) is longer than any path the system can open (" +
           path + ")"},
      {"PICTURES", "PicRefini", longer,
       "the name of the first picture of its set (PicRefini in [PICTURES]) is longer than any path the system "
       "can open (" + path + ")"},
      {"INCREMENTAL", "ResultFrom", longer,
       "the name of its previous result (ResultFrom in [INCREMENTAL]) is longer than any path the system can "
       "open (" + path + ")"},
      {"RELEASE", "Version", longer,
       "its version (Version in [RELEASE]) is longer than the " + path + " a text of a data file may hold"},
      {"PICTURES", "PicRef", std::string(vq::kMaxPathBytes, 'n'), ""},
      {"PICTURES", "PicRef", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.value ? ", " + std::to_string(c.value->size()) + " bytes" : ", none"));
    EXPECT_EQ(vq::TooLongDataFileText(c.section, c.key, c.value), c.why);
  }
  EXPECT_EQ(vq::RefusedDataFileText("result file", "/d/a.res", "why"), "The result file /d/a.res cannot be opened: why.");
}
