// The one rule for a value written into a line of a text file: what breaks
// it, how a refused value is shown, and the writer of line files that
// checks every line before it writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "line_values.h"
#include "test_files.h"
#include "text_file.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The values every table of the system's refusals runs through: a line end
// of each kind and a NUL, where each can do harm (a key line added, a
// section added, a line cut short).
struct BreakingValue {
  const char* name;
  std::string value;
  const char* content;  // LineBreakingContent
  const char* visible;  // VisibleText
};

const BreakingValue kBreaking[] = {
    {"LF", "a\nPicDef=evil.bmp", "a line end (LF)", "a\\nPicDef=evil.bmp"},
    {"CR LF", "a2\r\n[OUTLINES]\r\nx.bmp", "a line end (CR and LF)", "a2\\r\\n[OUTLINES]\\r\\nx.bmp"},
    {"CR", "a\rb", "a line end (CR)", "a\\rb"},
    {"NUL", "a\0b.bmp"s, "a NUL character", "a\\0b.bmp"},
    {"LF and NUL", "\n\0"s, "a line end (LF) and a NUL character", "\\n\\0"},
    {"a line end last", "name\r", "a line end (CR)", "name\\r"},
};

}  // namespace

TEST(LineValues, ALineEndOrANulKeepsAValueOutOfALine) {
  for (const BreakingValue& c : kBreaking) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(vq::FitsInALine(c.value));
    EXPECT_EQ(vq::LineBreakingContent(c.value), c.content);
    EXPECT_EQ(vq::VisibleText(c.value), c.visible);
  }
  // What a line can hold: blanks, tabs, "=", "[", other control characters,
  // letters of several bytes.
  for (const std::string& fits : {""s, "a.bmp"s, " a b\t=[c];"s, "\x1b\x7f"s, "\xC3\x89prouvette"s}) {
    SCOPED_TRACE(vq::VisibleText(fits));
    EXPECT_TRUE(vq::FitsInALine(fits));
    EXPECT_EQ(vq::LineBreakingContent(fits), "");
    EXPECT_EQ(vq::LineValueRefusal("The name", fits), "");
  }
}

// A refused value is shown on one line, whole, and cannot be read as
// another value: every control character and the backslash are escapes.
TEST(LineValues, ARefusedValueIsShownWithItsControlCharactersVisible) {
  EXPECT_EQ(vq::VisibleText("a\\nb"), "a\\\\nb");  // a backslash and an n, not a line end
  EXPECT_EQ(vq::VisibleText("\t\x1b\x7f"), "\\t\\x1B\\x7F");
  EXPECT_EQ(vq::VisibleText("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
  EXPECT_EQ(vq::LineValueRefusal("The picture name", "a\nPicDef=evil.bmp"),
            "The picture name \"a\\nPicDef=evil.bmp\" cannot be written into a line of a file: it holds a line "
            "end (LF).");
  EXPECT_EQ(vq::LineValueRefusal("The file name", "/d/a\0b.don"s, "the job list"),
            "The file name \"/d/a\\0b.don\" cannot be written into the job list: it holds a NUL character.");
  EXPECT_EQ(vq::UnwritableLines({"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=a\r\nb"}),
            "line 3 (\"  PicDef=a\\r\\nb\") holds a line end (CR and LF) and cannot be written");
  EXPECT_EQ(vq::UnwritableLines({"[PICTURES]", "", " x=1"}), "");
}

// A file of lines of which one cannot be a line is never written: the file
// on disk keeps every byte (or stays absent), no temporary file is left,
// and the reason names the line and the file. Wherever the line stands.
TEST(LineValues, AFileOfLinesIsNotWrittenWhenALineCannotBeOne) {
  const fs::path dir = vq::test::FreshDir("common", "line_values_writer");
  const std::string before = "[PICTURES]\r\n  PicRef=ref.bmp\r\n";
  const fs::path file = dir / "a.don", missing = dir / "missing.don";
  for (const BreakingValue& c : kBreaking) {
    for (std::size_t at = 0; at < 3; ++at) {
      SCOPED_TRACE(std::string(c.name) + ", line " + std::to_string(at + 1));
      std::vector<std::string> lines{"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=def.bmp"};
      lines[at] += c.value;
      vq::test::WriteLines(file, {"[PICTURES]", "  PicRef=ref.bmp"});
      ASSERT_EQ(vq::test::ReadBytes(file), before);
      std::string error;
      EXPECT_FALSE(vq::WriteTextLinesAtomic(file.string(), lines, &error));
      EXPECT_EQ(vq::test::ReadBytes(file), before);
      EXPECT_EQ(error.rfind("line " + std::to_string(at + 1) + " (\"", 0), 0u) << error;
      EXPECT_NE(error.find(std::string("holds ") + c.content), std::string::npos) << error;
      EXPECT_EQ(vq::WriteFailureReason(error, file.string()) + ": " + file.string(), error);
      EXPECT_FALSE(vq::WriteTextLinesAtomic(missing.string(), lines));
      EXPECT_FALSE(fs::exists(missing));
      std::size_t entries = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
      EXPECT_EQ(entries, 1u) << "a temporary file was left";
    }
  }
  // Lines that can be lines are written as before.
  ASSERT_TRUE(vq::WriteTextLinesAtomic(file.string(), {"  PicDef=a b\t=[c]", ""}));
  EXPECT_EQ(vq::test::ReadBytes(file), "  PicDef=a b\t=[c]\r\n\r\n");
}
