// Values written into a line of a text file: a picture or folder name, a
// typed name or value (a gauge, an extra value, a unit, a named set), a
// key, a section, an entry of a list. Such a value never holds a line feed,
// a carriage return or a NUL: a line end would end its line there and make
// what follows a line of its own (a key, a section, a job) that nobody
// wrote, and a NUL cuts the line short for every reader of C strings. This
// is the one rule for it: the windows that take such a value refuse it with
// LineValueRefusal, and the writers check their lines again before they
// write anything (WriteTextLinesAtomic, the profile layer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vq {

// True when `value` can be written into one line of a text file: it holds
// no LF, CR or NUL. (One search a character: each is a fast scan of memory,
// where a search for any of the three compares every byte three times; the
// writers check every line of their files.)
inline bool FitsInALine(std::string_view value) {
  return value.find('\n') == std::string_view::npos && value.find('\r') == std::string_view::npos &&
         value.find('\0') == std::string_view::npos;
}

// What in `value` keeps it out of a line, as a message words it: "a line
// end (LF)", "a line end (CR)", "a line end (CR and LF)", "a NUL character",
// "a line end (LF) and a NUL character". Empty when FitsInALine.
std::string LineBreakingContent(std::string_view value);

// `value` as a message shows it: a backslash and every control character
// written as an escape ("\\", "\n", "\r", "\0", "\t", "\x1B"), so that a
// value refused for what it holds is shown on one line, whole, and cannot be
// mistaken for another. Other bytes (UTF-8 letters included) stay as they are.
std::string VisibleText(std::string_view value);

// The message of a window that refuses a value it was given:
// `<what> "<value, visible>" cannot be written into <into>: it holds <...>.`
// e.g. `The picture name "a\nb.bmp" cannot be written into a line of a file:
// it holds a line end (LF).` Empty when the value fits in a line.
std::string LineValueRefusal(std::string_view what, std::string_view value,
                             std::string_view into = "a line of a file");

// Why `lines` cannot be written as the lines of a text file, naming the
// first that cannot (counted from 1) and showing it (VisibleText):
// `line 16 ("  PicDef=a\nb.bmp") holds a line end (LF) and cannot be
// written`. Empty when every line can be.
std::string UnwritableLines(const std::vector<std::string>& lines);

}  // namespace vq
