// The analysis picture drawn from results with a known field: colours of the
// maps against the palette colour of the field's value, the placing of the
// map on the final picture, isostatic crosses, the deformed mesh and the
// vectors (with the distortion correction), the distribution line, the
// title, and the redraw's guards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <numbers>
#include <set>

#include "analysis_picture_support.h"
#include "busy_operation.h"
#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "number_format.h"
#include "results/analysis_works.h"
#include "results/field_maps.h"
#include "results/field_sampling.h"
#include "synthetic_result.h"
#include "test_files.h"

namespace {

using namespace vq::wb;
using vqtest::AffineField;
using vqtest::AnalysisPicture;
using vqtest::SyntheticResult;

constexpr double kPi = std::numbers::pi;

void Load(const std::string& name, const SyntheticResult& r) {
  ASSERT_TRUE(
      vqtest::LoadResult(vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_results", name), "s.res", r)));
  vqtest::PrepareDrawing();
}

void SetRange(int32_t code, double min, double max) {
  MinMaxPair& p = State().MinMaxTable[MinMaxPairOf(code)];
  p.Min = min;
  p.Max = max;
}

QColor PaletteColour(double t) { return vq::ColorFromRgbValue(ValueColor(t, State().ColorPalette)); }

// u = 0.0035 + 0.01 (x - 100): every pattern centre of a column has the
// same U, columns 0.1 apart.
SyntheticResult LinearU() {
  SyntheticResult r;
  r.field = AffineField(0.01, 0.0, 0.0, 0.002, 0.0035, 0.0, 100, 80);
  return r;
}
double LinearUAt(double x) { return 0.0035 + 0.01 * (x - 100); }

TEST(AnalysisPicture, TheCellCentreHasThePaletteColourOfItsValue) {
  ASSERT_NO_FATAL_FAILURE(Load("centre_colour", LinearU()));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  AnalysisPicture pic;
  for (int palette : {0, 1, 2}) {
    for (int16_t limits : {0, 1}) {
      for (bool smoothing : {false, true}) {
        SCOPED_TRACE(testing::Message() << "palette " << palette << " limit colours " << limits << " smoothing "
                                        << smoothing);
        s.ColorPalette = palette;
        s.ShowOutOfRange = limits;
        pic.view.smoothing = smoothing;
        pic.view.subdivisionText = "3";
        // A range narrower than the field: the outer columns are off the scale.
        SetRange(CodeU, -0.3, 0.5);
        ASSERT_TRUE(pic.redraw().ran);
        for (int x = 40; x <= 160; x += 10)
          for (int y = 40; y <= 120; y += 20)
            ASSERT_EQ(pic.at(x, y), PaletteColour((LinearUAt(x) + 0.3) / 0.8)) << x << "," << y;
      }
    }
  }
}

TEST(AnalysisPicture, SubCellsCoverTheCellsWithoutGaps) {
  SyntheticResult r;
  r.field = AffineField(0.02, 0.01, -0.01, 0.03);
  ASSERT_NO_FATAL_FAILURE(Load("no_gaps", r));
  State().DisplayCode = CodeE1;
  AnalysisPicture pic;
  pic.view.smoothing = true;
  for (int m = 2; m <= 9; ++m) {
    pic.view.subdivisionText = QString::number(m);
    ASSERT_TRUE(pic.redraw().ran);
    EXPECT_EQ(State().SubdivisionCount, m);
    int gaps = 0;
    for (int x = 35; x <= 165; ++x)
      for (int y = 35; y <= 125; ++y) gaps += pic.blank(x, y) ? 1 : 0;
    EXPECT_EQ(gaps, 0) << "subdivision " << m;
    EXPECT_TRUE(pic.blank(33, 80));
    EXPECT_TRUE(pic.blank(167, 80));
  }
}

// On the final picture each sub-cell stands at its place plus the measured
// displacement there, whatever the configuration and the mean option do to
// the displayed values.
TEST(AnalysisPicture, OnTheFinalPictureSubCellsMoveByTheMeasuredDisplacement) {
  SyntheticResult r;
  r.field = AffineField(0.05, 0.0, 0.0, 0.0, 7.0, 4.0, 100, 80);  // u 7 at x 100, 4 at x 40, 10 at x 160
  ASSERT_NO_FATAL_FAILURE(Load("final_picture", r));
  WorkbenchState& s = State();
  s.DisplayCode = CodeE11;
  s.OnInitialPicture = 0;
  AnalysisPicture pic;
  for (int16_t config : {-1, 0}) {
    for (int32_t mean : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "configuration " << config << " mean " << mean);
      s.InitialConfig = config;
      s.SubtractMean = mean;
      ASSERT_TRUE(pic.redraw().ran);
      // Left column: cell 35..45 moved by 4; right column: 155..165 moved by 10.
      EXPECT_TRUE(pic.blank(37, 80));
      EXPECT_FALSE(pic.blank(40, 80));
      EXPECT_FALSE(pic.blank(174, 80));
      EXPECT_TRUE(pic.blank(177, 80));
      // Rows: 35..125 moved by 4.
      EXPECT_TRUE(pic.blank(100, 37));
      EXPECT_FALSE(pic.blank(100, 40));
      EXPECT_FALSE(pic.blank(100, 128));
      EXPECT_TRUE(pic.blank(100, 131));
    }
  }
  s.OnInitialPicture = -1;
  ASSERT_TRUE(pic.redraw().ran);
  EXPECT_FALSE(pic.blank(36, 80));
  EXPECT_TRUE(pic.blank(167, 80));
}

TEST(AnalysisPicture, IsostaticCrossSegmentsFollowTheDirectionsToTheCellEdge) {
  for (double deg : {0.0, 30.0, 45.0, -60.0, 90.0, 120.0}) {
    SCOPED_TRACE(deg);
    const double t = deg * kPi / 180;
    const auto cross = IsostaticCross(10, 20, 4, t);
    const double dirs[2][2] = {{std::cos(t), std::sin(t)}, {-std::sin(t), std::cos(t)}};
    for (int k = 0; k < 2; ++k) {
      const CrossSegment& c = cross[k];
      const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, len = std::hypot(dx, dy);
      // Along the direction, through the centre, from edge to edge.
      EXPECT_NEAR(std::abs(dx * dirs[k][0] + dy * dirs[k][1]), len, 1e-9);
      EXPECT_NEAR((c.x1 + c.x2) / 2, 10, 1e-9);
      EXPECT_NEAR((c.y1 + c.y2) / 2, 20, 1e-9);
      EXPECT_NEAR(std::max(std::abs(c.x1 - 10), std::abs(c.y1 - 20)), 4, 1e-9);
    }
  }
}

// A uniaxial stretch along a known direction: the drawn crosses lie along
// it and across it, in picture axes, whatever the user axes.
TEST(AnalysisPicture, IsostaticCrossesLieAlongTheStretchDirection) {
  for (double deg : {0.0, 30.0, -50.0, 75.0}) {
    for (double axisDeg : {0.0, 20.0}) {
      SCOPED_TRACE(testing::Message() << "stretch " << deg << " user axis " << axisDeg);
      const double a = deg * kPi / 180, c = std::cos(a), sn = std::sin(a), e = 0.03;
      SyntheticResult r;
      r.field = AffineField(e * c * c, e * c * sn, e * c * sn, e * sn * sn, 0, 0, 100, 80);
      ASSERT_NO_FATAL_FAILURE(Load("crosses", r));
      WorkbenchState& s = State();
      s.AxisAngle = axisDeg * kPi / 180;
      s.AxisCos2 = std::cos(2 * s.AxisAngle);
      s.AxisSin2 = std::sin(2 * s.AxisAngle);
      s.DisplayCode = CodeIsostatic;
      SetRange(CodeIsostatic, -10, 10);
      AnalysisPicture pic(8);
      ASSERT_TRUE(pic.redraw().ran);
      // Looks in a 7 x 7 pixel neighbourhood of a picture point of the cell at (100, 80).
      auto inked = [&](double ux, double uy) {
        const double px = (100 + ux) * 8, py = (80 + uy) * 8;
        // End points are whole picture pixels: the drawn line turns up to
        // 4 degrees off the direction, 2 pixels of this picture at the
        // cell's edge.
        for (int dx = -3; dx <= 3; ++dx)
          for (int dy = -3; dy <= 3; ++dy)
            if (pic.picAna->image().pixelColor(int(std::lround(px)) + dx, int(std::lround(py)) + dy) !=
                vqtest::kBackground)
              return true;
        return false;
      };
      for (double dist : {-4.0, -2.5, 2.5, 4.0}) {
        EXPECT_TRUE(inked(dist * c, dist * sn)) << "along, " << dist;
        EXPECT_TRUE(inked(-dist * sn, dist * c)) << "across, " << dist;
        const double b = a + kPi / 4;  // half-way between the two directions
        EXPECT_FALSE(inked(dist * std::cos(b), dist * std::sin(b))) << "between, " << dist;
      }
    }
  }
}

// The distortion surfaces: U less half of its increase between a point's
// reference and deformed positions (the correction of a displacement u is
// -u / 2).
void HalvingDistortion() {
  WorkbenchState& s = State();
  s.SurfaceCoefU.fill(0);
  s.SurfaceCoefV.fill(0);
  s.SurfaceCoefU[8] = 0.5;  // the x term
  s.SurfaceOriginX = s.SurfaceOriginY = 0;
  s.SurfaceScale = 1;
  s.DistortionActive = -1;
}

// A translation of 6 px whose corrected value is 3 px: on "Intial -> Final"
// the displaced cells start at the cells and end 3 px to the right; on
// "Final -> Initial" they start at the deformed cells (6 px right) and are
// drawn back by the corrected 3 px, to the same place.
TEST(AnalysisPicture, TheDistortionCorrectionOfMeshAndVectorsHasTheSignOfTheDisplacement) {
  SyntheticResult r;
  r.field = AffineField(0, 0, 0, 0, 6.0, 0.0);
  ASSERT_NO_FATAL_FAILURE(Load("distortion_sign", r));
  WorkbenchState& s = State();
  HalvingDistortion();
  AnalysisPicture pic(4);
  const QColor black(0, 0, 0), red(255, 0, 0);
  for (int16_t config : {-1, 0}) {
    SCOPED_TRACE(testing::Message() << "configuration " << config);
    s.InitialConfig = config;
    s.DisplayCode = CodeMesh;
    ASSERT_TRUE(pic.redraw().ran);
    // The cell of (100, 80) spans 95..105; drawn at 98..108.
    EXPECT_EQ(pic.at(98, 82), black);
    EXPECT_EQ(pic.at(108, 82), black);
    EXPECT_NE(pic.at(92, 82), black);
    s.DisplayCode = CodeVectors;
    ASSERT_TRUE(pic.redraw().ran);
    EXPECT_EQ(pic.at(103, 80), red);  // the tip
    EXPECT_NE(pic.at(99, 80), red);   // nothing left of the cell centre
    EXPECT_NE(pic.at(97, 80), red);
  }
}

TEST(AnalysisPicture, TheDeformedMeshOfATranslationIsAmplifiedByTheFactor) {
  SyntheticResult r;
  r.field = AffineField(0, 0, 0, 0, 5.0, 0.0);
  ASSERT_NO_FATAL_FAILURE(Load("mesh_translation", r));
  State().DisplayCode = CodeMesh;
  struct Case {
    bool amplification;
    const char* text;
    int shift;
  };
  const Case cases[] = {{false, "10", 5}, {true, "3", 15}, {true, "-2", 5}, {true, "abc", 5}, {true, "0", 5}};
  AnalysisPicture pic;
  const QColor black(0, 0, 0), grey(128, 128, 128);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amplification << " " << c.text);
    pic.view.amplification = c.amplification;
    pic.view.amplificationText = c.text;
    const AnalysisRedraw out = pic.redraw();
    ASSERT_TRUE(out.ran);
    EXPECT_TRUE(out.amplificationShown);
    EXPECT_EQ(State().AmpFactor, c.shift / 5.0);
    EXPECT_EQ(pic.at(35 + c.shift, 82), black);
    EXPECT_EQ(pic.at(95 + c.shift, 82), black);
    EXPECT_NE(pic.at(35 + c.shift - 3, 82), black);
    EXPECT_EQ(pic.at(35, 82), grey);  // the base mesh
    for (const QString& label : out.scaleLabels) EXPECT_EQ(label, " ");
  }
}

