// The exports of a real result read back by programs that have nothing of
// ours: the engine computes the example's uniform 2 % strain (speckle
// pictures with a known field), the result model loads it, and the three
// files are written. Then meshio reads the Abaqus deck and CalculiX runs it
// to its end, gmsh reads the nodes and elements of the universal file, and
// readers written here from the published record layouts check its
// displacement dataset and the clean file, value by value.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "batch_driver.h"
#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "example_set.h"
#include "job_data.h"
#include "recording_host.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"
#include "tools/abaqus_input_deck.h"
#include "tools/clean_result_file.h"
#include "tools/mesh_export.h"
#include "tools/universal_result_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace wb = vq::wb;

// Runs a program with an argument list (no shell) in `folder`, its output
// into `log`; the exit code, or -1 when it could not be started.
int RunProgram(const std::vector<std::string>& args, const fs::path& folder, const fs::path& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> lines;
  vq::ReadTextLines(p.string(), lines);
  return lines;
}

// The mesh as exported, kept apart from the shared state.
struct Node {
  int32_t index, x, y;
  bool valid;
  double u, v;
  std::array<double, 9> strain;  // E11, E22, E12, EI, EII, EIII, Teta, Rotation, Shear
};

class ExportReaders : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::path(VQ_TEST_OUTPUT_DIR) / "workbench_tools" / "strain_result";
    fs::remove_all(dir_);
    const auto jobs = vqtest::WriteExampleSet(dir_.string());
    vq::WriteTextLinesAtomic((dir_ / "entre.dat").string(), {"strain.don"});
    dz::test::RecordingHost host;
    dz::BatchDriver(host).RunJobs({dir_.string(), ""});
    const fs::path result = dz::ResultPathFor((dir_ / "strain.don").string());
    loaded_ = vqtest::LoadResult(result);
    if (!loaded_) return;
    const wb::WorkbenchState& s = wb::State();
    for (int32_t i = 1; i <= s.NbNode; ++i) {
      const wb::NodeRecord& n = s.NodeTab[i];
      nodes_.push_back({i, n.X, n.Y, n.Valid != 0, n.U, n.V,
                        {n.E11, n.E22, n.E12, n.E1, n.E2, n.E3, n.Teta, n.Rotation, n.Shear}});
    }
    std::string error;
    vq::tools::CollectExportedElements(s, false, elements_, &error);
    vq::tools::CollectExportedElements(s, true, allElements_, &error);
    written_ = vq::tools::ExportCleanFile((dir_ / "strain.cfr").string(), &error) &&
               vq::tools::ExportUniversalFile((dir_ / "strain.unv").string(), &error) &&
               vq::tools::ExportAbaqusDeck((dir_ / "strain.inp").string(), &error);
    error_ = error;
  }
  void SetUp() override {
    ASSERT_TRUE(loaded_) << "the example's strain result did not load";
    ASSERT_TRUE(written_) << error_;
  }
  static std::vector<const Node*> ValidNodes() {
    std::vector<const Node*> out;
    for (const Node& n : nodes_)
      if (n.valid) out.push_back(&n);
    return out;
  }

  static fs::path dir_;
  static bool loaded_, written_;
  static std::string error_;
  static std::vector<Node> nodes_;
  static std::vector<vq::tools::ExportedElement> elements_, allElements_;
};
fs::path ExportReaders::dir_;
bool ExportReaders::loaded_ = false, ExportReaders::written_ = false;
std::string ExportReaders::error_;
std::vector<Node> ExportReaders::nodes_;
std::vector<vq::tools::ExportedElement> ExportReaders::elements_, ExportReaders::allElements_;

// The result is the example's field, u = 0.02 (x - 256), v = 0.02 (y - 256),
// so the files carry a real 2 % strain and not an empty mesh.
TEST_F(ExportReaders, ResultHoldsTheKnownStrainField) {
  const auto valid = ValidNodes();
  ASSERT_GT(valid.size(), 1500u);
  ASSERT_GT(elements_.size(), 1500u);
  double worst = 0;
  for (const Node* n : valid) {
    worst = std::max({worst, std::fabs(n->u - 0.02 * (n->x - 256)), std::fabs(n->v - 0.02 * (n->y - 256))});
    EXPECT_NEAR(n->strain[0], 2.02, 0.2) << "node " << n->index;
  }
  std::printf("nodes %zu (valid %zu), elements %zu, largest displacement error %.4f px\n", nodes_.size(),
              valid.size(), elements_.size(), worst);
  EXPECT_LT(worst, 0.05);
}

