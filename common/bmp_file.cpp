/*
 * Reads an uncompressed, 8-bit, bottom-up BMP into a GreyPicture, taking each pixel byte as its
 * grey level; the colour table before the pixel data is never read. ReadGreyBmp accepts only an
 * existing regular file, then hands it to ReadOpenedBmp and turns any std::exception into
 * Truncated. Every refusal goes through Fail, which returns a BmpStatus and, when `why` is given,
 * its reason text. `out` is emptied on entry and replaced only when every row has been read.
 */
#include "bmp_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vq {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

// Decodes little-endian values from the header bytes; `p` must have 4 (Le32) or 2 (Le16) readable
// bytes.
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

BmpStatus Fail(BmpStatus status, std::string* why, const std::string& text) {
  if (why) *why = text;
  return status;
}

BmpStatus ReadOpenedBmp(const std::string& path, GreyPicture& out, std::string* why);

}  // namespace

BmpStatus ReadGreyBmp(const std::string& path, GreyPicture& out, std::string* why) {
  // Emptied first, so that every failure leaves an empty picture.
  out = GreyPicture{};
  // Only a regular file is opened: a folder, FIFO or device is no picture.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) return Fail(BmpStatus::NotBmp, why, "the file cannot be opened");
  if (!std::filesystem::is_regular_file(st)) return Fail(BmpStatus::NotBmp, why, "not a regular file");
  try {
    return ReadOpenedBmp(path, out, why);
  } catch (const std::exception&) {  // a read error of the stream
    out = GreyPicture{};
    return Fail(BmpStatus::Truncated, why, "the file cannot be read");
  }
}

namespace {

BmpStatus ReadOpenedBmp(const std::string& path, GreyPicture& out, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(BmpStatus::NotBmp, why, "the file cannot be opened");
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(0, std::ios::beg);
  // Fewer than 2 bytes cannot hold the type, so such a file is NotBmp rather than Truncated.
  if (fileSize < 2) return Fail(BmpStatus::NotBmp, why, "the file is empty");

  unsigned char head[kFileHeaderSize + kInfoHeaderSize] = {};
  in.read(reinterpret_cast<char*>(head), 2);
  if (!in || head[0] != 'B' || head[1] != 'M') return Fail(BmpStatus::NotBmp, why, "no \"BM\" type");
  // The type is checked before the size: a short file without "BM" is NotBmp, a short one with it
  // is Truncated.
  if (fileSize < kFileHeaderSize + kInfoHeaderSize)
    return Fail(BmpStatus::Truncated, why, "the headers are cut short");
  in.read(reinterpret_cast<char*>(head + 2), sizeof head - 2);
  if (!in) return Fail(BmpStatus::Truncated, why, "the headers are cut short");

  // Offsets into the 54 bytes read: the file header takes bytes 0 to 13, the info header begins at
  // 14.
  const uint32_t pixelOffset = Le32(head + 10);
  const uint32_t infoSize = Le32(head + 14);
  const int32_t width = static_cast<int32_t>(Le32(head + 18));
  const int32_t height = static_cast<int32_t>(Le32(head + 22));
  const uint16_t planes = Le16(head + 26);
  const uint16_t bits = Le16(head + 28);
  const uint32_t compression = Le32(head + 30);

  if (infoSize < static_cast<uint32_t>(kInfoHeaderSize) || infoSize > 1024 || planes != 1)
    return Fail(BmpStatus::Unsupported, why, "unknown info header");
  if (bits != 8) return Fail(BmpStatus::Unsupported, why, "not 8 bits per pixel");
  if (compression != 0) return Fail(BmpStatus::Unsupported, why, "compressed");
  // A negative height gives the rows top down; only bottom-up rows are read.
  if (height < 0) return Fail(BmpStatus::Unsupported, why, "a top-down picture (negative height)");
  // The product is taken in long long, so two large sides cannot overflow int before the pixel
  // limit is checked.
  if (width <= 0 || height <= 0 || width > kMaxBmpSide || height > kMaxBmpSide ||
      static_cast<long long>(width) * height > kMaxBmpPixels)
    return Fail(BmpStatus::BadSize, why, "width or height out of range");
  // The pixel data lies after the headers, where the header says.
  if (pixelOffset < static_cast<uint32_t>(kFileHeaderSize) + infoSize)
    return Fail(BmpStatus::Truncated, why, "pixel data inside the headers");

  // Each row is padded to a multiple of 4 bytes: width 5 gives 8, width 500 stays 500.
  const long long rowLength = 4LL * ((static_cast<long long>(width) + 3) / 4);
  // For example, offset 1078 with 500 x 330 pixels needs 1078 + 500 * 330 = 166078 bytes.
  const long long need = static_cast<long long>(pixelOffset) + rowLength * height;
  if (fileSize < need) return Fail(BmpStatus::Truncated, why, "the file is shorter than its rows");

  GreyPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<size_t>(width) * height, 0);
  std::vector<unsigned char> row(static_cast<size_t>(rowLength));
  in.seekg(pixelOffset, std::ios::beg);
  // Rows are stored bottom up, so the first row read is y = height - 1.
  for (int y = height - 1; y >= 0; --y) {
    in.read(reinterpret_cast<char*>(row.data()), rowLength);
    if (!in) return Fail(BmpStatus::Truncated, why, "the file is shorter than its rows");
    // Only `width` bytes of each row are kept; the padding is dropped.
    std::copy(row.begin(), row.begin() + width, picture.pixels.begin() + static_cast<size_t>(y) * width);
  }
  out = std::move(picture);
  return BmpStatus::Ok;
}

}  // namespace

std::string UnreadablePictureText(const std::string& which, const std::string& path, const std::string& why) {
  return "The " + which + " picture " + path + " can't be read: " + why;
}

}  // namespace vq
