// The engine's window driven offscreen: the run starts from its timer, logs in
// the window, answers to the stop button, shows the About box and ends with
// its final message.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>

#include "address_sanitizer.h"
#include "test_files.h"
#include "about_box.h"
#include "batch_driver.h"
#include "dialog_service.h"
#include "example_set.h"
#include "form1.h"
#include "picture_box.h"
#include "screen_room.h"
#include "speckle.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& name) { return vq::test::FreshDir("engine_window", name); }

using vq::test::WriteLines;

QStringList LogLines(dz::Form1& w) { return w.text1()->toPlainText().split('\n'); }

// Runs the window until the program would end.
bool RunToEnd(dz::Form1& w, bool& ended, int timeoutMs = 20000) {
  w.show();
  return QTest::qWaitFor([&] { return ended; }, timeoutMs);
}

int argc = 1;
char arg0[] = "engine_window_tests";
char* argv[] = {arg0, nullptr};

// Two jobs on a 256 x 256 speckle pair: big.don (some 300 records, a result
// of about 60 kB) and small.don (a few records, a result of a few kB).
bool WriteBigAndSmallJob(const fs::path& dir) {
  const int n = 256;
  vqtest::WriteSpeckleBmp((dir / "ref.bmp").string(), vqtest::MakeSpeckle(n, n, 7, vqtest::ZeroField()));
  vqtest::WriteSpeckleBmp((dir / "def.bmp").string(),
                          vqtest::MakeSpeckle(n, n, 7, vqtest::Translation(0.4, -0.3)));
  vqtest::DataFileSpec job;
  job.picRef = "ref.bmp";
  job.picDef = "def.bmp";
  job.startPoints = {{n / 2, n / 2, 0, 0}};
  job.outlines = {vqtest::Rectangle(40, 40, n - 40, n - 40)};
  if (!vqtest::WriteDataFile((dir / "big.don").string(), job)) return false;
  job.outlines = {vqtest::Rectangle(n / 2 - 12, n / 2 - 12, n / 2 + 12, n / 2 + 12)};
  if (!vqtest::WriteDataFile((dir / "small.don").string(), job)) return false;
  WriteLines(dir / "entre.dat", {"big.don", "small.don"});
  return true;
}

}  // namespace

class EngineWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) app_ = new QApplication(argc, argv);
  }
  vq::ScriptedDialogService dialogs;
  vq::ScopedDialogService scope{&dialogs};
  static QApplication* app_;
};
QApplication* EngineWindow::app_ = nullptr;

TEST_F(EngineWindow, RunsTheListAndEndsWithTheFinalMessage) {
  fs::path dir = FreshDir("list");
  WriteLines(dir / "a.don", {"[PICTURES]", "PicRef=r.bmp", "PicDef=d.bmp"});
  WriteLines(dir / "nopics.don", {"[PARAMETERS]"});
  WriteLines(dir / "entre.dat", {"a.don", "", "NOPICS.DON", "missing.don"});
  dz::Form1 w({dir.string(), dir.string()});
  bool ended = false;
  w.exitProgram = [&] { ended = true; };
  EXPECT_EQ(w.windowTitle(), "Velquin / Dazeve - Version 4.21.0 - Orvalis - Keldor");
  EXPECT_EQ(w.centralWidget()->size(), QSize(426, 320));
  EXPECT_TRUE(w.timer1()->isActive());
  EXPECT_EQ(w.timer1()->interval(), 500);
  ASSERT_TRUE(RunToEnd(w, ended));
  const QStringList expected = {"",
                                "Calcul of a.don in progress",
                                QString::fromStdString("Erreur " + dir.string() + "/r.bmp is not a BMP file"),
                                "* the file cannot be opened",
                                "Error during loading reference picture",
                                "Calcul of nopics.don in progress",
                                "Error during loading *.don file",
                                "Calcul of missing.don in progress",
                                "Error during loading *.don file: No such file or directory"};
  EXPECT_EQ(LogLines(w), expected);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.endsWith(
      "nopics.don is not right formatted, no data could be retrieved from this file"));
  EXPECT_EQ(dialogs.messages[1].text, "Completed ! Press OK to exit");
  EXPECT_EQ(dialogs.messages[1].buttons, vq::MsgButtons::Ok);
  EXPECT_FALSE(w.running());
  w.grab().save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "engine_window.png").string()));
}

