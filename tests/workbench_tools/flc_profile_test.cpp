// The forming-limit profile on fields made in the test: where the samples
// are read, their abscissae, the one-sided mirrors, samples without a value
// and the kept profile of a sequence.
#include "tools/flc_profile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using vq::tools::FlcProfileGeometry;
using vq::tools::FlcQuad;

// The band the analysis line tool lays around a line from (x0, y0) to
// (x1, y1) with half-width h: points 1 and 4 at the start, 2 and 3 at the end.
FlcQuad Band(double x0, double y0, double x1, double y1, double h) {
  const vq::tools::FlcBandOutline band = vq::tools::FlcBandAroundLine(x0, y0, x1, y1, h);
  FlcQuad q;
  for (int k = 1; k <= 4; ++k) {
    q.x[k] = band.x[k];
    q.y[k] = band.y[k];
  }
  return q;
}

// A field that records where it is read: major strain = x, minor = y.
struct Recorder {
  std::vector<std::pair<double, double>> reads;
  vq::tools::FlcField Field() {
    return [this](double x, double y, int32_t code) {
      if (code == 0) reads.emplace_back(x, y);
      return code == 0 ? x : y;
    };
  }
};

struct ProfileRun {
  vq::wb::FlcProfileSamples s;
  int32_t count = 0;
  FlcProfileGeometry g;
  std::string message;
  bool Take(const FlcQuad& z1, const FlcQuad& z2, bool band, double t, bool keep, int32_t side,
            const vq::tools::FlcField& f) {
    return vq::tools::SampleFlcProfile(z1, z2, band, t, keep, side, f, s, count, g, &message);
  }
};

