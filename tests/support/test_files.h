// Small file helpers for tests: a fresh folder under the test output folder,
// a file's bytes, and a text file written with CR LF line ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vq::test {

// An empty folder VQ_TEST_OUTPUT_DIR/<area>/<name>, made anew.
inline std::filesystem::path FreshDir(const std::string& area, const std::string& name) {
  std::filesystem::path d = std::filesystem::path(VQ_TEST_OUTPUT_DIR) / area / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// The whole file as it is on disk (empty when it cannot be read).
inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteLines(const std::filesystem::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p, std::ios::binary);
  for (const auto& l : lines) out << l << "\r\n";
}

}  // namespace vq::test
