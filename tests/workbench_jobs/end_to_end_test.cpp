// From pictures to results through the workbench's own windows: speckle
// pictures with a known shift are chosen in the input-data window, the set
// is written, its data files are completed with an outline and a start point
// (as the editor would), the set is queued in the job queue and the real
// engine is launched; every data file must get its result file, with the
// known displacement found.
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

#include "core/main_form.h"
#include "jobs/input_data_window.h"
#include "jobs/manage_jobs_window.h"
#include "jobs/set_files.h"
#include "jobs/shell_links.h"
#include "jobs_fixture.h"
#include "speckle.h"
#include "text_file.h"
#include "text_routines.h"

using namespace jobs_test;
using vq::wb::State;

namespace {

struct Pair {
  const char* picture;
  double du, dv;
};

// What the editor adds to a skeleton: parameters, one rectangular outline,
// one start point with its whole-pixel displacement.
std::vector<std::string> PreparedSections(int size, int du, int dv) {
  const int lo = 24, hi = size - 24, mid = size / 2;
  auto pad4 = [](int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, v < 0 ? "-%03d" : "%04d", std::abs(v));
    return std::string(buf);
  };
  std::vector<std::string> l{"[PARAMETERS]",      "  LpatMin=16  ",   "  LpatMax=16  ",  "  Lgrid=10  ",
                             "  Interpolation=01  ", "  Dazeveation=01  ", "  LargeStrain=00  ",
                             "  Precision=0100  ", "[OUTLINES]",        "  Number=01  ",   "  Nbox1= 05 "};
  const int xs[5] = {lo, hi, hi, lo, lo}, ys[5] = {lo, lo, hi, hi, lo};
  for (int j = 0; j < 5; ++j) {
    l.push_back("  x1-" + std::to_string(j + 1) + "=" + pad4(xs[j]));
    l.push_back("  y1-" + std::to_string(j + 1) + "=" + pad4(ys[j]));
  }
  l.insert(l.end(), {"[STARTPOINTS]", "  Number=01  ", "  x1=" + pad4(mid) + "  ", "  y1=" + pad4(mid) + "  ",
                     "  du1=" + pad4(du) + "  ", "  dv1=" + pad4(dv) + "  "});
  return l;
}

struct Records {
  int good = 0, total = 0;
  double worst = 0;  // largest distance of a good record from the known shift
};

Records ReadRecords(const std::string& path, double du, double dv) {
  Records r;
  std::vector<std::string> lines;
  if (!vq::ReadTextLines(path, lines)) return r;
  std::size_t i = 0;
  while (i < lines.size() && vq::ToUpper(lines[i].substr(0, 9)) != "[RESULTS]") ++i;
  for (++i; i + 3 < lines.size(); i += 4) {
    auto f = vq::SplitText(vq::Trim(lines[i]), " ");
    if (f.size() < 5) break;
    ++r.total;
    if (f[0] != "-1") continue;
    ++r.good;
    double d1 = vq::ParseNumber(std::string_view(f[3])), d2 = vq::ParseNumber(std::string_view(f[4]));
    r.worst = std::max(r.worst, std::hypot(d1 - du, d2 - dv));
  }
  return r;
}

// The workbench as the program starts it in `folder` (its start folder): the
// state's defaults, the configuration file read there, the main window shown.
// The current folder comes back when it goes.
struct StartedWorkbench {
  explicit StartedWorkbench(const QString& folder) : previousDir(QDir::currentPath()) {
    vq::wb::ResetState();
    started = QDir::setCurrent(folder) && main.Load();
    vq::wb::RegisterJobsWindows();
    main.show();
  }
  ~StartedWorkbench() { QDir::setCurrent(previousDir); }
  QString previousDir;
  vq::wb::MDIForm1 main;
  bool started = false;
};

}  // namespace

