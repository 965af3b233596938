// Text values of data and result files (the names of their pictures and of
// their previous result, their version), read by one rule wherever such a
// file is read: by the engine, the input-data window, the editor and the
// analysis window.
// - A value is read only to one byte beyond the longest path, so that a
//   value of megabytes is never held whole and a longer one, which names no
//   file, is told by its length (size() > kMaxPathBytes).
// - "not found" is the value a missing key reads as (the readers' default):
//   a value of just that text counts as missing too, in every text value of
//   every sectioned file the system reads (FindTextValue for the values
//   that are not file names: names of gauges, extra values and sets, units,
//   the folders of the configuration file).
// - A file holding a longer value is refused, and the user is told why in
//   one wording (TooLongDataFileText, RefusedDataFileText).
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

class Profile;

// The longest path the system opens (PATH_MAX less its terminating zero).
// A file name longer than that names no file.
inline constexpr std::size_t kMaxPathBytes = PATH_MAX - 1;

// The value that stands for a missing key.
inline constexpr std::string_view kNotFoundText = "not found";

// The value of `key` in `section` of a data or result file, trimmed as any
// profile value and no longer than kMaxPathBytes + 1 bytes; nothing when the
// key is missing or its value is "not found".
std::optional<std::string> FindDataFileText(const Profile& file, std::string_view section, std::string_view key);

// The value of `key` in `section`, whole and trimmed as any profile value;
// nothing when the key is missing or its value is "not found".
std::optional<std::string> FindTextValue(const Profile& file, std::string_view section, std::string_view key);

// The one wording of a name that names no file for its length:
// "longer than any path the system can open (4095 bytes)".
std::string LongerThanAnyPath();

// Why a file is refused for `value`, the value of `key` in `section` as
// FindDataFileText read it: "the name of its reference picture (PicRef in
// [PICTURES]) is longer than any path the system can open (4095 bytes)".
// Empty when the value is missing or not longer than kMaxPathBytes. The
// keys of pictures and of the previous result are names; Version is a text
// that may hold as much as a name.
std::string TooLongDataFileText(std::string_view section, std::string_view key,
                                const std::optional<std::string>& value);

// The message of a file refused for such a value: "The <kind> <path> cannot
// be opened: <why>." (`kind`: "data file", "result file").
std::string RefusedDataFileText(std::string_view kind, const std::string& path, const std::string& why);

}  // namespace vq
