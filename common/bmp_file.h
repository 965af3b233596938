// 8-bit grey BMP files: a reader that checks the header before it sizes
// anything. One reader for the engine and the workbench, so that both see
// the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

// Largest picture the engine accepts, per side and in pixels. The spline
// table of a picture takes 60 bytes per pixel.
inline constexpr int kMaxBmpSide = 16384;
inline constexpr long long kMaxBmpPixels = 1LL << 25;

// A grey picture, row-major from the top row: pixels[y * width + x].
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

enum class BmpStatus {
  Ok,
  NotBmp,        // missing, empty or not starting with "BM"
  Unsupported,   // not 8 bits per pixel, compressed, top-down rows, odd header
  BadSize,       // width or height not positive or beyond the bounds above
  Truncated,     // shorter than its header says, or pixel data before the palette
};

// Reads an uncompressed 8-bit BMP. The grey level of a pixel is its byte
// (the palette is not consulted). Rows beyond row 0 in the file and the fill
// bytes at each row's end are dropped. On any status but Ok, `out` is left
// empty and `why` (when given) says what is wrong.
BmpStatus ReadGreyBmp(const std::string& path, GreyPicture& out, std::string* why = nullptr);

// What the user is told of a picture that cannot be read, `which` being
// "reference" or "deformed" and `why` what the reader said.
std::string UnreadablePictureText(const std::string& which, const std::string& path, const std::string& why);

}  // namespace vq
