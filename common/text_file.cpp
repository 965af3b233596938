#include "text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "line_values.h"
#include "text_routines.h"

namespace vq {

namespace {

// A regular file opened for reading; closed when it goes out of scope. The
// path is examined before it is opened, so that a FIFO (which would block the
// open) or a device is never opened at all.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  FileRead Open(const std::string& path, std::string* why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Failed(errno, why);
    if (!S_ISREG(st.st_mode)) return NotAFile(why);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Failed(errno, why);
    // The entry may have been replaced between the two looks.
    if (::fstat(fd_, &st) != 0) return Failed(errno, why);
    if (!S_ISREG(st.st_mode)) return NotAFile(why);
    size_ = static_cast<unsigned long long>(st.st_size);
    return FileRead::Ok;
  }

  // Up to `n` bytes; 0 at the end of the file, -1 on a read error.
  long Read(char* buffer, std::size_t n) {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, n);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -1;
    }
  }

  unsigned long long Size() const { return size_; }

 private:
  static FileRead Failed(int error, std::string* why) {
    if (why) *why = std::strerror(error);
    return (error == ENOENT || error == ENOTDIR) ? FileRead::Missing : FileRead::Unreadable;
  }
  static FileRead NotAFile(std::string* why) {
    if (why) *why = "not a regular file";
    return FileRead::NotAFile;
  }

  int fd_ = -1;
  unsigned long long size_ = 0;
};