TEST_F(ExportReaders, MeshioReadsEveryNodeAndElementOfTheDeck) {
  const fs::path script = dir_ / "read_deck.py";
  std::ofstream(script) << "import sys, meshio\n"
                           "m = meshio.read(sys.argv[1], file_format='abaqus')\n"
                           "with open(sys.argv[2], 'w') as out:\n"
                           "    out.write('points %d\\n' % len(m.points))\n"
                           "    for p in m.points: out.write('%r %r %r\\n' % (p[0], p[1], p[2]))\n"
                           "    for block in m.cells:\n"
                           "        out.write('cells %s %d\\n' % (block.type, len(block.data)))\n"
                           "        for c in block.data: out.write(' '.join(str(int(k)) for k in c) + '\\n')\n";
  const int rc = RunProgram({"/usr/bin/python3", script.string(), "strain.inp", "deck.txt"}, dir_, dir_ / "meshio.log");
  ASSERT_EQ(rc, 0) << "python3 with meshio (python3-meshio, installed by scripts/deps.sh): "
                   << vq::test::ReadBytes(dir_ / "meshio.log");
  std::ifstream in(dir_ / "deck.txt");
  std::string word, type;
  std::size_t count = 0;
  in >> word >> count;
  ASSERT_EQ(word, "points");
  ASSERT_EQ(count, nodes_.size());  // every node, valid or not
  for (const Node& n : nodes_) {
    double x, y, z;
    in >> x >> y >> z;
    ASSERT_EQ(x, n.x) << "node " << n.index;
    ASSERT_EQ(y, -n.y) << "node " << n.index;  // y upwards in the deck
    ASSERT_EQ(z, 0.0);
  }
  in >> word >> type >> count;
  ASSERT_EQ(word, "cells");
  EXPECT_EQ(type, "quad");
  ASSERT_EQ(count, allElements_.size());  // every pattern, whatever its flag
  for (const auto& e : allElements_)
    for (int32_t node : e.Node) {
      int32_t k = -1;
      in >> k;
      ASSERT_EQ(k, node - 1) << "element " << e.Label;  // meshio counts points from 0
    }
  in >> word;
  EXPECT_TRUE(in.eof()) << "a second cell block: " << word;
}

TEST_F(ExportReaders, CalculixRunsTheDeckToItsEnd) {
  const fs::path run = dir_ / "ccx";
  fs::create_directories(run);
  fs::copy_file(dir_ / "strain.inp", run / "strain.inp", fs::copy_options::overwrite_existing);
  const int rc = RunProgram({"ccx", "-i", "strain"}, run, run / "ccx.log");
  const std::string log = vq::test::ReadBytes(run / "ccx.log");
  ASSERT_EQ(rc, 0) << "ccx (calculix-ccx, installed by scripts/deps.sh): " << log;
  EXPECT_NE(log.find("Job finished"), std::string::npos) << log;
  EXPECT_EQ(log.find("*ERROR"), std::string::npos) << log;
  // The title is read as the heading's data line.
  const std::string frd = vq::test::ReadBytes(run / "strain.frd");
  EXPECT_NE(frd.find("1UVelquin - Orvalis"), std::string::npos);
}

TEST_F(ExportReaders, GmshReadsEveryNodeAndElementOfTheUniversalFile) {
  const int rc = RunProgram({"gmsh", "strain.unv", "-save", "-format", "msh22", "-o", "strain.msh"}, dir_,
                            dir_ / "gmsh.log");
  ASSERT_EQ(rc, 0) << "gmsh (installed by scripts/deps.sh): " << vq::test::ReadBytes(dir_ / "gmsh.log");
  std::ifstream in(dir_ / "strain.msh");
  std::string line;
  while (std::getline(in, line) && line != "$Nodes") {
  }
  std::size_t count = 0;
  in >> count;
  const auto valid = ValidNodes();
  ASSERT_EQ(count, valid.size());
  // gmsh numbers the nodes it writes 1, 2, ... in the order it read them.
  std::map<int32_t, int32_t> ourIndex;
  for (const Node* n : valid) {
    int32_t id;
    double x, y, z;
    in >> id >> x >> y >> z;
    ASSERT_EQ(x, n->x) << "node " << n->index;
    ASSERT_EQ(y, n->y) << "node " << n->index;
    ASSERT_EQ(z, 0.0);
    ourIndex[id] = n->index;
  }
  while (std::getline(in, line) && line != "$Elements") {
  }
  in >> count;
  ASSERT_EQ(count, elements_.size());
  for (const auto& e : elements_) {
    int32_t id, type, tags;
    in >> id >> type >> tags;
    ASSERT_EQ(type, 3) << "element " << e.Label;  // four-node quadrangle
    for (int32_t t = 0, skip; t < tags; ++t) in >> skip;
    for (int32_t node : e.Node) {
      int32_t k = -1;
      in >> k;
      ASSERT_EQ(ourIndex[k], node) << "element " << e.Label;
    }
  }
}

