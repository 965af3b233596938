// Virtual gauges on a result: the gauge control loaded as the analysis window
// loads it, corner displacements from the result model on result files with
// a homogeneous field, and the rows of each kind of gauge against the strains
// of that field worked out here.
#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "jauge_host.h"
#include "picture_box.h"
#include "results/field_sampling.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"
#include "tools/gauge_control_calls.h"
#include "tools/gauge_reading.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;
using namespace vq::tools;

constexpr double kPi = 3.14159265358979323846;

// The homogeneous field u = a x + b y, v = c x + d y (picture axes), its
// deformation gradient F = I + grad u, and what a gauge of it must read.
struct Homogeneous {
  double a = 0, b = 0, c = 0, d = 0;
  double F11() const { return 1 + a; }
  double F12() const { return b; }
  double F21() const { return c; }
  double F22() const { return 1 + d; }
  // Green-Lagrange strains, percent.
  double E11() const { return 100 * (F11() * F11() + F21() * F21() - 1) / 2; }
  double E22() const { return 100 * (F12() * F12() + F22() * F22() - 1) / 2; }
  double E12() const { return 100 * (F11() * F12() + F21() * F22()) / 2; }
  // Principal Hencky strains, percent: half the logarithms of the
  // eigenvalues of C = 2 E + I.
  double Principal(int sign) const {
    const double c11 = 1 + 2 * E11() / 100, c22 = 1 + 2 * E22() / 100, c12 = 2 * E12() / 100;
    const double m = (c11 + c22) / 2, r = std::sqrt((c11 - c22) * (c11 - c22) / 4 + c12 * c12);
    return 100 * std::log(m + sign * r) / 2;
  }
  // Stretch of a segment (dx, dy).
  double Stretch(double dx, double dy) const {
    const double fx = F11() * dx + F12() * dy, fy = F21() * dx + F22() * dy;
    return std::hypot(fx, fy) / std::hypot(dx, dy);
  }
  vqtest::Field AsField() const { return vqtest::AffineField(a, b, c, d); }
};