constexpr std::size_t kReadChunk = 1 << 16;

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& content, std::size_t maxBytes, std::string* why) {
  content.clear();
  RegularFile file;
  FileRead opened = file.Open(path, why);
  if (opened != FileRead::Ok) return opened;
  auto tooLarge = [&] {
    content.clear();
    if (why) *why = "larger than " + std::to_string(maxBytes) + " bytes";
    return FileRead::TooLarge;
  };
  if (file.Size() > maxBytes) return tooLarge();
  content.reserve(static_cast<std::size_t>(file.Size()));
  char buffer[kReadChunk];
  for (;;) {
    long got = file.Read(buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      content.clear();
      if (why) *why = std::strerror(errno);
      return FileRead::Unreadable;
    }
    if (content.size() + static_cast<std::size_t>(got) > maxBytes) return tooLarge();  // it grew
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return FileRead::Ok;
}

bool ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& line,
                     std::string* why, std::size_t maxLineBytes) {
  RegularFile file;
  if (file.Open(path, why) != FileRead::Ok) return false;
  // Held before its line end is seen: the line, a CR that may end it, and
  // the byte-order mark of the first line.
  const bool bounded = maxLineBytes < static_cast<std::size_t>(-1) / 2;
  const std::size_t mostHeld = bounded ? maxLineBytes + 1 + kByteOrderMark.size() : 0;
  auto tooLong = [&] {
    if (why) *why = "a line longer than " + std::to_string(maxLineBytes) + " bytes";
    return false;
  };
  bool first = true;
  bool tooLongSeen = false;
  auto deliver = [&](std::string_view text) {
    if (first) text = WithoutByteOrderMark(text);
    first = false;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > maxLineBytes) {
      tooLongSeen = true;
      return false;
    }
    return line(text);
  };
  std::string pending;
  char buffer[kReadChunk];
  for (;;) {
    long got = file.Read(buffer, sizeof buffer);
    if (got < 0) {
      if (why) *why = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    for (;;) {
      std::size_t nl = chunk.find('\n');
      if (nl == std::string_view::npos) {
        if (bounded && pending.size() + chunk.size() > mostHeld) return tooLong();
        pending.append(chunk);
        break;
      }
      bool more = true;
      if (pending.empty()) {
        more = deliver(chunk.substr(0, nl));
      } else {
        pending.append(chunk.substr(0, nl));
        more = deliver(pending);
        pending.clear();
      }
      if (!more) return tooLongSeen ? tooLong() : true;
      chunk.remove_prefix(nl + 1);
    }
  }
  if (!pending.empty()) deliver(pending);
  return tooLongSeen ? tooLong() : true;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t maxLines,
                   bool& truncated, std::string* why) {
  lines.clear();
  truncated = false;
  return ForEachTextLine(path, [&](std::string_view line) {
    if (lines.size() >= maxLines) {
      truncated = true;
      return false;
    }
    lines.emplace_back(line);
    return true;
  }, why);
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
  bool truncated = false;
  return ReadTextLines(path, lines, static_cast<std::size_t>(-1), truncated);
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

namespace {

// The temporary files of a write are hidden in the target's folder under a
// short name of their own, whatever the target's name, so that every name
// the folder accepts can be written: ".velquin.tmp<pid>_<n>", n counting the
// temporary names this process takes; at most 33 bytes.
constexpr std::string_view kTemporaryPrefix = ".velquin.tmp";

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::string TemporaryBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return (FolderOf(path) /
          (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
      .string();
}

// The writer of a temporary file, from its name; 0 for any other name. Only
// the exact form counts: digits without a leading 0.
pid_t TemporaryWriter(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return 0;
  const std::string_view rest = name.substr(kTemporaryPrefix.size());
  const std::size_t cut = rest.find('_');
  if (cut == std::string_view::npos) return 0;
  const auto plainNumber = [](std::string_view digits) {
    return !digits.empty() && digits.size() <= 10 && digits[0] != '0' &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view pid = rest.substr(0, cut), count = rest.substr(cut + 1);
  if (!plainNumber(pid) || !(count == "0" || plainNumber(count))) return 0;
  const long long value = std::stoll(std::string(pid));
  return value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

// Removes the temporary files in the folder of `path` that a process which
// no longer runs left behind (killed during a write), whichever file it was
// writing. The files of this process (another thread may be writing) and of
// every process that still runs stay, as does anything that is not a
// regular file. Nothing is reported: what cannot be removed stays for a
// later write.
void RemoveStaleTemporaries(const std::string& path) {
  const pid_t self = ::getpid();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t writer = TemporaryWriter(name);
    if (writer <= 0 || writer == self) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // it runs (EPERM: it runs as another user)
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
  }
}

// The error of a failed write: why, then the file.
std::string WriteFailure(const std::string& why, const std::string& path) { return why + ": " + path; }

// Writes the pieces one after the other to a temporary file beside `path`
// and renames it over `path` once complete (WriteFileAtomic).
bool WritePiecesAtomic(const std::string& path, const std::string* pieces, std::size_t count, std::string* error);

// The identity of a file, to tell whether a name still stands for it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

// The entry itself under `name`, a link not followed.
std::optional<FileIdentity> EntryAt(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

int CreateTemporaryBeside(const std::string& path, std::string& tmp, std::string* error) {
  int clash = 0;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    tmp = TemporaryBeside(path);
    // Exclusive: never an entry that is there, file or link (a link is not
    // followed, dangling or not); a clash takes the next name.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != EEXIST && errno != ELOOP) {
      const int e = errno;
      tmp.clear();
      if (error) *error = std::string("cannot create a file in its folder (") + std::strerror(e) + ")";
      return -1;
    }
    clash = errno;
  }
  tmp.clear();
  if (error)
    *error = std::string("cannot create a file in its folder (") + std::strerror(clash) + ": every temporary name is taken)";
  return -1;
}

bool CanWriteFileAtomic(const std::string& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (error) *error = "a folder of that name is there";
    return false;
  }
  std::string tmp;
  const int fd = CreateTemporaryBeside(path, tmp, error);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(tmp.c_str());
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  return WritePiecesAtomic(path, &content, 1, error);
}

bool WriteFileAtomic(const std::string& path, const std::vector<std::string>& pieces, std::string* error) {
  return WritePiecesAtomic(path, pieces.data(), pieces.size(), error);
}

namespace {

bool WritePiecesAtomic(const std::string& path, const std::string* pieces, std::size_t count, std::string* error) {
  RemoveStaleTemporaries(path);
  std::string tmp;
  int fd = CreateTemporaryBeside(path, tmp, error);
  if (fd < 0) {
    if (error) *error = WriteFailure(*error, path);
    return false;
  }
  // Only the file this write created is ever removed or renamed: its name
  // is checked to still stand for it.
  const std::optional<FileIdentity> written = IdentityOf(fd);
  auto fail = [&](const std::string& what, int e) {
    if (error) *error = WriteFailure(what + (e != 0 ? std::string(" (") + std::strerror(e) + ")" : std::string()), path);
    if (fd >= 0) ::close(fd);
    if (written && EntryAt(tmp) == written) ::unlink(tmp.c_str());
    return false;
  };
  if (!written) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());  // the file just created: nothing to check its name against
    if (error) *error = WriteFailure(std::string("cannot write (") + std::strerror(e) + ")", path);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = pieces[i].data();
    std::size_t left = pieces[i].size();
    while (left > 0) {
      // Beyond the file-size limit (SIGXFSZ ignored) this fails with EFBIG,
      // as a full disk fails with ENOSPC: the write is refused as a whole.
      ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail("cannot write", errno);
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // Keep the mode of a file we replace.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  if (::fsync(fd) != 0 && errno != EINVAL) return fail("cannot write", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot write", errno);
  // Someone else's entry under the temporary name is left alone.
  if (EntryAt(tmp) != written) return fail("cannot replace, the temporary file was replaced during the write", 0);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
  // What the name now stands for is what was written, or the write is not
  // reported as done.
  if (EntryAt(path) != written) {
    if (error) *error = WriteFailure("cannot replace, the file was replaced during the write", path);
    return false;
  }
  return true;
}

}  // namespace

bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string* error) {
  if (const std::string unwritable = UnwritableLines(lines); !unwritable.empty()) {
    if (error) *error = WriteFailure(unwritable, path);
    return false;
  }
  return WriteFileAtomic(path, JoinLinesCrLf(lines), error);
}

std::string WriteFailureReason(const std::string& error, const std::string& path) {
  const std::string tail = WriteFailure("", path);
  return error.ends_with(tail) ? error.substr(0, error.size() - tail.size()) : error;
}

CaseInsensitiveLookup LookUpCaseInsensitive(const std::string& path) {
  namespace fs = std::filesystem;
  CaseInsensitiveLookup found{path, {}, {}};
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return found;
  const fs::path p(path);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string name = p.filename().string();
  // Stepped with an error code: a folder that cannot be listed throws nothing.
  std::vector<std::string> matches;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (EqualsNoCase(candidate, name)) matches.push_back(std::move(candidate));
  }
  if (matches.empty()) return found;
  std::sort(matches.begin(), matches.end());
  auto asPath = [&](const std::string& entry) {
    return p.has_parent_path() ? (p.parent_path() / entry).string() : entry;
  };
  const std::string first = asPath(matches.front());
  for (std::size_t i = 1; i < matches.size(); ++i) {
    const std::string other = asPath(matches[i]);
    std::error_code same;
    if (fs::equivalent(first, other, same) && !same) continue;
    found.spelling = first;
    found.otherSpelling = other;
    return found;
  }
  found.path = first;
  return found;
}

std::string ResolveCaseInsensitive(const std::string& path) { return LookUpCaseInsensitive(path).path; }

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string NormaliseSeparators(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace vq
