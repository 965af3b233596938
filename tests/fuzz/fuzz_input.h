// The fuzzer's bytes as a file: the readers take paths, and what they do with
// the file system (regular files only, sizes checked first) is part of what
// is tried. One folder per process, under the temporary folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace vqfuzz {

inline const std::string& Folder() {
  static const std::string folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("vq_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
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

// A broken promise of a reader: the fuzzer reports it as a crash.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace vqfuzz
