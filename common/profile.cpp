#include "profile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <new>
#include <system_error>

#include "line_values.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq {

namespace {

// The part of `text` that ProfileValue takes, as a view into it.
std::string_view ValueView(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string ProfileValue(std::string_view text) { return std::string(ValueView(text)); }

long ParseProfileInt(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && value[i] == '-') {
    negative = true;
    ++i;
  }
  long n = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    if (n < 100000000000L) n = n * 10 + (value[i] - '0');  // saturate wild values
    ++i;
  }
  return negative ? -n : n;
}

std::string UnwritableProfileText(std::string_view section, std::string_view key, std::string_view value) {
  std::string what;
  std::string_view text;
  if (!FitsInALine(section)) {
    what = "the name of a section";
    text = section;
  } else if (!FitsInALine(key)) {
    what = "the name of a key in [" + std::string(section) + "]";
    text = key;
  } else if (!FitsInALine(value)) {
    what = "the value of " + std::string(key) + " in [" + std::string(section) + "]";
    text = value;
  } else {
    return {};
  }
  return what + " holds " + LineBreakingContent(text) + ", which no line of the file can hold: nothing is written";
}

namespace {

std::string_view WithoutBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// "[NAME]" -> "NAME" (trimmed); nullopt for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = WithoutBlanks(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return WithoutBlanks(t.substr(1, close - 1));
}

// "key=value" -> key (trimmed); nullopt for comments and other lines.
std::optional<std::string_view> KeyName(std::string_view line) {
  std::string_view t = WithoutBlanks(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = WithoutBlanks(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

std::string_view ValueOf(std::string_view line) { return ValueView(line.substr(line.find('=') + 1)); }

// Calls `line(start, length, next)` for each line of `text`: its text runs
// from `start` for `length` bytes, without its line end (LF, CR LF, or a
// bare CR or nothing at the end of the text); the next line starts at `next`.
template <class F>
void ForEachLine(std::string_view text, F line) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
    std::size_t stop = nl == std::string_view::npos ? text.size() : nl;
    if (stop > pos && text[stop - 1] == '\r') --stop;
    line(pos, stop - pos, next);
    pos = next;
  }
}

// The length of the line that starts at `start`, without its line end.
std::size_t LineLengthAt(std::string_view text, std::size_t start) {
  std::size_t stop = text.find('\n', start);
  if (stop == std::string_view::npos) stop = text.size();
  if (stop > start && text[stop - 1] == '\r') --stop;
  return stop - start;
}

// The name of the section line or of the key line that starts at `start`
// (a line SectionName or KeyName has taken), found without reading the
// rest of the line: the text up to the first "]", or to the first "=".
std::string_view NameAt(std::string_view text, std::size_t start, char close) {
  std::size_t b = start;
  while (text[b] == ' ' || text[b] == '\t') ++b;
  if (close == ']') ++b;  // the "["
  std::size_t e = b;
  while (text[e] != close) ++e;
  return WithoutBlanks(text.substr(b, e - b));
}

// Names compared and hashed as their lower-cased forms (ToLower); the lower
// case of every byte is looked up once per index or lookup.
class NoCase {
 public:
  NoCase() {
    for (int c = 0; c < 256; ++c) lower_[c] = static_cast<unsigned char>(std::tolower(c));
  }
  bool Equal(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (lower_[static_cast<unsigned char>(a[i])] != lower_[static_cast<unsigned char>(b[i])]) return false;
    return true;
  }
  // The slot of a name (of a key: with its section's number) in a table of `size`.
  std::size_t Slot(std::string_view name, std::size_t section, std::size_t size) const {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ lower_[static_cast<unsigned char>(c)]) * 16777619u;
    h ^= static_cast<uint32_t>(section) * 0x9E3779B1u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h % size;
  }

 private:
  unsigned char lower_[256];
};

// Tables of `count` entries: sections at most three quarters full, keys (by
// far the most lines of a file) half full, for short probes.
std::size_t SectionTableSize(std::size_t count) { return count + count / 3 + 1; }
std::size_t KeyTableSize(std::size_t count) { return 2 * count + 1; }

}  // namespace

Profile::Profile(std::vector<std::string> lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  text_.reserve(total);
  for (const auto& l : lines) {
    text_ += l;
    text_ += "\r\n";
  }
}