TEST_F(EngineWindow, MissingJobList) {
  fs::path dir = FreshDir("nolist");
  dz::Form1 w({dir.string(), ""});
  bool ended = false;
  w.exitProgram = [&] { ended = true; };
  ASSERT_TRUE(RunToEnd(w, ended));
  EXPECT_EQ(LogLines(w), (QStringList{"", "Can't read 'entre.dat' file"}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Completed ! Press OK to exit");
}

TEST_F(EngineWindow, StopButtonEndsTheCurrentAndLaterJobs) {
  fs::path dir = FreshDir("stop");
  for (const char* n : {"j1.don", "j2.don", "j3.don"})
    WriteLines(dir / n, {"[PICTURES]", "PicRef=r", "PicDef=d", "[OUTLINES]", "Number=1", "[STARTPOINTS]", "Number=1"});
  WriteLines(dir / "entre.dat", {"j1.don", "j2.don", "j3.don"});
  dz::Form1 w({dir.string(), ""});
  bool ended = false;
  w.exitProgram = [&] { ended = true; };
  // A stop click before the run starts is undone when the run begins.
  QTest::mouseClick(w.arret(), Qt::LeftButton);
  EXPECT_TRUE(w.StopFlag());
  int job = 0;
  dz::JobSteps steps;
  auto ok = [](dz::JobContext&) -> int16_t { return -1; };
  steps.loadRefPicture = steps.loadDefPicture = steps.buildPatternGrid = ok;
  steps.propagateGrid = [&](dz::JobContext& j) -> int16_t {
    ++job;
    for (int i = 0; i < 5; ++i) {
      j.host.SetProgress(i * 20);
      if (j.host.StopFlag()) {
        j.host.AppendLog("Calculus stopped by user");
        return 0;
      }
      if (job == 2 && i == 2) QTest::mouseClick(w.arret(), Qt::LeftButton);
      j.host.YieldToEvents();
    }
    j.host.AppendLog("done");
    return -1;
  };
  steps.runIncremental = steps.propagateGrid;
  w.setJobSteps(steps);
  ASSERT_TRUE(RunToEnd(w, ended));
  const QStringList expected = {"",
                                "Calcul of j1.don in progress", "done",
                                "Calcul of j2.don in progress", "Calculus stopped by user",
                                "Error during propagation",
                                "Calcul of j3.don in progress", "Calculus stopped by user",
                                "Error during propagation"};
  EXPECT_EQ(LogLines(w), expected);
  EXPECT_EQ(dialogs.messages.back().text, "Completed ! Press OK to exit");
}

TEST_F(EngineWindow, ClosingDuringARunEndsItWithoutTheFinalMessage) {
  fs::path dir = FreshDir("close");
  fs::path start = FreshDir("close_start");
  WriteLines(dir / "j1.don", {"[PICTURES]", "PicRef=r", "PicDef=d"});
  WriteLines(dir / "j2.don", {"[PICTURES]", "PicRef=r", "PicDef=d"});
  WriteLines(dir / "entre.dat", {"j1.don", "j2.don"});
  const QString before = QDir::currentPath();
  dz::Form1 w({dir.string(), start.string()});
  bool ended = false;
  w.exitProgram = [&] { ended = true; };
  dz::JobSteps steps;
  auto ok = [](dz::JobContext&) -> int16_t { return -1; };
  steps.loadRefPicture = steps.loadDefPicture = steps.buildPatternGrid = ok;
  steps.propagateGrid = [&](dz::JobContext& j) -> int16_t {
    w.close();
    j.host.YieldToEvents();  // the run ends here
    j.host.AppendLog("not reached");
    return -1;
  };
  w.setJobSteps(steps);
  ASSERT_TRUE(RunToEnd(w, ended));
  QTest::qWait(50);
  EXPECT_FALSE(w.running());
  EXPECT_EQ(LogLines(w), (QStringList{"", "Calcul of j1.don in progress"}));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(fs::canonical(QDir::currentPath().toStdString()), fs::canonical(start));
  QDir::setCurrent(before);
}

TEST_F(EngineWindow, LogGoesInAtTheCaretAndViewsShowPicturesAndMarks) {
  fs::path dir = FreshDir("views");
  dz::Form1 w({dir.string(), ""});
  w.timer1()->stop();
  w.show();
  w.AppendLog("one");
  w.AppendLog("two");
  EXPECT_EQ(w.text1()->toPlainText(), "\none\ntwo");
  // The user clicked into the log: the next line goes in at the caret.
  QTextCursor c = w.text1()->textCursor();
  c.setPosition(4);  // after "\none"
  w.text1()->setTextCursor(c);
  w.AppendLog("three");
  EXPECT_EQ(w.text1()->toPlainText(), "\none\nthree\ntwo");

  std::vector<uint8_t> pix(40 * 30, 128);
  w.ShowReferencePicture({40, 30, pix.data()});
  w.ShowDeformedPicture({40, 30, pix.data()});
  // The reference view's scale is the picture's pixels, whatever its size.
  EXPECT_EQ(w.picRef()->scaleWidth(), 40);
  EXPECT_EQ(w.picRef()->scaleHeight(), 30);
  EXPECT_EQ(w.picRefTemp()->image().size(), QSize(40, 30));
  w.MarkPattern(10, 10, 12, true);   // half-side 4
  w.MarkPattern(30, 20, 6, false);   // half-side 2
  // Marks are gathered and drawn together (the walk asks every few tens of
  // milliseconds).
  EXPECT_EQ(QColor(w.picRef()->image().pixel(w.picRef()->toPixel(10, 10).toPoint())), QColor(128, 128, 128));
  w.FlushMarks();
  const QImage& img = w.picRef()->image();
  ASSERT_EQ(img.size(), QSize(200, 200));
  auto at = [&](double x, double y) { return QColor(img.pixel(w.picRef()->toPixel(x, y).toPoint())); };
  EXPECT_EQ(at(10, 10), QColor(0, 200, 0));
  EXPECT_EQ(at(6.5, 13.5), QColor(0, 200, 0));
  EXPECT_EQ(at(15, 10), QColor(128, 128, 128));
  EXPECT_EQ(at(30, 20), QColor(255, 0, 0));
  EXPECT_EQ(at(33, 20), QColor(128, 128, 128));
  EXPECT_FALSE(w.picDef()->pixmap().isNull());
  w.SetProgress(140);
  EXPECT_EQ(w.progressBar()->value(), 100);
  w.SetSmiley(3);
  EXPECT_EQ(w.smileyFace(), 3);
  w.grab().save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "engine_window_views.png").string()));
}

