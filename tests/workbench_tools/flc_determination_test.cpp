// The forming-limit determination over the state: the limit strain of a
// result with a known neck, the limit lines, the clicks on samples, and the
// typed point couples of the diagram and of the profile.
#include "tools/flc_determination.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "comma_locale.h"
#include "flc_neck_fixture.h"
#include "profile.h"
#include "profile_values.h"
#include "results/field_sampling.h"
#include "results/result_reader.h"
#include "text_file.h"
#include "tools/flc_points_text.h"

namespace {

using vq::tools::FlcQuantity;
using vq::wb::State;
using vq::wb::WorkbenchState;

vq::tools::FlcField ResultField() {
  return [](double x, double y, int32_t code) { return vq::wb::DonneIso(x, y, code); };
}

// The field itself on the section reads what the fixture says.
TEST(FlcDetermination, NeckResultHoldsItsStrainsOnTheSection) {
  ASSERT_TRUE(flctest::LoadNeckResult("field"));
  for (double x : {60.0, 120.0, 200.0, 250.0, 340.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(vq::wb::DonneIso(x, flctest::kSectionY, vq::wb::CodeE1), flctest::MajorPercent(x), 0.3);
    EXPECT_NEAR(vq::wb::DonneIso(x, flctest::kSectionY, vq::wb::CodeE2), flctest::MinorPercent(x), 0.3);
  }
}

// Ground truth: the profile across the neck gives the limit strain of the
// field, major and minor, the minor taken at the neck; from the drawn band
// and from the editor's zones (outlines 1 and 2), whole and one-sided.
TEST(FlcDetermination, KnownNeckGivesItsLimitStrainMajorAndMinor) {
  struct Case {
    const char* name;
    bool fromBand;
    int32_t side;
  };
  for (const Case c : {Case{"band, all", true, vq::tools::kFlcAll}, Case{"zones, all", false, vq::tools::kFlcAll},
                       Case{"band, left", true, vq::tools::kFlcLeft},
                       Case{"zones, left", false, vq::tools::kFlcLeft}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(flctest::LoadNeckResult("neck"));
    WorkbenchState& s = State();
    ASSERT_GE(s.NbOutline, 2);
    flctest::DrawBand(s);
    s.FlcSide = c.side;
    std::string message;
    ASSERT_TRUE(vq::tools::TakeFlcProfile(s, 0.5, false, c.fromBand, ResultField(), &message)) << message;
    ASSERT_EQ(s.FlcSampleCount, 79);
    EXPECT_NEAR(s.FlcSectionStart.x, flctest::kBandStart, 1e-9);
    EXPECT_NEAR(s.FlcSectionEnd.x, flctest::kBandEnd, 1e-9);
    EXPECT_EQ(s.FlcProfileDone, -1);
    for (int32_t i = 1; i <= 79; ++i) ASSERT_EQ(s.FlcUsed[i], 1) << i;

    const vq::tools::FlcGraph major = vq::tools::ComputeFlcGraph(s, FlcQuantity::Major, true);
    ASSERT_EQ(major.code, vq::tools::kFitDone) << major.message;
    ASSERT_TRUE(major.limitFound);
    EXPECT_NEAR(major.limit, flctest::kMajorLimit, 0.3);
    EXPECT_NEAR(major.neckX, flctest::kNeckAbscissa, 1.5);
    EXPECT_GT(major.quality, 0.99);
    EXPECT_EQ(s.FlcFitCoef, major.fit);

    const vq::tools::FlcGraph minor = vq::tools::ComputeFlcGraph(s, FlcQuantity::Minor, false);
    ASSERT_EQ(minor.code, vq::tools::kFitDone) << minor.message;
    ASSERT_TRUE(minor.limitFound);
    EXPECT_NEAR(minor.neckX, major.neckX, 1e-9);
    if (c.side == vq::tools::kFlcAll) {
      EXPECT_NEAR(minor.limit, flctest::kMinorAtNeck, 0.3);
      // Not the minimum of the minor curve (about -8.70, away from the neck).
      const double valley = std::asin(-2.0 / 3.0);
      EXPECT_GT(minor.limit - (-5 - 3 * std::cos(valley) + 2 * valley), 0.4);
    }
    EXPECT_TRUE(minor.curvature.empty());
    EXPECT_EQ(major.curvature.size(), 81u);
    EXPECT_EQ(major.trend.size(), 51u);
    EXPECT_EQ(major.markers.size(), 27u);
  }
}

// A sample where the field has no value is unused and out of the fit.
TEST(FlcDetermination, SamplesOutsideTheResultAreLeftOut) {
  ASSERT_TRUE(flctest::LoadNeckResult("outside"));
  WorkbenchState& s = State();
  flctest::DrawBand(s);
  s.AosX[1] = s.AosX[4] = 0;  // the band starts outside the patterns (x < 20)
  std::string message;
  ASSERT_TRUE(vq::tools::TakeFlcProfile(s, 0.5, false, true, ResultField(), &message)) << message;
  int unused = 0;
  for (int32_t i = 1; i <= 79; ++i) unused += s.FlcUsed[i] == 0;
  EXPECT_GT(unused, 0);
  for (int32_t i = 1; i <= 79; ++i) {
    if (s.FlcUsed[i] == 1) {
      EXPECT_LE(s.FlcEpsI[i] + 10, s.FlcBounds.EpsIMax + 1e-9);
    }
  }
  EXPECT_LT(s.FlcBounds.EpsIMax, 45);  // no 99999 in the bounds
}

TEST(FlcDetermination, SectionOfNoLengthIsRefusedAndChangesNothing) {
  ASSERT_TRUE(flctest::LoadNeckResult("nolength"));
  WorkbenchState& s = State();
  for (int k = 1; k <= 4; ++k) s.AosX[k] = 50, s.AosY[k] = 50;  // a line drawn without a drag
  s.FlcSampleCount = 12;
  std::string message;
  EXPECT_FALSE(vq::tools::TakeFlcProfile(s, 0.5, false, true, ResultField(), &message));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(s.FlcSampleCount, 12);
  EXPECT_EQ(s.FlcProfileDone, 0);
}

// The band serves while the analysis line tool draws forming-limit lines;
// otherwise (the crack line chosen, or a choice in the quantity list that
// closes an open collector and so ends the picking) only zones that the
// result defines, its [CLF] point with outlines 1 and 2; a flag left set by
// a band makes no zone. Zones asked for that are not there are refused, and
// the profile before stays.
TEST(FlcDetermination, TheDeterminationTakesOnlyABandOrZonesThatExist) {
  struct Case {
    const char* name;
    int32_t pickMode;
    bool clfPoint;
    int32_t outlines, pointsOfOutline2;
    vq::tools::FlcSource source;
    vq::tools::FlcSource withoutTheBand;
  };
  using vq::tools::FlcSource;
  const Case cases[] = {
      {"band, no zones", vq::tools::kPickAnalysisLine, false, 1, 0, FlcSource::DrawnBand, FlcSource::None},
      {"band over zones", vq::tools::kPickAnalysisLine, true, 2, 5, FlcSource::DrawnBand, FlcSource::ResultZones},
      {"zones", vq::wb::kNoPick, true, 2, 5, FlcSource::ResultZones, FlcSource::ResultZones},
      {"zones, point tool", vq::wb::PickPoint, true, 2, 4, FlcSource::ResultZones, FlcSource::ResultZones},
      {"two outlines without the point", vq::wb::kNoPick, false, 2, 5, FlcSource::None, FlcSource::None},
      {"the point with the work area only", vq::wb::kNoPick, true, 1, 0, FlcSource::None, FlcSource::None},
      {"the point, outline 2 of three points", vq::wb::PickPoint, true, 2, 3, FlcSource::None, FlcSource::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(flctest::LoadNeckResult("source"));
    WorkbenchState& s = State();
    s.PickMode = c.pickMode;
    s.xstrict = c.clfPoint ? 200 : -1;
    s.ystrict = c.clfPoint ? 80 : -1;
    s.FlcDefined = -1;  // as a band leaves it
    s.NbOutline = c.outlines;
    s.Nbox[2] = c.pointsOfOutline2;
    EXPECT_EQ(vq::tools::FlcDeterminationSource(s, true), c.source);
    EXPECT_EQ(vq::tools::FlcDeterminationSource(s, false), c.withoutTheBand) << "the crack line chosen";
    EXPECT_EQ(vq::tools::FlcSourceOfAChoice(s, true, false), c.source);
    EXPECT_EQ(vq::tools::FlcSourceOfAChoice(s, true, true), c.withoutTheBand) << "the choice closes the collector";
    EXPECT_EQ(vq::tools::FlcSourceOfAChoice(s, false, false), c.withoutTheBand) << "the crack line chosen";

    flctest::DrawBand(s);
    ASSERT_TRUE(vq::tools::TakeFlcProfile(s, 0.5, false, true, ResultField(), nullptr));
    const vq::wb::RealSegment section = s.FlcMarkLine;
    const double limit = s.FlcEpsI[40];
    std::string message;
    const bool zonesThere = c.outlines >= 2 && c.pointsOfOutline2 >= 4;
    EXPECT_EQ(vq::tools::TakeFlcProfile(s, 0.3, false, false, ResultField(), &message), zonesThere) << message;
    if (zonesThere) continue;
    EXPECT_EQ(message, vq::tools::kNoFlcZoneText);
    EXPECT_EQ(s.FlcMarkLine.Start.x, section.Start.x) << "no section to (0, 0)";
    EXPECT_EQ(s.FlcMarkLine.End.x, section.End.x);
    EXPECT_EQ(s.FlcMarkLine.End.y, section.End.y);
    EXPECT_EQ(s.FlcEpsI[40], limit);
    EXPECT_EQ(s.FlcSampleCount, 79);
  }
}

// A plain profile of 79 samples 2 apart, all used.
void PlainProfile(WorkbenchState& s, int32_t side = vq::tools::kFlcAll) {
  s.FlcSampleCount = 79;
  s.FlcSide = side;
  for (int32_t i = 1; i <= 79; ++i) {
    s.FlcAbscissa[i] = 2.0 * i;
    s.FlcEpsI[i] = 20 + 10 * std::cos(flctest::T(40 + 2.0 * i));
    s.FlcUsed[i] = 1;
    s.FlcProfile.Valued[i] = true;
  }
}

TEST(FlcDetermination, DragToleranceIsHalfASampleSpacingAndZeroWithoutSamples) {
  vq::wb::ResetState();
  WorkbenchState& s = State();
  EXPECT_EQ(vq::tools::LimitDragTolerance(s), 0.0);
  PlainProfile(s);
  EXPECT_NEAR(vq::tools::LimitDragTolerance(s), 156.0 / 79 / 2, 1e-12);
  // The upper line wins when both are near; far from both nothing changes.
  EXPECT_EQ(vq::tools::LimitLineAt(10.0, 10.0, 10.5, 1.0, 0), 2);
  EXPECT_EQ(vq::tools::LimitLineAt(10.0, 10.0, 80.0, 1.0, 0), 1);
  EXPECT_EQ(vq::tools::LimitLineAt(40.0, 10.0, 80.0, 1.0, 0), 0);
  EXPECT_EQ(vq::tools::LimitLineAt(40.0, 10.0, 80.0, 0.0, 0), 0);
}

TEST(FlcDetermination, LimitLinesKeepFiftyApartAndMirrorOneSided) {
  struct Case {
    const char* name;
    int32_t drag, side;
    double x;
    double lower, upper;  // afterwards
  };
  const Case cases[] = {
      {"lower follows", 1, vq::tools::kFlcAll, 30, 30, 158},
      {"lower stops 50 before the upper", 1, vq::tools::kFlcAll, 120, 2, 158},
      {"upper follows", 2, vq::tools::kFlcAll, 100, 2, 100},
      {"upper stops 50 after the lower", 2, vq::tools::kFlcAll, 40, 2, 158},
      {"one-sided lower mirrors the upper", 1, vq::tools::kFlcLeft, 30, 30, 130},
      {"one-sided upper mirrors the lower", 2, vq::tools::kFlcRight, 140, 20, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vq::tools::LimitLines lines{2, 158, 0, 160};
    vq::tools::MoveLimitLine(lines, c.drag, c.x, c.side);
    EXPECT_EQ(lines.lower, c.lower);
    EXPECT_EQ(lines.upper, c.upper);
  }
  vq::tools::LimitLines lines{2, 158, 0, 160};
  EXPECT_EQ(vq::tools::ClampToGraph(lines, 175), 160);
  EXPECT_EQ(vq::tools::ClampToGraph(lines, -3), 0);
}

// The samples between the lines count again, a sample the user took out by
// a click too; a sample where the field had no value never does: its values
// are those of another file or of no file at all.
TEST(FlcDetermination, SamplesWithAValueBetweenTheLinesCountInclusive) {
  vq::wb::ResetState();
  WorkbenchState& s = State();
  PlainProfile(s);
  s.FlcUsed[20] = -1;
  s.FlcUsed[21] = 0;
  s.FlcProfile.Valued[21] = false;
  vq::tools::UseSamplesBetween(s, {20, 60, 0, 160});
  for (int32_t i = 1; i <= 79; ++i) EXPECT_EQ(s.FlcUsed[i], i >= 10 && i <= 30 && i != 21 ? 1 : 0) << i;
  const vq::tools::FlcGraph g = vq::tools::ComputeFlcGraph(s, FlcQuantity::Major, false);
  ASSERT_EQ(g.code, vq::tools::kFitDone);
  EXPECT_EQ(g.xmin, 20);  // first marked used sample: 10
  EXPECT_EQ(g.xmax, 56);  // last: 28
  EXPECT_EQ(g.fit[4], 20);
  EXPECT_EQ(g.fit[5], 60);
}

TEST(FlcDetermination, ClicksTakeSamplesOutAndPutThemBack) {
  vq::wb::ResetState();
  WorkbenchState& s = State();
  PlainProfile(s);
  const double y = s.FlcEpsI[10];
  EXPECT_EQ(vq::tools::PickFlcSample(s, FlcQuantity::Major, 21, y), 10);
  EXPECT_EQ(s.FlcUsed[10], -1);
  EXPECT_EQ(s.FlcPickedSample, 10);
  EXPECT_EQ(vq::tools::PickFlcSample(s, FlcQuantity::Major, 21, y), 10);
  EXPECT_EQ(s.FlcUsed[10], 1);
  // A sample without a value stays out.
  s.FlcUsed[13] = 0;
  vq::tools::PickFlcSample(s, FlcQuantity::Major, 26, s.FlcEpsI[13]);
  EXPECT_EQ(s.FlcUsed[13], 0);
  // One-sided: the mirror sample follows.
  s.FlcSide = vq::tools::kFlcLeft;
  vq::tools::PickFlcSample(s, FlcQuantity::Major, 2, s.FlcEpsI[1]);
  EXPECT_EQ(s.FlcUsed[1], -1);
  EXPECT_EQ(s.FlcUsed[79], -1);
  // No profile: nothing picked, the last pick kept.
  s.FlcSampleCount = 0;
  EXPECT_EQ(vq::tools::PickFlcSample(s, FlcQuantity::Major, 2, 0), 0);
  EXPECT_EQ(s.FlcPickedSample, 1);
}

// ---- typed couples ----

TEST(FlcPointsText, CouplesAreCheckedForPairsNumbersAndCapacity) {
  struct Case {
    std::string text;
    std::size_t capacity;
    bool ok;
    std::size_t couples;
  };
  std::string twentyOne, hundred;
  for (int i = 0; i < 21; ++i) twentyOne += std::to_string(i) + ";1;";
  for (int i = 0; i < 100; ++i) hundred += std::to_string(i) + ".5 ; 1,25 ; \r\n";
  const Case cases[] = {
      {"1;2", 20, false, 0},         {"1;2;3;", 20, false, 0},   {"1;2;3;4", 20, false, 0},
      {"1;2;3;4;", 20, true, 2},     {"1;2;3;4;5", 20, true, 2}, {"", 20, true, 0},
      {"abc;5;", 20, false, 0},      {" ;5;", 20, false, 0},     {twentyOne, 20, false, 0},
      // Each value is read whole, with its exponent; a typo is no number.
      {"2.5E+01;1e-3;", 20, true, 1}, {"+4; .5 ;", 20, true, 1},   {"2.5E+01;1e-3;12abc;4 5;", 20, false, 0},
      {"1;4 5;", 20, false, 0},      {"--5;1;", 20, false, 0},   {"0x10;1;", 20, false, 0},
      {"1;2,5,1;", 20, false, 0},
      {twentyOne, 100, true, 21},    {hundred, 100, true, 100},  {hundred + "1;1;", 100, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    std::vector<std::pair<double, double>> couples{{7, 7}};
    std::string message;
    EXPECT_EQ(vq::tools::ParseFlcCouples(c.text, c.capacity, couples, &message), c.ok);
    if (c.ok) {
      EXPECT_EQ(couples.size(), c.couples);
    } else {
      EXPECT_FALSE(message.empty());
      EXPECT_EQ(couples.size(), 1u);  // untouched
    }
  }
  std::vector<std::pair<double, double>> couples;
  std::string message;
  ASSERT_TRUE(vq::tools::ParseFlcCouples("1;2", 20, couples, &message) == false);
  EXPECT_EQ(message, "You must enter couple of point separate by ';'");
  ASSERT_TRUE(vq::tools::ParseFlcCouples(hundred, 100, couples, &message));
  EXPECT_EQ(couples[3], std::make_pair(3.5, 1.25));
  ASSERT_TRUE(vq::tools::ParseFlcCouples("2.5E+01;1e-3;", 20, couples, &message));
  EXPECT_EQ(couples[0], std::make_pair(25.0, 0.001));
  // The refusal names the value and where it stands.
  EXPECT_FALSE(vq::tools::ParseFlcCouples("2.5E+01;1e-3;12abc;4 5;", 20, couples, &message));
  EXPECT_EQ(message, "The first value of couple 2, \"12abc\", is not a number");
}

TEST(FlcPointsText, DiagramPointsAreStoredAndReadBack) {
  ASSERT_TRUE(flctest::LoadNeckResult("diagram"));
  WorkbenchState& s = State();
  const std::string ini = s.IniPath;
  ASSERT_TRUE(vq::WriteTextLinesAtomic(ini, {"[CLFSEC]", "CLF=0", "X4=99", "[AOS]", "Name1=a"}));
  std::string message;
  ASSERT_TRUE(vq::tools::EnterFlcDiagramPoints(s, "-5;30;0;25;5;28;", ini, &message)) << message;
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(s.FlcPtCount, 3);
  EXPECT_EQ(s.FlcPtX[1], -5);
  EXPECT_EQ(s.FlcPtY[3], 28);
  EXPECT_EQ(s.FlcPtBounds.xmin, -10);
  EXPECT_EQ(s.FlcPtBounds.xmax, 10);
  EXPECT_EQ(s.FlcPtBounds.ymin, -15);
  EXPECT_EQ(s.FlcPtBounds.ymax, 30);
  vq::Profile p;
  ASSERT_TRUE(p.Load(ini));
  EXPECT_EQ(p.Find("CLFSEC", "CLF").value_or(""), "0");
  EXPECT_EQ(p.Find("AOS", "Name1").value_or(""), "a");
  const std::string text = p.Text();
  EXPECT_NE(text.find("NUMBER= 3"), std::string::npos);
  EXPECT_NE(text.find("X1=-5"), std::string::npos);
  EXPECT_NE(text.find("Y1= 30"), std::string::npos);
  EXPECT_NE(text.find("X4=99"), std::string::npos);  // left from a longer list, ignored

  // Reloading the result reads them back (the result loader reads [CLFSEC]).
  vqtest::FreshAnalysisState(std::filesystem::path(ini).parent_path() / "neck.res");
  State().IniPath = ini;
  ASSERT_TRUE(vq::wb::LecSeq());
  ASSERT_TRUE(vq::wb::LecRes(1, 0));
  EXPECT_EQ(State().FlcPtCount, 3);
  EXPECT_EQ(State().FlcPtY[1], 30);
  EXPECT_EQ(State().FlcPtBounds.ymax, 30);

  // Halves to even; a point at x = 40 widens the x range; 21 points refused.
  WorkbenchState& t = State();
  ASSERT_TRUE(vq::tools::EnterFlcDiagramPoints(t, "40;2.5;-1.5;3.5;", ini, &message));
  EXPECT_EQ(t.FlcPtX[1], 40);
  EXPECT_EQ(t.FlcPtY[1], 2);
  EXPECT_EQ(t.FlcPtX[2], -2);
  EXPECT_EQ(t.FlcPtY[2], 4);
  EXPECT_EQ(t.FlcPtBounds.xmax, 40);
  std::string many;
  for (int i = 0; i < 21; ++i) many += "1;1;";
  EXPECT_FALSE(vq::tools::EnterFlcDiagramPoints(t, many, ini, &message));
  EXPECT_EQ(t.FlcPtCount, 2);
  EXPECT_EQ(vq::test::GetProfileString(ini, "CLFSEC", "NUMBER", ""), "2");  // trimmed " 2"
  // An empty text: no points, bounds back at their start.
  ASSERT_TRUE(vq::tools::EnterFlcDiagramPoints(t, "", ini, &message));
  EXPECT_EQ(t.FlcPtCount, 0);
  EXPECT_EQ(t.FlcPtBounds.xmax, 10);
}

TEST(FlcPointsText, ListingsWriteAPointAndReadBackUnderACommaLocale) {
  vq::wb::ResetState();
  WorkbenchState& s = State();
  vq::wb::SetStartupDefaults(s);
  PlainProfile(s);
  s.FlcAbscissa[1] = 1.2;
  s.FlcEpsI[1] = 12.34567;
  s.FlcEpsII[1] = -3.5;
  s.FlcPtCount = 2;
  s.FlcPtX = {0, -5, 3};
  s.FlcPtY = {0, 30, 25};
  vq::test::CommaLocale comma;
  EXPECT_EQ(vq::tools::ListFlcDiagramPoints(s), "-5 ;  30 ; \r\n 3 ;  25 ; \r\n");
  const std::string major = vq::tools::ListFlcProfile(s, FlcQuantity::Major);
  EXPECT_EQ(major.substr(0, major.find('\n') + 1), " 1.2 ; 12.3457 ; \r\n");
  const std::string minor = vq::tools::ListFlcProfile(s, FlcQuantity::Minor);
  EXPECT_EQ(minor.substr(0, minor.find('\n') + 1), " 1.2 ; -3.5000 ; \r\n");
  EXPECT_EQ(major.find(','), std::string::npos);

  // Taken back: the values go into the quantity shown.
  const auto majorBefore = s.FlcEpsI;
  std::string message;
  ASSERT_TRUE(vq::tools::EnterFlcProfilePoints(s, FlcQuantity::Minor, "1.5;-2.25;3;-4;5;-6;", &message));
  EXPECT_EQ(s.FlcSampleCount, 3);
  EXPECT_EQ(s.FlcAbscissa[1], 1.5);
  EXPECT_EQ(s.FlcEpsII[1], -2.25);
  EXPECT_EQ(s.FlcEpsII[3], -6);
  EXPECT_EQ(s.FlcEpsI, majorBefore);
  EXPECT_EQ(s.FlcBounds.EpsIIMax, -2.25 + 10);
  EXPECT_EQ(s.FlcBounds.EpsIIMin, -16);
  // The listing reads back as it was.
  ASSERT_TRUE(vq::tools::EnterFlcProfilePoints(s, FlcQuantity::Major, major, &message));
  EXPECT_EQ(s.FlcSampleCount, 79);
  EXPECT_EQ(s.FlcAbscissa[1], 1.2);
  EXPECT_NEAR(s.FlcEpsI[1], 12.3457, 1e-12);
  EXPECT_EQ(s.FlcAbscissa[79], 158);
  // More than 100 couples: refused, nothing changed.
  std::string many;
  for (int i = 0; i < 101; ++i) many += "1;1;";
  EXPECT_FALSE(vq::tools::EnterFlcProfilePoints(s, FlcQuantity::Major, many, &message));
  EXPECT_EQ(s.FlcSampleCount, 79);
}

// Typed samples beyond the profile count take part in the fit.
TEST(FlcPointsText, TypedProfileIsFitted) {
  vq::wb::ResetState();
  WorkbenchState& s = State();
  std::string text;
  for (int i = 0; i <= 8; ++i) {
    const double t = -flctest::kPi + i * flctest::kPi / 4;
    text += std::to_string(10.0 * i) + ";" + std::to_string(20 + 10 * std::cos(t)) + ";";
  }
  std::string message;
  ASSERT_TRUE(vq::tools::EnterFlcProfilePoints(s, FlcQuantity::Major, text, &message));
  const vq::tools::FlcGraph g = vq::tools::ComputeFlcGraph(s, FlcQuantity::Major, true);
  ASSERT_EQ(g.code, vq::tools::kFitDone) << g.message;
  EXPECT_NEAR(g.limit, 30, 1e-5);
  EXPECT_NEAR(g.neckX, 40, 1e-5);
}

}  // namespace
