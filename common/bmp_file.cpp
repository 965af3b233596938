#include "bmp_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "text_file.h"

namespace vq {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteSize = 1024;
constexpr uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;  // 1078

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::string& s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

BmpStatus Fail(BmpStatus status, std::string* why, const std::string& text) {
  if (why) *why = text;
  return status;
}

BmpStatus ReadOpenedBmp(const std::string& path, GreyPicture& out, std::string* why);

}  // namespace

BmpStatus ReadGreyBmp(const std::string& path, GreyPicture& out, std::string* why) {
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
  if (fileSize < 2) return Fail(BmpStatus::NotBmp, why, "the file is empty");

  unsigned char head[kFileHeaderSize + kInfoHeaderSize] = {};
  in.read(reinterpret_cast<char*>(head), 2);
  if (!in || head[0] != 'B' || head[1] != 'M') return Fail(BmpStatus::NotBmp, why, "no \"BM\" type");
  if (fileSize < kFileHeaderSize + kInfoHeaderSize)
    return Fail(BmpStatus::Truncated, why, "the headers are cut short");
  in.read(reinterpret_cast<char*>(head + 2), sizeof head - 2);
  if (!in) return Fail(BmpStatus::Truncated, why, "the headers are cut short");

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
  if (width <= 0 || height <= 0 || width > kMaxBmpSide || height > kMaxBmpSide ||
      static_cast<long long>(width) * height > kMaxBmpPixels)
    return Fail(BmpStatus::BadSize, why, "width or height out of range");
  // The pixel data lies after the headers, where the header says.
  if (pixelOffset < static_cast<uint32_t>(kFileHeaderSize) + infoSize)
    return Fail(BmpStatus::Truncated, why, "pixel data inside the headers");

  const long long rowLength = 4LL * ((static_cast<long long>(width) + 3) / 4);
  const long long need = static_cast<long long>(pixelOffset) + rowLength * height;
  if (fileSize < need) return Fail(BmpStatus::Truncated, why, "the file is shorter than its rows");

  GreyPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<size_t>(width) * height, 0);
  std::vector<unsigned char> row(static_cast<size_t>(rowLength));
  in.seekg(pixelOffset, std::ios::beg);
  for (int y = height - 1; y >= 0; --y) {
    in.read(reinterpret_cast<char*>(row.data()), rowLength);
    if (!in) return Fail(BmpStatus::Truncated, why, "the file is shorter than its rows");
    std::copy(row.begin(), row.begin() + width, picture.pixels.begin() + static_cast<size_t>(y) * width);
  }
  out = std::move(picture);
  return BmpStatus::Ok;
}

}  // namespace

std::string EncodeGreyBmp(const GreyPicture& picture) {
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
    s.resize(begin + rowLength, '\0');
  }
  return s;
}

bool WriteGreyBmp(const std::string& path, const GreyPicture& picture, std::string* error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    if (error) *error = "picture size does not match its pixels";
    return false;
  }
  return vq::WriteFileAtomic(path, EncodeGreyBmp(picture), error);
}

}  // namespace vq