// Arrows of a field at rest: each is a point at its start, so the starts
// show where the vectors are sampled.
TEST(AnalysisPicture, VectorsAreSampledWithAStepOfAtLeastOnePixel) {
  struct Case {
    int lgrid;
    bool smoothing;
    const char* text;
    std::vector<int> offsets;  // the sampled offsets from the pattern centre, each way
  };
  const Case cases[] = {
      {10, false, "5", {0}},
      {10, true, "5", {-4, -2, 0, 2, 4}},  // r = 1, five per side
      {10, true, "2", {-3, 1}},            // r = CLng(2.5) = 2, two per side from the top-left
      {4, true, "9", {-1, 1}},             // h / n rounds to 0: the step stays 1 pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid " << c.lgrid << " smoothing " << c.smoothing << " " << c.text);
    SyntheticResult r;
    r.lgrid = c.lgrid;
    r.x0 = 40;
    r.x1 = 80;
    r.y0 = 40;
    r.y1 = 80;
    ASSERT_NO_FATAL_FAILURE(Load("vector_step", r));
    State().DisplayCode = CodeVectors;
    AnalysisPicture pic(8);
    pic.view.smoothing = c.smoothing;
    pic.view.subdivisionText = c.text;
    ASSERT_TRUE(pic.redraw().ran);
    const QColor red(255, 0, 0);
    for (int oy : c.offsets)
      for (int ox : c.offsets) EXPECT_EQ(pic.at(60 + ox, 60 + oy), red) << ox << "," << oy;
  }
}

