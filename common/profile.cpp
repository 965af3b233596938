#include "profile.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <system_error>

#include "text_file.h"
#include "text_routines.h"

namespace vq {

std::string ProfileValue(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return Trim(text);
}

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

std::string ValueOf(std::string_view line) { return ProfileValue(line.substr(line.find('=') + 1)); }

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
  sections_.clear();
  try {
    if (ReadWholeFile(path, text_, kMaxProfileBytes, why) != FileRead::Ok) return false;
    // A leading byte-order mark is no part of the first line (nor written back).
    text_.erase(0, text_.size() - WithoutByteOrderMark(text_).size());
    BuildIndex();
    return true;
  } catch (const std::bad_alloc&) {
    text_ = std::string();
    sections_.clear();
    indexed_ = false;
    if (why) *why = "too large for the memory left";
    return false;
  }
}

std::string Profile::Text() const { return text_; }

bool Profile::Save(const std::string& path, std::string* error) const { return WriteFileAtomic(path, text_, error); }

std::size_t Profile::LineCount() const {
  std::size_t n = 0;
  ForEachLine(text_, [&](std::size_t, std::size_t, std::size_t) { ++n; });
  return n;
}

void Profile::BuildIndex() const {
  sections_.clear();
  SectionIndex* current = nullptr;
  const std::string_view all(text_);
  ForEachLine(all, [&](std::size_t start, std::size_t length, std::size_t next) {
    const std::string_view text = all.substr(start, length);
    if (auto name = SectionName(text)) {
      std::string lower = ToLower(*name);
      if (sections_.find(lower) == sections_.end()) {
        SectionIndex s;
        s.end = next;
        current = &sections_.emplace(std::move(lower), std::move(s)).first->second;
      } else {
        current = nullptr;  // a repeated section: the first one counts
      }
      return;
    }
    if (!current) return;
    if (!WithoutBlanks(text).empty()) current->end = next;
    if (auto key = KeyName(text)) {
      std::string lower = ToLower(*key);
      if (current->keys.find(lower) == current->keys.end())
        current->keys.emplace(std::move(lower), KeyLine{start, length});
    }
  });
  indexed_ = true;
}

const Profile::SectionIndex* Profile::FindSection(std::string_view section) const {
  if (!indexed_) BuildIndex();
  auto it = sections_.find(ToLower(Trim(section)));
  return it == sections_.end() ? nullptr : &it->second;
}

std::optional<std::string> Profile::Find(std::string_view section, std::string_view key) const {
  const SectionIndex* s = FindSection(section);
  if (!s) return std::nullopt;
  auto it = s->keys.find(ToLower(Trim(key)));
  if (it == s->keys.end()) return std::nullopt;
  return ValueOf(std::string_view(text_).substr(it->second.start, it->second.length));
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Find(section, key);
  return v ? *v : std::string(def);
}

long Profile::GetInt(std::string_view section, std::string_view key, long def) const {
  auto v = Find(section, key);
  return v ? ParseProfileInt(*v) : def;
}

std::optional<int32_t> Profile::FindInt32(std::string_view section, std::string_view key) const {
  auto v = Find(section, key);
  if (!v) return std::nullopt;
  const long n = ParseProfileInt(*v);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

bool Profile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

std::size_t Profile::FinishLastLine(std::size_t at) {
  if (at == 0 || text_[at - 1] == '\n') return at;  // only the file's last line lacks a LF
  const std::string_view end = text_[at - 1] == '\r' ? "\n" : "\r\n";
  text_.insert(at, end);
  return at + end.size();
}

void Profile::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string newLine = std::string(Trim(key)) + "=" + std::string(value);
  const SectionIndex* s = FindSection(section);
  if (s) {
    auto it = s->keys.find(ToLower(Trim(key)));
    if (it != s->keys.end()) {
      text_.replace(it->second.start, it->second.length, newLine);
    } else {
      text_.insert(FinishLastLine(s->end), newLine + "\r\n");
    }
  } else {
    FinishLastLine(text_.size());
    text_ += "[" + std::string(Trim(section)) + "]\r\n" + newLine + "\r\n";
  }
  indexed_ = false;
}

std::vector<std::string> Profile::Lines() const {
  std::vector<std::string> out;
  ForEachLine(text_, [&](std::size_t start, std::size_t length, std::size_t) {
    out.push_back(text_.substr(start, length));
  });
  return out;
}

std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view def) {
  Profile p;
  p.Load(path);
  return p.GetString(section, key, def);
}

long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long def) {
  Profile p;
  p.Load(path);
  return p.GetInt(section, key, def);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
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
