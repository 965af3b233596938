// Results of the engine itself, computed from the example set's speckle
// pictures and read back: a uniform strain of 2 % in x and y, and the
// incremental chain of three pairs read in order as a sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <QImage>

#include "analysis_picture_support.h"
#include "batch_driver.h"
#include "core/workbench_state.h"
#include "example_set.h"
#include "recording_host.h"
#include "results/field_sampling.h"
#include "results/analysis_view.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;

class EngineResults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = vq::test::FreshDir("workbench_results", "engine");
    vqtest::WriteExampleSet(dir_.string());
    vq::WriteTextLinesAtomic((dir_ / "entre.dat").string(), {"strain.don", "inc-1.don", "inc-2.don", "inc-3.don"});
    dz::test::RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir_.string(), ""});
  }
  static fs::path dir_;
};
fs::path EngineResults::dir_;

TEST_F(EngineResults, TheTwoPercentStrainIsReadBack) {
  ASSERT_TRUE(vqtest::LoadResult(dir_ / "strain.res"));
  const WorkbenchState& s = State();
  ASSERT_GT(s.NbPat, 1000);
  // u = 0.02 (x - 256), v = 0.02 (y - 256): E11 = E22 = 0.02 + 0.02^2 / 2.
  const double truth = 100 * (0.02 + 0.0002);
  double e11Max = 0, e22Max = 0, rotMax = 0, e11Sum = 0, e22Sum = 0, e11Sq = 0, e22Sq = 0;
  int nodes = 0;
  for (int32_t n = 1; n <= s.NbNode; ++n) {
    const NodeRecord& node = s.NodeTab[n];
    if (node.Valid != -1) continue;
    ++nodes;
    e11Max = std::max(e11Max, std::fabs(node.E11 - truth));
    e22Max = std::max(e22Max, std::fabs(node.E22 - truth));
    rotMax = std::max(rotMax, std::fabs(node.Rotation));
    e11Sum += node.E11 - truth;
    e22Sum += node.E22 - truth;
    e11Sq += (node.E11 - truth) * (node.E11 - truth);
    e22Sq += (node.E22 - truth) * (node.E22 - truth);
  }
  const double e11Rms = std::sqrt(e11Sq / nodes), e22Rms = std::sqrt(e22Sq / nodes);
  std::printf("engine, 2 %% strain: %d nodes; E11 error mean %.4f rms %.4f max %.4f %%, E22 error mean %.4f "
              "rms %.4f max %.4f %%, |Rotation| max %.4f deg\n",
              nodes, e11Sum / nodes, e11Rms, e11Max, e22Sum / nodes, e22Rms, e22Max, rotMax);
  ::testing::Test::RecordProperty("engine_e11_max_error_percent", std::to_string(e11Max));
  ::testing::Test::RecordProperty("engine_e22_max_error_percent", std::to_string(e22Max));
  // The field as a whole within 0.05 % of the truth; single nodes carry the
  // engine's own scatter (about 0.005 px over a 10 px step, 0.05 %).
  EXPECT_GT(nodes, 1500);
  EXPECT_LT(std::fabs(e11Sum / nodes), 0.005);
  EXPECT_LT(std::fabs(e22Sum / nodes), 0.005);
  EXPECT_LT(e11Rms, 0.05);
  EXPECT_LT(e22Rms, 0.05);
  EXPECT_LT(e11Max, 0.1);
  EXPECT_LT(e22Max, 0.1);
  EXPECT_LT(rotMax, 0.05);
  EXPECT_NEAR(DonneIso(256, 256, CodeE11), truth, 0.05);
  EXPECT_NEAR(DonneIso(256, 256, CodeU), 0.0, 0.02);
  EXPECT_NEAR(DonneIso(356, 156, CodeU), 2.0, 0.02);
  EXPECT_NEAR(DonneIso(356, 156, CodeV), -2.0, 0.02);
}

// Every display of the 2 % strain over its speckle pictures, for looking at:
// uniform maps of the strains, U growing to the right, V downwards.
TEST_F(EngineResults, ScreenshotsOfEveryDisplayOfTheTwoPercentStrain) {
  ASSERT_TRUE(vqtest::LoadResult(dir_ / "strain.res"));
  vqtest::PrepareDrawing();
  WorkbenchState& s = State();
  const QImage initial(QString::fromStdString(s.PicRefPath)), final(QString::fromStdString(s.PicDefPath));
  ASSERT_FALSE(initial.isNull());
  ASSERT_FALSE(final.isNull());
  vqtest::AnalysisPicture pic(1, 520);
  pic.picAna->setScale(-4, -4, 520, 520);
  pic.view.initialPicture = &initial;
  pic.view.finalPicture = &final;
  pic.view.showPicture = true;
  pic.view.smoothing = true;
  pic.view.subdivisionText = "2";
  pic.view.amplification = true;
  pic.view.amplificationText = "5";
  // One arrow per pattern, as long as the displacement: the vectors can be
  // told apart at this size.
  pic.view.smoothing = false;
  pic.view.amplificationText = "1";
  s.DisplayCode = CodeVectors;
  ASSERT_TRUE(pic.redraw().ran);
  vqtest::SaveScreenshot(pic.picAna->image(), "strain_code_6_one_arrow_a_pattern");
  pic.view.smoothing = true;
  pic.view.amplificationText = "5";
  vqtest::SaveEveryDisplay(pic, "strain_code_", [&](int32_t code) {
    // Inside the result region the map hides the picture.
    if (code != CodeMesh && code != CodeVectors && code != CodeIsostatic) {
      EXPECT_NE(pic.at(256, 256), initial.pixelColor(256, 256)) << code;
    }
  });
  s.DisplayCode = CodeU;
  s.OnInitialPicture = 0;
  ASSERT_TRUE(pic.redraw().ran);
  vqtest::SaveScreenshot(pic.picAna->image(), "strain_code_2_final_picture");
}

TEST_F(EngineResults, TheIncrementalChainIsReadInOrder) {
  vq::WriteTextLinesAtomic((dir_ / "chain.seq").string(), {"inc-1.don", "inc-2.don", "inc-3.don"});
  vqtest::FreshAnalysisState(dir_ / "chain.seq");
  ASSERT_TRUE(LecSeq());
  WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 3);
  const double step[2] = {0.35, 0.25};
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(LecRes(i, i == 1 ? 0 : -1));
    EXPECT_EQ(s.SequenceMode, i == 1 ? 0 : 1);
    EXPECT_NEAR(s.MeanU, i * step[0], 0.01);
    EXPECT_NEAR(s.MeanV, i * step[1], 0.01);
    EXPECT_NEAR(DonneIso(256, 256, CodeU), i * step[0], 0.02);
    EXPECT_NEAR(DonneIso(256, 256, CodeE11), 0.0, 0.05);
  }
}

}  // namespace
