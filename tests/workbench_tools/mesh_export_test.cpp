// The three finite-element exports of a 2 x 2-element mesh against texts
// written out by hand, and what they do with bad patterns, an empty mesh and
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "fixed_width_format.h"
#include "mesh_fixture.h"
#include "test_files.h"
#include "tools/abaqus_input_deck.h"
#include "tools/clean_result_file.h"
#include "tools/universal_result_file.h"

namespace {

namespace fs = std::filesystem;
namespace wb = vq::wb;
using vq::test::ReadBytes;

// Every line of `bytes` ends with CR LF; the lines without it.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << "stray line end in line " << lines.size();
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> GoldenLines(const std::string& name) {
  std::ifstream in(fs::path(VQ_TOOLS_GOLDEN_DIR) / name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MeshExport : public testing::Test {
 protected:
  void SetUp() override {
    wb::ResetState();
    dir_ = vq::test::FreshDir("workbench_tools", testing::UnitTest::GetInstance()->current_test_info()->name());
    // Pattern order differs from the grid order: elements carry grid indices.
    mesh_.order = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    mesh_.Lay([](int32_t i, wb::NodeRecord& n) {
      const int32_t column = (i - 1) / 3, row = (i - 1) % 3;
      n.U = 0.5 + 0.25 * column;
      n.V = row == 0 ? -0.25 : row == 2 ? 0.25 : 0.0;
      n.E11 = 2;
      n.E22 = -0.5;
      n.E12 = 0.125;
      n.E1 = 2.0123456789012345;
      n.E2 = -0.5;
      n.E3 = -1.5123456789012345;
      n.Teta = 30;
      n.Rotation = -0.001;
      n.Shear = 0;
    });
    wb::WorkbenchState& s = wb::State();
    s.NodeTab[5].V = -0.0;
    s.NodeTab[8].V = -1e-5;
    s.NodeTab[8].Shear = 123456789012345678.0;
    s.NodeTab[9].Valid = 0;   // a node without value: in no node section
    s.PatValid[4] = 0;        // a bad pattern, the cell of node 9
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  vq::test::GridMesh mesh_;
};

TEST_F(MeshExport, FilesOfA2x2MeshMatchTheirTextsLineForLine) {
  std::string error;
  ASSERT_TRUE(vq::tools::ExportCleanFile(Path("mesh.cfr"), &error)) << error;
  ASSERT_TRUE(vq::tools::ExportUniversalFile(Path("mesh.unv"), "12-14-2026", &error)) << error;
  ASSERT_TRUE(vq::tools::ExportAbaqusDeck(Path("mesh.inp"), &error)) << error;
  for (const char* ext : {"cfr", "unv", "inp"}) {
    SCOPED_TRACE(ext);
    const auto written = CrLfLines(ReadBytes(dir_ / (std::string("mesh.") + ext)));
    const auto golden = GoldenLines(std::string("mesh2x2.") + ext);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written.size(), golden.size());
    for (std::size_t i = 0; i < std::min(written.size(), golden.size()); ++i)
      EXPECT_EQ(written[i], golden[i]) << "line " << i + 1;
  }
  // Element lines of the clean file: five fields of ten and a closing blank.
  const auto clean = CrLfLines(ReadBytes(dir_ / "mesh.cfr"));
  EXPECT_EQ(clean[10].size(), 51u);
  // Nothing else was left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// With bad patterns shown every element is listed. The clean file keeps to
// the valid nodes; the universal file, which finite-element readers take
// only when each element's nodes are in it, also lists the nodes that the
// bad pattern's element rests on, where the display draws them.
TEST_F(MeshExport, ShowingBadPatternsListsEveryElementAndTheNodesTheUniversalFileNeeds) {
  wb::State().ShowBad = 1;
  std::string error;
  ASSERT_TRUE(vq::tools::ExportCleanFile(Path("bad.cfr"), &error)) << error;
  ASSERT_TRUE(vq::tools::ExportUniversalFile(Path("bad.unv"), "12-14-2026", &error)) << error;
  const auto clean = CrLfLines(ReadBytes(dir_ / "bad.cfr"));
  EXPECT_EQ(clean[13], "         4         5         6         9         8 ");
  EXPECT_EQ(clean[14], "*DISPLACEMENT U1 U2");
  EXPECT_EQ(clean[1 + 8], "*ELEMENT Num N1 N2 N3 N4");  // still eight nodes
  const auto unv = CrLfLines(ReadBytes(dir_ / "bad.unv"));
  const auto at = std::find(unv.begin(), unv.end(), "  2412");
  ASSERT_NE(at, unv.end());
  EXPECT_EQ(*(at + 7), "         4        94         2         1         7         4");
  EXPECT_EQ(*(at + 8), "         5         6         9         8");
  const auto node9 = std::find(unv.begin(), unv.end(), "         9         1         1        11");
  ASSERT_NE(node9, unv.end());
  const wb::NodeRecord& n9 = wb::State().NodeTab[9];
  EXPECT_EQ(*(node9 + 1), vq::FortranFormat(n9.X, "3D25.16").value() +
                              vq::FortranFormat(n9.Y, "3D25.16").value() +
                              vq::FortranFormat(0.0, "3D25.16").value());
  EXPECT_LT(node9 - unv.begin(), at - unv.begin());  // in dataset 2411
  const auto values9 = std::find(at, unv.end(), "         9");
  ASSERT_NE(values9, unv.end());
  const std::string zero = vq::FortranFormat(0.0, "3E13.5").value();
  EXPECT_EQ(*(values9 + 1), vq::FortranFormat(n9.U, "3E13.5").value() +
                                vq::FortranFormat(n9.V, "3E13.5").value() + zero + zero + zero + zero);
}

TEST_F(MeshExport, EmptyMeshGivesTheFixedLinesOnly) {
  wb::ResetState();
  std::string error;
  ASSERT_TRUE(vq::tools::ExportCleanFile(Path("empty.cfr"), &error)) << error;
  ASSERT_TRUE(vq::tools::ExportUniversalFile(Path("empty.unv"), "01-02-2027", &error)) << error;
  ASSERT_TRUE(vq::tools::ExportAbaqusDeck(Path("empty.inp"), &error)) << error;
  EXPECT_EQ(CrLfLines(ReadBytes(dir_ / "empty.cfr")),
            (std::vector<std::string>{"*NODE Num X Y", "*ELEMENT Num N1 N2 N3 N4", "*DISPLACEMENT U1 U2",
                                      "*STRAIN E11 E22 E12 H1 H2 TETA PSI GAMMA"}));
  const auto unv = CrLfLines(ReadBytes(dir_ / "empty.unv"));
  ASSERT_EQ(unv.size(), 22u);  // three frames of three lines and the 13 fixed records of 2414
  EXPECT_EQ(unv[12], "Date de creation : 01-02-2027");
  EXPECT_EQ(unv.back(), "    -1");
  const auto inp = CrLfLines(ReadBytes(dir_ / "empty.inp"));
  EXPECT_EQ(inp.size(), 15u);
  EXPECT_EQ(inp[4], "*ELEMENT,TYPE=S4R,ELSET=MAIN");
}

TEST_F(MeshExport, DeckKeepsEveryDigitBeforeThePoint) {
  wb::WorkbenchState& s = wb::State();
  s.NodeTab[1].X = 12345;
  s.NodeTab[1].U = -12.5;
  std::string error;
  ASSERT_TRUE(vq::tools::ExportAbaqusDeck(Path("wide.inp"), &error)) << error;
  const auto inp = CrLfLines(ReadBytes(dir_ / "wide.inp"));
  EXPECT_EQ(inp[4], " 1,12345.00,-0195.00,0.0");
  EXPECT_EQ(inp[27], " 1,1,1,-0012.50");
}

// A value that cannot be written, a damaged mesh or a folder that cannot take
// the file: false, a message, and the old file as it was.
TEST_F(MeshExport, FailuresAreReportedAndLeaveTheOldFile) {
  using Writer = bool (*)(const std::string&, std::string*);
  const std::pair<const char*, Writer> writers[] = {
      {"old.cfr", vq::tools::ExportCleanFile},
      {"old.unv", [](const std::string& p, std::string* e) { return vq::tools::ExportUniversalFile(p, e); }},
      {"old.inp", vq::tools::ExportAbaqusDeck}};
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    vq::test::WriteLines(dir_ / name, {"old contents"});
    const std::string before = ReadBytes(dir_ / name);
    std::string error;

    wb::State().NodeTab[7].V = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(write(Path(name), &error));
    EXPECT_NE(error.find("node 7"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(dir_ / name), before);
    wb::State().NodeTab[7].V = -0.25;

    error.clear();
    wb::State().NbNode = 10;  // more nodes than the table holds
    EXPECT_FALSE(write(Path(name), &error));
    EXPECT_NE(error.find("node table"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(dir_ / name), before);
    wb::State().NbNode = 9;

    error.clear();
    wb::State().PatX[2] = 5000;  // a pattern centre outside the grid
    EXPECT_FALSE(write(Path(name), &error));
    EXPECT_NE(error.find("pattern 2"), std::string::npos) << error;
    wb::State().PatX[2] = 100;

    error.clear();
    EXPECT_FALSE(write((dir_ / "no such folder" / name).string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(write(Path(name), &error)) << error;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

}  // namespace
