// Reading and writing the system's text files: CR LF on write, CR LF or LF on
// read, every write made whole (temporary file, then rename) or not at all.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// What became of a read of a whole file.
enum class FileRead {
  Ok,
  Missing,     // nothing at that path
  NotAFile,    // a folder, FIFO, device or socket: never opened
  Unreadable,  // no permission, or the read failed
  TooLarge,    // larger than the reader's capacity: refused before it is read
};

// Reads the whole of a regular file into `content`. Only regular files are
// opened; a file larger than `maxBytes` is refused before it is read. Never
// throws for what it finds on disk; `why` (when given) says what is wrong.
FileRead ReadWholeFile(const std::string& path, std::string& content, std::size_t maxBytes,
                       std::string* why = nullptr);

// Calls `line` for each line of a regular file in order, without its line
// end (LF or CR LF; a bare CR ending the file ends its last line too) and
// the first without a leading byte-order mark (WithoutByteOrderMark), until
// it returns false. A last line without line end is still a line. False when
// the file cannot be read (not there, not a regular file, unreadable), and
// `why` (when given) says why, as the system puts it ("File name too long").
// A line longer than `maxLineBytes` (its line end not counted) is never
// held: the reading stops there with false, `why` saying so.
bool ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& line,
                     std::string* why = nullptr, std::size_t maxLineBytes = static_cast<std::size_t>(-1));

// Reads every line of a text file, without its line end. Returns false when
// the file cannot be opened. A last line without line end is still a line.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// Reads at most `maxLines` lines; `truncated` tells whether more followed;
// `why` as for ForEachTextLine.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t maxLines,
                   bool& truncated, std::string* why = nullptr);

// Joins lines with CR LF (each line, the last included, ends with CR LF).
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// True when a file can be written at `path` the way WriteFileAtomic writes
// it (a temporary file in its folder, then a rename): the folder takes a new
// file and `path` is not a folder. Leaves nothing behind; `error` says why not.
bool CanWriteFileAtomic(const std::string& path, std::string* error = nullptr);

// How many names a temporary file of one write tries before it gives up.
inline constexpr int kTemporaryAttempts = 100;

// Creates a new, empty temporary file beside `path` for writing and returns
// its descriptor, its name in `tmp`. The file is created exclusively and
// never through a link: a name under which anything stands (a file, a
// folder, a link, dangling or not) is left alone and the next name tried, up
// to kTemporaryAttempts names. The name is ".velquin.tmp<pid>_<n>" in the
// folder of `path`, n counting the names taken by this process: short, and
// the same length whatever the name of `path`, so that a file can be
// written under every name its folder accepts. Mode 0644 less the umask.
// -1 (and `error`) when no file could be created.
int CreateTemporaryBeside(const std::string& path, std::string& tmp, std::string* error = nullptr);

// Writes `content` to a temporary file beside `path` (CreateTemporaryBeside)
// and renames it over `path` once complete; a file it replaces keeps its
// mode. On failure (a full disk, the file-size limit, a temporary file
// replaced during the write) the old file is untouched, the temporary file
// removed, `error` says why and names the file ("<why>: <path>", see
// WriteFailureReason), and the result is false; success means that
// `path` now names the file written. A temporary file that a writer killed
// during its write left behind is removed by the next write in the same
// folder, once no process of that pid runs.
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
// The same for a content given as pieces, written one after the other.
bool WriteFileAtomic(const std::string& path, const std::vector<std::string>& pieces, std::string* error = nullptr);
// The lines, each ended by CR LF, written as WriteFileAtomic writes. A line
// that holds a line end or a NUL (line_values.h) is never written: the
// result is false, nothing on disk changes, and `error` names the line
// ("<UnwritableLines>: <path>").
bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string* error = nullptr);
// The reason alone in the error of a failed write of `path`, for a caller
// that names the file itself.
std::string WriteFailureReason(const std::string& error, const std::string& path);

// What a reader finds for a name inside one of our files: the path as
// written when it exists, else the entry of that folder whose name matches
// without regard to letter case, else the path unchanged. Folders are
// never changed, only the last name is matched. Where several entries
// match, none exactly, and they are not all one file (hard links, links to
// one file), which of them a reader met first would depend on the order of
// the folder's entries: the reader opens none of them (`path` is then the
// path unchanged) and `spelling` and `otherSpelling` name two of them, the
// first two different files in the byte order of their names. Never throws
// for what it finds on disk.
struct CaseInsensitiveLookup {
  std::string path;
  std::string spelling, otherSpelling;  // empty unless the name is ambiguous
  bool Ambiguous() const { return !otherSpelling.empty(); }
};
CaseInsensitiveLookup LookUpCaseInsensitive(const std::string& path);
// The file a reader opens for a name inside one of our files:
// LookUpCaseInsensitive(path).path.
std::string ResolveCaseInsensitive(const std::string& path);

// The file-size limit (RLIMIT_FSIZE) makes the system send SIGXFSZ to a
// writer that goes beyond it, which ends the process. Each program ignores
// the signal from its start, so that such a write fails with EFBIG instead,
// as a write to a full disk fails: reported, the old file kept.
void IgnoreFileSizeSignal();

// A text file saved by an editor that marks UTF-8 begins with the mark
// EF BB BF. Every reader of text files skips it, once, through this.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
std::string_view WithoutByteOrderMark(std::string_view text);

// "\" joined into paths by texts of the old design becomes "/".
std::string NormaliseSeparators(std::string path);

}  // namespace vq