// The numbers of a row after the file name and the extra values.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::size_t at = 0;
  const std::string body = row.substr(0, row.size() - 2);
  while (true) {
    const std::size_t tab = body.find('\t', at);
    cells.push_back(body.substr(at, tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return {cells.begin() + 2, cells.end()};
}

// The digits of the table format: five for a positive value, four for a
// negative one.
void ExpectCell(const std::string& cell, double expected, const char* what) {
  ASSERT_FALSE(cell.empty()) << what;
  EXPECT_NEAR(std::stod(cell), expected, 5e-4 * std::fabs(expected) + 1e-9) << what << ": " << cell;
}

// Every call to the control, forwarded, with what the tools handed over.
class RecordingCalls : public JaugeControlCalls {
 public:
  using JaugeControlCalls::JaugeControlCalls;
  void SetDisplacements(int32_t i, const double d[8]) override {
    last.assign(d, d + 8);
    ++handed;
    JaugeControlCalls::SetDisplacements(i, d);
  }
  void SetIniFin(bool iniFin) override {
    lastIniFin = iniFin;
    JaugeControlCalls::SetIniFin(iniFin);
  }
  void DeleteAll() override {
    ++deletes;
    JaugeControlCalls::DeleteAll();
  }
  std::vector<double> last;
  int handed = 0, deletes = 0;
  bool lastIniFin = false;
};

class GaugeReadingTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    pic = new vq::PictureBox(form.get());
    pic->setSurfaceSize(200, 160);
    pic->cls();
    std::string error;
    control = vq::jauge::JaugeControl::Create(form.get(), &error, VQ_BIN_DIR "/controls.ini");
    ASSERT_TRUE(control) << error;
    calls = std::make_unique<RecordingCalls>(*control, pic->hDC());
  }

  // Loads the default synthetic result (pattern centres 40..160 x 40..120,
  // step 10) carrying the field.
  void Load(const Homogeneous& h, const std::string& name) {
    vqtest::SyntheticResult r;
    r.field = h.AsField();
    ASSERT_TRUE(vqtest::LoadResult(
        vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_tools", "gauge_" + name), "g.res", r)));
    State().SeqFileName[1] = "g.res";
    State().StepIndex = 1;
  }

  void SetAxis(double alpha) {
    WorkbenchState& s = State();
    s.AxisAngle = alpha;
    s.AxisCos2 = std::cos(2 * alpha);
    s.AxisSin2 = std::sin(2 * alpha);
  }

  // A left release with the gauge tool `type` from a drag (x0, y0) - (x1, y1).
  GaugeReading Release(int32_t type, double x0, double y0, double x1, double y1, bool* placed = nullptr) {
    WorkbenchState& s = State();
    s.PickGaugeType = type;
    s.DragX0 = x0;
    s.DragY0 = y0;
    return PlaceGaugeFromDrag(*calls, s, x1, y1, "g.res", "", placed);
  }

  std::unique_ptr<QWidget> form;
  vq::PictureBox* pic = nullptr;
  std::unique_ptr<vq::jauge::JaugeControl> control;
  std::unique_ptr<RecordingCalls> calls;
};

const Homogeneous kStretch{0.01, 0.0, 0.0, -0.02};          // u = 0.01 x, v = -0.02 y
const Homogeneous kShear{0.01, 0.006, 0.004, -0.02};        // with shear and a turn

TEST_F(GaugeReadingTest, LinearGaugesAndSlidersReadTheStretchOfTheirSegment) {
  struct Case {
    int32_t type;
    double x0, y0, x1, y1;
  };
  const Case cases[] = {
      {kLinearGauge, 60, 80, 140, 80},   // along x
      {kLinearGauge, 100, 50, 100, 110}, // along y
      {kLinearGauge, 70, 50, 115, 110},  // slanted, 3-4-5
      {kSliderGauge, 60, 80, 140, 80},
      {kSliderGauge, 70, 50, 115, 110},
  };
  for (const Homogeneous& h : {kStretch, kShear}) {
    Load(h, "linear");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.x0) + "," + std::to_string(c.y0));
      bool placed = false;
      const GaugeReading r = Release(c.type, c.x0, c.y0, c.x1, c.y1, &placed);
      ASSERT_TRUE(placed);
      ASSERT_TRUE(r.ok) << r.status;
      const double L0 = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
      const double lamda = h.Stretch(c.x1 - c.x0, c.y1 - c.y0);
      const std::vector<std::string> v = Cells(r.row);
      EXPECT_EQ(r.row.substr(0, 7), "g.res\t\t");
      if (c.type == kLinearGauge) {
        ASSERT_EQ(v.size(), 4u);
        ExpectCell(v[0], 100 * std::log(lamda), "E1");
        ExpectCell(v[1], 100 * (lamda - 1), "Epsi11");
        ExpectCell(v[2], lamda, "Lamda");
        ExpectCell(v[3], L0, "Lini");
      } else {
        ASSERT_EQ(v.size(), 3u);
        ExpectCell(v[0], L0, "Lini");
        ExpectCell(v[1], L0 * lamda, "Lfin");
        ExpectCell(v[2], lamda, "Lamda");
      }
    }
  }
}

