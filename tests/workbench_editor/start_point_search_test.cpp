// The start-point search on speckle pictures with a known whole-pixel shift,
// identical pictures, a uniform picture, and the fixed-pattern cache.
#include "editor_fixture.h"
#include "speckle.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

void Fill(Array2D<int32_t>& grey, const vq::GreyPicture& p) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) grey(x, y) = p.At(x, y);
}

class SearchTest : public EditorTest {
 protected:
  // Reference and deformed pictures in the grey-level tables.
  void Pictures(const vq::GreyPicture& ref, const vq::GreyPicture& def) {
    Picture(ref.width, ref.height, 10);
    Fill(State().RefGrey, ref);
    Fill(State().DefGrey, def);
    NotePicturesChanged();
  }
  StartPointSearch search_;
};

}  // namespace

TEST_F(SearchTest, KnownShiftIsFoundAndConfirmed) {
  struct Case {
    int du, dv;
  };
  const Case cases[] = {{7, -4}, {-23, 15}, {0, 3}, {61, -48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.du) + "," + std::to_string(c.dv));
    vqtest::SpecklePair pair = vqtest::MakeSpecklePair(256, 256, 77, vqtest::Translation(c.du, c.dv));
    Pictures(pair.reference, pair.deformed);
    StartPointSearch search;
    int32_t du = 999, dv = 999;
    ASSERT_TRUE(search.ChercheSoluArea(100, 110, du, dv));
    EXPECT_EQ(du, c.du);
    EXPECT_EQ(dv, c.dv);
    EXPECT_EQ(search.RunningGuess.du, c.du);  // sequential set: the next search starts there
    EXPECT_EQ(search.RunningGuess.dv, c.dv);
  }
}

TEST_F(SearchTest, IncrementalSetKeepsTheGuessAtZero) {
  vqtest::SpecklePair pair = vqtest::MakeSpecklePair(256, 256, 78, vqtest::Translation(5, 6));
  Pictures(pair.reference, pair.deformed);
  State().SequenceMode = 1;
  int32_t du = 0, dv = 0;
  ASSERT_TRUE(search_.ChercheSoluArea(128, 128, du, dv));
  EXPECT_EQ(du, 5);
  EXPECT_EQ(dv, 6);
  EXPECT_EQ(search_.RunningGuess.du, 0);
  EXPECT_EQ(search_.RunningGuess.dv, 0);
}

TEST_F(SearchTest, IdenticalPicturesGiveNoDisplacement) {
  vq::GreyPicture ref = vqtest::MakeSpeckle(200, 200, 5);
  Pictures(ref, ref);
  int32_t du = 7, dv = 7;
  ASSERT_TRUE(search_.ChercheSoluArea(90, 120, du, dv));
  EXPECT_EQ(du, 0);
  EXPECT_EQ(dv, 0);
}

TEST_F(SearchTest, UniformPictureFails) {
  vq::GreyPicture black{200, 200, std::vector<uint8_t>(200 * 200, 0)};
  vq::GreyPicture speckle = vqtest::MakeSpeckle(200, 200, 5);
  Pictures(black, speckle);
  int32_t du = 7, dv = 8;
  EXPECT_EQ(search_.DazeveationAREA(100, 100, 100, 100, 8, true), kNoCriterion);
  EXPECT_FALSE(search_.ChercheSoluArea(100, 100, du, dv));
  EXPECT_EQ(du, 7);  // untouched
  EXPECT_EQ(dv, 8);
}

TEST_F(SearchTest, FixedPatternMustLieInsideThePicture) {
  vq::GreyPicture ref = vqtest::MakeSpeckle(120, 120, 9);
  Pictures(ref, ref);
  EXPECT_EQ(search_.DazeveationAREA(2, 60, 60, 60, 8, true), kNoCriterion);  // columns -2 .. 6
  EXPECT_EQ(search_.DazeveationAREA(60, 117, 60, 60, 8, true), kNoCriterion);
  EXPECT_LT(search_.DazeveationAREA(4, 60, 60, 60, 8, true), kNoCriterion);  // columns 0 .. 8
  int32_t du = 0, dv = 0;
  EXPECT_FALSE(search_.FindDuDvCorel(-50, 60, 0, 0, du, dv, true));
}