// Dataset 2414 by its published layout: records 1 to 13 of fixed fields,
// then for data at nodes a node record (I10) and a data record of six
// E13.5 fields.
TEST_F(ExportReaders, DisplacementDatasetFollowsThePublishedRecordLayout) {
  const auto lines = Lines(dir_ / "strain.unv");
  std::size_t at = 0;
  while (at + 1 < lines.size() && !(lines[at] == "    -1" && lines[at + 1] == "  2414")) ++at;
  ASSERT_LT(at + 1, lines.size()) << "no dataset 2414";
  std::size_t r = at + 2;
  auto ints = [&](const std::string& rec, std::size_t n) {
    std::vector<long> v;
    EXPECT_EQ(rec.size(), 10 * n) << rec;
    for (std::size_t k = 0; k < n; ++k) v.push_back(std::strtol(rec.substr(10 * k, 10).c_str(), nullptr, 10));
    return v;
  };
  auto reals = [&](const std::string& rec) {
    std::vector<double> v;
    EXPECT_EQ(rec.size(), 78u) << rec;
    for (std::size_t k = 0; k < 6; ++k) v.push_back(std::strtod(rec.substr(13 * k, 13).c_str(), nullptr));
    return v;
  };
  EXPECT_EQ(ints(lines[r++], 1), std::vector<long>{1});         // 1: dataset label
  EXPECT_EQ(lines[r++], "DEPLACEMENTS");                         // 2: name
  EXPECT_EQ(ints(lines[r++], 1), std::vector<long>{1});         // 3: data at nodes
  for (int id = 0; id < 5; ++id) EXPECT_LE(lines[r++].size(), 80u);  // 4-8: identification lines
  EXPECT_EQ(lines[r - 4].rfind("Date de creation : ", 0), 0u);
  // 9: structural model, static analysis, 6 DOF vector, displacement, real, 6 values.
  EXPECT_EQ(ints(lines[r++], 6), (std::vector<long>{1, 1, 3, 8, 2, 6}));
  EXPECT_EQ(ints(lines[r++], 8).size(), 8u);  // 10: integer analysis data
  EXPECT_EQ(ints(lines[r++], 2).size(), 2u);  // 11
  EXPECT_EQ(reals(lines[r++]).size(), 6u);    // 12: real analysis data
  EXPECT_EQ(reals(lines[r++]).size(), 6u);    // 13
  const auto valid = ValidNodes();
  for (const Node* n : valid) {
    ASSERT_LT(r + 1, lines.size());
    ASSERT_EQ(ints(lines[r++], 1), std::vector<long>{n->index});
    const auto v = reals(lines[r++]);
    // Six significant digits, five for a negative value.
    auto tolerance = [](double held) { return (held < 0 ? 5.0001e-5 : 5.0001e-6) * std::fabs(held); };
    EXPECT_NEAR(v[0], n->u, tolerance(n->u)) << "node " << n->index;
    EXPECT_NEAR(v[1], n->v, tolerance(n->v)) << "node " << n->index;
    for (int k = 2; k < 6; ++k) EXPECT_EQ(v[k], 0.0);
  }
  ASSERT_LT(r, lines.size());
  EXPECT_EQ(lines[r], "    -1");
  EXPECT_EQ(r + 1, lines.size());
}