TEST(AnalysisPicture, TheLevelCountsAndTheDistributionLineFollowTheField) {
  ASSERT_NO_FATAL_FAILURE(Load("levels", LinearU()));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  SetRange(CodeU, -0.65, 0.65);
  std::array<int, 101> expected{};
  for (int x = 40; x <= 160; x += 10) {
    const double t = (LinearUAt(x) + 0.65) / 1.3;
    expected[static_cast<int>(std::floor(100 * t))] += 9;  // nine rows
  }
  AnalysisPicture pic;
  vq::PictureBox bar;
  bar.setSurfaceSize(200, 40);
  bar.setBackColor(vqtest::kBackground);
  bar.cls();
  bar.setScale(0, 0, 200, 40);
  pic.view.scaleBar = &bar;
  int scaleDrawn = 0;
  pic.view.drawColourScale = [&] { ++scaleDrawn; };
  ASSERT_TRUE(pic.redraw().ran);
  EXPECT_EQ(scaleDrawn, 1);
  for (int k = 1; k <= 100; ++k) EXPECT_EQ(s.LevelHistogram[k], expected[k]) << "level " << k;
  EXPECT_EQ(s.LevelHistogramPeak, 9);
  // 117 values: the running sum passes 58.5 at the seventh column (t = 0.5027).
  EXPECT_EQ(bar.point(100, 20), QColor(255, 0, 0));
  EXPECT_EQ(bar.point(100, 2), QColor(255, 0, 0));
  vqtest::SaveScreenshot(bar.image(), "distribution_line");
}

