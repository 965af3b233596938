#include "user_names.h"

namespace vq {

namespace {

NameCheck Refused(std::string_view name, const std::string& reason) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';  // not shown raw in a message
  return {false, "The name \"" + shown + "\" cannot be used: " + reason + "."};
}

}  // namespace

NameCheck CheckUserName(std::string_view name) {
  if (name.empty()) return {false, "The name is empty: give a name."};
  for (unsigned char c : name) {
    if (c < 32 || c == 127) return Refused(name, "it holds a control character");
  }
  if (name.find('/') != std::string_view::npos) return Refused(name, "it holds \"/\"");
  if (name.find('\\') != std::string_view::npos) return Refused(name, "it holds \"\\\"");
  if (name.find("..") != std::string_view::npos) return Refused(name, "it holds \"..\"");
  return {true, {}};
}

}  // namespace vq
