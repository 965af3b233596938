// The whole road of a set as a user takes it, with the real windows and the
// real mouse: the main window's "Input Data", the reference and three
// deformed speckle pictures of known shifts chosen in the input-data window,
// its click that writes the set and opens the editor; in the editor an area
// over the picture, a start point picked and searched, "nextdata" through the
// set until the editor closes; every data file written with its area and the
// start point's known shift, and the real engine computing each to its field.
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <cmath>
#include <filesystem>

#include "core/main_form.h"
#include "editor/editor_windows.h"
#include "editor_window_fixture.h"
#include "job_data.h"
#include "jobs/input_data_window.h"
#include "jobs/jobs_windows.h"
#include "jobs/keyed_tree.h"
#include "number_format.h"
#include "result_records.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

constexpr int kSize = 200;

struct Shift {
  const char* picture;
  int du, dv;
};
const Shift kShifts[3] = {{"a1.bmp", 3, -1}, {"a2.bmp", 4, -2}, {"a3.bmp", 6, 2}};

void ClickNode(vq::KeyedTree* tree, const QString& key) {
  const QPoint at = tree->nodeCentre(key);
  ASSERT_GE(at.y(), 0) << key.toStdString();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class InputToEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(tmp_.isValid());
    start_ = tmp_.path() + "/start";
    data_ = tmp_.path() + "/data";
    QDir().mkpath(start_);
    QDir().mkpath(data_);
    previousDir_ = QDir::currentPath();
  }
  void TearDown() override {
    CloseWorkWindow(WorkWindow::Editor);
    CloseWorkWindow(WorkWindow::InputData);
    CloseWorkWindow(WorkWindow::Parameters);
    Settle();
    QDir::setCurrent(previousDir_);
    EditorTest::TearDown();
  }
  std::string D(const char* name) const { return (data_ + "/" + name).toStdString(); }

  QTemporaryDir tmp_;
  QString start_, data_, previousDir_;
};

}  // namespace