// A long line (a job of a sequence set with 60-character names) scrolls the
// log sideways to its end; every line added after it shows from its first
// character again, and so does a long line itself: the user reads each new
// line from its start.
TEST_F(EngineWindow, EveryNewLogLineShowsFromItsStart) {
  fs::path dir = FreshDir("long_line");
  dz::Form1 w({dir.string(), ""});
  w.timer1()->stop();
  w.show();
  QPlainTextEdit* log = w.text1();
  const std::string common = "speckle_sequence_tensile_specimen_0042_step_" + std::string(10, '0');
  ASSERT_EQ(common.size() + std::string("01.don").size(), 60u);
  // The log of three jobs of the set, the last one stopped.
  std::vector<std::string> lines;
  for (const char* number : {"01", "02", "03"}) {
    lines.push_back("Calcul of " + common + number + ".don in progress");
    if (std::string(number) == "03") break;
    lines.insert(lines.end(), {"End of jobs Elapsed time : 0.59 secondes", "Number of pattern :  1764",
                               "Number of bad pattern : 0"});
  }
  lines.insert(lines.end(), {"Calculus stopped by user",
                             "* Partial result discarded: " + (dir / (common + "03.res")).string() + " was not written",
                             "Error during propagation"});
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    w.AppendLog(line);
    QApplication::processEvents();
    EXPECT_EQ(log->horizontalScrollBar()->value(), log->horizontalScrollBar()->minimum());
    // The new line's first character stands at the viewport's left edge.
    const QTextBlock added = log->document()->lastBlock();
    ASSERT_EQ(added.text().toStdString(), line);
    const QRect start = log->cursorRect(QTextCursor(added));
    EXPECT_GE(start.left(), 0);
    EXPECT_LT(start.left(), log->fontMetrics().averageCharWidth());
    EXPECT_EQ(log->cursorForPosition(QPoint(1, start.center().y())).position(), added.position());
    // The caret stands after the line, where the next one goes in.
    EXPECT_EQ(log->textCursor().position(), added.position() + added.length() - 1);
  }
  // A long line did scroll the log: its bar has a range.
  EXPECT_GT(log->horizontalScrollBar()->maximum(), 0);
  w.grab().save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "engine_log_after_a_long_line.png").string()));
}

