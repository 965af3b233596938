// The readings of a selection on every file the analysis window steps to,
// opened as the user opens it: the main window, "Analyse", a sequence of
// three results with known displacements growing file by file (u = 0.01 k x,
// v = -0.005 k y on file k). A point, a line and a crack placed on the first
// file are read again on each file reached by the step list or the step
// buttons: one row per file for a point and a crack, the table of the file
// shown for a line; a crack that the files carry as well gives no second row.
#include <QComboBox>
#include <cmath>
#include <sstream>

#include "commands_fixture.h"
#include "core/data_collector.h"
#include "core/main_form.h"
#include "results/analysis_quantities.h"
#include "results/result_reader.h"
#include "tools/stress_intensity.h"

namespace tools_test {
namespace {

// Rows of a table, without its title and heads lines.
std::vector<std::string> TableRows(const std::string& text, std::size_t headLines) {
  std::vector<std::string> rows;
  std::stringstream lines(text);
  std::size_t k = 0;
  for (std::string line; std::getline(lines, line); ++k)
    if (k >= headLines) rows.push_back(line + "\n");
  return rows;
}

struct StepWayCase {
  const char* name;
  bool crackInFiles;  // every result file carries the crack that is placed
  bool byStepList;    // steps by the step list, else by the step buttons
};

class StepReadingsTest : public CommandsTest, public ::testing::WithParamInterface<StepWayCase> {
 protected:
  void TearDown() override {
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    CommandsTest::TearDown();
  }

  // The start folder with step1..3.res and run.seq; the main window opened
  // and "Analyse" clicked on the sequence, displacements shown.
  NewAnalyse* AnalyseSequence() {
    for (int k = 1; k <= 3; ++k) {
      vqtest::SyntheticResult r;
      r.field = vqtest::AffineField(0.01 * k, 0, 0, -0.005 * k);
      if (GetParam().crackInFiles)
        r.extraHead = {"[FISSURE]", "  XfissureDep=0060", "  YfissureDep=0080", "  XfissureArr=0100",
                       "  YfissureArr=0080", "  RayonFissure=0020"};
      vqtest::WriteSyntheticResult(dir_, "step" + std::to_string(k) + ".res", r);
    }
    const fs::path seq = Sequence("run.seq", {"step1.don", "step2.don", "step3.don"});
    StartFolder();
    main_ = std::make_unique<MDIForm1>();
    EXPECT_TRUE(vq::test::StartMainWindow(*main_));
    NewAnalyse* w = AnalyseFrom(*main_, seq);
    if (!w) return nullptr;
    EXPECT_EQ(State().SeqCount, 3);
    const int entry = QuantityEntryOf(CodeU);
    w->Combo2->setCurrentIndex(entry);
    emit w->Combo2->activated(entry);
    EXPECT_EQ(State().DisplayCode, CodeU);
    return w;
  }

  // A step to file `k` as the user makes it: its entry of the step list, or
  // the step button from the file before it ("Initial" back to the first).
  static void StepTo(NewAnalyse& w, int k) {
    if (GetParam().byStepList) {
      w.Combo4->setCurrentIndex(k - 1);
      emit w.Combo4->activated(k - 1);
    } else {
      ClickToolOf(w, k == 1 ? analysis_key::kInitial : analysis_key::kNextFile);
    }
    EXPECT_EQ(State().StepIndex, k);
  }

  // The selection of these points placed on the file shown: read as the
  // picking reads it (a point or a line in a new table, a crack's row below
  // the table that stands), and kept as the working selection "temp".
  static void Place(NewAnalyse& w, const std::vector<std::pair<double, double>>& points) {
    WorkbenchState& s = State();
    s.NboxAOS = static_cast<int32_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      s.AosX[i + 1] = points[i].first;
      s.AosY[i + 1] = points[i].second;
    }
    w.Tools.ListAosValues(true);
    w.Tools.SaveAos("temp");
  }