TEST_F(InputToEditorTest, ASetFromTheInputWindowThroughTheEditorToTheEngine) {
  const std::string engine = VQ_BIN_DIR "/dazeve";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(engine)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(D("Ref.bmp"), vqtest::MakeSpeckle(kSize, kSize, 1215)));
  for (const Shift& s : kShifts)
    ASSERT_TRUE(
        vqtest::WriteSpeckleBmp(D(s.picture), vqtest::MakeSpeckle(kSize, kSize, 1215, vqtest::Translation(s.du, s.dv))));
  ASSERT_TRUE(vq::WriteFileAtomic((start_ + "/dazeve.ini").toStdString(),
                                  "[PATH]\r\nExePath=" + engine + "\r\nLastDir=" + data_.toStdString() + "\r\n"));

  // The workbench started in its start folder.
  ResetState();
  ASSERT_TRUE(QDir::setCurrent(start_));
  MDIForm1 main;
  ASSERT_TRUE(main.Load());
  RegisterJobsWindows();
  RegisterEditorWindows();
  main.resize(1100, 800);
  main.show();

  // Input data: the reference and the three deformed pictures, then the
  // click that writes the set and opens the editor.
  QTest::mouseClick(main.Command1(0), Qt::LeftButton);
  auto* input = qobject_cast<MiseEnDonne*>(WorkWindowInstance(WorkWindow::InputData));
  ASSERT_NE(input, nullptr);
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(D("Ref.bmp"))}});
  ClickNode(input->Tree1, "Rp");
  dialogs_.fileAnswers.push_back({true,
                                  {QString::fromStdString(D("a1.bmp")), QString::fromStdString(D("a2.bmp")),
                                   QString::fromStdString(D("a3.bmp"))}});
  ClickNode(input->Tree1, "Dp");
  ASSERT_TRUE(input->Command1->isEnabled());
  QTest::mouseClick(input->Command1, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(IsWorkWindowLoaded(WorkWindow::InputData));
  auto* editor = qobject_cast<AreaForm*>(WorkWindowInstance(WorkWindow::Editor));
  ASSERT_NE(editor, nullptr);
  QPointer<AreaForm> alive(editor);
  ASSERT_TRUE(WaitFor([&] { return editor->FirstLoadCount == 1; }));
  WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 3);
  ASSERT_EQ(s.SequenceMode, 0);
  std::vector<std::string> members;
  for (int k = 1; k <= 3; ++k) members.push_back(s.SeqFilePath[static_cast<std::size_t>(k)]);

  // A rectangle drawn with the mouse, the start-point mode, the automatic
  // search from the mode's menu, and a start point picked at the centre.
  vq::PictureBox* ref = editor->PicRef;
  auto at = [ref](double x, double y) { return QPoint(int(ref->toPixelX(x)), int(ref->toPixelY(y))); };
  MouseClick(*editor->Toolbar2, "rectangle");
  QTest::mousePress(ref, Qt::LeftButton, {}, at(24, 24));
  QTest::mouseEvent(QTest::MouseMove, ref, Qt::NoButton, {}, at(100, 100));
  QTest::mouseEvent(QTest::MouseMove, ref, Qt::NoButton, {}, at(176, 176));
  QTest::mouseRelease(ref, Qt::LeftButton, {}, at(176, 176));
  ASSERT_EQ(s.NbOutline, 2);
  ASSERT_GT(s.NbPat, 100);
  MouseClick(*editor->Toolbar2, "InitialSolution");
  const QPoint centre(int(ref->toPixelX(kSize / 2.0)), int(ref->toPixelY(kSize / 2.0)));
  dialogs_.menuAnswers.push_back(1);
  QTest::mouseClick(ref, Qt::RightButton, {}, centre);
  ASSERT_TRUE(editor->AutoSearch);
  QTest::mouseClick(ref, Qt::LeftButton, {}, centre);
  ASSERT_EQ(s.NbStart, 1);
  ASSERT_EQ(s.StartSolved[1], -1);
  EXPECT_EQ(s.StartDu[1], kShifts[0].du);
  EXPECT_EQ(s.StartDv[1], kShifts[0].dv);
  // The read-outs of the deformed picture on the main window's status lines.
  vq::PictureBox* def = editor->PicDef;
  QTest::mouseMove(def, QPoint(int(def->toPixelX(50.2)), int(def->toPixelY(60.7))));
  EXPECT_TRUE(main.Label2()->text().startsWith(" (")) << main.Label2()->text().toStdString();
  EXPECT_TRUE(main.Label2()->text().contains(") G=")) << main.Label2()->text().toStdString();
  Save(&main, "editor_in_main_window.png");

  // "nextdata" through the set; the editor closes after the last file.
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(alive);
    ASSERT_EQ(editor->DataFileIndex, k);
    ASSERT_TRUE(editor->Toolbar1->button(key::kNextData).enabled()) << k;
    EXPECT_EQ(s.StartDu[1], kShifts[k - 1].du) << k;
    EXPECT_EQ(s.StartDv[1], kShifts[k - 1].dv) << k;
    MouseClick(*editor->Toolbar1, "nextdata");
  }
  EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Editor));
  EXPECT_EQ(s.DataInputActive, 0);

  // Every data file written with its area and its start point's shift, and
  // computed by the engine to its known field.
  std::vector<std::string> names;
  for (int k = 0; k < 3; ++k) {
    std::vector<std::string> lines;
    ASSERT_TRUE(vq::ReadTextLines(members[static_cast<std::size_t>(k)], lines));
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find("[OUTLINES]"), std::string::npos) << k;
    EXPECT_NE(all.find("  du1=" + vq::FormatPattern(kShifts[k].du, "0000  ;-000  ")), std::string::npos) << all;
    EXPECT_NE(all.find("  dv1=" + vq::FormatPattern(kShifts[k].dv, "0000  ;-000  ")), std::string::npos) << all;
    names.push_back(std::filesystem::path(members[static_cast<std::size_t>(k)]).filename().string());
  }
  ASSERT_TRUE(vq::WriteTextLinesAtomic(data_.toStdString() + "/entre.dat", names));
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DAZEVE_AUTO_ANSWER", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  run.setProcessEnvironment(env);
  run.start(QString::fromStdString(engine), {data_, start_});
  ASSERT_TRUE(run.waitForStarted(30000));
  ASSERT_TRUE(run.waitForFinished(600000)) << "the engine did not end";
  for (int k = 0; k < 3; ++k) {
    std::vector<dz::PatternRecord> records;
    ASSERT_TRUE(vqtest::ReadResultRecords(dz::ResultPathFor(members[static_cast<std::size_t>(k)]), records)) << k;
    int good = 0;
    double worst = 0;
    for (const auto& r : records) {
      if (r.flag != -1) continue;
      ++good;
      worst = std::max(worst, std::hypot(r.d1 - kShifts[k].du, r.d2 - kShifts[k].dv));
    }
    EXPECT_GE(good, static_cast<int>(records.size()) * 9 / 10) << k;
    EXPECT_LT(worst, 0.05) << k;
  }
}
