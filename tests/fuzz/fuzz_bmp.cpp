// The BMP reader: any bytes give a status without a crash or an allocation
// the header alone decides; a picture read is whole, and written again it
// reads back the same.
#include "bmp_file.h"
#include "fuzz_input.h"
#include "grey_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vqfuzz::WriteInput(data, size, "a.bmp");
  vq::GreyPicture picture;
  std::string why;
  const vq::BmpStatus status = vq::ReadGreyBmp(path, picture, &why);
  if (status != vq::BmpStatus::Ok) {
    vqfuzz::Check(picture.pixels.empty() && !why.empty());
    return 0;
  }
  vqfuzz::Check(picture.width > 0 && picture.height > 0);
  vqfuzz::Check(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height);
  // Only pictures the header's own size can hold: the file is at least as large.
  vqfuzz::Check(static_cast<size_t>(picture.width) * picture.height <= size);
  const std::string copy = vqfuzz::Folder() + "/copy.bmp";
  vqfuzz::Check(vqtest::WriteGreyBmp(copy, picture));
  vq::GreyPicture back;
  vqfuzz::Check(vq::ReadGreyBmp(copy, back) == vq::BmpStatus::Ok);
  vqfuzz::Check(back.width == picture.width && back.height == picture.height && back.pixels == picture.pixels);
  return 0;
}
