// The shared routines: angles, colours of the colour scale, the matrix
// product, the grid lookup of the result mesh and the head of data files.
#include <gtest/gtest.h>

#include <cmath>

#include "core/shared_routines.h"
#include "core/workbench_state.h"

namespace vq::wb {
namespace {

const double kPi = 4.0 * std::atan(1.0);

class RoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    SetStartupDefaults(State());
  }
  void TearDown() override { ResetState(); }
};

TEST_F(RoutinesTest, AngleRoutines) {
  struct Case {
    const char* what;
    double got, expected;
  };
  const Case cases[] = {
      {"SegmentDirection(5, 5, 5, 5)", SegmentDirection(5, 5, 5, 5), 0.0},
      // The unit vector's first component is d - b, its second c - a.
      {"SegmentDirection(0, 0, 0, 3)", SegmentDirection(0, 0, 0, 3), 0.0},
      {"SegmentDirection(0, 0, 3, 0)", SegmentDirection(0, 0, 3, 0), kPi / 2},
      {"SegmentDirection(0, 0, 0, -3)", SegmentDirection(0, 0, 0, -3), kPi},
      {"SegmentDirection(0, 0, -2, 2)", SegmentDirection(0, 0, -2, 2), 7 * kPi / 4},
      {"SegmentDirection(1, 1, 2, 2)", SegmentDirection(1, 1, 2, 2), kPi / 4},
      {"PolarAngle(-1, 0)", PolarAngle(-1, 0), kPi},
      {"PolarAngle(1, -1)", PolarAngle(1, -1), 7 * kPi / 4},
      {"Log10Safe(100)", Log10Safe(100), 2.0},
      {"Log10Safe(0.001)", Log10Safe(0.001), -3.0},
      {"Log10Safe(0)", Log10Safe(0), 0.0},
      {"Log10Safe(-5)", Log10Safe(-5), 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-12) << c.what;
}

struct ColourCase {
  double t;
  int palette;
  int showOutOfRange;
  int levels;
  int red, green, blue;
};

TEST_F(RoutinesTest, ValueColourPalettesAndQuantisation) {
  const ColourCase cases[] = {
      // Palette 0, blue - cyan - green - yellow - red.
      {0.0, 0, 0, 100, 0, 0, 255},
      {0.25, 0, 0, 100, 0, 255, 255},
      {0.255, 0, 0, 100, 0, 255, 255},  // quantised to 0.25
      {0.5, 0, 0, 100, 0, 255, 50},
      {0.75, 0, 0, 100, 255, 255, 0},
      {1.0, 0, 0, 100, 255, 0, 0},
      {0.1, 0, 0, 100, 0, 102, 255},    // 560 - 102 = 458 counts as 255
      {0.55, 0, 0, 100, 101, 255, 0},   // 561 - 460, 1020 - 561 = 459
      {0.59, 0, 0, 4, 0, 255, 50},      // four levels: 0.5
      {0.59, 0, 0, 0, 142, 255, 0},     // no levels: 100 of them, 0.59 stays (601.8 -> 142)
      // Palette 1, grey levels; 127.5 rounds to even.
      {0.5, 1, 0, 100, 128, 128, 128},
      {0.0, 1, 0, 100, 0, 0, 0},
      {1.0, 1, 0, 100, 255, 255, 255},
      // Palette 2, seven bands.
      {0.0, 2, 0, 100, 0, 0, 255},
      {0.05, 2, 0, 100, 0, 89, 255},    // 89.25
      {0.2, 2, 0, 100, 0, 255, 153},
      {0.4, 2, 0, 100, 204, 255, 0},
      {0.5, 2, 0, 100, 255, 128, 0},    // 127.5 up to the even 128
      {0.6, 2, 0, 100, 255, 0, 51},
      {0.8, 2, 0, 100, 102, 0, 102},
      {0.95, 2, 0, 100, 166, 166, 166},
      {1.0, 2, 0, 100, 255, 255, 255},
      // Other palettes: white in range, black out of range.
      {0.5, 3, 0, 100, 255, 255, 255},
      {1.5, 3, -1, 100, 0, 0, 0},
      // Out of range.
      {1.2, 0, 0, 100, 50, 100, 200},
      {-0.1, 2, 0, 100, 50, 100, 200},
      {1.2, 0, -1, 100, 255, 0, 0},
      {-0.1, 0, -1, 100, 0, 0, 255},
      {1.2, 1, -1, 100, 255, 255, 255},
      {-0.1, 1, -1, 100, 0, 0, 0},
      {1.2, 2, -1, 100, 255, 255, 255},
      {-0.1, 2, -1, 100, 0, 0, 255},
      {std::nan(""), 0, 0, 100, 50, 100, 200},
      {std::nan(""), 0, -1, 100, 0, 0, 255},
  };
  for (const ColourCase& c : cases) {
    State().ShowOutOfRange = static_cast<int16_t>(c.showOutOfRange);
    State().NbColorLevels = c.levels;
    EXPECT_EQ(ValueColor(c.t, c.palette), Rgb(c.red, c.green, c.blue))
        << "t " << c.t << " palette " << c.palette << " out of range " << c.showOutOfRange << " levels " << c.levels;
  }
}

TEST_F(RoutinesTest, ValueColourPaletteDefaultsToTheRamp) {
  State().NbColorLevels = 100;
  EXPECT_EQ(ValueColor(0.75), Rgb(255, 255, 0));
}

Array2D<double> Matrix(int rows, int cols, std::initializer_list<double> values) {
  Array2D<double> m;
  m.Dimension(rows, cols);
  auto it = values.begin();
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m(i, j) = it == values.end() ? 0.0 : *it++;
  return m;
}

TEST_F(RoutinesTest, MatrixProduct) {
  Array2D<double> a = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
  Array2D<double> b = Matrix(3, 2, {7, 8, 9, 10, 11, 12});
  Array2D<double> c = Matrix(3, 3, {-1, -1, -1, -1, -1, -1, -1, -1, -1});
  c(0, 0) = -5;
  ASSERT_TRUE(MatrixProduct(a, 2, 3, b, 2, c));
  EXPECT_EQ(c(1, 1), 58);
  EXPECT_EQ(c(1, 2), 64);
  EXPECT_EQ(c(2, 1), 139);
  EXPECT_EQ(c(2, 2), 154);
  // Outside 1..n x 1..p: left as it was.
  EXPECT_EQ(c(3, 3), -1);
  EXPECT_EQ(c(1, 3), -1);
  EXPECT_EQ(c(0, 0), -5);

  // Counts are rounded: 1.5 -> 2, 2.5 -> 2.
  Array2D<double> d = Matrix(2, 2, {});
  ASSERT_TRUE(MatrixProduct(a, 1.5, 2.5, b, 1.4, d));
  EXPECT_EQ(d(1, 1), 1 * 7 + 2 * 9);
  EXPECT_EQ(d(2, 1), 4 * 7 + 5 * 9);
  EXPECT_EQ(d(1, 2), 0);

  // n = 0 leaves C unchanged.
  Array2D<double> e = Matrix(2, 2, {3, 3, 3, 3});
  EXPECT_TRUE(MatrixProduct(a, 0, 3, b, 2, e));
  EXPECT_EQ(e(1, 1), 3);

  // A product larger than the matrices: refused, nothing written.
  Array2D<double> small = Matrix(1, 1, {4});
  EXPECT_FALSE(MatrixProduct(a, 2, 3, b, 2, small));
  EXPECT_FALSE(MatrixProduct(a, 2, 4, b, 2, c));
  EXPECT_EQ(small(1, 1), 4);
}

TEST_F(RoutinesTest, GridIndexAtNumbersTheNearestCellColumnByColumn) {
  State().WorkRectangle = {100, 200, 50, 150};
  State().GridStep = 10;
  struct Case {
    double x, y;
    int index;
  };
  const Case cases[] = {
      {100, 50, 1},     // first column, first row
      {114.9, 50, 12},  // second column
      {115, 50, 23},    // half-way belongs to the higher column
      {104.9, 54.9, 1},
      {105, 50, 12},
      {100, 65, 3},     // third row
      {100, 54.9, 1},
      {100, 55, 2},
      {200, 150, 121},  // last cell: 10 x 11 + 11
      {200, 50, 111},
      {99, 50, 0},      // outside
      {201, 50, 0},
      {150, 49.9, 0},
      {150, 150.1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GridIndexAt(c.x, c.y), c.index) << c.x << ", " << c.y;

  // Every element of the mesh gets its own number: no two cells share one.
  std::vector<int> seen(122, 0);
  for (int col = 0; col <= 10; ++col)
    for (int row = 0; row <= 10; ++row) ++seen[static_cast<std::size_t>(GridIndexAt(100 + col * 10, 50 + row * 10))];
  for (int k = 1; k <= 121; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], 1) << k;

  // Without a usable step there is no element.
  State().GridStep = 0;
  EXPECT_EQ(GridIndexAt(150, 100), 0);
  State().GridStep = 10;
  EXPECT_EQ(GridIndexAt(std::nan(""), 100), 0);
}

TEST_F(RoutinesTest, ReleaseSectionHeadsADataFile) {
  std::vector<std::string> lines = {"already there"};
  WriteReleaseSection(lines, "20261214");
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[1], "; Velquin RESULTS");
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].rfind("; ", 0), 0u) << i;
  EXPECT_EQ(lines[7], "; ");
  EXPECT_EQ(lines[8].rfind("; ", 0), 0u);
  EXPECT_EQ(lines[9], "[RELEASE]");
  EXPECT_EQ(lines[10], ";Don't modify this section");
  EXPECT_EQ(lines[11], "  name=Velquin");
  EXPECT_EQ(lines[12], "  version=" + State().TitleLine);
  EXPECT_EQ(lines[13], "  date=20261214");

  std::vector<std::string> today;
  WriteReleaseSection(today);
  ASSERT_EQ(today.size(), 13u);
  const std::string date = today[12].substr(7);
  EXPECT_EQ(date, TodayYyyymmdd());
  ASSERT_EQ(date.size(), 8u);
  for (char ch : date) EXPECT_TRUE(ch >= '0' && ch <= '9');
}

}  // namespace
}  // namespace vq::wb
