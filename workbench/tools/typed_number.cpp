#include "tools/typed_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vq::tools {

std::optional<double> TypedNumber(std::string_view text, bool commaDecimal) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  std::string t(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
  // from_chars takes a minus sign only; a plus sign is skipped here, but
  // never in front of another sign.
  if (t.front() == '+') {
    t.erase(0, 1);
    if (t.empty() || t.front() == '-') return std::nullopt;
  }
  if (commaDecimal && t.find('.') == std::string::npos) {
    const std::size_t comma = t.find(',');
    if (comma != std::string::npos) t[comma] = '.';
  }
  double v = 0.0;
  const char* end = t.data() + t.size();
  const auto [ptr, ec] = std::from_chars(t.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace vq::tools
