// The fuzzer's bytes as a file: the readers take paths, and what they do with
// the file system (regular files only, sizes checked first) is part of what
// is tried. One folder per process, in memory where the system offers a
// folder there (the writers that some harnesses call sync every file they
// write), else under the temporary folder; it goes when the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace vqfuzz {

inline const std::string& Folder() {
  // Never destroyed: the handler at exit still reads it.
  static const std::string& folder = *new std::string([] {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                        : std::filesystem::temp_directory_path();
    const std::filesystem::path p = base / ("vq_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] { std::error_code ignored; std::filesystem::remove_all(Folder(), ignored); });
    return p.string();
  }());
  return folder;
}

// Writes the bytes to `name` in the folder and returns its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::string path = Folder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

// A broken promise of a reader: the fuzzer reports it as a crash, after the
// line of the promise.
inline void Check(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "broken promise at %s:%d\n", file, line);
  std::abort();
}

}  // namespace vqfuzz