TEST_F(SearchTest, MovingCentreKeepsTwicePatternFromTheBorder) {
  vq::GreyPicture ref = vqtest::MakeSpeckle(120, 120, 9);
  Pictures(ref, ref);
  EXPECT_EQ(search_.DazeveationAREA(60, 60, 15, 60, 8, true), kNoCriterion);
  EXPECT_LT(search_.DazeveationAREA(60, 60, 16, 60, 8, true), kNoCriterion);
  EXPECT_LT(search_.DazeveationAREA(60, 60, 104, 60, 8, true), kNoCriterion);
  EXPECT_EQ(search_.DazeveationAREA(60, 60, 105, 60, 8, true), kNoCriterion);
  EXPECT_EQ(search_.DazeveationAREA(60, 60, 60, 60, 8, true), 0.0);
}

// A backward search that starts where the forward one did (a displacement
// of 0, 0) must take its fixed pattern from the deformed picture, not reuse
// the reference pattern cached under the same centre.
TEST_F(SearchTest, BackwardCriterionAtTheSameCentreReadsTheDeformedPicture) {
  vq::GreyPicture ref = vqtest::MakeSpeckle(160, 160, 11);
  vq::GreyPicture def = vqtest::MakeSpeckle(160, 160, 12);
  Pictures(ref, def);
  const double forward = search_.DazeveationAREA(80, 80, 80, 80, 8, true);
  const double backward = search_.DazeveationAREA(80, 80, 80, 80, 8, false);
  StartPointSearch fresh;
  EXPECT_EQ(backward, fresh.DazeveationAREA(80, 80, 80, 80, 8, false));
  EXPECT_GT(backward, 0.0);  // reference against itself would give 0
  EXPECT_EQ(forward, backward);  // the criterion is symmetric at one place
  EXPECT_NE(search_.DazeveationAREA(80, 80, 90, 80, 8, false), search_.DazeveationAREA(80, 80, 90, 80, 8, true));
}

TEST_F(SearchTest, NewPicturesAreNeverComparedWithCachedPixels) {
  vq::GreyPicture a = vqtest::MakeSpeckle(160, 160, 21);
  vq::GreyPicture b = vqtest::MakeSpeckle(160, 160, 22);
  Pictures(a, a);
  EXPECT_EQ(search_.DazeveationAREA(80, 80, 80, 80, 8, true), 0.0);
  Pictures(b, b);
  EXPECT_EQ(search_.DazeveationAREA(80, 80, 80, 80, 8, true), 0.0);  // b against b, not a against b
  EXPECT_EQ(search_.DazeveationAREA(80, 80, 80, 80, 6, true), 0.0);  // another size
}

TEST_F(SearchTest, UnconfirmedRoundTripIsRejected) {
  // The reference holds its pattern at (60, 100) a second time at (40, 100);
  // the deformed picture is the reference moved 10 pixels right. Forward, the
  // first exact match is the copy, at (50, 100): -10. Backward from there the
  // first exact match is again the copy, at (40, 100): -10 more. The round
  // trip misses by 20 pixels, so the search is refused with (0, 0).
  vq::GreyPicture ref = vqtest::MakeSpeckle(240, 200, 31);
  for (int y = 96; y <= 104; ++y)
    for (int x = 36; x <= 44; ++x) ref.pixels[static_cast<std::size_t>(y) * 240 + x] = ref.At(x + 20, y);
  vq::GreyPicture def = ref;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 240; ++x) def.pixels[static_cast<std::size_t>(y) * 240 + x] = x >= 10 ? ref.At(x - 10, y) : 0;
  Pictures(ref, def);
  int32_t du = 0, dv = 0;
  ASSERT_TRUE(search_.FindDuDvCorel(60, 100, 0, 0, du, dv, true));
  EXPECT_EQ(du, -10);
  EXPECT_EQ(dv, 0);
  du = dv = 5;
  EXPECT_FALSE(search_.ChercheSoluArea(60, 100, du, dv));
  EXPECT_EQ(du, 0);
  EXPECT_EQ(dv, 0);
  EXPECT_EQ(search_.RunningGuess.du, 0);
  // Elsewhere the same pair is confirmed.
  ASSERT_TRUE(search_.ChercheSoluArea(150, 120, du, dv));
  EXPECT_EQ(du, 10);
  EXPECT_EQ(dv, 0);
}
