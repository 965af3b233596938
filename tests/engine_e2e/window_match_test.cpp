// Patterns are written good only where their windows match, through the
// batch driver on speckle with a known field: a plate with a hole under
// tension.
//
// The reference picture shows the hole as a featureless disc of one grey,
// where the deformed picture shows speckle (what lies behind the hole, or
// a patch the speckle did not cover when the reference was taken). Windows
// that reach into the disc hold nothing to match, or half of what they
// hold, and a pattern there can be solved to a field whose corners move
// together without its windows matching anything: the shape tests pass and
// the walk would start every neighbour from that field, spreading it over
// the speckle around the disc. Over a grey and a black disc, with and
// without a change of lighting between the pictures (the deformed grey g
// shown as 0.8 g + 20), and both criteria: no pattern whose windows stay
// clear of the disc is written good more than a pixel off the known field
// (centre and corners), none lying inside the disc is written good, and
// the walk still reaches the speckle on the far side of the disc from
// sound neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_driver.h"
#include "example_set.h"
#include "job_data.h"
#include "recording_host.h"
#include "result_records.h"
#include "test_files.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr uint32_t kSeed = 7411;
constexpr double kOff = 1.0;  // largest error of a pattern written good clear of the disc, px

// The hole, featureless in the reference picture.
constexpr double kDiscX = 230, kDiscY = 150, kDiscR = 40;
constexpr double kStrain = 0.03;  // far from the hole, along x

// A plate with a circular hole under tension along x (plane stress,
// Poisson's ratio 0.3): far from the hole u = e x, v = -0.3 e y about its
// centre. Inside the hole, where there is no material, each point takes the
// displacement of the edge on its ray, so that the field stays bounded.
vqtest::DisplacementField Field() {
  return vqtest::DisplacementField{[](double x, double y, double& u, double& v) {
    const double nu = 0.3, kappa = (3 - nu) / (1 + nu), a = kDiscR;
    const double dx = x - kDiscX, dy = y - kDiscY;
    const double t = std::atan2(dy, dx), r = std::max(std::hypot(dx, dy), a);
    // s / (4 mu) with E = 1 and the remote stress s = e.
    const double k = kStrain * (1 + nu) / 2;
    const double c2 = std::cos(2 * t), s2 = std::sin(2 * t);
    const double ur = k * (r * ((kappa - 1) / 2 + c2) + a * a / r * (1 + (1 + kappa) * c2) -
                           a * a * a * a / (r * r * r) * c2);
    const double ut = k * ((1 - kappa) * a * a / r - r - a * a * a * a / (r * r * r)) * s2;
    u = ur * std::cos(t) - ut * std::sin(t);
    v = ur * std::sin(t) + ut * std::cos(t);
  }};
}

bool InDisc(double X, double Y) { return std::hypot(X - kDiscX, Y - kDiscY) <= kDiscR; }

struct DiscCase {
  const char* name;
  int discGrey;
  bool lightingChange;  // the deformed picture's grey g shown as 0.8 g + 20
  int criterion;
};

void PrintTo(const DiscCase& c, std::ostream* os) { *os << c.name; }

// The pair: the reference with the disc of one grey, the deformed picture
// the speckle under the field.
void WritePictures(const fs::path& dir, const DiscCase& c) {
  vq::GreyPicture ref = vqtest::MakeSpeckle(kWidth, kHeight, kSeed);
  vq::GreyPicture def = vqtest::MakeSpeckle(kWidth, kHeight, kSeed, Field());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      if (InDisc(x, y)) ref.pixels[i] = static_cast<uint8_t>(c.discGrey);
      if (c.lightingChange)
        def.pixels[i] = static_cast<uint8_t>(std::clamp(std::lround(0.8 * def.pixels[i] + 20), 0L, 255L));
    }
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), ref));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "def.bmp").string(), def));
}

std::vector<dz::PatternRecord> Records(const fs::path& result) {
  std::vector<dz::PatternRecord> records;
  std::string why;
  EXPECT_TRUE(vqtest::ReadResultRecords(result.string(), records, &why)) << result << ": " << why;
  return records;
}

class DiscInTheSpeckle : public ::testing::TestWithParam<DiscCase> {};

TEST_P(DiscInTheSpeckle, NoWrongFieldIsWrittenGoodOrHandedOn) {
  const DiscCase& c = GetParam();
  const fs::path dir = vq::test::FreshDir("engine_window_match", c.name);
  WritePictures(dir, c);
  vqtest::DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "def.bmp";
  spec.lpatMin = 16;
  spec.lpatMax = 24;
  spec.lgrid = 8;
  spec.criterion = c.criterion;
  spec.outlines = {vqtest::Rectangle(20, 20, kWidth - 20, kHeight - 20)};
  spec.startPoints = {{60, 150, -5, 0}};  // far from the hole: the field there is (-5.1, 0)
  ASSERT_TRUE(vqtest::WriteDataFile((dir / "disc.don").string(), spec));
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"disc.don"}));
  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});

  const vqtest::DisplacementField truth = Field();
  int good = 0, clear = 0, right = 0, goodInside = 0, rightBeyond = 0, off = 0;
  for (const dz::PatternRecord& r : Records(dz::ResultPathFor((dir / "disc.don").string()))) {
    // The pattern's corner windows reach L from its centre (L the largest
    // size tried); those that come near the disc are not judged here.
    const int reach = spec.lpatMax;
    const double nearestX = std::clamp(kDiscX, double(r.x - reach), double(r.x + reach));
    const double nearestY = std::clamp(kDiscY, double(r.y - reach), double(r.y + reach));
    const bool clearOfTheDisc = std::hypot(nearestX - kDiscX, nearestY - kDiscY) > kDiscR + 1;
    if (clearOfTheDisc) ++clear;
    if (r.flag != -1) continue;
    ++good;
    if (std::hypot(r.x - kDiscX, r.y - kDiscY) < kDiscR - r.size) ++goodInside;
    if (!clearOfTheDisc) continue;
    const double e = vqtest::LargestError(r, truth);
    if (e <= kOff) {
      ++right;
      if (r.x > kDiscX + kDiscR + reach) ++rightBeyond;
    } else {
      ++off;
      EXPECT_LE(e, kOff) << "pattern (" << r.x << ", " << r.y << ") size " << r.size << " written good " << e
                         << " px off the field";
    }
  }
  std::printf("%s: %d good, %d right of %d clear of the disc, %d right beyond it, %d off, %d good inside it\n", c.name,
              good, right, clear, rightBeyond, off, goodInside);
  EXPECT_EQ(goodInside, 0);
  // Beyond the disc (x > 294, the last eleven columns of the grid): reached
  // from sound neighbours around it.
  EXPECT_GT(rightBeyond, 100);
}

INSTANTIATE_TEST_SUITE_P(
    DiscsLightingCriteria, DiscInTheSpeckle,
    ::testing::Values(DiscCase{"Grey_Square", 128, false, 0}, DiscCase{"Grey_Crossed", 128, false, 1},
                      DiscCase{"Grey_Lighting_Square", 128, true, 0}, DiscCase{"Grey_Lighting_Crossed", 128, true, 1},
                      DiscCase{"Black_Square", 0, false, 0}, DiscCase{"Black_Crossed", 0, false, 1},
                      DiscCase{"Black_Lighting_Square", 0, true, 0},
                      DiscCase{"Black_Lighting_Crossed", 0, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
