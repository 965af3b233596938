// A data file prepared by the editor and computed by the real engine: speckle
// pictures with a known field, an outline, the grid, a start point found by
// the search at the best pattern, the preview, the writer; then the job list
// and the engine program itself. The engine must keep the editor's patterns
// and find the known field.
#include <QProcess>
#include <QProcessEnvironment>

#include <cmath>
#include <filesystem>
#include <set>

#include "editor/data_file_writer.h"
#include "editor/editor_pictures.h"
#include "editor_fixture.h"
#include "job_data.h"
#include "result_records.h"
#include "speckle.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;
namespace fs = std::filesystem;

TEST_F(EditorTest, WrittenDataFileIsComputedByTheEngine) {
  const std::string engine = VQ_BIN_DIR "/dazeve";
  ASSERT_TRUE(fs::exists(engine)) << engine;
  const fs::path dir = fs::path(VQ_TEST_OUTPUT_DIR) / "editor_e2e";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.string();

  // Pictures: a shift of several pixels with a small stretch about the centre.
  const vqtest::DisplacementField field = vqtest::Affine(5.4, -3.3, 0.004, 0.0, 0.0, -0.003, 100, 100);
  vqtest::SpecklePair pair = vqtest::MakeSpecklePair(200, 200, 20261214, field);
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(folder + "/Ref.bmp", pair.reference));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(folder + "/Def.bmp", pair.deformed));

  WorkbenchState& s = State();
  s.LastDir = folder;
  s.PicRefPath = folder + "/Ref.bmp";
  s.PicDefPath = folder + "/Def.bmp";
  s.PicRefName = "Ref.bmp";
  s.PicDefName = "Def.bmp";
  s.LpatMin = s.LpatMax = 16;
  s.Lgrid = 10;
  s.GridStep = 10;
  s.Interpolation = 1;
  s.Dazeveation = 1;
  s.LargeStrain = 0;
  s.Precision = 100;
  s.UnitNameX = s.UnitNameY = "Pixel";
  s.UnitPX = s.UnitPY = 1;
  s.YoungModulus = 210000;
  s.PoissonRatio = 0.3;
  std::string message;
  ASSERT_TRUE(TakePictures(&message)) << message;

  AddRectangle(36, 36, 164, 164);
  GridBuildResult grid = BuildGrid(preview_);
  ASSERT_TRUE(grid.built) << grid.error;
  ASSERT_GT(s.NbPat, 100);
  const int best = s.BestPatternOfOutline[1];
  ASSERT_GT(best, 0);
  const int x = s.PatX[static_cast<std::size_t>(best)], y = s.PatY[static_cast<std::size_t>(best)];

  StartPointSearch search;
  int32_t du = 0, dv = 0;
  ASSERT_TRUE(search.ChercheSoluArea(x, y, du, dv));
  double u = 0, v = 0;
  field(x, y, u, v);
  EXPECT_LE(std::fabs(du - u), 1.0);
  EXPECT_LE(std::fabs(dv - v), 1.0);
  AddStart(x, y, du, dv);
  preview_.PropagArea();
  ASSERT_TRUE(preview_.PropagationComplete);

  s.SeqCount = 1;
  s.SeqFileName[1] = "Ref-Def.don";
  s.SeqFilePath[1] = folder + "/Ref-Def.don";
  ExtraValueList extras;
  extras.AddName("Time");
  ASSERT_TRUE(SauveDonArea(1, "Ref-Def.don", {}, extras, {}));
  ASSERT_TRUE(vq::WriteTextLinesAtomic(folder + "/entre.dat", {"Ref-Def.don"}));

  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DAZEVE_AUTO_ANSWER", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  run.setProcessEnvironment(env);
  run.start(QString::fromStdString(engine), {QString::fromStdString(folder), QString::fromStdString(folder)});
  ASSERT_TRUE(run.waitForStarted(30000));
  ASSERT_TRUE(run.waitForFinished(300000)) << "the engine did not end";
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);

  std::vector<dz::PatternRecord> records;
  ASSERT_TRUE(vqtest::ReadResultRecords(dz::ResultPathFor(folder + "/Ref-Def.don"), records));
  // The engine keeps exactly the editor's patterns.
  std::set<std::pair<int, int>> editorNodes, engineNodes;
  for (int n = 1; n <= s.NbPat; ++n)
    editorNodes.emplace(s.PatX[static_cast<std::size_t>(n)], s.PatY[static_cast<std::size_t>(n)]);
  for (const auto& r : records) engineNodes.emplace(r.x, r.y);
  EXPECT_EQ(engineNodes, editorNodes);
  // And finds the known field.
  int good = 0;
  double worst = 0;
  for (const auto& r : records) {
    if (r.flag != -1) continue;
    ++good;
    field(r.x, r.y, u, v);
    worst = std::max(worst, std::hypot(r.d1 - u, r.d2 - v));
  }
  EXPECT_GE(good, static_cast<int>(records.size()) * 9 / 10);
  EXPECT_LT(worst, 0.05);
}