TEST(AnalysisPicture, ScaleLabelsAreTheRangeInCalibratedUnits) {
  ASSERT_NO_FATAL_FAILURE(Load("labels", LinearU()));
  WorkbenchState& s = State();
  s.UnitPX = 0.5;
  s.UnitPY = 2.0;
  SetRange(CodeU, -0.6, 1.0);
  SetRange(CodeV, -0.6, 1.0);
  SetRange(CodeE1, -0.6, 1.0);
  SetRange(CodeE2, -0.3, 0.1);  // the fourth label is zero only up to rounding
  struct Case {
    int32_t code;
    std::array<const char*, 5> labels;
  };
  const Case cases[] = {{CodeU, {"-3.0E-1", "-1.0E-1", "1.0E-1", "3.0E-1", "5.0E-1"}},
                        {CodeV, {"-1.2E+0", "-4.0E-1", "4.0E-1", "1.2E+0", "2.0E+0"}},
                        {CodeE1, {"-6.0E-1", "-2.0E-1", "2.0E-1", "6.0E-1", "1.0E+0"}},
                        {CodeE2, {"-3.0E-1", "-2.0E-1", "-1.0E-1", "0.0E+0", "1.0E-1"}}};
  AnalysisPicture pic;
  for (const Case& c : cases) {
    s.DisplayCode = c.code;
    const AnalysisRedraw out = pic.redraw();
    ASSERT_TRUE(out.scaleLabelsSet);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(out.scaleLabels[k].toStdString(), c.labels[k]) << c.code << " " << k;
  }
}

