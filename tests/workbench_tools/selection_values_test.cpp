// Value tables of a point, a line profile and a rectangle grid, byte for
// byte: the heads of every quantity group, rows on a field known in the
// test, the rectangle grid's clipboard text, and the same tables read from a
// result made from a known linear displacement.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/workbench_state.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "tools/gauge_reading.h"
#include "tools/rectangle_grid.h"
#include "tools/selection_values.h"
#include "tools/stress_intensity.h"

namespace {

using namespace vq::wb;

// A table of values by display code, without a value beyond x = 150.
double KnownValue(double x, double /*y*/, int32_t code) {
  if (x > 150) return kNoValue;
  switch (code) {
    case CodeU: return 0.9;
    case CodeV: return -1.6;
    case CodeNorm: return 2.0;
    case CodeE1: return 1.5;
    case CodeE2: return -0.5;
    case CodeE3: return -1.0;
    case CodeE11: return 0.25;
    case CodeE22: return 0.0;
    case CodeE12: return 13.0;
    default: return 7.0;
  }
}

class SelectionTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    WorkbenchState& s = State();
    SetStartupDefaults(s);
    s.CurrentFileTitle = "run.seq";
    s.StepIndex = 2;
    s.SeqFileName[2] = "run-2.res";
    s.UnitPX = 0.5;
    s.UnitPY = 0.25;
    s.GridStep = 12;
    s.QuantityUnit[CodeU] = "mm";
    s.QuantityUnit[CodeE1] = "%";
    s.QuantityName[CodeRotation] = "Rotation";
    s.QuantityUnit[CodeRotation] = "deg";
  }
  void TearDown() override { ResetState(); }
};

struct GroupCase {
  int32_t code;
  const char* pointTitle;
  const char* heads;   // the group's heads
  const char* values;  // the group's values at a point with a value
};

TEST_F(SelectionTables, PointTablesOfEveryQuantityGroupAreByteExact) {
  const GroupCase cases[] = {
      {CodeU, "run.seq, Displacements in mm\r\n", "   Displ.1\t   Displ.2\t   Norm   ",
       "45.000E-02\t-40.00E-02\t70.711E-02"},
      {CodeNorm, "run.seq, Displacements in mm\r\n", "   Displ.1\t   Displ.2\t   Norm   ",
       "45.000E-02\t-40.00E-02\t70.711E-02"},
      {CodeE2, "run.seq, Hencky Strain in %\r\n", "   Epsi 1 \t   Epsi 2 \t   Epsi 3 ",
       "15.000E-01\t-50.00E-02\t-10.00E-01"},
      {CodeE12, "run.seq, Green Lagrange Strain in %\r\n", "   Epsi 11\t   Epsi 22\t   Epsi 12",
       "25.000E-02\t0.00000000\t13.000E+00"},
      // Read alone: the value, one more tab, then the line end.
      {CodeRotation, "run.seq, Rotation in deg\r\n", "   Value  ", "70.000E-01\t"},
  };
  WorkbenchState& s = State();
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.code);
    s.DisplayCode = c.code;
    EXPECT_EQ(PointTitle(s), c.pointTitle);
    EXPECT_EQ(PointHeads(s, "time\tforce"),
              std::string("_______\ttime\tforce\t    X     \t    Y     \t") + c.heads + "\r\n");
    EXPECT_EQ(PointRow(s, "12\t3.5", 40, 80, KnownValue),
              std::string("run-2.res\t12\t3.5\t20.000E+00\t20.000E+00\t") + c.values + "\r\n");
    // Without extra values the extras column stays, empty.
    EXPECT_EQ(PointRow(s, "", 40, 80, KnownValue),
              std::string("run-2.res\t\t20.000E+00\t20.000E+00\t") + c.values + "\r\n");
    EXPECT_FALSE(PointRow(s, "", 151, 80, KnownValue).has_value());
  }
  EXPECT_EQ(PointMarkText(s, 0.45), " (45.000E-02) ");
}