class EndToEndTest : public JobsWindowTest {
 protected:
  // The whole road for one set in `mode` (0 sequential, 1 incremental).
  void Run(int mode) {
    const QString engine = QString(VQ_BIN_DIR) + "/dazeve";
    ASSERT_TRUE(QFileInfo(engine).isExecutable()) << engine.toStdString();
    const int size = 128;
    const uint32_t seed = 20261214;
    // Shifts from the first picture.
    const Pair pairs[] = {{"a1.bmp", 1.5, 0.5}, {"a2.bmp", 3.25, -1.0}};
    std::string error;
    ASSERT_TRUE(
        vqtest::WriteSpeckleBmp(D("Ref.bmp").toStdString(), vqtest::MakeSpeckle(size, size, seed), &error))
        << error;
    for (const auto& p : pairs) {
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(D(p.picture).toStdString(),
                                          vqtest::MakeSpeckle(size, size, seed, vqtest::Translation(p.du, p.dv)),
                                          &error))
          << error;
    }
    ASSERT_TRUE(WriteAll(start_ + "/dazeve.ini",
                         ("[PATH]\r\nLastDir=" + data_ + "\r\nExePath=" + engine + "\r\n").toStdString()));

    // The workbench starts in its start folder.
    StartedWorkbench workbench(start_);
    ASSERT_TRUE(workbench.started);
    vq::wb::MDIForm1& main = workbench.main;

    // Input data: the reference and both deformed pictures.
    QTest::mouseClick(main.Command1(0), Qt::LeftButton);
    auto* input = qobject_cast<vq::wb::MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
    ASSERT_NE(input, nullptr);
    if (mode == 1) QTest::mouseClick(input->Option1[1], Qt::LeftButton);
    dialogs_.fileAnswers.push_back(Chosen({D("Ref.bmp")}));
    ClickNode(input->Tree1, "Rp");
    dialogs_.fileAnswers.push_back(Chosen({D("a2.bmp"), D("a1.bmp")}));
    ClickNode(input->Tree1, "Dp");
    ASSERT_TRUE(input->Command1->isEnabled());
    if (mode == 0) SaveScreenshot(&main, "main_window_input_data.png");
    QTest::mouseClick(input->Command1, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
    ASSERT_EQ(State().DataInputActive, -1);  // the editor has the set
    const QString set = mode == 0 ? "Ref-a2-S.seq" : "Ref-a2-I.seq";
    const QStringList dataFiles = mode == 0 ? QStringList{"Ref-a1.don", "Ref-a2.don"}
                                            : QStringList{"Ref-a1.don", "a1-a2.don"};
    ASSERT_EQ(ReadAll(D(set)), (dataFiles.join("\r\n") + "\r\n").toStdString());

    // The editor's part: each data file gets its outline and start point.
    for (int i = 0; i < 2; ++i) {
      const Pair& p = pairs[i];
      const Pair& before = i == 0 || mode == 0 ? Pair{"", 0, 0} : pairs[i - 1];
      std::vector<std::string> lines;
      ASSERT_TRUE(vq::ReadTextLines(D(dataFiles[i]).toStdString(), lines));
      for (auto& l : PreparedSections(size, static_cast<int>(std::lround(p.du - before.du)),
                                      static_cast<int>(std::lround(p.dv - before.dv))))
        lines.push_back(l);
      ASSERT_TRUE(vq::WriteTextLinesAtomic(D(dataFiles[i]).toStdString(), lines));
    }

    // Manage Jobs: leaving the data input is confirmed, the set is queued and launched.
    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
    QTest::mouseClick(main.Command1(1), Qt::LeftButton);
    auto* queue = qobject_cast<vq::wb::ManageJobs*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::JobQueue));
    ASSERT_NE(queue, nullptr);
    dialogs_.fileAnswers.push_back(Chosen({D(set)}));
    ClickNode(queue->Tree1, "Root");
    ASSERT_EQ(queue->Tree1->childCount("FicSeq0001"), 2);
    if (mode == 0) SaveScreenshot(&main, "main_window_job_queue.png");
    qputenv("DAZEVE_AUTO_ANSWER", "1");  // the engine's final message answers itself
    QTest::mouseClick(queue->Command1, Qt::LeftButton);
    Settle();
    qunsetenv("DAZEVE_AUTO_ANSWER");
    ASSERT_FALSE(dialogs_.messages.empty());
    EXPECT_EQ(dialogs_.messages.back().text, engine + " is running");
    EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
    EXPECT_EQ(ReadAll(D("entre.dat")), (dataFiles.join("\r\n") + "\r\n").toStdString());

    // The engine runs on its own; every data file gets its result file, and
    // each shows the shift from the set's first picture.
    for (int i = 0; i < 2; ++i) {
      const Pair& p = pairs[i];
      const std::string res = D(dataFiles[i].chopped(4).toLower() + ".res").toStdString();
      SCOPED_TRACE(res);
      ASSERT_TRUE(QTest::qWaitFor([&] { return ReadRecords(res, p.du, p.dv).total > 0; }, 240000));
      Records r = ReadRecords(res, p.du, p.dv);
      EXPECT_GT(r.good, r.total / 2);
      EXPECT_LT(r.worst, 0.25);
    }
  }
};

