/*
 * Encodes a GreyPicture as the bytes of an uncompressed 8-bit BMP: a file header, a 40-byte info
 * header, a 256-entry grey palette, then rows padded to four bytes, bottom row first. WriteGreyBmp
 * checks the picture's size against its pixels before encoding, then writes the bytes atomically.
 */
#include "grey_bmp.h"

#include <cstdint>

#include "text_file.h"

namespace vqtest {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
// 14 + 40 + 1024 = 1078, the byte where the pixel rows begin.
constexpr uint32_t kPixelOffset = 14 + kInfoHeaderSize + 1024;  // file header, info header, palette

// Little-endian, low byte first: 1078 (0x436) is written as 0x36, 0x04, 0, 0.
void Put32(std::string& s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string EncodeGreyBmp(const vq::GreyPicture& picture) {
  // Rounds the width up to a multiple of four: a width of 10 gives rows of 12 bytes.
  const uint32_t rowLength = 4u * ((static_cast<uint32_t>(picture.width) + 3u) / 4u);
  const uint32_t imageSize = rowLength * static_cast<uint32_t>(picture.height);
  std::string s;
  s.reserve(kPixelOffset + imageSize);
  s += "BM";
  Put32(s, kPixelOffset + imageSize);
  Put16(s, 0);
  Put16(s, 0);
  Put32(s, kPixelOffset);
  Put32(s, kInfoHeaderSize);
  Put32(s, static_cast<uint32_t>(picture.width));
  Put32(s, static_cast<uint32_t>(picture.height));
  Put16(s, 1);
  Put16(s, 8);
  Put32(s, 0);
  Put32(s, imageSize);
  Put32(s, 2835);  // 72 dots per inch
  Put32(s, 2835);
  Put32(s, 256);
  Put32(s, 256);
  // Palette entry i holds blue, green and red all equal to i, so each pixel byte is its own grey
  // level.
  for (int i = 0; i < 256; ++i) {
    const char g = static_cast<char>(i);
    s.push_back(g);
    s.push_back(g);
    s.push_back(g);
    s.push_back(0);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    const size_t begin = s.size();
    s.append(reinterpret_cast<const char*>(picture.pixels.data()) + static_cast<size_t>(y) * picture.width,
             static_cast<size_t>(picture.width));
    // Fills the row with zero bytes up to rowLength.
    s.resize(begin + rowLength, '\0');
  }
  return s;
}

bool WriteGreyBmp(const std::string& path, const vq::GreyPicture& picture, std::string* error) {
  // The encoder reads width × height bytes from pixels, so a non-positive size or a mismatched
  // pixel count is refused before any bytes are made.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    if (error) *error = "picture size does not match its pixels";
    return false;
  }
  return vq::WriteFileAtomic(path, EncodeGreyBmp(picture), error);
}

}  // namespace vqtest
