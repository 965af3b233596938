#include "text_routines.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace vq {

namespace {

char LowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t FindFrom(std::string_view hay, std::string_view needle, int compare) {
  if (compare == 0) return hay.find(needle);
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < needle.size(); ++k) {
      if (LowerChar(hay[i + k]) != LowerChar(needle[k])) {
        same = false;
        break;
      }
    }
    if (same) return i;
  }
  return std::string_view::npos;
}

// Glob match of "*" and "?" as a directory search does it.
bool WildMatch(std::string_view pat, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || LowerChar(pat[p]) == LowerChar(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter, int limit,
                                   int compare) {
  std::vector<std::string> parts;
  std::string_view rest = text;
  int count = 0;
  if (!delimiter.empty()) {
    for (;;) {
      std::size_t k = FindFrom(rest, delimiter, compare);
      if (k == std::string_view::npos) break;
      parts.emplace_back(rest.substr(0, k));
      rest = rest.substr(k + delimiter.size());
      ++count;
      if (limit != -1 && limit <= count) break;
    }
  }
  parts.emplace_back(rest);
  return parts;
}

int16_t FileExists(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return 0;
  std::error_code ec;
  fs::path p(path);
  std::string last = p.filename().string();
  // "dir/" names a folder, and folders are not found; hidden entries neither.
  if (last.empty() || last[0] == '.') return 0;
  if (last.find_first_of("*?") == std::string::npos) {
    fs::file_status st = fs::status(p, ec);
    if (!ec && fs::is_regular_file(st)) return -1;
    // Not a file as written: the file of that folder whose name matches
    // without regard to letter case, as the readers of named files find it.
  }
  fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  // Stepped with an error code: a folder that cannot be listed throws nothing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !WildMatch(last, name)) continue;
    std::error_code fileEc;
    if (it->is_regular_file(fileEc) && !fileEc) return -1;
  }
  return 0;
}

double ParseNumber(std::string_view value) {
  std::string copied;
  copied.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
      copied.push_back(static_cast<char>(c));
    } else if (c == ',' || c == '.') {
      copied.push_back('.');
    } else if (c == ' ' || c == 0xA0) {
      continue;
    } else if (c == 0xC2 && i + 1 < value.size() &&
               static_cast<unsigned char>(value[i + 1]) == 0xA0) {
      ++i;  // UTF-8 encoded non-breaking space
    } else {
      break;
    }
  }
  // Longest prefix of the form [sign] digits [. digits].
  std::size_t k = 0;
  bool negative = false;
  if (k < copied.size() && (copied[k] == '+' || copied[k] == '-')) {
    negative = copied[k] == '-';
    ++k;
  }
  double whole = 0.0;
  bool any = false;
  std::string digits;
  while (k < copied.size() && copied[k] >= '0' && copied[k] <= '9') {
    digits.push_back(copied[k++]);
    any = true;
  }
  if (k < copied.size() && copied[k] == '.') {
    std::size_t save = digits.size();
    digits.push_back('.');
    ++k;
    while (k < copied.size() && copied[k] >= '0' && copied[k] <= '9') {
      digits.push_back(copied[k++]);
      any = true;
    }
    if (digits.size() == save + 1) digits.pop_back();
  }
  if (!any) return 0.0;
  // from_chars ignores the C locale (Qt sets it from the environment). A
  // number beyond the range of a real leaves `whole` untouched: it reads as
  // the infinite value of its sign, a number too small to hold as 0.
  auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
  if (parsed.ec == std::errc::result_out_of_range) {
    std::size_t lead = digits.find_first_not_of("0.");
    std::size_t point = digits.find('.');
    const bool large = lead != std::string::npos && (point == std::string::npos || lead < point);
    whole = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -whole : whole;
}

std::optional<double> ParseNumber(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return ParseNumber(std::string_view(*value));
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(b, e - b));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

std::string ShownPart(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace vq
