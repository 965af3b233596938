/*
 * Builds the texts that name and show what keeps a value out of one line of a text file. The
 * refusal routines return empty just when FitsInALine holds, so callers test the message itself.
 */
#include "line_values.h"

#include <cstdio>

namespace vq {

std::string LineBreakingContent(std::string_view value) {
  const bool cr = value.find('\r') != std::string_view::npos;
  const bool lf = value.find('\n') != std::string_view::npos;
  const bool nul = value.find('\0') != std::string_view::npos;
  std::string out;
  // Each kind is named once, however often it occurs: "a\r\nb\r" gives "a line end (CR and LF)".
  if (cr || lf) out = std::string("a line end (") + (cr && lf ? "CR and LF" : cr ? "CR" : "LF") + ")";
  if (nul) out += out.empty() ? "a NUL character" : " and a NUL character";
  return out;
}

std::string VisibleText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const auto code = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control characters and DEL become two upper-case hex digits, ESC (27) giving
        // "\x1B". That five-byte text fits the eight-byte buffer.
        if (code < 32 || code == 127) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02X", code);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string LineValueRefusal(std::string_view what, std::string_view value, std::string_view into) {
  const std::string content = LineBreakingContent(value);
  if (content.empty()) return {};
  return std::string(what) + " \"" + VisibleText(value) + "\" cannot be written into " + std::string(into) +
         ": it holds " + content + ".";
}

std::string UnwritableLines(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line that fails FitsInALine holds one of the three, so the content text below is never
    // empty.
    if (FitsInALine(lines[i])) continue;
    return "line " + std::to_string(i + 1) + " (\"" + VisibleText(lines[i]) + "\") holds " +
           LineBreakingContent(lines[i]) + " and cannot be written";
  }
  return {};
}

}  // namespace vq
