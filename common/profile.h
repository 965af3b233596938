// Sectioned text files ("[SECTION]" lines and "key=value" lines), read and
// written with one set of rules for the whole system:
// - sections and keys are found without regard to letter case, blanks around
//   a key name are ignored, the first occurrence counts, ";" lines are comments;
// - a text value is taken without its leading and trailing blanks (a
//   trailing carriage return is never part of it), a missing key yields the
//   caller's default;
// - a whole-number value is read from its first character: blanks, an optional
//   minus sign, digits, up to the first other character ("08  " is 8);
// - a write replaces the existing key line in place, adds a missing key at the
//   end of its section and a missing section at the end of the file.
// A profile keeps the file's bytes once, as they are, and an index of its
// section and key lines only: a line that carries nothing (blank, a comment,
// text without "=") costs no memory beyond its own bytes, a key line 8 bytes
// more and a section line about 10, so that a file of nothing but short keys
// or sections is held in less than 4 times its size.
#pragma once

#include <cstddef>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// The largest file the profile layer reads.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{256} << 20;

// A text as the profile reads it as a value: without its leading blanks
// and its trailing blanks and carriage returns. A CR left at the end of a
// line (one that ended in CR CR LF, or in CR LF inside a file of LF lines)
// is never part of a value, so that every value written reads back as it
// was; a reader that shortens a value takes the rest through this again.
std::string ProfileValue(std::string_view text);

// The whole-number reading rule of profile values. No digit reads 0.
long ParseProfileInt(std::string_view value);

// Why `section`, `key` and `value` cannot be written as a profile's section
// line and key line: one of them holds a carriage return, a line feed or a
// NUL (FitsInALine, line_values.h). A line end would end the line there,
// and what follows would be read as a line of its own (a key, a section)
// that nobody wrote. Empty when they can be.
std::string UnwritableProfileText(std::string_view section, std::string_view key, std::string_view value);

class Profile {
 public:
  Profile() = default;
  // The lines of a file as the shared line readers deliver them (a leading
  // byte-order mark already skipped there).
  explicit Profile(std::vector<std::string> lines);

  // Reads a file, a leading UTF-8 byte-order mark skipped (Save writes
  // none back, but for a text that begins with a mark of its own, see
  // Text); false (and an empty profile) when it cannot be read: not
  // there, not a regular file (a folder, FIFO or device is never opened),
  // unreadable, larger than kMaxProfileBytes (refused before it is read),
  // or more than the memory left can hold. Never throws for what it finds
  // on disk; `why` says what is wrong.
  bool Load(const std::string& path, std::string* why = nullptr);
  // Writes the file whole or not at all, keeping each line's own line end.
  bool Save(const std::string& path, std::string* error = nullptr) const;
  // The bytes Save writes: the file as read and written to, and one
  // byte-order mark before a text that begins with one, so that Load gives
  // back the same lines.
  std::string Text() const;

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // The value as Find reads it, but no more than its first `maxBytes` bytes
  // (what is left of a longer value is not trimmed again): a value of
  // megabytes is never copied whole.
  std::optional<std::string> FindCut(std::string_view section, std::string_view key, std::size_t maxBytes) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  long GetInt(std::string_view section, std::string_view key, long def) const;
  // A whole number held to the 32-bit range (a wild value reads as the
  // nearest end), or nothing when the key is missing.
  std::optional<int32_t> FindInt32(std::string_view section, std::string_view key) const;

  // Profile-write of one key: the key line becomes "key=value". False, with
  // `why` (UnwritableProfileText), and nothing changed, when a name or the
  // value holds a line end or a NUL.
  bool Set(std::string_view section, std::string_view key, std::string_view value, std::string* why = nullptr);

  // The lines without line ends.
  std::vector<std::string> Lines() const;

 private:
  // The index: the section lines that count (the first of each name), in
  // the file's order, and two open-addressing tables over them and over
  // the key lines that count (the first of each name in such a section).
  // Offsets into text_; a text of 4 GiB or more is never indexed (and reads
  // as holding nothing). A slot holds an entry's number plus 1, 0 is free.
  void BuildIndex() const;
  // The value of a key as a view into text_ (valid until the next Set or Load).
  std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;
  // The number of the section in sections_, or nothing.
  std::optional<std::size_t> FindSection(std::string_view section) const;
  // Where the key line of `key` in section number `section` starts in text_, or nothing.
  std::optional<std::size_t> FindKeyLine(std::size_t section, std::string_view key) const;
  // The number of the section that the key line at `line` lies in.
  std::size_t SectionOf(std::size_t line) const;
  // Just past the line end of the section's last line that is not blank.
  std::size_t SectionEnd(std::size_t section) const;
  // Gives the last line of the file a whole line end before a line is
  // added after it at `at` (the last line may have none, or a bare CR);
  // returns where the new line goes.
  std::size_t FinishLastLine(std::size_t at);

  std::string text_;  // the bytes Save writes
  mutable bool indexed_ = false;
  mutable std::vector<uint32_t> sections_;      // where each section line that counts starts
  mutable std::vector<uint32_t> sectionSlots_;  // by name: a number in sections_, plus 1
  mutable std::vector<uint32_t> keySlots_;      // by section and name: where a key line starts, plus 1

};

// One-call helpers over a file, in the manner of the old profile functions.
long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long def);
// Missing file: created. False (with `error`) when it cannot be written,
// when it is there but cannot be read, or when the section, the key or the
// value holds a line end or a NUL (UnwritableProfileText); the file is then
// left as it is.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error = nullptr);

}  // namespace vq
