// The three exports of the field picture's "File" menu: the save dialog each
// one asks with (title, filter, extension, the displayed result's name), the
// file written where the user says, nothing written when the dialog is
// cancelled, and a message for a file that cannot be written; with the
// distortion correction on, the displacements they write are the corrected
// ones that the window shows, and "Substract mean" takes off their mean.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "picking_fixture.h"
#include "results/field_sampling.h"
#include "text_file.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

struct ExportCase {
  const char* action;
  const char* title;
  const char* filter;  // as the dialog service gets it
  const char* extension;
  const char* firstLine;
};

const ExportCase kExports[] = {
    {"SCFMnu", "Write clean result file", "Data (*.cfr)", "cfr", "*NODE Num X Y"},
    {"SUFMnu", "Write Universal result file", "Universal (*.unv)", "unv", "    -1"},
    {"SAFMnu", "Write Abaqus input file", "Abaqus input file (*.inp)", "inp", "*HEADING"},
};

// Clicks the item of the "File" menu as the user does.
void ChooseExport(AnalysisTools& tools, const char* action) {
  QAction* item = tools.FileMNU->findChild<QAction*>(QString::fromLatin1(action));
  if (!item) {
    for (QAction* a : tools.FileMNU->actions())
      if (a->objectName() == QLatin1String(action)) item = a;
  }
  ASSERT_NE(item, nullptr) << action;
  item->trigger();
}

class ExportCommandsTest : public ToolsTest {
 protected:
  void Choose(const char* action) { ChooseExport(*tools_, action); }

  static std::string FirstLine(const fs::path& p) {
    std::vector<std::string> lines;
    vq::ReadTextLines(p.string(), lines);
    return lines.empty() ? std::string() : lines.front();
  }
};

TEST_F(ExportCommandsTest, EachExportAsksWhereAndWritesTheFile) {
  const fs::path result = Result("plate.res", 0.01, -0.02);
  Open(result);
  for (const ExportCase& c : kExports) {
    SCOPED_TRACE(c.action);
    dialogs_.fileRequests.clear();
    const fs::path target = dir_ / (std::string("out.") + c.extension);
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(target.string())}});
    Choose(c.action);
    ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
    const vq::FileDialogRequest& r = dialogs_.fileRequests[0];
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.filter, c.filter);
    EXPECT_EQ(r.defaultExt, c.extension);
    EXPECT_EQ(r.fileName.toStdString(), (dir_ / "plate.").string() + c.extension);
    EXPECT_EQ(r.initialDir.toStdString(), State().LastDir);
    EXPECT_TRUE(r.save);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(FirstLine(target), c.firstLine);
    EXPECT_TRUE(dialogs_.messages.empty());
  }
}

// Cancelled: nothing is written. A path that cannot take the file: a
// message says so and nothing is left there. A result name without a
// three-letter extension is cut three characters short all the same.
TEST_F(ExportCommandsTest, CancelWritesNothingAndAFailureIsSaid) {
  Open(Result("plate.res", 0.01, -0.02));
  for (const ExportCase& c : kExports) {
    SCOPED_TRACE(c.action);
    dialogs_.messages.clear();
    Choose(c.action);  // no answer: the dialog is cancelled
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().extension().string(), std::string(".") + c.extension);
    EXPECT_TRUE(dialogs_.messages.empty());

    const fs::path failing = dir_ / "no such folder" / (std::string("out.") + c.extension);
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(failing.string())}});
    Choose(c.action);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
        QString::fromStdString("The file " + failing.string() + " could not be written:")))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
    EXPECT_FALSE(fs::exists(failing));
  }

  WorkbenchState& s = State();
  s.SeqFilePath[static_cast<std::size_t>(s.StepIndex)] = "/data/plate";
  dialogs_.fileRequests.clear();
  Choose("SUFMnu");
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs_.fileRequests[0].fileName, "/data/plunv");
}

// A barrel lens over the 200 x 160 picture: it moves each picture point away
// from the centre (100, 80) by k r^3, about 2 px at (20, 20).
constexpr double kLens = 2.5e-6;
void Lens(double x, double y, double& u, double& v) {
  const double dx = x - 100, dy = y - 80, r2 = dx * dx + dy * dy;
  u = kLens * dx * r2;
  v = kLens * dy * r2;
}

