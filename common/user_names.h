// Names typed by the user that become part of a file name: named area sets
// ("name-aoi.ini"), named selections ("name-AOS.ini"), data files renamed in
// the editor, capture names. One rule for all of them, so that a typed name
// never reaches outside its folder nor makes a file name the system cannot
// write.
#pragma once

#include <string>
#include <string_view>

namespace vq {

struct NameCheck {
  bool accepted = false;
  std::string message;  // why the name is refused; empty when accepted
};

// Accepts a name unless it is empty, or holds "/", "\", ".." or a control
// character (codes 0..31 and 127). The message names the typed name and the
// reason, e.g. `The name "a/b" cannot be used: it holds "/".`; a name with a
// control character is shown with its escapes (VisibleText), and one that
// could not be a line of a file says so: `The name "a\nb" cannot be used:
// it holds a control character: a line end (LF).`
NameCheck CheckUserName(std::string_view name);

}  // namespace vq
