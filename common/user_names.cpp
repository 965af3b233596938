#include "user_names.h"

#include "line_values.h"

namespace vq {

namespace {

// A name is never shown raw with a control character in a message: it is
// shown with its escapes (VisibleText) then.
NameCheck Refused(std::string_view name, const std::string& reason) {
  return {false, "The name \"" + std::string(name) + "\" cannot be used: " + reason + "."};
}

}  // namespace

NameCheck CheckUserName(std::string_view name) {
  if (name.empty()) return {false, "The name is empty: give a name."};
  for (unsigned char c : name) {
    if (c < 32 || c == 127) {
      const std::string lineBreaking = LineBreakingContent(name);
      return Refused(VisibleText(name),
                     "it holds a control character" + (lineBreaking.empty() ? "" : ": " + lineBreaking));
    }
  }
  if (name.find('/') != std::string_view::npos) return Refused(name, "it holds \"/\"");
  if (name.find('\\') != std::string_view::npos) return Refused(name, "it holds \"\\\"");
  if (name.find("..") != std::string_view::npos) return Refused(name, "it holds \"..\"");
  return {true, {}};
}

}  // namespace vq