// The calibration's field at the corners of its 16-pixel patterns: each
// record, the mean of the field at its corners (8 px from its centre along
// both axes), holds the lens's distortion at its centre.
void CalibrationField(double x, double y, double& u, double& v) {
  Lens(x, y, u, v);
  u -= 4 * 64 * kLens * (x - 100);
  v -= 4 * 64 * kLens * (y - 80);
}

// The specimen's own field, on the picture the lens would give without its
// distortion: moved by (15, 8) and stretched 1 % along x.
void Specimen(double x, double y, double& u, double& v) {
  u = 15 + 0.01 * (x - 100);
  v = 8;
  (void)y;
}

// The specimen's own displacement of what the picture shows at (x, y):
// of the point x - D(x) without the distortion D.
void OwnAt(double x, double y, double& u, double& v) {
  double du, dv;
  Lens(x, y, du, dv);
  Specimen(x - du, y - dv, u, v);
}

// What is measured through the lens at picture point x: the displacement u
// whose end, less the distortion there, is the point's own move:
// u = own + D(x + u) - D(x), solved by iteration (D moves little).
void SeenThroughTheLens(double x, double y, double& u, double& v) {
  double ou, ov, u0, v0;
  OwnAt(x, y, ou, ov);
  Lens(x, y, u0, v0);
  u = ou;
  v = ov;
  for (int i = 0; i < 50; ++i) {
    double u1, v1;
    Lens(x + u, y + v, u1, v1);
    u = ou + u1 - u0;
    v = ov + v1 - v0;
  }
}

// The node lines of a clean result file: position, displacement, and the
// nine strain values, by node number.
struct CleanNode {
  double x = 0, y = 0, u = 0, v = 0;
  std::vector<double> strains;
};
std::map<int, CleanNode> ReadCleanFile(const fs::path& p) {
  std::vector<std::string> lines;
  vq::ReadTextLines(p.string(), lines);
  std::map<int, CleanNode> nodes;
  std::string section;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '*') {
      section = line.substr(0, line.find(' '));
      continue;
    }
    if (section == "*ELEMENT") continue;
    std::istringstream in(line);
    int n = 0;
    in >> n;
    CleanNode& node = nodes[n];
    if (section == "*NODE") {
      in >> node.x >> node.y;
    } else if (section == "*DISPLACEMENT") {
      in >> node.u >> node.v;
    } else {
      for (double e; in >> e;) node.strains.push_back(e);
    }
  }
  return nodes;
}

// The displacements of dataset 2414 of a universal file, by node: the label
// record, then U and V first in the record of six values.
std::map<int, std::pair<double, double>> ReadUniversalDisplacements(const fs::path& p) {
  std::vector<std::string> lines;
  vq::ReadTextLines(p.string(), lines);
  std::map<int, std::pair<double, double>> out;
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != "  2414") ++k;
  k += 14;  // the dataset's fixed records
  for (; k + 1 < lines.size(); k += 2) {
    int n = 0;
    if (!(std::istringstream(lines[k]) >> n)) break;
    out[n] = {std::stod(lines[k + 1].substr(0, 13)), std::stod(lines[k + 1].substr(13, 13))};
  }
  return out;
}

