// Small text and file routines shared by the engine and the workbench.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// Cuts `text` at every occurrence of `delimiter`. `limit` -1 means no limit;
// any other limit stops after that many cuts (after one cut when limit < 1).
// `compare` 0 is an exact comparison, 1 ignores letter case.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter,
                                   int limit = -1, int compare = 0);

// -1 when an ordinary file is found at `path`, 0 otherwise: a folder is not
// found. The last name also matches without regard to letter case. Hidden
// entries (a name beginning with ".") are not found; "*" and "?" in the last
// name match as in a directory search.
int16_t FileExists(const std::string& path);

// Reads a number whatever the regional setting: "1,5" and "1.5" both read 1.5,
// blanks are skipped, the scan ends at the first other character, a text with
// no number reads 0. No value at all (nullopt) gives nullopt. A number beyond
// the range of a real reads as the infinite value of its sign: callers that
// store it check it.
std::optional<double> ParseNumber(const std::optional<std::string>& value);
double ParseNumber(std::string_view value);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
std::string Trim(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// What a message shows of a text that may be very long: the text itself
// when it has at most `most` bytes, else its first `most` bytes (never the
// beginning of a UTF-8 character without its end) followed by "...".
std::string ShownPart(std::string_view text, std::size_t most = 80);

}  // namespace vq