// The clean file read as its sections say: every valid node with its
// position, displacement and nine strain values to 15 significant digits,
// every element of a good pattern with its four nodes.
TEST_F(ExportReaders, CleanFileHoldsEveryValueOfTheMesh) {
  const auto lines = Lines(dir_ / "strain.cfr");
  const auto valid = ValidNodes();
  ASSERT_EQ(lines.size(), 4 + 3 * valid.size() + elements_.size());
  auto close = [](double read, double held) { return std::fabs(read - held) <= 1e-14 * std::fabs(held) + 1e-300; };
  std::size_t r = 0;
  ASSERT_EQ(lines[r++], "*NODE Num X Y");
  for (const Node* n : valid) {
    std::istringstream in(lines[r++]);
    int32_t i, x, y;
    in >> i >> x >> y;
    ASSERT_TRUE(in && i == n->index && x == n->x && y == n->y) << lines[r - 1];
  }
  ASSERT_EQ(lines[r++], "*ELEMENT Num N1 N2 N3 N4");
  for (const auto& e : elements_) {
    const std::string& l = lines[r++];
    ASSERT_EQ(l.size(), 51u);
    for (int k = 0; k < 5; ++k)
      ASSERT_EQ(std::atoi(l.substr(10 * k, 10).c_str()), k == 0 ? e.Label : e.Node[k - 1]) << l;
  }
  ASSERT_EQ(lines[r++], "*DISPLACEMENT U1 U2");
  for (const Node* n : valid) {
    std::istringstream in(lines[r++]);
    int32_t i;
    double u, v;
    in >> i >> u >> v;
    ASSERT_TRUE(in && i == n->index && close(u, n->u) && close(v, n->v)) << lines[r - 1];
  }
  ASSERT_EQ(lines[r++], "*STRAIN E11 E22 E12 H1 H2 TETA PSI GAMMA");
  for (const Node* n : valid) {
    std::istringstream in(lines[r++]);
    int32_t i;
    in >> i;
    ASSERT_EQ(i, n->index);
    for (double held : n->strain) {
      double value;
      in >> value;
      ASSERT_TRUE(in && close(value, held)) << lines[r - 1];
    }
    std::string rest;
    EXPECT_FALSE(in >> rest) << "more than nine values: " << lines[r - 1];
  }
}