// The boundary conditions of an Abaqus deck, by node: U, and V with y
// pointing upwards.
std::map<int, std::pair<double, double>> ReadDeckDisplacements(const fs::path& p) {
  std::vector<std::string> lines;
  vq::ReadTextLines(p.string(), lines);
  std::map<int, std::pair<double, double>> out;
  bool boundary = false;
  for (const std::string& line : lines) {
    if (line == "*BOUNDARY,OP=NEW") {
      boundary = true;
    } else if (line == "*END STEP") {
      boundary = false;
    } else if (boundary) {
      int n = 0, dof = 0;
      char comma = 0;
      double value = 0;
      std::istringstream in(line);
      in >> n >> comma >> dof >> comma >> dof >> comma >> value;
      (dof == 1 ? out[n].first : out[n].second) = value;
    }
  }
  return out;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DistortedExportTest : public PickingTest {
 protected:
  // The three exports through the menu, written as `stem`.cfr, .unv, .inp.
  void ExportAll(const std::string& stem) {
    for (const ExportCase& c : kExports) {
      dialogs_.fileAnswers.push_back({true, {QString::fromStdString((dir_ / (stem + "." + c.extension)).string())}});
      ChooseExport(*tools_, c.action);
    }
    ASSERT_TRUE(dialogs_.messages.empty());
  }
  void ClickBox(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
};

// A specimen moved by (15, 8) px and stretched 1 % along x, seen through a
// lens whose distortion a calibration result holds. With "Distorsions"
// ticked and that result chosen, the clean file's displacements are the
// corrected field (the specimen's own, within what the correction leaves)
// that the point tool reads at each node, its strains those the window
// shows; the universal file and the deck write the same displacements; and
// "Substract mean" leaves a field of mean 0 with a scale around 0. With the
// correction off again, the files are those written before it was on.
TEST_F(DistortedExportTest, WithTheCorrectionOnTheFilesHoldTheCorrectedField) {
  vqtest::SyntheticResult calibration;
  calibration.field = CalibrationField;
  calibration.x0 = calibration.y0 = 20;
  calibration.x1 = 180;
  calibration.y1 = 140;
  const fs::path lens = vqtest::WriteSyntheticResult(dir_, "lens.res", calibration);
  vqtest::SyntheticResult specimen;
  specimen.field = SeenThroughTheLens;
  NewAnalyse& w = OpenPicking(vqtest::WriteSyntheticResult(dir_, "specimen.res", specimen));
  WorkbenchState& s = State();
  s.UnitPX = s.UnitPY = 1;
  ASSERT_NO_FATAL_FAILURE(ExportAll("off"));

  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(lens.string())}});
  ClickBox(w.OkDistor);
  ASSERT_EQ(s.DistortionActive, -1);
  ASSERT_NO_FATAL_FAILURE(ExportAll("on"));

  const std::map<int, CleanNode> nodes = ReadCleanFile(dir_ / "on.cfr");
  ASSERT_FALSE(nodes.empty());
  int sampled = 0;
  double worst = 0;
  for (const auto& [n, node] : nodes) {
    SCOPED_TRACE("node " + std::to_string(n));
    double u, v;
    OwnAt(node.x, node.y, u, v);
    worst = std::max({worst, std::fabs(node.u - u), std::fabs(node.v - v)});
    ASSERT_EQ(node.strains.size(), 9u);
    // E11, E22, E12 in percent, away from the mesh's edge (nodes 35 to 165
    // by 35 to 125), whose nodes take the strains of one or two elements'
    // corners; the lens alone would add about 1.
    if (node.x > 35 && node.x < 165 && node.y > 35 && node.y < 125) {
      EXPECT_NEAR(node.strains[0], 100 * (0.01 + 0.01 * 0.01 / 2), 0.01);
      EXPECT_NEAR(node.strains[1], 0, 0.01);
      EXPECT_NEAR(node.strains[2], 0, 0.01);
    }
    const double shownU = DonneIso(node.x, node.y, CodeU, false);
    if (shownU == kNoValue) continue;  // the node's cell there holds no pattern
    ++sampled;
    EXPECT_NEAR(node.u, shownU, 0.001);
    EXPECT_NEAR(node.v, DonneIso(node.x, node.y, CodeV, false), 0.001);
    EXPECT_NEAR(node.strains[0], DonneIso(node.x, node.y, CodeE11, false), 1e-9);
    EXPECT_NEAR(node.strains[1], DonneIso(node.x, node.y, CodeE22, false), 1e-9);
    EXPECT_NEAR(node.strains[2], DonneIso(node.x, node.y, CodeE12, false), 1e-9);
  }
  EXPECT_LT(worst, 0.03) << "the corrected field is the specimen's own";
  EXPECT_GT(sampled, static_cast<int>(nodes.size()) / 2);

  // The point tool at the node (45, 45).
  const auto at = std::find_if(nodes.begin(), nodes.end(),
                               [](const auto& n) { return n.second.x == 45 && n.second.y == 45; });
  ASSERT_NE(at, nodes.end());
  ClickTool(analysis_key::kPoint);
  Press(45, 45);
  Release(45, 45);
  const std::string text = CollectorText();
  const std::size_t row = text.rfind("specimen.res\t");
  ASSERT_NE(row, std::string::npos) << text;
  const std::vector<std::string> f = Fields(text.substr(row));
  ASSERT_GE(f.size(), 6u);
  EXPECT_EQ(std::stod(f[2]), 45);
  EXPECT_EQ(std::stod(f[3]), 45);
  EXPECT_NEAR(std::stod(f[4]), at->second.u, 0.001);
  EXPECT_NEAR(std::stod(f[5]), at->second.v, 0.001);

  // The universal file and the deck, at their own precision.
  const auto universal = ReadUniversalDisplacements(dir_ / "on.unv");
  const auto deck = ReadDeckDisplacements(dir_ / "on.inp");
  EXPECT_EQ(universal.size(), nodes.size());
  EXPECT_EQ(deck.size(), nodes.size());
  for (const auto& [n, node] : nodes) {
    SCOPED_TRACE("node " + std::to_string(n));
    ASSERT_TRUE(universal.count(n) && deck.count(n));
    EXPECT_NEAR(universal.at(n).first, node.u, 0.0006);
    EXPECT_NEAR(universal.at(n).second, node.v, 0.0006);
    EXPECT_NEAR(deck.at(n).first, node.u, 0.006);
    EXPECT_NEAR(deck.at(n).second, -node.v, 0.006);
  }

  // "Substract mean": the specimen's field less its mean is the stretch
  // 0.01 (x - 100) (the patterns lie evenly about x = 100) and no V.
  ClickBox(w.SubMeanCheck);
  ASSERT_EQ(s.SubtractMean, 1);
  double meanU = 0, meanV = 0;
  int count = 0;
  for (int32_t i = 1; i <= s.NbPat; ++i) {
    if (s.PatValid[i] != -1) continue;
    meanU += DonneIso(s.PatX[i], s.PatY[i], CodeU);
    meanV += DonneIso(s.PatX[i], s.PatY[i], CodeV);
    ++count;
    EXPECT_NEAR(DonneIso(s.PatX[i], s.PatY[i], CodeU), 0.01 * (s.PatX[i] - 100), 0.03);
    EXPECT_NEAR(DonneIso(s.PatX[i], s.PatY[i], CodeV), 0, 0.03);
  }
  ASSERT_GT(count, 0);
  EXPECT_NEAR(meanU / count, 0, 0.001);
  EXPECT_NEAR(meanV / count, 0, 0.001);
  const MinMaxPair& ru = s.MinMaxTable[MinMaxPairOf(CodeU)];
  EXPECT_NEAR(ru.Max, 0.65, 0.03) << "the node farthest right, at x = 165";
  EXPECT_NEAR(ru.Min, -0.65, 0.03);
  const MinMaxPair& rv = s.MinMaxTable[MinMaxPairOf(CodeV)];
  EXPECT_NEAR(rv.Max, 0, 0.03);
  EXPECT_NEAR(rv.Min, 0, 0.03);
  // The colour scale shows the U range at its ends.
  EXPECT_NEAR(w.LabEchelle[0]->text().toDouble(), -0.65, 0.03) << w.LabEchelle[0]->text().toStdString();
  EXPECT_NEAR(w.LabEchelle[4]->text().toDouble(), 0.65, 0.03) << w.LabEchelle[4]->text().toStdString();
  Screenshot("corrected_mean_taken_off");

  // Off again: the files written before the correction was on.
  ClickBox(w.SubMeanCheck);
  ClickBox(w.OkDistor);
  ASSERT_EQ(s.DistortionActive, 0);
  ASSERT_NO_FATAL_FAILURE(ExportAll("off_again"));
  for (const char* ext : {"cfr", "unv", "inp"}) {
    SCOPED_TRACE(ext);
    const std::string before = Bytes(dir_ / (std::string("off.") + ext));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(Bytes(dir_ / (std::string("off_again.") + ext)), before);
  }
}

}  // namespace
}  // namespace tools_test
