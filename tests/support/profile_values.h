// A text value of a sectioned file on disk in one call, for tests that check
// what the product wrote: the file read by the profile layer, `def` when the
// file or the key is missing.
#pragma once

#include <string>
#include <string_view>

#include "profile.h"

namespace vq::test {

inline std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                                    std::string_view def) {
  vq::Profile p;
  p.Load(path);
  return p.GetString(section, key, def);
}

}  // namespace vq::test
