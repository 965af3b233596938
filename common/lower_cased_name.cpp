#include "lower_cased_name.h"

#include <filesystem>
#include <system_error>

#include "text_routines.h"

namespace vq {

std::string OtherFileOfLowerCasedName(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path chosen(path);
  const std::string name = chosen.filename().string();
  const std::string lower = ToLower(name);
  if (name.empty() || lower == name) return std::string();
  if (!fs::exists(chosen, ec) || ec) return std::string();
  const fs::path folder = chosen.has_parent_path() ? chosen.parent_path() : fs::path(".");
  auto asPath = [&](const std::string& other) {
    return chosen.has_parent_path() ? (chosen.parent_path() / other).string() : other;
  };
  auto isOtherFile = [&](const fs::path& candidate) {
    std::error_code same;
    return !fs::equivalent(candidate, chosen, same) && !same;
  };

  // A reader takes the exact lower-case file first.
  const fs::path exact = folder / lower;
  if (fs::exists(exact, ec) && !ec) {
    return isOtherFile(exact) ? asPath(lower) : std::string();
  }
  // Without it, the first entry of the folder that matches: any other one
  // may be that first.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry != name && EqualsNoCase(entry, name) && isOtherFile(it->path())) return asPath(entry);
  }
  return std::string();
}

}  // namespace vq
