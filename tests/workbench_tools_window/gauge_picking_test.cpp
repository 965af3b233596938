// Gauges placed on the field of the analysis window: the release of the
// slider, linear gauge and rosette tools on results of a known field, the
// rows in the data collector against the strains of that field worked out
// here, the working selection kept, and what a drag too short or a corner
// without a value leaves.
#include <QLabel>
#include <QPlainTextEdit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/main_form.h"
#include "core/work_windows.h"
#include "jauge_host.h"
#include "tools/selection_file.h"
#include "tools/data_collector_window.h"
#include "tools/gauge_reading.h"
#include "tools/table_rows.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The homogeneous field of the results: u = a (x - 100), v = d (y - 80).
constexpr double kA = 0.01, kD = -0.02;

class GaugePickingTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterWorkWindow(WorkWindow::DataCollector, [] { return new Info(); }, Placement::TopLevel);
  }
  void TearDown() override {
    ToolsTest::TearDown();
    UnregisterWorkWindow(WorkWindow::DataCollector);
    main_.reset();
  }

  // The window opened on `file`, with a main window for the status lines.
  // (The main window comes after the analysis window, which would otherwise
  // take the size of its hidden client area.)
  NewAnalyse& OpenWithStatus(const analysis_test::fs::path& file) {
    main_.reset();
    NewAnalyse& w = OpenWithTools(file);
    main_ = std::make_unique<MDIForm1>();
    return w;
  }

  // The gauge tool of `type` chosen as its toolbar button chooses it: the
  // tool and the table of its kind in the data collector.
  void ChooseGaugeTool(int type) {
    WorkbenchState& s = State();
    s.PickGaugeType = type;
    s.PickMode = type == vq::tools::kRosetteGauge  ? PickRosette
                 : type == vq::tools::kSliderGauge ? PickSlider
                                                    : PickJauge;
    s.CollectorTitle = vq::tools::GaugeTableTitle(s);
    s.CollectorHeads = vq::tools::GaugeTableHeads(s, type, tools_->PickingExtra(1));
    ResetCollector();
  }

  // A left drag with the chosen gauge tool from (x0, y0) to (x1, y1): the
  // press and the last move leave the drag state and the rubber band as the
  // picking does, then the release runs.
  void DragGauge(double x0, double y0, double x1, double y1) {
    WorkbenchState& s = State();
    s.NboxAOS = 0;
    s.DragX0 = x0;
    s.DragY0 = y0;
    if (s.PickGaugeType == vq::tools::kRosetteGauge) {
      const double side = std::round(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
      tools_->Shape1->setBox(x0, y0, side, side);
      tools_->Shape1->show();
    } else {
      tools_->Line1->setLine(x0, y0, x1, y1);
      tools_->Line1->show();
    }
    tools_->ReleaseGaugeTool(x1, y1);
  }

  static Info* Collector() { return qobject_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector)); }

  // The rows of the table below its title and heads.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    if (!Collector()) return rows;
    const std::string text = Collector()->Text();
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      rows.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return rows.size() > 2 ? std::vector<std::string>(rows.begin() + 2, rows.end()) : std::vector<std::string>{};
  }

  // The fields of a row (file, extras, values...).
  static std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
      const std::size_t tab = row.find('\t', at);
      fields.push_back(row.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    return fields;
  }

  // A value of the table format against the expected one (five digits for
  // a value not negative, four for a negative one).
  static void ExpectValue(const std::string& cell, double expected, const char* what) {
    ASSERT_FALSE(cell.empty()) << what;
    EXPECT_NEAR(std::stod(cell), expected, 6e-4 * std::fabs(expected) + 1e-9) << what << ": " << cell;
  }

  int GaugeCount() const { return window_->JaugeCtrl1->NbJauge(); }

  std::unique_ptr<MDIForm1> main_;
};