TEST(AnalysisPicture, TheTitleNamesTheQuantityOrTheTool) {
  ASSERT_NO_FATAL_FAILURE(Load("title", LinearU()));
  WorkbenchState& s = State();
  s.QuantityUnit[CodeRotation] = "";
  s.NbOutline = 1;  // the outline of the file: 40..160 x 40..120
  AnalysisPicture pic;
  pic.view.toolTitle = "Point";
  const QColor outline(250, 10, 150);
  s.DisplayCode = CodeE1;
  EXPECT_EQ(pic.redraw().title, "E1 Hencky in %");
  EXPECT_EQ(pic.at(40, 80), outline);
  s.DisplayCode = CodeRotation;
  EXPECT_EQ(pic.redraw().title, "Rotation");
  pic.view.showIsoValue = false;
  const AnalysisRedraw off = pic.redraw();
  EXPECT_EQ(off.title, "Point");
  EXPECT_FALSE(off.scaleLabelsSet);
  EXPECT_TRUE(pic.blank(100, 80));  // no field
  EXPECT_EQ(pic.at(40, 80), outline);
  // No result: the title, and nothing after it.
  pic.view.showIsoValue = true;
  s.MinMaxTable[MinMaxPairOf(CodeU)].Max = kRangeSearchMax;
  EXPECT_EQ(pic.redraw().title, "Rotation");
  EXPECT_TRUE(pic.blank(100, 80));
  EXPECT_TRUE(pic.blank(40, 80));
}

TEST(AnalysisPicture, NothingIsDrawnWithoutAViewOrRoomForIt) {
  ASSERT_NO_FATAL_FAILURE(Load("no_room", LinearU()));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  struct Case {
    const char* what;
    int width, height;
    double spanX, spanY, zoom;
  };
  const Case cases[] = {{"no picture", 0, 0, 200, 200, 1},   {"no width", 0, 100, 200, 200, 1},
                        {"no height", 100, 0, 200, 200, 1},  {"no view width", 100, 100, 0, 200, 1},
                        {"negative view", 100, 100, 200, -1, 1}, {"no zoom", 100, 100, 200, 200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vq::PictureBox box;
    box.setBackColor(Qt::green);
    box.cls();
    box.resize(c.width, c.height);  // a box laid out to nothing
    const QImage before = box.image().copy();
    s.ViewSpanX = c.spanX;
    s.ViewSpanY = c.spanY;
    s.ViewZoom = c.zoom;
    AnalysisView view;
    {
      const RedrawGuard guard;
      EXPECT_FALSE(RedrawAnalysisPicture(guard, box, view).ran);
    }
    EXPECT_EQ(box.image(), before);
    EXPECT_EQ(s.RefreshBusy, 0);
  }
}

TEST(AnalysisPicture, ADisabledPictureIsOnlyCleared) {
  ASSERT_NO_FATAL_FAILURE(Load("disabled", LinearU()));
  State().DisplayCode = CodeU;
  AnalysisPicture pic;
  ASSERT_TRUE(pic.redraw().ran);
  ASSERT_FALSE(pic.blank(100, 80));
  pic.view.pictureEnabled = false;
  EXPECT_FALSE(pic.redraw().ran);  // the window's labels stay
  EXPECT_EQ(State().RefreshBusy, 0);
  QImage cleared(pic.picAna->image().size(), pic.picAna->image().format());
  cleared.fill(vqtest::kBackground);
  EXPECT_EQ(pic.picAna->image(), cleared);
}

TEST(AnalysisPicture, ARedrawDuringARedrawDoesNothingAndAClosedWindowEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Load("reentry", LinearU()));
  WorkbenchState& s = State();
  s.DisplayCode = CodeMesh;
  s.NbOutline = 1;
  AnalysisPicture pic;
  int nested = 0;
  bool nestedRan = true;
  pic.view.yieldToEvents = [&] {
    ++nested;
    nestedRan = pic.redraw().ran;
    return true;
  };
  ASSERT_TRUE(pic.redraw().ran);
  EXPECT_EQ(nested, 1);
  EXPECT_FALSE(nestedRan);
  EXPECT_EQ(s.RefreshBusy, 0);
  EXPECT_EQ(pic.at(40, 80), QColor(250, 10, 150));
  // The window went away while the drawing yielded: nothing more is drawn.
  pic.view.yieldToEvents = [] { return false; };
  pic.redraw();
  EXPECT_EQ(s.RefreshBusy, 0);
  EXPECT_NE(pic.at(40, 80), QColor(250, 10, 150));
}