// The rosette's strains in the user's axes and its surface ratio, with the
// axes at 0, 30 and 90 degrees: the ratio compares the gauge as drawn with
// the gauge moved along the picture's axes, so it does not turn with them.
TEST_F(GaugeReadingTest, RosettesReadTheStrainTensorInTheUserAxes) {
  for (const Homogeneous& h : {kStretch, kShear}) {
    Load(h, "rosette");
    for (double degrees : {0.0, 30.0, 90.0}) {
      SCOPED_TRACE(degrees);
      const double alpha = degrees * kPi / 180;
      SetAxis(alpha);
      const GaugeReading r = Release(kRosetteGauge, 80, 50, 120, 90);
      ASSERT_TRUE(r.ok) << r.status;
      const std::vector<std::string> v = Cells(r.row);
      ASSERT_EQ(v.size(), 7u);
      // The tensor turned into the user's axes.
      const double ca = std::cos(alpha), sa = std::sin(alpha);
      const double e11 = h.E11(), e22 = h.E22(), e12 = h.E12();
      const double u11 = e11 * ca * ca + 2 * e12 * sa * ca + e22 * sa * sa;
      const double u22 = e11 * sa * sa - 2 * e12 * sa * ca + e22 * ca * ca;
      const double u12 = (e22 - e11) * sa * ca + e12 * (ca * ca - sa * sa);
      // The principal direction in picture axes, then from the user's axis 1.
      const double rot = 0.5 * std::atan(2 * e12 / (e11 - e22));
      ExpectCell(v[0], h.Principal(+1), "E1");
      ExpectCell(v[1], h.Principal(-1), "E2");
      ExpectCell(v[2], (rot - alpha) * 180 / kPi, "Teta");
      ExpectCell(v[3], u11, "Epsi11");
      ExpectCell(v[4], u12, "Epsi12");
      ExpectCell(v[5], u22, "Epsi22");
      const double det = h.F11() * h.F22() - h.F12() * h.F21();
      ExpectCell(v[6], 1 / det, "Surface ratio");
      EXPECT_DOUBLE_EQ(r.a0, 40.0 * 40.0);
    }
    SetAxis(0);
  }
}

TEST_F(GaugeReadingTest, ARigidTranslationReadsNoStrainAndASurfaceRatioOf1) {
  vqtest::SyntheticResult res;
  res.field = vqtest::AffineField(0, 0, 0, 0, 2.5, -1.25);
  ASSERT_TRUE(vqtest::LoadResult(
      vqtest::WriteSyntheticResult(vq::test::FreshDir("workbench_tools", "gauge_rigid"), "g.res", res)));
  SetAxis(kPi / 2);
  const GaugeReading r = Release(kRosetteGauge, 60, 60, 100, 100);
  ASSERT_TRUE(r.ok);
  const std::vector<std::string> v = Cells(r.row);
  for (int k : {0, 1, 3, 4, 5}) ExpectCell(v[static_cast<std::size_t>(k)], 0.0, "strain");
  EXPECT_EQ(v[6], "10.000E-01");
  SetAxis(0);
}

// Results described on the final picture: the control gets the negated
// value of DonneIso (which itself turns the sign), and IniFin False.
TEST_F(GaugeReadingTest, TheSignOfTheDescriptionGoesToTheControl) {
  Load(kStretch, "sign");
  for (int16_t initial : {int16_t(-1), int16_t(0)}) {
    State().InitialConfig = initial;
    const GaugeReading r = Release(kLinearGauge, 60, 80, 140, 80);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(calls->last.size(), 8u);
    const double sign = initial == -1 ? 1.0 : -1.0;
    const double px[4] = {60, 140, 140, 60}, py[4] = {80, 80, 80, 80};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(calls->last[2 * k], sign * DonneIso(px[k], py[k], CodeU, false), 1e-12);
      EXPECT_NEAR(calls->last[2 * k + 1], sign * DonneIso(px[k], py[k], CodeV, false), 1e-12);
      EXPECT_NEAR(calls->last[2 * k], 0.01 * px[k], 1e-9);  // the field itself, either way
    }
    EXPECT_EQ(calls->lastIniFin, initial == -1);
  }
  State().InitialConfig = -1;
}

