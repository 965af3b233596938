#include "profile.h"

#include <cstdint>
#include <filesystem>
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

// A line that a new line will follow gets a whole line end: the last line of
// a file may have none, or a bare CR.
void FinishLineEnd(std::string& end) {
  if (end.empty() || end.back() != '\n') end = "\r\n";
}

// "[NAME]" -> "NAME" (trimmed); nullopt for other lines.
std::optional<std::string> SectionName(std::string_view line) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(std::string_view(t).substr(1, close - 1));
}

// "key=value" -> lower-cased key; nullopt for comments and other lines.
std::optional<std::string> KeyName(std::string_view line) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  std::string key = Trim(std::string_view(t).substr(0, eq));
  if (key.empty()) return std::nullopt;
  return ToLower(key);
}

std::string ValueOf(std::string_view line) { return ProfileValue(line.substr(line.find('=') + 1)); }

}  // namespace

Profile::Profile(std::vector<std::string> lines) {
  lines_.reserve(lines.size());
  for (auto& l : lines) lines_.push_back({std::move(l), "\r\n"});
}

bool Profile::Load(const std::string& path, std::string* why) {
  lines_.clear();
  indexed_ = false;
  std::string all;
  if (ReadWholeFile(path, all, kMaxProfileBytes, why) != FileRead::Ok) return false;
  // A leading byte-order mark is no part of the first line (nor written back).
  std::size_t pos = all.size() - WithoutByteOrderMark(all).size();
  while (pos < all.size()) {
    std::size_t nl = all.find('\n', pos);
    Line l;
    if (nl == std::string::npos) {
      l.text = all.substr(pos);
      pos = all.size();
    } else {
      l.text = all.substr(pos, nl - pos);
      l.end = "\n";
      pos = nl + 1;
    }
    if (!l.text.empty() && l.text.back() == '\r') {
      l.text.pop_back();
      l.end = "\r" + l.end;
    }
    lines_.push_back(std::move(l));
  }
  return true;
}

std::string Profile::Text() const {
  std::string out;
  for (const auto& l : lines_) out += l.text + l.end;
  return out;
}

bool Profile::Save(const std::string& path, std::string* error) const { return WriteFileAtomic(path, Text(), error); }

void Profile::BuildIndex() const {
  sections_.clear();
  SectionIndex* current = nullptr;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& text = lines_[i].text;
    if (auto name = SectionName(text)) {
      std::string lower = ToLower(*name);
      auto found = sections_.find(lower);
      if (found == sections_.end()) {
        SectionIndex s;
        s.header = i;
        s.lastLine = i;
        current = &sections_.emplace(lower, std::move(s)).first->second;
      } else {
        current = nullptr;  // a repeated section: the first one counts
      }
      continue;
    }
    if (!current) continue;
    if (!Trim(text).empty()) current->lastLine = i;
    if (auto key = KeyName(text)) current->keys.emplace(*key, i);  // keeps the first
  }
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
  return ValueOf(lines_[it->second].text);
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

void Profile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string newLine = std::string(Trim(key)) + "=" + std::string(value);
  const SectionIndex* s = FindSection(section);
  if (s) {
    auto it = s->keys.find(ToLower(Trim(key)));
    if (it != s->keys.end()) {
      lines_[it->second].text = newLine;
    } else {
      std::size_t at = s->lastLine + 1;
      FinishLineEnd(lines_[s->lastLine].end);
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{newLine, "\r\n"});
    }
  } else {
    if (!lines_.empty()) FinishLineEnd(lines_.back().end);
    lines_.push_back(Line{"[" + std::string(Trim(section)) + "]", "\r\n"});
    lines_.push_back(Line{newLine, "\r\n"});
  }
  indexed_ = false;
}

std::vector<std::string> Profile::Lines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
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