// One guard says that a redraw runs; the shared flag mirrors it, and each
// guard gives the flag back as it found it: a guard inside another (the
// picture's geometry changed during a drawing's yield) leaves the outer
// one's flag standing. A guard of a window holds the window's redraw work
// (its gate applies) and refuses a second redraw of that window; one that
// has not entered draws nothing.
TEST(AnalysisPicture, OneRedrawGuardGivesBackWhatItFound) {
  ASSERT_NO_FATAL_FAILURE(Load("guard", LinearU()));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  QObject window;
  struct Case {
    const char* what;
    QObject* outer;  // null: a guard without a window
    QObject* inner;
  };
  const Case cases[] = {{"hold inside a hold", nullptr, nullptr},
                        {"hold inside a redraw", &window, nullptr},
                        {"redraw inside a hold", nullptr, &window},
                        {"redraw inside a redraw", &window, &window}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(s.RefreshBusy, 0);
    {
      const RedrawGuard outer(c.outer);
      EXPECT_TRUE(outer.entered());
      EXPECT_TRUE(outer.windowAlive());
      EXPECT_EQ(s.RefreshBusy, -1);
      EXPECT_TRUE(RedrawGuard::Held());
      if (c.outer) {
        EXPECT_TRUE(vq::BusyOperation::IsRunning(c.outer, kRedrawWork));
        EXPECT_TRUE(vq::BusyOperation::WorkUnderWay(c.outer));
      }
      {
        const RedrawGuard inner(c.inner);
        EXPECT_FALSE(inner.entered());
        EXPECT_EQ(s.RefreshBusy, -1);
        AnalysisPicture pic;
        pic.picAna->cls();
        const QImage before = pic.picAna->image().copy();
        EXPECT_FALSE(RedrawAnalysisPicture(inner, *pic.picAna, pic.view).ran);
        EXPECT_EQ(pic.picAna->image(), before) << "nothing is drawn";
      }
      EXPECT_EQ(s.RefreshBusy, -1) << "the inner guard leaves the outer one's flag";
      if (c.outer) {
        EXPECT_TRUE(vq::BusyOperation::IsRunning(c.outer, kRedrawWork)) << "the outer redraw still runs";
      }
    }
    EXPECT_EQ(s.RefreshBusy, 0);
    EXPECT_FALSE(RedrawGuard::Held());
    EXPECT_FALSE(vq::BusyOperation::WorkUnderWay(&window));
  }
  // A flag some other code left set is given back as found, too.
  s.RefreshBusy = 1;
  { const RedrawGuard hold; }
  EXPECT_EQ(s.RefreshBusy, 1);
  s.RefreshBusy = 0;
}