// The run's last line is its first long one (an entry refused for its letter
// case): the horizontal scroll bar it brings shows once the events run, as
// under the "Completed" box, which takes every click and leaves no way to
// scroll. There the line shows whole above the bar, from its start.
TEST_F(EngineWindow, TheLastLineShowsWholeAboveTheScrollBarItBrings) {
  fs::path dir = FreshDir("last_line");
  WriteLines(dir / "nopics.don", {"[PARAMETERS]"});
  WriteLines(dir / "shift.don", {"[PARAMETERS]", "Lgrid=8"});
  WriteLines(dir / "Shift.don", {"[PARAMETERS]", "Lgrid=12"});
  WriteLines(dir / "entre.dat", {"nopics.don", "Shift.don"});
  // The box's own event loop, then the log as the user sees it behind it.
  struct AtTheEnd : vq::ScriptedDialogService {
    std::function<void()> seen;
    vq::MsgResult message(QWidget* parent, const QString& text, const QString& title, vq::MsgButtons buttons,
                          vq::MsgIcon icon, std::optional<vq::MsgResult> defaultButton) override {
      if (text.startsWith("Completed")) {
        QApplication::processEvents();
        seen();
      }
      return ScriptedDialogService::message(parent, text, title, buttons, icon, defaultButton);
    }
  } box;
  vq::ScopedDialogService boxScope{&box};
  dz::Form1 w({dir.string(), ""});
  QPlainTextEdit* log = w.text1();
  bool ended = false, seen = false;
  w.exitProgram = [&] { ended = true; };
  box.seen = [&] {
    seen = true;
    const QTextBlock last = log->document()->lastBlock();
    ASSERT_TRUE(last.text().startsWith("* Entry 2 of the job list, Shift.don, differs only in letter case"));
    ASSERT_TRUE(log->horizontalScrollBar()->isVisible());
    // The line's height at its start, in the viewport above the bar.
    const QRect line = log->cursorRect(QTextCursor(last));
    EXPECT_GE(line.top(), 0);
    EXPECT_LE(line.bottom(), log->viewport()->height() - 1)
        << "the last line is cut by " << line.bottom() + 1 - log->viewport()->height() << " px";
    EXPECT_EQ(log->horizontalScrollBar()->value(), log->horizontalScrollBar()->minimum());
    // The screen as the user sees it, the window where the program shows it.
    const QRect screen = vq::ScreenArea(&w);
    QImage shot(screen.size(), QImage::Format_RGB32);
    shot.fill(QColor(40, 40, 40));
    QPainter(&shot).drawPixmap(w.geometry().topLeft() - screen.topLeft(), w.grab());
    shot.save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "engine_log_last_line_at_the_end.png").string()));
  };
  w.ShowCentred();
  ASSERT_TRUE(RunToEnd(w, ended));
  EXPECT_TRUE(seen);
  EXPECT_EQ(LogLines(w).size(), 4);
}