// A drag shorter than the grid step places nothing and keeps the gauge that
// stands; a long one replaces it, and each placed gauge gives its row.
TEST_F(GaugeReadingTest, AShortDragDeletesNothingAndANewGaugeReplacesTheOld) {
  Load(kStretch, "short");
  bool placed = false;
  ASSERT_TRUE(Release(kLinearGauge, 60, 80, 140, 80, &placed).ok);
  ASSERT_EQ(calls->NbJauge(), 1);
  const int deletes = calls->deletes;
  struct Short {
    int32_t type;
    double x1, y1;
  };
  for (const Short& c : {Short{kLinearGauge, 66, 86}, Short{kSliderGauge, 69, 80}, Short{kRosetteGauge, 67, 87}}) {
    const GaugeReading r = Release(c.type, 60, 80, c.x1, c.y1, &placed);
    EXPECT_FALSE(placed);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.row.empty());
    EXPECT_TRUE(r.status.empty());
  }
  EXPECT_EQ(calls->deletes, deletes);
  ASSERT_EQ(calls->NbJauge(), 1);
  EXPECT_EQ(calls->Xarr(1), 140);
  EXPECT_EQ(calls->TypeJauge(1), kLinearGauge);

  // A second gauge: the first one goes, the second is gauge 1.
  const GaugeReading second = Release(kSliderGauge, 50, 50, 50, 110, &placed);
  EXPECT_TRUE(placed);
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(calls->NbJauge(), 1);
  EXPECT_EQ(calls->TypeJauge(1), kSliderGauge);
}

// A rosette is the square to the right of and below the press point, whatever
// the direction of the drag.
TEST_F(GaugeReadingTest, ARosetteDraggedUpAndLeftIsTheSquareBelowAndRight) {
  Load(kStretch, "square");
  bool placed = false;
  Release(kRosetteGauge, 100, 100, 70, 90, &placed);
  ASSERT_TRUE(placed);
  EXPECT_EQ(calls->Xdep(1), 100);
  EXPECT_EQ(calls->Ydep(1), 100);
  EXPECT_EQ(calls->Xarr(1), 130);
  EXPECT_EQ(calls->Yarr(1), 130);
  GaugeExtent g;
  ASSERT_TRUE(GaugeFromDrag(kRosetteGauge, 100, 100, 70, 90, 10, g));
  EXPECT_EQ(g.xarr, 130);
  EXPECT_EQ(g.yarr, 130);
}

// A corner where the result has no value gives no row and a status text,
// and the control gets nothing of that reading.
TEST_F(GaugeReadingTest, ACornerWithoutValueGivesNoRowButAStatus) {
  Load(kStretch, "outside");
  const int handed = calls->handed;
  bool placed = false;
  const GaugeReading r = Release(kLinearGauge, 100, 80, 190, 80, &placed);  // x 190: no pattern there
  EXPECT_TRUE(placed);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.row.empty());
  EXPECT_FALSE(r.status.empty());
  EXPECT_EQ(calls->handed, handed);
}

// A rosette moved onto a line has no surface ratio: the cell stays empty.
TEST_F(GaugeReadingTest, AZeroMovedAreaLeavesTheSurfaceRatioCellEmpty) {
  Load(kStretch, "flat");
  CornerSampler flatten = [](double, double y, double& u, double& v) {
    u = 0;
    v = 60 - y;  // every corner moves to y = 60
    return true;
  };
  WorkbenchState& s = State();
  s.PickGaugeType = kRosetteGauge;
  s.DragX0 = 60;
  s.DragY0 = 60;
  const GaugeReading r = PlaceGaugeFromDrag(*calls, s, 100, 100, "g.res", "", nullptr, flatten);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.a1, 0.0);
  const std::vector<std::string> v = Cells(r.row);
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v[6], "");
  EXPECT_EQ(r.row.substr(r.row.size() - 3), "\t\r\n");
}

// The window's calls: a release places the gauge and draws it on the picture;
// a short one leaves everything as it was.
TEST_F(GaugeReadingTest, TheWindowsReleaseDrawsThePlacedGauge) {
  Load(kStretch, "window");
  WorkbenchState& s = State();
  s.PickGaugeType = kLinearGauge;
  s.DragX0 = 60;
  s.DragY0 = 80;
  pic->cls();
  const QImage blank = pic->image();
  EXPECT_FALSE(ReleaseGauge(*control, pic->hDC(), 62, 82, ""));
  EXPECT_EQ(control->NbJauge(), 0);
  EXPECT_TRUE(ReleaseGauge(*control, pic->hDC(), 140, 80, ""));
  EXPECT_EQ(control->NbJauge(), 1);
  EXPECT_NE(pic->image(), blank);
  EXPECT_TRUE(ReadLastGaugeOnFile(*control, pic->hDC(), false, "", ""));
  EXPECT_EQ(s.PickMode, kPickJauge);
}

