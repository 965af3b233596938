// Gauges placed on the field of the analysis window with real mouse drags:
// the release of the slider, linear gauge and rosette tools on results of a
// known field, the rows in the data collector against the strains of that
// field worked out here, the working selection kept, and what a drag too
// short or a corner without a value leaves.
#include <QLabel>
#include <cmath>
#include <string>
#include <vector>

#include "jauge_host.h"
#include "picking_fixture.h"
#include "tools/gauge_reading.h"
#include "tools/selection_file.h"

namespace tools_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The homogeneous field of the results: u = a (x - 100), v = d (y - 80).
constexpr double kA = 0.01, kD = -0.02;

class GaugePickingTest : public PickingTest {
 protected:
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

  // User axis 1 drawn on the picture straight down (90 degrees), as the
  // user does: a right click on the axes picture, Yes, and a drag.
  void TurnUserAxesDown() {
    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
    QTest::mouseClick(window_->Repere, Qt::RightButton, {}, QPoint(30, 30));
    ASSERT_EQ(State().AxisPickMode, -1);
    Drag(100, 30, 100, 130);
    ASSERT_EQ(State().AxisPickMode, 0);
  }

  // The rows of the table below its title and heads.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const std::string text = CollectorText();
    const std::string start = TableStart();
    if (text.compare(0, start.size(), start) != 0) return rows;
    std::size_t at = start.size();
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      rows.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return rows;
  }

  int GaugeCount() const { return window_->JaugeCtrl1->NbJauge(); }
  int GaugeEnd(vq::jauge::DispId member) const { return window_->JaugeCtrl1->GetInt(member, 1); }
};

// Linear gauges and sliders along and across the homogeneous field read the
// stretch of their segment: along x the stretch is 1 + a, along y 1 + d.
TEST_F(GaugePickingTest, LinearGaugesAndSlidersReadTheStretchOfTheirSegment) {
  OpenPicking(Result("hom.res", kA, kD));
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
    Drag(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(Rows().size(), 1u);
    const std::vector<std::string> f = Fields(Rows()[0]);
    EXPECT_EQ(f[0], "hom.res");
    EXPECT_EQ(f[1], "");  // no extra values
    const double lini = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
    if (c.type == vq::tools::kLinearGauge) {
      ASSERT_EQ(f.size(), 6u);
      EXPECT_CELL(f[2], 100 * std::log(c.stretch)) << "E1";
      EXPECT_CELL(f[3], 100 * (c.stretch - 1)) << "Epsi11";
      EXPECT_CELL(f[4], c.stretch) << "Lamda";
      EXPECT_CELL(f[5], lini) << "Lini";
    } else {
      ASSERT_EQ(f.size(), 5u);
      EXPECT_CELL(f[2], lini) << "Lini";
      EXPECT_CELL(f[3], lini * c.stretch) << "Lfin";
      EXPECT_CELL(f[4], c.stretch) << "Lamda";
    }
    EXPECT_EQ(GaugeCount(), 1) << "each gauge replaces the one before";
  }
  Screenshot("slider_placed");
}