TEST_F(EngineWindow, ViewsAndLogGrowWithTheWindow) {
  fs::path dir = FreshDir("resize");
  dz::Form1 w({dir.string(), ""});
  w.timer1()->stop();
  w.show();
  // At the design size every control is where it was designed.
  w.resize(w.size() - w.centralWidget()->size() + QSize(426, 320));
  EXPECT_EQ(w.centralWidget()->size(), QSize(426, 320));
  EXPECT_EQ(w.picRef()->geometry(), QRect(9, 8, 200, 200));
  EXPECT_EQ(w.picDef()->geometry(), QRect(216, 8, 200, 200));
  EXPECT_EQ(w.progressBar()->geometry(), QRect(8, 216, 409, 25));
  EXPECT_EQ(w.text1()->geometry(), QRect(8, 248, 361, 65));
  EXPECT_EQ(w.arret()->geometry(), QRect(383, 266, 33, 32));

  std::vector<uint8_t> pix(40 * 30, 128);
  w.ShowReferencePicture({40, 30, pix.data()});
  w.ShowDeformedPicture({40, 30, pix.data()});
  w.MarkPattern(10, 10, 12, true);
  w.FlushMarks();
  for (int i = 0; i < 8; ++i) w.AppendLog("line " + std::to_string(i));

  // Larger: the views share the new width and take most of the new height,
  // the log takes the rest, the stop button stays beside the log.
  w.resize(w.size() - w.centralWidget()->size() + QSize(1026, 770));
  QApplication::processEvents();
  const QSize client = w.centralWidget()->size();
  ASSERT_EQ(client, QSize(1026, 770));
  const QRect ref = w.picRef()->geometry(), def = w.picDef()->geometry(), log = w.text1()->geometry();
  EXPECT_EQ(ref, QRect(9, 8, 500, 500));
  EXPECT_EQ(def.size(), ref.size());
  EXPECT_EQ(def.right(), client.width() - 11);
  EXPECT_EQ(w.progressBar()->geometry(), QRect(8, 516, 1009, 25));
  EXPECT_EQ(log, QRect(8, 548, 961, 215));
  EXPECT_LE(log.bottom(), client.height() - 1);
  EXPECT_EQ(w.arret()->geometry().left(), log.right() + 15);
  EXPECT_TRUE(w.arret()->geometry().top() > log.top() && w.arret()->geometry().bottom() < log.bottom());
  // The reference view is drawn again at its new size, with its marks.
  EXPECT_EQ(w.picRef()->image().size(), QSize(500, 500));
  auto at = [&](double x, double y) { return QColor(w.picRef()->image().pixel(w.picRef()->toPixel(x, y).toPoint())); };
  EXPECT_EQ(at(10, 10), QColor(0, 200, 0));
  EXPECT_EQ(at(30, 20), QColor(128, 128, 128));
  w.grab().save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "engine_window_enlarged.png").string()));
}

// The window opens at its design size centred on the screen, frame
// included, where the workbench's messages keep clear of it.
TEST_F(EngineWindow, OpensCentredOnTheScreen) {
  fs::path dir = FreshDir("centred");
  dz::Form1 w({dir.string(), ""});
  w.timer1()->stop();
  w.ShowCentred();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect area = vq::AvailableArea(&w);
  const QRect screen = vq::ScreenArea(&w);
  // Centred to the pixel: an odd margin puts the frame half a pixel up-left.
  auto centredOn = [&] {
    const QRect f = w.frameGeometry();
    return std::abs(2 * f.x() + f.width() - 2 * screen.x() - screen.width()) <= 1 &&
           std::abs(2 * f.y() + f.height() - 2 * screen.y() - screen.height()) <= 1;
  };
  EXPECT_TRUE(QTest::qWaitFor(centredOn, 2000))
      << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width() << "x"
      << w.frameGeometry().height() << " on " << area.width() << "x" << area.height();
  EXPECT_TRUE(area.contains(w.frameGeometry()));
  EXPECT_EQ(w.centralWidget()->size(), QSize(vq::kEngineClientWidth, vq::kEngineClientHeight));
  // The room the workbench keeps its messages clear of holds the window.
  EXPECT_TRUE(vq::EngineRoom(screen, area, vq::FrameMargins(&w)).contains(w.frameGeometry()));
}