TEST_F(EndToEndTest, SequentialSetFromPicturesToResults) { Run(0); }

TEST_F(EndToEndTest, IncrementalSetFromPicturesToResults) { Run(1); }

// The start folder that scripts/run.sh leaves beside the example set, made by
// the same script: the workbench started there reads its dazeve.ini, and the
// job queue launches the built engine on a small job, which writes its result.
// With VQ_START_FOLDER set, that folder (made by run.sh) is used as it is.
TEST_F(EndToEndTest, WorkbenchInTheReadyStartFolderLaunchesTheEngine) {
  QString startFolder = qEnvironmentVariable("VQ_START_FOLDER");
  if (startFolder.isEmpty()) {
    startFolder = root_ + "/ready start";
    QProcess script;
    script.start("bash", {QStringLiteral(VQ_SOURCE_DIR "/scripts/start_folder.sh"), startFolder,
                          QStringLiteral(VQ_BIN_DIR "/dazeve"), data_});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  }
  const std::string exePath = vq::wb::ReadExePath((startFolder + "/dazeve.ini").toStdString());
  ASSERT_FALSE(exePath.empty());

  // One pair with a known shift of (2, -1) pixels, prepared as the editor would.
  const int size = 96;
  std::string error;
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(D("ref.bmp").toStdString(), vqtest::MakeSpeckle(size, size, 7), &error))
      << error;
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(D("a1.bmp").toStdString(),
                                      vqtest::MakeSpeckle(size, size, 7, vqtest::Translation(2, -1)), &error))
      << error;
  std::vector<std::string> lines = vq::jobs::SkeletonLines(vq::wb::ReleaseHeadLines(), "ref.bmp", "a1.bmp");
  for (auto& l : PreparedSections(size, 2, -1)) lines.push_back(l);
  ASSERT_TRUE(vq::WriteTextLinesAtomic(D("ref-a1.don").toStdString(), lines));

  StartedWorkbench workbench(startFolder);
  ASSERT_TRUE(workbench.started);
  vq::wb::MDIForm1& main = workbench.main;
  EXPECT_EQ(QDir(QString::fromStdString(State().StartDir)).canonicalPath(), QDir(startFolder).canonicalPath());
  EXPECT_TRUE(dialogs_.messages.empty());

  QTest::mouseClick(main.Command1(1), Qt::LeftButton);
  auto* queue = qobject_cast<vq::wb::ManageJobs*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::JobQueue));
  ASSERT_NE(queue, nullptr);
  dialogs_.fileAnswers.push_back(Chosen({D("ref-a1.don")}));
  ClickNode(queue->Tree1, "Root");
  qputenv("DAZEVE_AUTO_ANSWER", "1");
  QTest::mouseClick(queue->Command1, Qt::LeftButton);
  Settle();
  qunsetenv("DAZEVE_AUTO_ANSWER");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, QString::fromStdString(exePath) + " is running");
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
  const std::string res = D("ref-a1.res").toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadRecords(res, 2, -1).total > 0; }, 240000));
  Records r = ReadRecords(res, 2, -1);
  EXPECT_GT(r.good, r.total / 2);
  EXPECT_LT(r.worst, 0.25);
}