TEST(AnalysisPicture, TheCrackBandRingAndDirectionAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(Load("crack", LinearU()));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  s.FissureDefined = -1;
  s.XFissureDep = 100;  // a vertical crack: the band's offset is horizontal
  s.YFissureDep = 40;
  s.XFissureArr = 100;
  s.YFissureArr = 100;
  s.Klarg = 1;  // half-width 10 with the grid step 10
  s.KiRadiusIn = 5;
  s.KiRadiusOut = 15;
  s.CrackAngle = kPi / 2;  // onwards, downwards
  s.RayonFissure = 20;
  AnalysisPicture pic;
  ASSERT_TRUE(pic.redraw().ran);
  const QColor white(255, 255, 255), red(255, 0, 0);
  EXPECT_EQ(pic.at(90, 70), white);
  EXPECT_EQ(pic.at(110, 70), white);
  EXPECT_EQ(pic.at(90, 40), white);
  EXPECT_NE(pic.at(100, 70), white);
  EXPECT_EQ(pic.at(85, 100), red);   // the outer ring, left of the tip
  EXPECT_EQ(pic.at(100, 110), red);  // the direction arrow, 18 px long
  EXPECT_EQ(pic.at(100, 117), red);
  EXPECT_NE(pic.at(100, 122), red);
}

// One selected point on the forming-limit diagram: each file adds one
// segment of that point's strain path and no map is drawn.
TEST(AnalysisPicture, OneSelectedPointAddsAStrainPathSegmentInsteadOfAMap) {
  SyntheticResult r;
  r.field = AffineField(0.02, 0, 0, 0);  // stretch 1.02 along x
  ASSERT_NO_FATAL_FAILURE(Load("strain_path", r));
  WorkbenchState& s = State();
  s.DisplayCode = CodeFlcDiagram;
  s.StrainPathPoint = {0.5, 0.25, 0, 0};
  vq::PictureBox graph;
  graph.setSurfaceSize(100, 100);
  graph.setBackColor(Qt::white);
  graph.cls();
  graph.setScale(-1, 4, 2, -4);  // E2 across, E1 upwards
  AnalysisPicture pic;
  pic.view.graph = &graph;
  std::vector<std::string> read;
  pic.view.readSelection = [&](const std::string& name) {
    read.push_back(name);
    s.NboxAOS = 1;
    s.AosX[1] = 100;
    s.AosY[1] = 80;
  };
  ASSERT_TRUE(pic.redraw().ran);
  EXPECT_EQ(read, std::vector<std::string>{"temp"});
  EXPECT_TRUE(pic.blank(100, 80));  // no map
  EXPECT_NEAR(s.StrainPathPoint[0], 100 * std::log(1.02), 1e-3);  // E1, Hencky
  EXPECT_NEAR(s.StrainPathPoint[1], 0.0, 1e-3);
  EXPECT_EQ(s.StrainPathPoint[2], 0.5);
  EXPECT_EQ(s.StrainPathPoint[3], 0.25);
  // The segment from (E2, E1) = (0.25, 0.5) to (0, 1.98), in black.
  EXPECT_EQ(graph.point(0.125, 0.5 + 0.5 * (100 * std::log(1.02) - 0.5)), QColor(0, 0, 0));
}

// Screenshots of every display code on a field with a varying strain, over
// the deformed speckle of the picture, for looking at.
TEST(AnalysisPicture, ScreenshotsOfEveryDisplay) {
  SyntheticResult r;
  r.x0 = 20;
  r.x1 = 180;
  r.y0 = 20;
  r.y1 = 140;
  r.field = [](double x, double y, double& u, double& v) {
    const double a = (x - 100) / 80, b = (y - 80) / 60;
    u = 1.5 * a + 0.8 * a * b;
    v = 0.6 * b * b - 0.5 * a;
  };
  ASSERT_NO_FATAL_FAILURE(Load("screens", r));
  WorkbenchState& s = State();
  s.NbOutline = 1;
  s.ColorPalette = 0;
  AnalysisPicture pic(3);
  pic.view.smoothing = true;
  pic.view.subdivisionText = "3";
  pic.view.amplification = true;
  pic.view.amplificationText = "5";
  int drawn = 0;
  vqtest::SaveEveryDisplay(pic, "synthetic_code_", [&](int32_t) { ++drawn; });
  EXPECT_EQ(drawn, 16);
  s.DisplayCode = CodeE11;
  s.OnInitialPicture = 0;
  ASSERT_TRUE(pic.redraw().ran);
  vqtest::SaveScreenshot(pic.picAna->image(), "synthetic_code_9_final_picture");
}

}  // namespace