// Linear gauges and sliders along and across the homogeneous field read the
// stretch of their segment: along x the stretch is 1 + a, along y 1 + d.
TEST_F(GaugePickingTest, LinearGaugesAndSlidersReadTheStretchOfTheirSegment) {
  OpenWithStatus(Result("hom.res", kA, kD));
  struct Case {
    int type;
    double x0, y0, x1, y1;
    double stretch;
  };
  const Case cases[] = {
      {vq::tools::kLinearGauge, 50, 60, 150, 60, 1 + kA},
      {vq::tools::kLinearGauge, 70, 50, 70, 110, 1 + kD},
      {vq::tools::kSliderGauge, 60, 100, 140, 100, 1 + kA},
      {vq::tools::kSliderGauge, 120, 45, 120, 115, 1 + kD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ChooseGaugeTool(c.type);
    DragGauge(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(Rows().size(), 1u);
    const std::vector<std::string> f = Fields(Rows()[0]);
    EXPECT_EQ(f[0], "hom.res");
    EXPECT_EQ(f[1], "");  // no extra values
    const double lini = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
    if (c.type == vq::tools::kLinearGauge) {
      ASSERT_EQ(f.size(), 6u);
      ExpectValue(f[2], 100 * std::log(c.stretch), "E1");
      ExpectValue(f[3], 100 * (c.stretch - 1), "Epsi11");
      ExpectValue(f[4], c.stretch, "Lamda");
      ExpectValue(f[5], lini, "Lini");
    } else {
      ASSERT_EQ(f.size(), 5u);
      ExpectValue(f[2], lini, "Lini");
      ExpectValue(f[3], lini * c.stretch, "Lfin");
      ExpectValue(f[4], c.stretch, "Lamda");
    }
    EXPECT_EQ(GaugeCount(), 1) << "each gauge replaces the one before";
  }
  Screenshot("slider_placed");
}

// Rosettes on the homogeneous field and on a rigid translation, with the
// user axes along the picture's and turned by 90 degrees: the strains turn
// with the axes, the surface ratio (picture-axis displacements of the
// corners) does not.
TEST_F(GaugePickingTest, RosettesReadTheStrainsInTheUserAxesAndTheSurfaceRatio) {
  const auto hom = Result("hom.res", kA, kD);
  const auto rigid = Result("rigid.res", 0, 0, 3.5);
  // Green-Lagrange strains of the field along the picture's axes, percent.
  const double e11 = 100 * ((1 + kA) * (1 + kA) - 1) / 2, e22 = 100 * ((1 + kD) * (1 + kD) - 1) / 2;
  struct Case {
    const analysis_test::fs::path* file;
    double angle;  // user axis 1, degrees
    double E1, E2, teta, eps11, eps22, ratio;
  };
  const double ln1 = 100 * std::log(1 + kA), ln2 = 100 * std::log(1 + kD);
  const Case cases[] = {
      {&hom, 0, ln1, ln2, 0, e11, e22, 1 / ((1 + kA) * (1 + kD))},
      {&hom, 90, ln1, ln2, -90, e22, e11, 1 / ((1 + kA) * (1 + kD))},
      {&rigid, 0, 0, 0, 90, 0, 0, 1},
      {&rigid, 90, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file->filename().string() + " at " + std::to_string(c.angle));
    NewAnalyse& w = OpenWithStatus(*c.file);
    WorkbenchState& s = State();
    s.AxisAngle = c.angle * kPi / 180;
    s.AxisCos2 = std::cos(2 * s.AxisAngle);
    s.AxisSin2 = std::sin(2 * s.AxisAngle);
    w.AfficheRepere();
    ASSERT_TRUE(w.LecRes(s.StepIndex, s.KeepMinMax));  // the values in the new axes
    ChooseGaugeTool(vq::tools::kRosetteGauge);
    // Dragged up and to the left: the square lies below and right of the press.
    DragGauge(60, 50, 20, 40);
    EXPECT_EQ(w.JaugeCtrl1->GetInt(vq::jauge::kXdep, 1), 60);
    EXPECT_EQ(w.JaugeCtrl1->GetInt(vq::jauge::kYdep, 1), 50);
    EXPECT_EQ(w.JaugeCtrl1->GetInt(vq::jauge::kXarr, 1), 100);
    EXPECT_EQ(w.JaugeCtrl1->GetInt(vq::jauge::kYarr, 1), 90);
    ASSERT_EQ(Rows().size(), 1u);
    const std::vector<std::string> f = Fields(Rows()[0]);
    ASSERT_EQ(f.size(), 9u);
    ExpectValue(f[2], c.E1, "E1");
    ExpectValue(f[3], c.E2, "E2");
    ExpectValue(f[4], c.teta, "Teta");
    ExpectValue(f[5], c.eps11, "Epsi11");
    EXPECT_NEAR(std::stod(f[6]), 0, 1e-6) << "Epsi12: " << f[6];
    ExpectValue(f[7], c.eps22, "Epsi22");
    ExpectValue(f[8], c.ratio, "Surface ratio");
    if (c.file == &hom && c.angle == 90) Screenshot("rosette_axes_90");
    CloseWorkWindow(WorkWindow::DataCollector);
    window_.reset();
  }
}

// A drag shorter than the grid step places nothing and removes nothing: the
// gauge on the picture, its row and the working selection stay. A gauge
// placed is kept in the working selection "temp".
TEST_F(GaugePickingTest, AShortDragLosesNothingAndAPlacedGaugeIsKept) {
  OpenWithStatus(Result("hom.res", kA, kD));
  ChooseGaugeTool(vq::tools::kLinearGauge);
  DragGauge(50, 60, 150, 60);
  ASSERT_EQ(Rows().size(), 1u);
  const vq::wb::AosRead kept = vq::wb::ReadAosFile(vq::wb::AosFilePath(vq::wb::kTemporaryAos));
  ASSERT_TRUE(kept.ok);
  ASSERT_EQ(kept.selection.gauges.size(), 1u);
  EXPECT_EQ(kept.selection.gauges[0].xdep, 50);
  EXPECT_EQ(kept.selection.gauges[0].xarr, 150);
  EXPECT_EQ(kept.selection.gauges[0].type, vq::tools::kLinearGauge);

  DragGauge(80, 80, 85, 80);  // 5 pixels, the grid step is 10
  EXPECT_EQ(GaugeCount(), 1);
  EXPECT_EQ(window_->JaugeCtrl1->GetInt(vq::jauge::kXarr, 1), 150);
  EXPECT_EQ(Rows().size(), 1u);
  const vq::wb::AosRead after = vq::wb::ReadAosFile(vq::wb::AosFilePath(vq::wb::kTemporaryAos));
  ASSERT_EQ(after.selection.gauges.size(), 1u);
  EXPECT_EQ(after.selection.gauges[0].xarr, 150);
  EXPECT_FALSE(tools_->Line1->isVisible());

  DragGauge(60, 70, 60, 110);  // a second gauge replaces the first, two rows
  EXPECT_EQ(GaugeCount(), 1);
  EXPECT_EQ(window_->JaugeCtrl1->GetInt(vq::jauge::kYarr, 1), 110);
  EXPECT_EQ(Rows().size(), 2u);
}

// A gauge with a corner where the result has no value is placed but gives no
// row; the status line says why.
TEST_F(GaugePickingTest, ACornerWithoutValueGivesNoRowAndAStatus) {
  OpenWithStatus(Result("hom.res", kA, kD));
  ChooseGaugeTool(vq::tools::kRosetteGauge);
  DragGauge(150, 100, 190, 110);  // the result ends at x 165
  EXPECT_EQ(GaugeCount(), 1);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(main_->Label1()->text().toStdString(),
            " The gauge has a corner where the result has no value: no reading for this file");
}

}  // namespace
}  // namespace tools_test