TEST_F(EngineWindow, AboutBoxOpensWithoutWaitingAndShowsThePhotoWhileHeld) {
  fs::path dir = FreshDir("about");
  dz::Form1 w({dir.string(), ""});
  w.timer1()->stop();
  w.show();
  w.aboutMnu()->trigger();
  vq::APropos* box = w.findChild<vq::APropos*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->windowTitle(), "About ...");
  EXPECT_FALSE(box->photo()->isVisible());
  QTest::mousePress(box->authorsLabel(), Qt::LeftButton);
  EXPECT_TRUE(box->photo()->isVisible());
  box->grab().save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "about_box.png").string()));
  QTest::mouseRelease(box->authorsLabel(), Qt::LeftButton);
  EXPECT_FALSE(box->photo()->isVisible());
  QPointer<vq::APropos> guard(box);
  QTest::mouseClick(box->picture(), Qt::LeftButton);
  (void)QTest::qWaitFor([&] { return guard.isNull(); }, 2000);
  EXPECT_TRUE(guard.isNull());  // closed and deleted
}

TEST_F(EngineWindow, ComputesASpeckleSetAndMarksItsPatterns) {
  fs::path dir = FreshDir("speckle");
  vqtest::ExampleOptions o;
  o.size = 256;
  const auto jobs = vqtest::WriteExampleSet(dir.string(), o);
  dz::Form1 w({dir.string(), ""});
  bool ended = false;
  w.exitProgram = [&] { ended = true; };
  ASSERT_TRUE(RunToEnd(w, ended, 60000));
  const QStringList log = LogLines(w);
  ASSERT_EQ(log.size(), 1 + 4 * static_cast<int>(jobs.size()));
  for (int i = 0; i < static_cast<int>(jobs.size()); ++i) {
    EXPECT_EQ(log[1 + 4 * i], QString::fromStdString("Calcul of " + jobs[i].dataFile + " in progress"));
    EXPECT_EQ(log[4 + 4 * i], "Number of bad pattern : 0");
  }
  EXPECT_EQ(w.progressBar()->value(), 100);
  EXPECT_EQ(w.smileyFace(), 1);
  // The last job's patterns are marked green on the reference view.
  const QImage& img = w.picRef()->image();
  EXPECT_EQ(QColor(img.pixel(w.picRef()->toPixel(130, 130).toPoint())), QColor(0, 200, 0));
  EXPECT_NE(QColor(img.pixel(w.picRef()->toPixel(10, 10).toPoint())), QColor(0, 200, 0));
  EXPECT_EQ(dialogs.messages.back().text, "Completed ! Press OK to exit");
  w.grab().save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / "engine_window_speckle.png").string()));
}

