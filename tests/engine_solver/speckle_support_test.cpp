// The synthetic speckle pictures that the accuracy tests rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "bmp_file.h"
#include "speckle.h"

namespace {

using vqtest::MakeSpeckle;

// Population standard deviation as the square root of the mean of squares minus the squared mean.
double StdDev(const vq::GreyPicture& p) {
  double s = 0, s2 = 0;
  for (uint8_t g : p.pixels) {
    s += g;
    s2 += double(g) * g;
  }
  const double n = double(p.pixels.size());
  return std::sqrt(s2 / n - (s / n) * (s / n));
}

TEST(SpeckleSupport, SameSeedSamePictureOtherSeedOtherPicture) {
  const auto a = MakeSpeckle(64, 48, 7);
  const auto b = MakeSpeckle(64, 48, 7);
  const auto c = MakeSpeckle(64, 48, 8);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_NE(a.pixels, c.pixels);
  EXPECT_GT(StdDev(a), 30.0);  // enough contrast to correlate
}

TEST(SpeckleSupport, WholePixelShiftMovesThePicture) {
  const auto ref = MakeSpeckle(80, 60, 3);
  const auto def = MakeSpeckle(80, 60, 3, vqtest::Translation(3, -2));
  // The five-pixel margin keeps x - 3 and y + 2 inside the picture; for example def(10, 10) must
  // equal ref(7, 12).
  for (int y = 5; y < 55; ++y)
    for (int x = 5; x < 75; ++x) ASSERT_EQ(def.At(x, y), ref.At(x - 3, y + 2)) << x << "," << y;
}

TEST(SpeckleSupport, DeformedPictureFollowsTheField) {
  // Under a stretch about x0 = 40 the material at x shows at 40 + 1.05 (x - 40).
  vqtest::SpecklePattern pattern(100, 80, 11);
  const auto def = MakeSpeckle(100, 80, 11, vqtest::Affine(0, 0, 0.05, 0, 0, 0.02, 40, 30));
  for (int y = 10; y < 70; y += 7)
    for (int x = 10; x < 90; x += 9) {
      // Inverts the stretch to find where the shown material came from; x = 82 gives X = 40 + 42 /
      // 1.05 = 80. The half grey level allows for rounding to a whole level.
      const double X = 40 + (x - 40) / 1.05, Y = 30 + (y - 30) / 1.02;
      EXPECT_NEAR(def.At(x, y), pattern.Intensity(X, Y), 0.5 + 1e-9);
    }
}

TEST(SpeckleSupport, BmpRoundTrip) {
  const auto ref = MakeSpeckle(37, 21, 5);  // odd width: rows carry fill bytes
  const std::string path = std::string(VQ_TEST_OUTPUT_DIR) + "/speckle_round_trip.bmp";
  std::string error;
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(path, ref, &error)) << error;
  // A 1078-byte header with its palette, then each 37-byte row filled out to 40 bytes, a multiple
  // of four, for 21 rows.
  EXPECT_EQ(std::filesystem::file_size(path), 1078u + 40u * 21u);
  vq::GreyPicture back;
  ASSERT_EQ(vq::ReadGreyBmp(path, back), vq::BmpStatus::Ok);
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 21);
  EXPECT_EQ(back.pixels, ref.pixels);
}

}  // namespace
