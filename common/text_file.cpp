#include "text_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text_routines.h"

namespace vq {

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t maxLines,
                   bool& truncated) {
  lines.clear();
  truncated = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines.size() >= maxLines) {
      truncated = true;
      break;
    }
    lines.push_back(std::move(line));
    line.clear();
  }
  return !in.bad();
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

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  namespace fs = std::filesystem;
  static std::atomic<unsigned> counter{0};
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmp = (dir / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                            std::to_string(counter++)))
                        .string();
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + path;
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::string("cannot create (") + std::strerror(errno) + ")");
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fail(std::string("cannot write (") + std::strerror(e) + ")");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int e = errno;
    ::close(fd);
    return fail(std::string("cannot write (") + std::strerror(e) + ")");
  }
  if (::close(fd) != 0) return fail(std::string("cannot write (") + std::strerror(errno) + ")");
  // Keep the mode of a file we replace.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::chmod(tmp.c_str(), st.st_mode & 07777);
  if (::rename(tmp.c_str(), path.c_str()) != 0)
    return fail(std::string("cannot replace (") + std::strerror(errno) + ")");
  return true;
}

bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string* error) {
  return WriteFileAtomic(path, JoinLinesCrLf(lines), error);
}

std::string ResolveCaseInsensitive(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return path;
  fs::path p(path);
  fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::string name = p.filename().string();
  fs::directory_iterator it(dir, ec);
  if (ec) return path;
  for (const auto& entry : it) {
    std::string candidate = entry.path().filename().string();
    if (EqualsNoCase(candidate, name)) {
      return p.has_parent_path() ? (p.parent_path() / candidate).string() : candidate;
    }
  }
  return path;
}

std::string NormaliseSeparators(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace vq
