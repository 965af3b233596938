// 8-bit grey BMP files written for tests: the plain kind that the system's
// one reader (bmp_file.h) takes, with a 40-byte info header, the 256-entry
// grey palette, pixel data at byte 1078 and the bottom row first.
#pragma once

#include <string>

#include "bmp_file.h"

namespace vqtest {

// The file's bytes for `picture`.
std::string EncodeGreyBmp(const vq::GreyPicture& picture);

// Writes `picture` as such a file, whole or not at all.
bool WriteGreyBmp(const std::string& path, const vq::GreyPicture& picture, std::string* error = nullptr);

}  // namespace vqtest
