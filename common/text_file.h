// Reading and writing the system's text files: CR LF on write, CR LF or LF on
// read, every write made whole (temporary file, then rename) or not at all.
#pragma once

#include <string>
#include <vector>

namespace vq {

// Reads every line of a text file, without its line end. Returns false when
// the file cannot be opened. A last line without line end is still a line.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// Reads at most `maxLines` lines; `truncated` tells whether more followed.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t maxLines,
                   bool& truncated);

// Joins lines with CR LF (each line, the last included, ends with CR LF).
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// Writes `content` to a temporary file beside `path` and renames it over
// `path` once complete. On failure the old file is untouched, the temporary
// file removed, `error` says why, and the result is false.
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string* error = nullptr);

// Finds the file a name inside one of our files refers to: the path as
// written when it exists, else the entry of that folder whose name matches
// without regard to letter case, else the path unchanged. Folders are
// never changed, only the last name is matched.
std::string ResolveCaseInsensitive(const std::string& path);

// "\" joined into paths by texts of the old design becomes "/".
std::string NormaliseSeparators(std::string path);

}  // namespace vq