bool Profile::Load(const std::string& path, std::string* why) {
  text_.clear();
  text_.shrink_to_fit();
  indexed_ = false;
  sections_ = {};
  sectionSlots_ = {};
  keySlots_ = {};
  try {
    if (ReadWholeFile(path, text_, kMaxProfileBytes, why) != FileRead::Ok) return false;
    // A leading byte-order mark is no part of the first line (nor written
    // back, see Text).
    text_.erase(0, text_.size() - WithoutByteOrderMark(text_).size());
    BuildIndex();
    return true;
  } catch (const std::bad_alloc&) {
    text_ = std::string();
    sections_ = {};
    sectionSlots_ = {};
    keySlots_ = {};
    indexed_ = false;
    if (why) *why = "too large for the memory left";
    return false;
  }
}

// A text that itself begins with a byte-order mark (a file that began with
// two) is written after one more, the one the next Load skips: the first
// line then reads back as it is.
std::string Profile::Text() const {
  if (!text_.starts_with(kByteOrderMark)) return text_;
  std::string out;
  out.reserve(kByteOrderMark.size() + text_.size());
  out += kByteOrderMark;
  out += text_;
  return out;
}

// Text alone decides the bytes written (a copy of the text, for the short
// time of the write).
bool Profile::Save(const std::string& path, std::string* error) const { return WriteFileAtomic(path, Text(), error); }

void Profile::BuildIndex() const {
  sections_ = {};
  sectionSlots_ = {};
  keySlots_ = {};
  indexed_ = text_.size() >= UINT32_MAX;
  if (indexed_) return;
  const std::string_view all(text_);
  // Counted first, so that each table is allocated once, at its size.
  std::size_t sectionLines = 0, keyLines = 0;
  ForEachLine(all, [&](std::size_t start, std::size_t length, std::size_t) {
    const std::string_view text = all.substr(start, length);
    if (SectionName(text))
      ++sectionLines;
    else if (sectionLines > 0 && KeyName(text))
      ++keyLines;
  });
  sections_.reserve(sectionLines);
  sectionSlots_.assign(SectionTableSize(sectionLines), 0);
  keySlots_.assign(KeyTableSize(keyLines), 0);
  const NoCase names;
  bool counts = false;  // the current section is the first of its name
  ForEachLine(all, [&](std::size_t start, std::size_t length, std::size_t) {
    const std::string_view text = all.substr(start, length);
    if (SectionName(text)) {
      const std::string_view name = NameAt(all, start, ']');
      std::size_t slot = names.Slot(name, 0, sectionSlots_.size());
      counts = true;
      for (; sectionSlots_[slot] != 0; slot = (slot + 1) % sectionSlots_.size()) {
        if (names.Equal(NameAt(all, sections_[sectionSlots_[slot] - 1], ']'), name)) {
          counts = false;  // a repeated section: the first one counts
          break;
        }
      }
      if (counts) {
        sections_.push_back(static_cast<uint32_t>(start));
        sectionSlots_[slot] = static_cast<uint32_t>(sections_.size());
      }
      return;
    }
    if (!counts || !KeyName(text)) return;
    const std::size_t section = sections_.size() - 1;
    const std::string_view name = NameAt(all, start, '=');
    std::size_t slot = names.Slot(name, section, keySlots_.size());
    for (; keySlots_[slot] != 0; slot = (slot + 1) % keySlots_.size()) {
      const std::size_t line = keySlots_[slot] - 1;
      if (names.Equal(NameAt(all, line, '='), name) && SectionOf(line) == section) return;  // the first counts
    }
    keySlots_[slot] = static_cast<uint32_t>(start + 1);
  });
  indexed_ = true;
}

std::size_t Profile::SectionOf(std::size_t line) const {
  return static_cast<std::size_t>(std::upper_bound(sections_.begin(), sections_.end(), line) - sections_.begin()) - 1;
}

std::optional<std::size_t> Profile::FindSection(std::string_view section) const {
  if (!indexed_) BuildIndex();
  if (sections_.empty()) return std::nullopt;
  const std::string_view all(text_);
  const NoCase names;
  const std::string name = Trim(section);
  for (std::size_t slot = names.Slot(name, 0, sectionSlots_.size()); sectionSlots_[slot] != 0;
       slot = (slot + 1) % sectionSlots_.size()) {
    const std::size_t number = sectionSlots_[slot] - 1;
    if (names.Equal(NameAt(all, sections_[number], ']'), name)) return number;
  }
  return std::nullopt;
}