TEST(FlcProfile, BandAroundTheLineLiesHalfItsWidthOnEitherSide) {
  struct Case {
    double x0, y0, x1, y1;
    std::array<double, 5> x, y;  // points 1..5
  };
  const Case cases[] = {
      {100, 50, 100, 250, {140, 140, 60, 60, 140}, {50, 250, 250, 50, 50}},  // vertical
      {50, 100, 250, 100, {50, 250, 250, 50, 50}, {140, 140, 60, 60, 140}},  // horizontal
      // slanted 3-4-5: the offset (32, 24) across the line
      {0, 0, 30, -40, {32, 62, -2, -32, 32}, {24, -16, -64, -24, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    const vq::tools::FlcBandOutline band = vq::tools::FlcBandAroundLine(c.x0, c.y0, c.x1, c.y1, 40);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_NEAR(band.x[k], c.x[k - 1], 1e-12) << k;
      EXPECT_NEAR(band.y[k], c.y[k - 1], 1e-12) << k;
    }
  }
}

TEST(FlcProfile, DrawnBandSamplesTheLineWithAbscissaeRoundedDown) {
  for (double length : {160.0, 100.0}) {
    SCOPED_TRACE(length);
    Recorder rec;
    ProfileRun r;
    const FlcQuad band = Band(20, 100, 20 + length, 100, 40);
    ASSERT_TRUE(r.Take(band, band, true, 0.5, false, vq::tools::kFlcAll, rec.Field()));
    ASSERT_EQ(r.count, 79);
    ASSERT_EQ(rec.reads.size(), 79u);
    for (int32_t i = 1; i <= 79; ++i) {
      EXPECT_NEAR(rec.reads[i - 1].first, 20 + length * i / 80, 1e-9);
      EXPECT_NEAR(rec.reads[i - 1].second, 100, 1e-9);  // on the drawn line itself
      EXPECT_EQ(r.s.Used[i], 1);
    }
    EXPECT_EQ(r.g.SectionLength, length);
    EXPECT_EQ(r.g.MirrorPoint, length / 2);
  }
  ProfileRun r;
  Recorder rec;
  const FlcQuad band = Band(20, 100, 120, 100, 40);
  ASSERT_TRUE(r.Take(band, band, true, 0.5, false, vq::tools::kFlcAll, rec.Field()));
  EXPECT_EQ((std::vector<double>{r.s.Abscissa[1], r.s.Abscissa[2], r.s.Abscissa[3], r.s.Abscissa[4]}),
            (std::vector<double>{1.2, 2.5, 3.7, 5.0}));
  EXPECT_EQ(r.g.MajorMax, 20 + 100 * 79 / 80.0 + 10);  // bounds widened by 10
  EXPECT_EQ(r.g.MinorMin, 90);
}

TEST(FlcProfile, OneSidedOnTheBandReadsOnlyInsideItAndMirrors) {
  const FlcQuad band = Band(20, 100, 180, 100, 40);  // 160 long
  for (int32_t side : {vq::tools::kFlcLeft, vq::tools::kFlcRight}) {
    SCOPED_TRACE(side);
    Recorder rec;
    ProfileRun r;
    ASSERT_TRUE(r.Take(band, band, true, 0.5, false, side, rec.Field()));
    EXPECT_EQ(r.g.SectionLength, 160);
    EXPECT_EQ(r.g.MirrorPoint, 80);
    for (const auto& [x, y] : rec.reads) {
      EXPECT_GE(x, side == vq::tools::kFlcLeft ? 20 : 100);
      EXPECT_LE(x, side == vq::tools::kFlcLeft ? 100 : 180);
    }
    for (int32_t i = 41; i <= 79; ++i) EXPECT_EQ(r.s.Major[i], r.s.Major[80 - i]) << i;
    // The samples are read where their abscissae say, from the chosen end.
    const double first = side == vq::tools::kFlcLeft ? 20 + r.s.Abscissa[1] : 180 - r.s.Abscissa[1];
    EXPECT_NEAR(r.s.Major[1], first, 0.1);
  }
}

// The editor's zones on a section line along x from A = (100, 300) to
// B = (400, 300): zone 1 from 100 to 220, gap 220..260, zone 2 from 260 to 400.
TEST(FlcProfile, EditorZonesGiveGapAndOneSidedRunsFromEachOuterEdge) {
  auto zone = [](double a, double b) {
    FlcQuad q;
    q.x = {0, a, b, b, a};
    q.y = {0, 260, 260, 340, 340};
    return q;
  };
  const FlcQuad z1 = zone(100, 220), z2 = zone(260, 400);
  Recorder all;
  ProfileRun r;
  ASSERT_TRUE(r.Take(z1, z2, false, 0.5, false, vq::tools::kFlcAll, all.Field()));
  EXPECT_EQ(r.g.SectionLength, 300);
  EXPECT_EQ(r.g.GapWidth, 40);
  EXPECT_EQ(r.g.MirrorPoint, 140);
  EXPECT_EQ(r.g.StartX, 100);
  EXPECT_EQ(r.g.EndX, 400);

  Recorder left;
  ASSERT_TRUE(r.Take(z1, z2, false, 0.5, false, vq::tools::kFlcLeft, left.Field()));
  EXPECT_EQ(r.g.SectionLength, 280);  // 2 x 120 + 40
  for (const auto& [x, y] : left.reads) EXPECT_LE(x, 240 + 1e-9);
  for (int32_t i = 41; i <= 79; ++i) EXPECT_EQ(r.s.Major[i], r.s.Major[80 - i]);

  Recorder right;
  ASSERT_TRUE(r.Take(z1, z2, false, 0.5, false, vq::tools::kFlcRight, right.Field()));
  EXPECT_EQ(r.g.SectionLength, 320);  // 2 x 140 + 40
  EXPECT_EQ(r.g.MirrorPoint, 160);
  EXPECT_NEAR(right.reads.front().first, 400 - 4, 1e-9);  // from zone 2's outer edge
  for (const auto& [x, y] : right.reads) EXPECT_GE(x, 240 - 1e-9);
}

TEST(FlcProfile, SamplesWithoutValueAreUnusedAndOutOfTheBounds) {
  const FlcQuad band = Band(0, 50, 160, 50, 20);
  ProfileRun r;
  auto holed = [](double x, double, int32_t code) {
    if (x > 60 && x < 70) return vq::tools::kFlcNoValue;
    return code == 0 ? 20.0 : -5.0;
  };
  ASSERT_TRUE(r.Take(band, band, true, 0.5, false, vq::tools::kFlcAll, holed));
  int unused = 0;
  for (int32_t i = 1; i <= 79; ++i) unused += r.s.Used[i] == 0;
  EXPECT_EQ(unused, 4);  // x = 62, 64, 66, 68
  EXPECT_EQ(r.s.Used[31], 0);
  EXPECT_EQ(r.g.MajorMax, 30);
  EXPECT_EQ(r.g.MajorMin, 10);
  EXPECT_EQ(r.g.MinorMin, -15);
}

TEST(FlcProfile, KeptProfileReadsTheKeptAbscissaeOnTheNewSection) {
  ProfileRun r;
  Recorder first, second;
  ASSERT_TRUE(r.Take(Band(20, 100, 180, 100, 40), {}, true, 0.5, false, vq::tools::kFlcAll, first.Field()));
  const auto abscissae = r.s.Abscissa;
  const FlcProfileGeometry before = r.g;
  r.s.Used[10] = -1;  // taken out by the user
  // Next file: the band is longer now; the kept run stays 160 long.
  ASSERT_TRUE(r.Take(Band(20, 100, 220, 100, 40), {}, true, 0.5, true, vq::tools::kFlcAll, second.Field()));
  EXPECT_EQ(r.s.Abscissa, abscissae);
  EXPECT_EQ(r.s.Used[10], -1);
  EXPECT_EQ(r.g.SectionLength, before.SectionLength);
  EXPECT_EQ(r.g.MajorMax, before.MajorMax);
  for (int32_t i = 1; i <= 79; ++i) EXPECT_NEAR(second.reads[i - 1].first, 20 + 2.0 * i, 1e-9);
}

// Keep stands for the geometry of the profile before: with none before it,
// the first profile is taken whole, its samples used.
TEST(FlcProfile, KeepOnTheFirstProfileTakesItWhole) {
  ProfileRun r;
  Recorder rec;
  ASSERT_TRUE(r.Take(Band(0, 50, 160, 50, 20), {}, true, 0.5, true, vq::tools::kFlcAll, rec.Field()));
  EXPECT_EQ(r.count, 79);
  EXPECT_EQ(r.g.SectionLength, 160);
  EXPECT_EQ(r.s.Abscissa[1], 2.0);
  for (int32_t i = 1; i <= 79; ++i) EXPECT_EQ(r.s.Used[i], 1) << i;
  EXPECT_EQ(r.g.MajorMax, 158 + 10);
}

TEST(FlcProfile, SectionOfNoLengthIsRefused) {
  ProfileRun r;
  Recorder rec;
  r.s.Major[5] = 7;
  const FlcQuad point = Band(50, 50, 50, 50, 10);  // no drag: all corners NaN or equal
  FlcQuad flat;
  for (int k = 1; k <= 4; ++k) flat.x[k] = 50, flat.y[k] = 50;
  for (const FlcQuad& q : {point, flat}) {
    EXPECT_FALSE(r.Take(q, q, true, 0.5, false, vq::tools::kFlcAll, rec.Field()));
    EXPECT_EQ(r.message, "The forming-limit line has no length: no profile taken");
  }
  // The editor's zones are named as such.
  EXPECT_FALSE(r.Take(flat, flat, false, 0.5, false, vq::tools::kFlcAll, rec.Field()));
  EXPECT_EQ(r.message, "The section across the forming-limit zones has no length: no profile taken");
  EXPECT_TRUE(rec.reads.empty());
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.s.Major[5], 7);
}

}  // namespace