// Rosettes on the homogeneous field and on a rigid translation, with the
// user axes along the picture's and with axis 1 drawn straight down on the
// picture: the strains and the principal direction turn with the axes, the
// surface ratio (picture-axis displacements of the corners) does not.
TEST_F(GaugePickingTest, RosettesReadTheStrainsInTheUserAxesAndTheSurfaceRatio) {
  const auto hom = Result("hom.res", kA, kD);
  const auto rigid = Result("rigid.res", 0, 0, 3.5);
  // Green-Lagrange strains (percent) along the picture's axes, principal
  // Hencky strains, and the principal direction (radians) of each field;
  // the rigid translation has no strain and its direction is a right angle.
  struct Field {
    const analysis_test::fs::path* file;
    double e11, e22, E1, E2, rot, ratio;
  };
  const Field fields[] = {
      {&hom, 100 * ((1 + kA) * (1 + kA) - 1) / 2, 100 * ((1 + kD) * (1 + kD) - 1) / 2, 100 * std::log(1 + kA),
       100 * std::log(1 + kD), 0, 1 / ((1 + kA) * (1 + kD))},
      {&rigid, 0, 0, 0, 0, kPi / 2, 1},
  };
  for (const Field& c : fields) {
    for (bool turned : {false, true}) {
      SCOPED_TRACE(c.file->filename().string() + (turned ? " axis 1 down" : " picture axes"));
      OpenPicking(*c.file);
      if (turned) TurnUserAxesDown();
      const double alpha = State().AxisAngle;
      EXPECT_NEAR(alpha, turned ? kPi / 2 : 0, 0.01);
      ChooseGaugeTool(vq::tools::kRosetteGauge);
      // Dragged up and to the left: the square lies below and right of the press.
      Drag(60, 50, 20, 40);
      EXPECT_EQ(GaugeEnd(vq::jauge::kXdep), 60);
      EXPECT_EQ(GaugeEnd(vq::jauge::kYdep), 50);
      EXPECT_EQ(GaugeEnd(vq::jauge::kXarr), 100);
      EXPECT_EQ(GaugeEnd(vq::jauge::kYarr), 90);
      ASSERT_EQ(Rows().size(), 1u);
      const std::vector<std::string> f = Fields(Rows()[0]);
      ASSERT_EQ(f.size(), 9u);
      const double mean = (c.e11 + c.e22) / 2, half = (c.e11 - c.e22) / 2;
      EXPECT_CELL(f[2], c.E1) << "E1";
      EXPECT_CELL(f[3], c.E2) << "E2";
      EXPECT_CELL(f[4], (c.rot - alpha) * 180 / kPi) << "Teta";
      EXPECT_CELL(f[5], mean + half * std::cos(2 * alpha)) << "Epsi11";
      EXPECT_NEAR(Number(f[6]), -half * std::sin(2 * alpha), 1e-4) << "Epsi12";
      EXPECT_CELL(f[7], mean - half * std::cos(2 * alpha)) << "Epsi22";
      EXPECT_CELL(f[8], c.ratio) << "Surface ratio";
      if (turned && c.file == &hom) {
        EXPECT_LT(Number(f[5]), Number(f[7])) << "axis 1 runs along the picture's y, which shortens";
      }
      if (c.file == &hom && turned) Screenshot("rosette_axis_down");
      CloseWorkWindow(WorkWindow::DataCollector);
      window_.reset();
      main_.reset();  // the next window must not take the hidden main window's size
    }
  }
}

// A drag shorter than the grid step places nothing and removes nothing: the
// gauge on the picture, its row and the working selection stay. A gauge
// placed is kept in the working selection "temp".
TEST_F(GaugePickingTest, AShortDragLosesNothingAndAPlacedGaugeIsKept) {
  OpenPicking(Result("hom.res", kA, kD));
  ChooseGaugeTool(vq::tools::kLinearGauge);
  Drag(50, 60, 150, 60);
  ASSERT_EQ(Rows().size(), 1u);
  const vq::wb::AosRead kept = vq::wb::ReadAosFile(vq::wb::AosFilePath(vq::wb::kTemporaryAos));
  ASSERT_TRUE(kept.ok);
  ASSERT_EQ(kept.selection.gauges.size(), 1u);
  EXPECT_EQ(kept.selection.gauges[0].xdep, 50);
  EXPECT_EQ(kept.selection.gauges[0].xarr, 150);
  EXPECT_EQ(kept.selection.gauges[0].type, vq::tools::kLinearGauge);

  Drag(80, 80, 85, 80);  // 5 pixels, the grid step is 10
  EXPECT_EQ(GaugeCount(), 1);
  EXPECT_EQ(GaugeEnd(vq::jauge::kXarr), 150);
  EXPECT_EQ(Rows().size(), 1u);
  const vq::wb::AosRead after = vq::wb::ReadAosFile(vq::wb::AosFilePath(vq::wb::kTemporaryAos));
  ASSERT_EQ(after.selection.gauges.size(), 1u);
  EXPECT_EQ(after.selection.gauges[0].xarr, 150);
  EXPECT_FALSE(tools_->Line1->isVisible());

  Drag(60, 70, 60, 110);  // a second gauge replaces the first, two rows
  EXPECT_EQ(GaugeCount(), 1);
  EXPECT_EQ(GaugeEnd(vq::jauge::kYarr), 110);
  EXPECT_EQ(Rows().size(), 2u);
}

// A gauge with a corner where the result has no value is placed but gives no
// row; the status line says why.
TEST_F(GaugePickingTest, ACornerWithoutValueGivesNoRowAndAStatus) {
  OpenPicking(Result("hom.res", kA, kD));
  ChooseGaugeTool(vq::tools::kRosetteGauge);
  Drag(150, 100, 190, 110);  // the result ends at x 165
  EXPECT_EQ(GaugeCount(), 1);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(main_->Label1()->text().toStdString(),
            " The gauge has a corner where the result has no value: no reading for this file");
}

}  // namespace
}  // namespace tools_test