TEST_F(EngineWindow, TheProgramRunsUnattendedAndExits) {
  // dazeve itself, offscreen, with its messages answered by itself: the log
  // on standard output, the final message, exit code 0.
  fs::path dir = FreshDir("program");
  WriteLines(dir / "entre.dat", {"missing.don"});
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("DAZEVE_AUTO_ANSWER", "1");
  p.setProcessEnvironment(env);
  p.start(QString(VQ_BIN_DIR) + "/dazeve", {QString::fromStdString(dir.string()), QString::fromStdString(dir.string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(out, (QStringList{"Calcul of missing.don in progress",
                              "Error during loading *.don file: No such file or directory",
                              "[message] Completed ! Press OK to exit"}));
}

TEST_F(EngineWindow, AResultBeyondTheFileSizeLimitIsLoggedAndTheNextJobRuns) {
  // dazeve under a file-size limit that the first job's result goes beyond
  // and the second's does not: the first write fails as on a full disk (a log
  // line, the old result kept, no temporary file left), the run goes on with
  // the second job and ends with its final message.
  const fs::path dir = FreshDir("size_limit");
  ASSERT_TRUE(WriteBigAndSmallJob(dir));
  const std::string oldResult = "an earlier result\r\n";
  std::ofstream(dir / "big.res", std::ios::binary) << oldResult;

  constexpr rlim_t kLimit = 24 * 1024;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("DAZEVE_AUTO_ANSWER", "1");
  p.setProcessEnvironment(env);
  p.setChildProcessModifier([] {
    // The program itself decides what becomes of SIGXFSZ, not this test.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  p.start(QString(VQ_BIN_DIR) + "/dazeve", {QString::fromStdString(dir.string()), QString::fromStdString(dir.string())});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

  const qsizetype small = out.indexOf("Calcul of small.don in progress");
  ASSERT_GT(small, 0) << out.join('\n').toStdString();
  EXPECT_EQ(out.first(), "Calcul of big.don in progress");
  const QStringList bigJob = out.mid(1, small - 1);
  ASSERT_EQ(bigJob.size(), 2) << out.join('\n').toStdString();
  EXPECT_TRUE(bigJob[0].startsWith(QString::fromStdString("* Can't write " + (dir / "big.res").string())));
  EXPECT_TRUE(bigJob[0].contains("File too large")) << bigJob[0].toStdString();
  EXPECT_EQ(bigJob[1], "Error during propagation");
  EXPECT_TRUE(out[small + 1].startsWith("End of jobs Elapsed time")) << out.join('\n').toStdString();
  EXPECT_EQ(out.last(), "[message] Completed ! Press OK to exit");

  EXPECT_EQ(vq::test::ReadBytes(dir / "big.res"), oldResult);
  ASSERT_TRUE(fs::is_regular_file(dir / "small.res"));
  EXPECT_LT(fs::file_size(dir / "small.res"), kLimit);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(EngineWindow, AResultIsNeverWrittenThroughALinkPlantedUnderATemporaryName) {
  // dazeve itself writes two results. Before it runs, links to a file
  // outside the folder and plain files stand under the temporary names that
  // each result's write takes first: a process names its temporary files
  // "<stem><pid>_<n>", n counting the names it has taken, and before each
  // result the check that it can be written takes one name. So the check
  // of big.res takes n = 0, its write meets the planted n = 1..16 and
  // creates 17; small.res's check takes 18, its write meets 19..34. The
  // run writes each result under a name of its own, the outside file and
  // the planted entries keep their bytes, and each result is a file, not a
  // link.
  const fs::path dir = FreshDir("planted_links"), outside = FreshDir("planted_links_outside");
  ASSERT_TRUE(WriteBigAndSmallJob(dir));
  const fs::path victim = outside / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "outside";
  // The naming rule, from a name this process takes: the stem before its pid.
  std::string stem;
  {
    std::string probe;
    const int fd = vq::CreateTemporaryBeside((dir / "big.res").string(), probe);
    ASSERT_GE(fd, 0);
    ::close(fd);
    fs::remove(probe);
    const std::string mine = std::to_string(::getpid()) + "_";
    ASSERT_NE(probe.rfind(mine), std::string::npos) << probe;
    stem = probe.substr(0, probe.rfind(mine));
  }
  std::vector<int> planted;
  for (int first : {1, 19})
    for (int k = first; k < first + 16; ++k) planted.push_back(k);
  // Planted by the child itself, which knows its pid, before it runs the
  // program: only calls that are safe between fork and exec, into memory
  // taken beforehand (the child may run on a small stack of its own).
  const std::string victimPath = victim.string();
  std::vector<char> nameBuffer(stem.size() + 32);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("DAZEVE_AUTO_ANSWER", "1");
  p.setProcessEnvironment(env);
  p.setChildProcessModifier([&] {
    char* name = nameBuffer.data();
    const std::size_t stemLength = stem.size();
    std::memcpy(name, stem.data(), stemLength);
    auto digits = [](char* at, unsigned long v) {
      char reversed[24];
      int n = 0;
      do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
      } while (v != 0);
      for (int i = 0; i < n; ++i) at[i] = reversed[n - 1 - i];
      return at + n;
    };
    char* afterPid = digits(name + stemLength, static_cast<unsigned long>(::getpid()));
    *afterPid++ = '_';
    for (int k : planted) {
      *digits(afterPid, static_cast<unsigned long>(k)) = '\0';
      if (k % 2 == 0) {
        ::symlink(victimPath.c_str(), name);
      } else {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
          [[maybe_unused]] const ssize_t n = ::write(fd, "planted", 7);
          ::close(fd);
        }
      }
    }
  });
  p.start(QString(VQ_BIN_DIR) + "/dazeve", {QString::fromStdString(dir.string()), QString::fromStdString(dir.string())});
  ASSERT_TRUE(p.waitForStarted(60000));
  const std::string childPid = std::to_string(p.processId());
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(out.filter("Number of bad pattern").size(), 2) << out.join('\n').toStdString();
  EXPECT_EQ(vq::test::ReadBytes(victim), "outside");
  int links = 0, files = 0;
  for (int k : planted) {
    const fs::path name = stem + childPid + "_" + std::to_string(k);
    if (k % 2 == 0) {
      EXPECT_TRUE(fs::is_symlink(name)) << name;
      links += fs::is_symlink(name);
    } else {
      EXPECT_EQ(vq::test::ReadBytes(name), "planted") << name;
      files += fs::is_regular_file(name);
    }
  }
  EXPECT_EQ(links, 16);
  EXPECT_EQ(files, 16);
  for (const char* result : {"big.res", "small.res"}) {
    EXPECT_FALSE(fs::is_symlink(dir / result)) << result;
    std::vector<std::string> lines;
    ASSERT_TRUE(vq::ReadTextLines((dir / result).string(), lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[RESULTS]"), lines.end()) << result;
  }
}

// dazeve under an address-space limit of 1 GiB, given a name of 64 MiB: a
// job-list entry (refused on a line of its own) or a data file's PicRef (the
// job fails as for a picture that is not there). The program neither holds
// such a name many times over nor hands it whole to the log window, whose
// layout of one line takes many times its size: it goes on with the next
// entry, shows its final message and exits normally.
TEST_F(EngineWindow, ANameOfManyMegabytesEndsNeitherTheJobListNorTheProgram) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  const std::string huge(std::size_t{64} << 20, 'n');
  struct Case {
    const char* name;
    bool inTheList;  // else in a.don's PicRef
    QString line;    // a line the long name's job logs
  } cases[] = {
      {"job list entry", true, "* Entry 1 of the job list is longer than any path the system can open"},
      {"reference picture name", false, "Error during loading reference picture"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("huge_name" + std::to_string(k++));
    if (c.inTheList) {
      WriteLines(dir / "entre.dat", {huge, "missing.don"});
    } else {
      WriteLines(dir / "a.don", {"[PICTURES]", "  PicRef=" + huge, "  PicDef=def.bmp"});
      WriteLines(dir / "entre.dat", {"a.don", "missing.don"});
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DAZEVE_AUTO_ANSWER", "1");
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
      rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
      ::setrlimit(RLIMIT_AS, &limit);
    });
    p.start(QString(VQ_BIN_DIR) + "/dazeve",
            {QString::fromStdString(dir.string()), QString::fromStdString(dir.string())});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString& line : out) line.truncate(200);
    const QString told = out.join('\n') + "\n" + QString::fromUtf8(p.readAllStandardError()).left(2000);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const QString& l) { return l.startsWith(c.line); }))
        << told.toStdString();
    EXPECT_TRUE(out.contains("Calcul of missing.don in progress")) << told.toStdString();
    EXPECT_EQ(out.isEmpty() ? QString() : out.last(), "[message] Completed ! Press OK to exit") << told.toStdString();
  }
}