// The label beside a marked point reads as the map does: a displacement in
// the calibrated units of the colour scale and of the table's row.
TEST_F(SelectionTables, PointLabelsShowTheValueInTheColourScalesUnits) {
  WorkbenchState& s = State();
  s.UnitPX = s.UnitPY = 0.02;
  const struct {
    int32_t code;
    double v;  // as DonneIso gives it
    const char* label;
  } cases[] = {
      {CodeU, -1.002, " (-20.04E-03) "},
      {CodeV, 0.5, " (10.000E-03) "},
      {CodeNorm, 2.0, " (40.000E-03) "},
      {CodeE1, 1.5, " (15.000E-01) "},  // a strain has no calibration
  };
  for (const auto& c : cases) {
    s.DisplayCode = c.code;
    EXPECT_EQ(PointMarkText(s, c.v), c.label) << c.code;
  }
}

TEST_F(SelectionTables, HeadsAndTitlesLineUpWithTheirValues) {
  WorkbenchState& s = State();
  for (int32_t code : {CodeU, CodeE1, CodeE11, CodeRotation}) {
    for (const std::string& head : QuantityGroupOf(s, code).heads) EXPECT_EQ(head.size(), 10u) << head;
  }
}

// The first column of the heads has one "_" per character of the chosen
// file's title, in the point, gauge and stress-intensity tables alike:
// "essai-été.seq" is 13 characters in 15 bytes.
TEST_F(SelectionTables, EveryTableUnderlinesTheTitleByCharacters) {
  WorkbenchState& s = State();
  s.CurrentFileTitle = "essai-\xC3\xA9t\xC3\xA9.seq";
  s.DisplayCode = CodeU;
  const struct {
    const char* table;
    std::string heads;
  } cases[] = {
      {"point", PointHeads(s, "")},
      {"gauge", vq::tools::GaugeTableHeads(s, vq::tools::kRosetteGauge, "")},
      {"stress intensity", vq::tools::StressIntensityHeads(s, "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(c.heads.substr(0, c.heads.find('\t')), std::string(13, '_'));
  }
}

TEST_F(SelectionTables, ProfileSamplesEveryThirdOfTheGridStepUpToTheEnd) {
  WorkbenchState& s = State();
  s.DisplayCode = CodeRotation;
  EXPECT_EQ(ProfileTitle(s), "run.seq, run-2.res, Rotation in deg\r\n");
  EXPECT_EQ(ProfileHeads(s, ""), "\t    Ds    \t    X     \t    Y     \t   Value  \r\n");

  // 30 pixels along x with GridStep 12: t = 0, 4, ..., 28.
  const std::vector<std::string> rows = ProfileRows(s, "", 20, 40, 50, 40, KnownValue);
  ASSERT_EQ(rows.size(), 8u);
  const double unit = std::sqrt(0.5 * 0.25);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double t = 4.0 * static_cast<double>(k);
    EXPECT_EQ(rows[k], "\t" + ResultText(s, t * unit) + "\t" + ResultText(s, 0.5 * (20 + t)) +
                           "\t10.000E+00\t70.000E-01\t\r\n");
  }
  EXPECT_EQ(rows[1], "\t14.142E-01\t12.000E+00\t10.000E+00\t70.000E-01\t\r\n");

  // Samples without a value are left out; a line of no length has no row.
  EXPECT_EQ(ProfileRows(s, "", 140, 40, 170, 40, KnownValue).size(), 3u);  // t = 0, 4, 8
  EXPECT_TRUE(ProfileRows(s, "", 60, 60, 60, 60, KnownValue).empty());

  // The displacement group scales its values and keeps its own title.
  s.DisplayCode = CodeV;
  EXPECT_EQ(ProfileTitle(s), "run.seq, Displacements in mm\r\n");
  EXPECT_EQ(ProfileRows(s, "9", 20, 40, 50, 40, KnownValue)[0],
            "9\t0.00000000\t10.000E+00\t10.000E+00\t45.000E-02\t-40.00E-02\t70.711E-02\r\n");
}

// t = 0, s, 2s, ... while t <= L, each t the previous plus s = GridStep / 3:
// a line a whole number of steps long has its end sample, even where the
// quotient L / s falls just short of that whole number.
TEST_F(SelectionTables, ProfileSamplesRunWhileTheSumOfStepsStaysOnTheLine) {
  struct Case {
    double x1, y1;
    int32_t gridStep;
    std::size_t samples;
    double lastT;
  } cases[] = {
      {24, 0, 12, 7, 24},      // the end is a whole number of steps: sampled
      {3, 4, 12, 2, 4},        // a 5-pixel diagonal
      {1, 0, 1, 4, 1},         // steps of a third of a pixel land on the end
      {29.9, 0, 12, 8, 28},    // just short of the next step
      {35, 0, 7, 16, 35},      // 35 / (7 / 3) is 14.999...: the end still counts
      {70, 0, 14, 16, 70},
      {125, 0, 25, 16, 125},
  };
  for (const Case& c : cases) {
    const std::vector<ProfileSample> samples = ProfileSamples(0, 0, c.x1, c.y1, c.gridStep);
    ASSERT_EQ(samples.size(), c.samples) << c.x1;
    EXPECT_NEAR(samples.back().t, c.lastT, 1e-12);
    EXPECT_NEAR(samples.back().x, c.lastT * c.x1 / std::hypot(c.x1, c.y1), 1e-12);
  }
}

// A profile whose far end lies far off the picture is sampled on the
// picture only: the samples, and the field readings of the table, are
// bounded by the line's length within the picture, and the samples on it
// are those of the whole line (same t, same places).
TEST_F(SelectionTables, ProfileSamplesStayOnThePicture) {
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    PictureExtent picture;
    double firstT, lastT;  // of the samples taken; firstT < 0: none
  } cases[] = {
      {"inside", 20, 40, 50, 40, {200, 160}, 0, 28},
      {"far end off to the right", 20, 40, 1e6, 40, {200, 160}, 0, 180},
      {"first end off to the left", -1e6, 40, 50, 40, {200, 160}, 1e6, 1e6 + 48},
      {"across from afar", -1e6, 80, 1e6, 80, {200, 160}, 1e6, 1e6 + 200},
      {"diagonal from afar", -3e5, -4e5, 3e5, 4e5, {200, 160}, 5e5, 5e5 + 200},
      {"beside the picture", -10, -5, 1e6, -5, {200, 160}, -1, -1},
      {"the largest picture when none is known", 0, 0, 1e6, 0, {}, 0, kMaxPictureSide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ProfileSample> got = ProfileSamples(c.x0, c.y0, c.x1, c.y1, 12, c.picture);
    if (c.firstT < 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_FALSE(got.empty());
    // Steps of 4 pixels from the first end.
    EXPECT_NEAR(got.front().t, std::ceil(c.firstT / 4 - 1e-9) * 4, 1e-6);
    EXPECT_NEAR(got.back().t, std::floor(c.lastT / 4 + 1e-9) * 4, 1e-3);
    EXPECT_LE(got.size(), static_cast<std::size_t>((c.lastT - c.firstT) / 4) + 1);
    const double length = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
    for (const ProfileSample& p : got) {
      ASSERT_GE(p.x, -1e-6);
      ASSERT_LE(p.x, c.picture.width + 1e-6);
      ASSERT_GE(p.y, -1e-6);
      ASSERT_LE(p.y, c.picture.height + 1e-6);
      EXPECT_NEAR(p.x, c.x0 + p.t * (c.x1 - c.x0) / length, 1e-6);
    }
  }
  // Without a picture argument the largest picture bounds the samples.
  EXPECT_LE(ProfileSamples(10, 10, 1e6, 10, 12).size(), static_cast<std::size_t>(kMaxPictureSide / 4 + 1));

  // The table reads the field only on the displayed picture.
  WorkbenchState& s = State();
  s.DisplayCode = CodeRotation;
  s.Lima = 200;
  s.Hima = 160;
  std::size_t readings = 0;
  const FieldSampler counting = [&readings](double x, double y, int32_t code) {
    ++readings;
    return KnownValue(x, y, code);
  };
  const std::vector<std::string> rows = ProfileRows(s, "", 20, 40, 1e6, 40, counting);
  EXPECT_EQ(rows.size(), 33u);  // t = 0, 4, ..., 128: x up to 150
  EXPECT_LE(readings, 2 * (180 / 4 + 1));
}

std::vector<std::vector<std::string>> SplitTable(const std::string& text) {
  std::vector<std::vector<std::string>> table;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    std::vector<std::string> cells;
    std::stringstream line(text.substr(start, end - start));
    std::string cell;
    while (std::getline(line, cell, '\t')) cells.push_back(cell);
    if (!text.empty() && text[end - 1] == '\t') cells.emplace_back();
    table.push_back(cells);
    start = end + 2;
  }
  return table;
}

TEST_F(SelectionTables, RectangleGridStepsAndCounts) {
  struct Case {
    double x0, y0, x1, y1;
    double stepX, stepY;
    long countX, countY;
  } cases[] = {
      {100, 50, 400, 200, 10, 5, 31, 31},  // 300 x 150
      {400, 200, 100, 50, 10, 5, 31, 31},  // drawn from the lower right
      {20, 20, 30, 80, 1, 2, 11, 31},      // 10 wide: every pixel
      {0, 0, 59, 0, 1, 1, 60, 1},          // under 60: steps of one pixel
      {0, 0, 60, 61, 2, 2, 31, 31},        // the end a whole number of steps, or not
  };
  for (const Case& c : cases) {
    const RectangleGrid g = RectangleGridOf(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(g.stepX, c.stepX);
    EXPECT_EQ(g.stepY, c.stepY);
    EXPECT_EQ(g.countX, c.countX);
    EXPECT_EQ(g.countY, c.countY);
    EXPECT_LE(g.X(g.countX - 1), g.x1);
    EXPECT_GT(g.X(g.countX), g.x1);
    EXPECT_GE(g.Y(g.countY - 1), g.y0);
  }
}

TEST_F(SelectionTables, RectangleGridTextReadsBackAsItsGrid) {
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  s.QuantityName[CodeU] = "Displacement U";
  s.CollectorTitle = RectangleGridTitle(s);
  EXPECT_EQ(s.CollectorTitle, "run.seq, run-2.res, Displacement U in mm\r\n");
  EXPECT_EQ(RectangleGridLegend(), "\tY\tY\tY\t\r\nX\tvalue\tvalue\tvalue\r\nX\tvalue\tvalue\tvalue\r\n"
                                   "X\tvalue\tvalue\tvalue\r\n");

  // 120 x 30 pixels reaching past x = 150, where there is no value.
  const RectangleGrid g = RectangleGridOf(160, 90, 40, 60);
  const std::string text = RectangleGridText(s, g, KnownValue);
  const auto table = SplitTable(text);
  ASSERT_EQ(table.size(), 2u + 31u);
  EXPECT_EQ(table[0], std::vector<std::string>{"run.seq, run-2.res, Displacement U in mm"});
  // The y positions, from the lower edge (y 90) up to the upper (y 60).
  ASSERT_EQ(table[1].size(), 32u);
  EXPECT_EQ(table[1][0], "");
  EXPECT_EQ(table[1][1], "22.500E+00");  // 90 x 0.25
  EXPECT_EQ(table[1][31], "15.000E+00");  // 60 x 0.25
  for (long i = 0; i < 31; ++i) {
    const auto& row = table[static_cast<std::size_t>(2 + i)];
    ASSERT_EQ(row.size(), 32u);
    const double x = 40 + 4.0 * static_cast<double>(i);
    EXPECT_EQ(row[0], ResultText(s, 0.5 * x));
    for (std::size_t j = 1; j < row.size(); ++j) EXPECT_EQ(row[j], x > 150 ? " " : "45.000E-02");
  }
  EXPECT_EQ(table[2][0], "20.000E+00");
  // The same rectangle drawn the other way gives the same grid.
  EXPECT_EQ(RectangleGridText(s, RectangleGridOf(40, 60, 160, 90), KnownValue), text);
}

// The tables read from a result made from a known linear displacement: the
// values in the rows are those of the field at the sampled positions.
TEST(SelectionTablesOnAResult, PointAndProfileRowsCarryTheKnownField) {
  vqtest::SyntheticResult r;
  r.field = vqtest::AffineField(0.01, 0.002, -0.003, 0.02, 0.5, -0.25, 100, 80);
  const auto file =
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_tools", "selection_values"), "lin.res", r);
  ASSERT_TRUE(vqtest::LoadResult(file));
  WorkbenchState& s = State();
  s.UnitPX = 0.5;
  s.UnitPY = 0.25;
  s.DisplayCode = CodeV;
  auto u = [](double x, double y) { return 0.5 + 0.01 * (x - 100) + 0.002 * (y - 80); };
  auto v = [](double x, double y) { return -0.25 - 0.003 * (x - 100) + 0.02 * (y - 80); };

  // The fields of a row as numbers (the file name and the empty extras aside).
  auto numbers = [](const std::string& row, std::size_t skip) {
    std::vector<double> out;
    std::stringstream line(row.substr(0, row.size() - 2));
    std::string cell;
    for (std::size_t k = 0; std::getline(line, cell, '\t'); ++k)
      if (k >= skip) out.push_back(std::stod(cell));
    return out;
  };
  const std::optional<std::string> row = PointRow(s, "", 73, 91, ResultSampler());
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->substr(0, s.SeqFileName[1].size() + 2), s.SeqFileName[1] + "\t\t");
  EXPECT_EQ(row->substr(row->size() - 2), "\r\n");
  const std::vector<double> got = numbers(*row, 2);
  ASSERT_EQ(got.size(), 5u);
  // ResultFormat keeps five significant digits, four for a negative value;
  // the norm is interpolated from the nodes' norms, close to the norm of the
  // interpolated displacement.
  constexpr double kDigits = 6e-4;
  const double expected[] = {36.5, 22.75, u(73, 91) * 0.5, v(73, 91) * 0.25,
                             std::hypot(u(73, 91), v(73, 91)) * std::sqrt(0.125)};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], expected[k], kDigits * std::abs(expected[k])) << k;
  EXPECT_NEAR(got[4], expected[4], 1e-2 * expected[4]);
  // Outside the grid of patterns: no row.
  EXPECT_FALSE(PointRow(s, "", 10, 10, ResultSampler()).has_value());

  // A profile across the block: every sample holds the field at its place.
  s.DisplayCode = CodeU;
  s.GridStep = 10;
  const auto samples = ProfileSamples(50, 50, 150, 110, s.GridStep);
  const auto rows = ProfileRows(s, "", 50, 50, 150, 110, ResultSampler());
  ASSERT_EQ(samples.size(), 35u);  // 116.6 pixels, every 3.33
  ASSERT_EQ(rows.size(), samples.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const ProfileSample& p = samples[k];
    const std::vector<double> values = numbers(rows[k], 1);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_NEAR(values[0], p.t * std::sqrt(0.125), kDigits * std::max(1.0, p.t));
    EXPECT_NEAR(values[1], 0.5 * p.x, kDigits * p.x);
    EXPECT_NEAR(values[2], 0.25 * p.y, kDigits * p.y);
    EXPECT_NEAR(values[3], u(p.x, p.y) * 0.5, kDigits * std::abs(u(p.x, p.y)) + 1e-9);
    EXPECT_NEAR(values[4], v(p.x, p.y) * 0.25, kDigits * std::abs(v(p.x, p.y)) + 1e-9);
  }
}

}  // namespace