TEST(GaugeTables, HeadsOfEveryKind) {
  WorkbenchState& s = State();
  s.CurrentFileTitle = "abc.res";
  EXPECT_EQ(GaugeTableTitle(s), "abc.res\r\n");
  EXPECT_EQ(GaugeTableHeads(s, kLinearGauge, ""),
            "_______\t\t    E1     \t  Epsi11  \t   Lamda  \t   Lini   \r\n");
  EXPECT_EQ(GaugeTableHeads(s, kRosetteGauge, "F"),
            "_______\tF\t    E1    \t    E2    \t   Teta   \t  Epsi11  \t  Epsi12  \t  Epsi22  \t  Surface ratio  \r\n");
  EXPECT_EQ(GaugeTableHeads(s, kSliderGauge, "F\tT"), "_______\tF\tT\t   Lini   \t   Lfin   \t  Lamda   \r\n");
  const double x[4] = {10, 30, 30, 10}, y[4] = {5, 5, 25, 25};
  EXPECT_EQ(QuadArea(x, y), 400.0);
}

// On every file of a set the last gauge is read again: its tool comes back,
// the table starts on the first file, and each file gives its own row.
TEST_F(GaugeReadingTest, TheLastGaugeIsReadAgainOnEveryFile) {
  const fs::path dir = vq::test::FreshDir("workbench_tools", "gauge_sequence");
  const double strain[3] = {0.01, 0.02, 0.03};
  for (int i = 0; i < 3; ++i) {
    vqtest::SyntheticResult r;
    r.field = vqtest::AffineField(strain[i], 0, 0, 0);
    vqtest::WriteSyntheticResult(dir, "step" + std::to_string(i + 1) + ".res", r);
  }
  vq::WriteTextLinesAtomic((dir / "g.seq").string(), {"step1.don", "step2.don", "step3.don"});
  vqtest::FreshAnalysisState(dir / "g.seq");
  ASSERT_TRUE(LecSeq());
  // Two gauges: only the one added last is listed.
  int index = 0;
  control->Add(pic->hDC(), kRosetteGauge, 60, 60, 100, 100, nullptr, &index);
  control->Add(pic->hDC(), kSliderGauge, 60, 80, 140, 80, nullptr, &index);
  ASSERT_EQ(index, 2);
  WorkbenchState& s = State();
  s.PickMode = kNoPick;
  s.NboxAOS = 3;
  std::vector<std::string> rows;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(LecRes(i, 0));
    s.StepIndex = i;
    s.CollectorHeads.clear();
    const GaugeReading r = ReadLastGauge(*calls, s, i == 1, "Load", s.SeqFileName[i], "12");
    ASSERT_TRUE(r.ok) << r.status;
    rows.push_back(r.row);
    EXPECT_EQ(s.CollectorHeads.empty(), i != 1);
  }
  EXPECT_EQ(s.PickMode, kPickSlider);
  EXPECT_EQ(s.PickGaugeType, kSliderGauge);
  EXPECT_EQ(s.NboxAOS, 0);
  EXPECT_EQ(s.CollectorTitle, "g.seq\r\n");
  for (int i = 0; i < 3; ++i) {
    const std::string& row = rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.substr(0, row.find('\t')), "step" + std::to_string(i + 1) + ".res");
    const std::vector<std::string> v = Cells(row);
    ASSERT_EQ(v.size(), 3u);
    ExpectCell(v[0], 80, "Lini");
    ExpectCell(v[2], 1 + strain[i], "Lamda");
  }
  EXPECT_NE(rows[0].find("\t12\t"), std::string::npos);
}

}  // namespace