// A result with bad patterns along two edges of the field, exported with "Show Bad Pattern" off and on, as
// the display shows it: every element of the universal file names nodes of
// the file, gmsh reads it, and with the box on the file holds every element
// that the display draws, its nodes where the display draws them.
TEST(ExportReadersWithBadPatterns, GmshReadsTheUniversalFileWithTheBoxOffAndOn) {
  const fs::path dir = fs::path(VQ_TEST_OUTPUT_DIR) / "workbench_tools" / "bad_patterns";
  fs::remove_all(dir);
  fs::create_directories(dir);
  vqtest::SyntheticResult r;
  r.field = vqtest::AffineField(0.01, 0.002, -0.003, 0.02, 0.5, -0.25, 100, 80);
  // The first column and the last row of patterns: the nodes on the field's
  // outer edges there rest on bad patterns only and have no value (inside
  // the field the mesh would complete them and take the pattern back).
  for (int y = r.y0; y <= r.y1; y += 10) r.badCentres.insert({r.x0, y});
  for (int x = r.x0; x <= r.x1; x += 10) r.badCentres.insert({x, r.y1});
  const fs::path file = vqtest::WriteSyntheticResult(dir, "bad.res", r);
  ASSERT_TRUE(vqtest::LoadResult(file));
  wb::WorkbenchState& s = wb::State();
  int32_t bad = 0;
  for (int32_t i = 1; i <= s.NbPat; ++i) bad += s.PatValid[i] != -1;
  ASSERT_GE(bad, 11);

  for (const int32_t box : {0, 1}) {
    SCOPED_TRACE(box ? "Show Bad Pattern on" : "Show Bad Pattern off");
    s.ShowBad = box;  // as the redraw sets it from the box
    const std::string name = box ? "bad_on" : "bad_off";
    std::string error;
    ASSERT_TRUE(vq::tools::ExportUniversalFile((dir / (name + ".unv")).string(), &error)) << error;

    // The elements the display draws: every pattern with the box on, the
    // good ones with it off; and the nodes the file must hold.
    std::vector<int32_t> drawn;
    std::map<int32_t, std::array<int32_t, 4>> nodesOf;
    for (int32_t i = 1; i <= s.NbPat; ++i) {
      if (!box && s.PatValid[i] != -1) continue;
      const int32_t e = vq::wb::GridIndexAt(s.PatX[i], s.PatY[i]);
      ASSERT_GT(e, 0);
      drawn.push_back(e);
      nodesOf[e] = {s.ElemTab[e].Node[1], s.ElemTab[e].Node[2], s.ElemTab[e].Node[3], s.ElemTab[e].Node[4]};
    }
    std::set<int32_t> needed;
    for (int32_t i = 1; i <= s.NbNode; ++i)
      if (s.NodeTab[i].Valid != 0) needed.insert(i);
    std::size_t invalidNeeded = 0;
    for (const auto& [e, nodes] : nodesOf)
      for (int32_t k : nodes) invalidNeeded += needed.insert(k).second;
    if (box) {
      EXPECT_GT(invalidNeeded, 0u) << "the bad patterns rest on no node without a value";
    }

    // Our own reading of datasets 2411 and 2414 by their record layout.
    const auto lines = Lines(dir / (name + ".unv"));
    ASSERT_GE(lines.size(), 4u);
    ASSERT_EQ(lines[1], "  2411");
    std::size_t at = 2;
    std::vector<int32_t> nodeLabels;
    for (; at + 1 < lines.size() && lines[at] != "    -1"; at += 2) {
      const int32_t k = std::atoi(lines[at].substr(0, 10).c_str());
      nodeLabels.push_back(k);
      ASSERT_TRUE(k >= 1 && k <= s.NbNode) << lines[at];
      std::string x = lines[at + 1].substr(0, 25);
      std::replace(x.begin(), x.end(), 'D', 'E');
      EXPECT_EQ(std::strtod(x.c_str(), nullptr), 0.0 + s.NodeTab[k].X) << lines[at + 1];
    }
    EXPECT_EQ(std::set<int32_t>(nodeLabels.begin(), nodeLabels.end()), needed);
    EXPECT_EQ(nodeLabels.size(), needed.size());
    std::size_t d = at;
    while (d + 1 < lines.size() && !(lines[d] == "    -1" && lines[d + 1] == "  2414")) ++d;
    ASSERT_LT(d + 1, lines.size());
    std::size_t values = 0;
    for (std::size_t v = d + 15; v + 1 < lines.size() && lines[v] != "    -1"; v += 2) {
      const int32_t k = std::atoi(lines[v].c_str());
      ASSERT_TRUE(needed.count(k)) << lines[v];
      const double u = std::strtod(lines[v + 1].substr(0, 13).c_str(), nullptr);
      EXPECT_NEAR(u, s.NodeTab[k].U, 1e-4 * std::fabs(s.NodeTab[k].U) + 1e-12) << "node " << k;
      ++values;
    }
    EXPECT_EQ(values, needed.size());

    // gmsh reads it whole.
    const int rc = RunProgram({"gmsh", name + ".unv", "-save", "-format", "msh22", "-o", name + ".msh"}, dir,
                              dir / (name + ".log"));
    ASSERT_EQ(rc, 0) << "gmsh (installed by scripts/deps.sh): " << vq::test::ReadBytes(dir / (name + ".log"));
    std::ifstream in(dir / (name + ".msh"));
    std::string line;
    while (std::getline(in, line) && line != "$Nodes") {
    }
    std::size_t count = 0;
    in >> count;
    ASSERT_EQ(count, needed.size());
    std::map<int32_t, int32_t> ourIndex;
    auto next = needed.begin();
    for (std::size_t k = 0; k < count; ++k, ++next) {
      int32_t id;
      double x, y, z;
      in >> id >> x >> y >> z;
      ASSERT_EQ(x, s.NodeTab[*next].X) << "node " << *next;
      ASSERT_EQ(y, s.NodeTab[*next].Y) << "node " << *next;
      ourIndex[id] = *next;
    }
    while (std::getline(in, line) && line != "$Elements") {
    }
    in >> count;
    ASSERT_EQ(count, drawn.size());
    for (int32_t e : drawn) {
      int32_t id, type, tags;
      in >> id >> type >> tags;
      ASSERT_EQ(type, 3) << "element " << e;
      for (int32_t t = 0, skip; t < tags; ++t) in >> skip;
      for (int32_t node : nodesOf[e]) {
        int32_t k = -1;
        in >> k;
        ASSERT_EQ(ourIndex[k], node) << "element " << e;
      }
    }
  }
  s.ShowBad = 0;
}

}  // namespace