  std::unique_ptr<MDIForm1> main_;
};

TEST_P(StepReadingsTest, EveryFileOfASequenceGivesTheReadingsOfItsKnownField) {
  NewAnalyse* w = AnalyseSequence();
  ASSERT_NE(w, nullptr);
  WorkbenchState& s = State();
  std::vector<std::string> rows;
  // Files that carry a crack list its row on every step: the point and the
  // line are read on the files without one.
  if (!GetParam().crackInFiles) {
    // A point: one row per file, the field of that file.
    Place(*w, {{80, 60}});
    StepTo(*w, 2);
    StepTo(*w, 3);
    rows = TableRows(CollectorText(), 2);
    ASSERT_EQ(rows.size(), 3u) << CollectorText();
    EXPECT_EQ(rows[0].rfind("step1.res\t\t80.000E+00\t60.000E+00\t80.000E-02\t-30.00E-02\t", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("step2.res\t\t80.000E+00\t60.000E+00\t16.000E-01\t-60.00E-02\t", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("step3.res\t\t80.000E+00\t60.000E+00\t24.000E-01\t-90.00E-02\t", 0), 0u) << rows[2];

    // A line placed on the first file: the table of the file shown, written afresh.
    StepTo(*w, 1);
    Place(*w, {{60, 50}, {60, 62}});
    StepTo(*w, 2);
    StepTo(*w, 3);
    rows = TableRows(CollectorText(), 2);
    ASSERT_EQ(rows.size(), 4u) << CollectorText();  // 12 pixels every 10 / 3
    EXPECT_EQ(rows[0], "\t0.00000000\t60.000E+00\t50.000E+00\t18.000E-01\t-75.00E-02\t" +
                           rows[0].substr(rows[0].size() - 12));
    EXPECT_EQ(rows[3].rfind("\t10.000E+00\t60.000E+00\t60.000E+00\t18.000E-01\t-90.00E-02\t", 0), 0u) << rows[3];
    StepTo(*w, 1);
  }

  // A crack: one stress-intensity row per file, whether the files carry
  // the crack as well or not.
  ASSERT_EQ(s.StepIndex, 1);
  s.CollectorTitle = "run.seq\r\n";
  s.CollectorHeads = "heads\r\n";
  ResetCollector();  // the crack's row joins the table that stands
  Place(*w, {{60, 80}, {100, 80}, {20, 0}});
  const std::string placed = CollectorText();
  StepTo(*w, 2);
  StepTo(*w, 3);
  const std::string text = CollectorText();
  CloseWorkWindow(WorkWindow::Analysis);

  // The factors of each file, computed on that file alone.
  std::vector<std::string> expected;
  std::vector<std::vector<double>> factors;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(LecRes(k, 0));
    vq::tools::SetCrackDefinition(s, {60, 80, 100, 80, 20});
    vq::tools::CalculStressIntensity(s);
    ASSERT_TRUE(s.StressIntensityResult.Computed);
    const std::string file = "step" + std::to_string(k) + ".res";
    expected.push_back(vq::tools::StressIntensityRow(s, file, ""));
    const StressIntensity& f = s.StressIntensityResult;
    factors.push_back({f.J, f.KI, f.KII, f.KIfromJ, f.JfromKs});
  }
  EXPECT_EQ(text, "run.seq\r\nheads\r\n" + expected[0] + expected[1] + expected[2]);
  EXPECT_EQ(placed, "run.seq\r\nheads\r\n" + expected[0]);
  const std::string crack = "\t10.000E+01\t80.000E+00\t20.000E+00\r\n";  // the tip and the radius
  EXPECT_EQ(expected[0].substr(expected[0].size() - crack.size()), crack);
  // The field of file k is k times that of the first: J and JfromKs grow as
  // k squared, KI and KIfromJ as k, and J is not zero. The field is
  // symmetric about the crack's line: KII is nothing beside KI.
  EXPECT_GT(std::fabs(factors[0][0]), 0.0);
  const struct {
    std::size_t factor;  // in the order J, KI, KII, KIfromJ, JfromKs
    int power;
  } growth[] = {{0, 2}, {1, 1}, {3, 1}, {4, 2}};
  for (int k = 1; k <= 3; ++k) {
    const std::vector<double>& f = factors[static_cast<std::size_t>(k - 1)];
    EXPECT_LT(std::fabs(f[2]), 1e-12 * std::fabs(f[1])) << "file " << k;
    for (const auto& g : growth) {
      const double grown = std::pow(k, g.power) * factors[0][g.factor];
      EXPECT_NEAR(f[g.factor], grown, 1e-9 * std::fabs(grown)) << "file " << k << ", factor " << g.factor;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, StepReadingsTest,
                         ::testing::Values(StepWayCase{"StepList", false, true},
                                           StepWayCase{"StepButtons", false, false},
                                           StepWayCase{"CrackInFilesStepList", true, true},
                                           StepWayCase{"CrackInFilesStepButtons", true, false}),
                         [](const ::testing::TestParamInfo<StepWayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tools_test