std::optional<std::size_t> Profile::FindKeyLine(std::size_t section, std::string_view key) const {
  const std::string_view all(text_);
  const NoCase names;
  const std::string name = Trim(key);
  for (std::size_t slot = names.Slot(name, section, keySlots_.size()); keySlots_[slot] != 0;
       slot = (slot + 1) % keySlots_.size()) {
    const std::size_t line = keySlots_[slot] - 1;
    if (names.Equal(NameAt(all, line, '='), name) && SectionOf(line) == section) return line;
  }
  return std::nullopt;
}

std::size_t Profile::SectionEnd(std::size_t section) const {
  const std::string_view all(text_);
  const std::size_t afterSection = all.find('\n', sections_[section]);
  std::size_t pos = afterSection == std::string_view::npos ? all.size() : afterSection + 1;
  std::size_t end = pos;
  while (pos < all.size()) {
    const std::size_t length = LineLengthAt(all, pos);
    const std::size_t nl = all.find('\n', pos);
    const std::size_t next = nl == std::string_view::npos ? all.size() : nl + 1;
    const std::string_view text = all.substr(pos, length);
    if (SectionName(text)) break;
    if (!WithoutBlanks(text).empty()) end = next;
    pos = next;
  }
  return end;
}

std::optional<std::string_view> Profile::FindValue(std::string_view section, std::string_view key) const {
  const std::optional<std::size_t> s = FindSection(section);
  if (!s) return std::nullopt;
  const std::optional<std::size_t> line = FindKeyLine(*s, key);
  if (!line) return std::nullopt;
  return ValueOf(std::string_view(text_).substr(*line, LineLengthAt(text_, *line)));
}

std::optional<std::string> Profile::Find(std::string_view section, std::string_view key) const {
  const std::optional<std::string_view> v = FindValue(section, key);
  if (!v) return std::nullopt;
  return std::string(*v);
}

std::optional<std::string> Profile::FindCut(std::string_view section, std::string_view key,
                                            std::size_t maxBytes) const {
  const std::optional<std::string_view> v = FindValue(section, key);
  if (!v) return std::nullopt;
  return std::string(v->substr(0, maxBytes));
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  return std::string(FindValue(section, key).value_or(def));
}

long Profile::GetInt(std::string_view section, std::string_view key, long def) const {
  const std::optional<std::string_view> v = FindValue(section, key);
  return v ? ParseProfileInt(*v) : def;
}

std::optional<int32_t> Profile::FindInt32(std::string_view section, std::string_view key) const {
  const std::optional<std::string_view> v = FindValue(section, key);
  if (!v) return std::nullopt;
  const long n = ParseProfileInt(*v);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

std::size_t Profile::FinishLastLine(std::size_t at) {
  if (at == 0 || text_[at - 1] == '\n') return at;  // only the file's last line lacks a LF
  const std::string_view end = text_[at - 1] == '\r' ? "\n" : "\r\n";
  text_.insert(at, end);
  return at + end.size();
}

bool Profile::Set(std::string_view section, std::string_view key, std::string_view value, std::string* why) {
  if (std::string refused = UnwritableProfileText(section, key, value); !refused.empty()) {
    if (why) *why = std::move(refused);
    return false;
  }
  const std::string newLine = std::string(Trim(key)) + "=" + std::string(value);
  const std::optional<std::size_t> s = FindSection(section);
  if (s) {
    if (const std::optional<std::size_t> line = FindKeyLine(*s, key)) {
      text_.replace(*line, LineLengthAt(text_, *line), newLine);
    } else {
      text_.insert(FinishLastLine(SectionEnd(*s)), newLine + "\r\n");
    }
  } else {
    FinishLastLine(text_.size());
    text_ += "[" + std::string(Trim(section)) + "]\r\n" + newLine + "\r\n";
  }
  indexed_ = false;
  return true;
}

std::vector<std::string> Profile::Lines() const {
  std::vector<std::string> out;
  ForEachLine(text_, [&](std::size_t start, std::size_t length, std::size_t) {
    out.push_back(text_.substr(start, length));
  });
  return out;
}

long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long def) {
  Profile p;
  p.Load(path);
  return p.GetInt(section, key, def);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
  // A text that cannot be written is refused before the file is read.
  if (std::string refused = UnwritableProfileText(section, key, value); !refused.empty()) {
    if (error) *error = std::move(refused);
    return false;
  }
  Profile p;
  std::string why;
  // A missing file starts empty and is created; one that is there but cannot
  // be read is never replaced by a file of one key.
  std::error_code ec;
  if (!p.Load(path, &why) && std::filesystem::exists(path, ec)) {
    if (error) *error = "cannot read (" + why + "): " + path;
    return false;
  }
  p.Set(section, key, value);
  return p.Save(path, error);
}

}  // namespace vq
