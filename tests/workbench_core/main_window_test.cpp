// The main window: start-up with its configuration, the three buttons, the
// status lines, the client area and its windows.
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <functional>

#include "about_box.h"
#include "busy_operation.h"
#include "core/editor_operations.h"
#include "core/splash_window.h"
#include "core/stand_ins.h"
#include "data_file_text.h"
#include "real_mouse.h"
#include "shell_fixture.h"

namespace vq::wb::test {
namespace {

struct ConfigCase {
  const char* what;
  const char* ini;  // null: no file
  bool starts;
  std::string lastDir;  // "<start>" for the start folder
  std::string exePath;
  int flcDefined;
};

TEST_F(ShellTest, StartUpReadsTheConfiguration) {
  const std::string longDir = "/data/" + std::string(300, 'x');
  const std::string longIni = "[PATH]\r\nLastDir=" + longDir + "\r\nExePath=dazeve\r\n";
  const ConfigCase cases[] = {
      {"all keys", "[PATH]\r\nLastDir=/data/jobs\r\nExePath=bin/dazeve\r\n[CLFSEC]\r\nCLF=0\r\n", true, "/data/jobs",
       "bin/dazeve", 0},
      {"keys in other case, LF lines", "[path]\nlastdir =  /d/e  \nEXEPATH=x\n", true, "/d/e", "x", -1},
      {"no LastDir", "[PATH]\r\nExePath=dazeve\r\n", true, "<start>", "dazeve", -1},
      {"empty LastDir", "[PATH]\r\nLastDir=\r\nExePath=dazeve\r\n", true, "<start>", "dazeve", -1},
      {"CLF not zero", "[PATH]\r\nExePath=dazeve\r\n[CLFSEC]\r\nCLF=3\r\n", true, "<start>", "dazeve", -1},
      {"long LastDir read whole", longIni.c_str(), true, longDir, "dazeve", -1},
      {"byte-order mark before [PATH]", "\xEF\xBB\xBF[PATH]\r\nLastDir=/data/jobs\r\nExePath=bin/dazeve\r\n", true,
       "/data/jobs", "bin/dazeve", -1},
      {"no ExePath", "[PATH]\r\nLastDir=/data\r\n", false, "", "", 0},
      {"empty ExePath", "[PATH]\r\nExePath=\r\n", false, "", "", 0},
      {"no file", nullptr, false, "", "", 0},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllWindows();
    form_.reset();
    ResetState();
    QFile::remove(QString::fromStdString(Ini()));
    dialogs_.messages.clear();
    ASSERT_EQ(Start(c.ini), c.starts);
    const WorkbenchState& s = State();
    EXPECT_EQ(s.StartDir, QDir::currentPath().toStdString());
    EXPECT_EQ(s.IniPath, s.StartDir + "/dazeve.ini");
    if (!c.starts) {
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text, "Please, verify ExePath variable in 'dazeve.ini' file");
      EXPECT_EQ(dialogs_.messages[0].buttons, MsgButtons::Ok);
      EXPECT_FALSE(form_->isVisible());
      continue;
    }
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(s.LastDir, c.lastDir == "<start>" ? s.StartDir : c.lastDir);
    EXPECT_EQ(s.ExePath, c.exePath);
    EXPECT_EQ(s.FlcDefined, c.flcDefined);
    EXPECT_DOUBLE_EQ(s.Klarg, 3.0);
    EXPECT_DOUBLE_EQ(s.AmpFactor, 10.0);
    EXPECT_EQ(form_->windowTitle().toStdString(), s.TitleLine);
  }
}

TEST_F(ShellTest, MainWindowLooksAndSizesAsAWorkbench) {
  ASSERT_TRUE(Start());
  // 800 x 600 with the window manager's frame (the offscreen platform draws
  // one too), centred on the screen, the status lines on it.
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->frameGeometry().size() == QSize(800, 600); }, 2000))
      << form_->frameGeometry().width() << "x" << form_->frameGeometry().height();
  const QRect screen = form_->screen()->geometry();
  EXPECT_EQ(form_->frameGeometry().center(), screen.center());
  const QRect area = form_->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(form_->frameGeometry()));
  const QRect status(form_->statusBar()->mapToGlobal(QPoint(0, 0)), form_->statusBar()->size());
  EXPECT_TRUE(area.contains(status));
  EXPECT_EQ(form_->Command1(0)->text(), "Input Data");
  EXPECT_EQ(form_->Command1(1)->text(), "Manage Jobs");
  EXPECT_EQ(form_->Command1(2)->text(), "Analyse");
  EXPECT_EQ(form_->Label1()->text(),
            " Input data : generates data files,  Manage jobs : generates batch files,  Analyse : examines results");
  EXPECT_FALSE(form_->Label2()->isVisible());
  // The logo sits at the right end of the button bar.
  QPoint logo = form_->Picture3()->mapTo(form_.get(), QPoint(form_->Picture3()->width(), 0));
  EXPECT_GT(logo.x(), form_->width() - 40);
  // The splash window is in the middle of the client area.
  Pub* pub = form_->Splash();
  ASSERT_NE(pub, nullptr);
  QWidget* client = form_->ClientMdi()->viewport();
  EXPECT_NEAR(pub->geometry().center().x(), client->width() / 2, 2);
  EXPECT_NEAR(pub->geometry().center().y(), client->height() / 2, 2);

  ASSERT_TRUE(form_->grab().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/main_window.png")));

  // It cannot be made smaller than 640 x 480 with its frame; the splash
  // follows the middle.
  form_->resize(500, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->frameGeometry().size(), QSize(640, 480));
  EXPECT_NEAR(pub->geometry().center().x(), client->width() / 2, 2);
  form_->resize(1000, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->size(), QSize(1000, 700));
}

// On the smallest screen the window is the whole screen, frame included,
// and its status bar lies on it.
TEST_F(ShellTest, OnA640By480ScreenTheStatusBarIsOnIt) {
  QScreen* small = nullptr;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().size() == QSize(640, 480)) small = screen;
  if (!small) GTEST_SKIP() << "no 640 x 480 screen";
  ASSERT_TRUE(Start("[PATH]\r\nLastDir=/data/jobs\r\nExePath=bin/dazeve\r\n", small));
  const QRect area = small->availableGeometry();
  EXPECT_TRUE(QTest::qWaitFor([this, area] { return form_->frameGeometry() == area; }, 2000))
      << form_->frameGeometry().x() << "," << form_->frameGeometry().y() << " "
      << form_->frameGeometry().width() << "x" << form_->frameGeometry().height();
  const QRect status(form_->statusBar()->mapToGlobal(QPoint(0, 0)), form_->statusBar()->size());
  EXPECT_TRUE(area.contains(status)) << "status bar at y " << status.top() << "-" << status.bottom();
  // Made smaller, it stays whole on the screen.
  form_->resize(500, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->frameGeometry().size(), QSize(640, 480));
}

TEST_F(ShellTest, StatusLinesFollowTheMouse) {
  ASSERT_TRUE(Start());
  ShowStatus(QStringLiteral("something else"));
  EXPECT_EQ(form_->Label1()->text(), " something else");
  QLabel* picture = form_->Splash()->PictureLabel();
  QTest::mouseMove(picture, QPoint(10, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), picture->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(picture, &move);
  EXPECT_EQ(form_->Label1()->text(), u' ' + form_->Splash()->PictureName());
  QWidget* viewport = form_->ClientMdi()->viewport();
  QMouseEvent moveClient(QEvent::MouseMove, QPointF(3, 3), viewport->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &moveClient);
  EXPECT_EQ(form_->Label1()->text().toStdString(), std::string(" ") + kHelpLine);

  ShowCursorStatus(QStringLiteral("x = 12  y = 5"));
  EXPECT_EQ(form_->Label2()->text(), " x = 12  y = 5");
  EXPECT_FALSE(form_->Label2()->isVisible());  // the text does not show it
}

TEST_F(ShellTest, InputDataAndManageJobsOpenTheirWindowAlone) {
  ASSERT_TRUE(Start());
  QTest::mouseClick(form_->Command1(0), Qt::LeftButton);
  EXPECT_TRUE(IsWorkWindowLoaded(WorkWindow::InputData));
  QWidget* input = WorkWindowInstance(WorkWindow::InputData);
  EXPECT_TRUE(input->isVisible());
  EXPECT_EQ(input->windowTitle(), "Input data");
  // A child of the main window, centred in its client area.
  auto* frame = qobject_cast<QMdiSubWindow*>(FrameOf(input));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->mdiArea(), form_->ClientMdi());
  QWidget* client = form_->ClientMdi()->viewport();
  EXPECT_NEAR(frame->geometry().center().x(), client->width() / 2, 2);

  // The data collector is a window of its own, kept on top.
  QWidget* info = ShowWorkWindow(WorkWindow::DataCollector);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isWindow());
  EXPECT_TRUE(info->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QTest::mouseClick(form_->Command1(1), Qt::LeftButton);
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::InputData));
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::DataCollector));
  EXPECT_TRUE(IsWorkWindowLoaded(WorkWindow::JobQueue));
  EXPECT_EQ(WorkWindowInstance(WorkWindow::JobQueue)->windowTitle(), "Manage Jobs");
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(form_->ClientMdi()->subWindowList().size(), 1);
}

TEST_F(ShellTest, ButtonsAskBeforeErasingADataInput) {
  struct Case {
    int button;
    MsgResult answer;
  };
  const Case cases[] = {{0, MsgResult::No}, {1, MsgResult::No}, {2, MsgResult::No},
                        {0, MsgResult::Yes}, {1, MsgResult::Yes}, {2, MsgResult::Yes}};
  ASSERT_TRUE(Start());
  WriteFile(Dir() + "/a.don", "[PICTURES]\r\n  PicRef=r.bmp\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << (c.answer == MsgResult::Yes ? " Yes" : " No"));
    CloseAllWindows();
    State().CurrentFile = Dir() + "/a.don";
    State().CurrentFileTitle = "a.don";
    ShowAreaForm();  // the editor's load marks a data input as open
    ShowWorkWindow(WorkWindow::Parameters);
    ShowWorkWindow(WorkWindow::DataCollector);
    ASSERT_EQ(State().DataInputActive, -1);
    ASSERT_TRUE(form_->Label2()->isVisible());
    State().NboxAOS = 4;
    State().FissureDefined = -1;
    dialogs_.messages.clear();
    dialogs_.fileRequests.clear();
    dialogs_.messageAnswers = {c.answer};

    QTest::mouseClick(form_->Command1(c.button), Qt::LeftButton);

    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "Do you really want to erase the previous data input ?");
    EXPECT_EQ(dialogs_.messages[0].title, "WARNING");
    EXPECT_EQ(dialogs_.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs_.messages[0].icon, MsgIcon::Question);
    // The data collector is closed first, whatever the answer.
    EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::DataCollector));
    EXPECT_EQ(State().NboxAOS, 0);
    EXPECT_EQ(State().FissureDefined, 0);
    EXPECT_EQ(State().PickMode, kNoPick);
    if (c.answer == MsgResult::No) {
      EXPECT_TRUE(IsAreaFormLoaded());
      EXPECT_TRUE(IsWorkWindowLoaded(WorkWindow::Parameters));
      EXPECT_EQ(State().DataInputActive, -1);
      EXPECT_TRUE(dialogs_.fileRequests.empty());
      continue;
    }
    EXPECT_FALSE(IsAreaFormLoaded());
    EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Parameters));
    EXPECT_FALSE(form_->Label2()->isVisible());
    EXPECT_EQ(State().DataInputActive, 0);
    EXPECT_EQ(State().AnalysisActive, 0);  // "Analyse" was cancelled
    EXPECT_EQ(IsWorkWindowLoaded(WorkWindow::InputData), c.button == 0);
    EXPECT_EQ(IsWorkWindowLoaded(WorkWindow::JobQueue), c.button == 1);
    EXPECT_EQ(dialogs_.fileRequests.size(), c.button == 2 ? 1u : 0u);
  }
}

TEST_F(ShellTest, AnalyseOpensTheChosenResultAndKeepsItsFolder) {
  ASSERT_TRUE(Start("[PATH]\r\nLastDir=/data/jobs\r\nExePath=bin/dazeve\r\n[AOI]\r\nNUMBEROFAOI=0\r\n"));
  QDir(dir_.path()).mkdir(QStringLiteral("results"));
  const std::string result = Dir() + "/results/Plate-1.res";
  WriteFile(result, "x");
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(result)}});

  QTest::mouseClick(form_->Command1(2), Qt::LeftButton);

  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  const FileDialogRequest& r = dialogs_.fileRequests[0];
  EXPECT_EQ(r.title, "Reading result file or sequence file");
  EXPECT_EQ(r.filter, "Data (*.res);;Sequence (*.seq)");
  EXPECT_EQ(r.defaultExt, "res");
  EXPECT_EQ(r.initialDir, "/data/jobs");
  EXPECT_FALSE(r.save);
  EXPECT_FALSE(r.multiSelect);  // one result or one sequence
  EXPECT_TRUE(r.mustExist);

  const WorkbenchState& s = State();
  EXPECT_EQ(s.CurrentFile, result);
  EXPECT_EQ(s.CurrentFileTitle, "Plate-1.res");
  EXPECT_EQ(s.LastDir, Dir() + "/results");
  EXPECT_EQ(s.AnalysisActive, -1);
  EXPECT_EQ(s.SeqCount, 1);
  EXPECT_EQ(s.SeqFilePath[1], result);
  EXPECT_EQ(s.PickMode, kNoPick);
  EXPECT_EQ(s.DisplayCode, 2);
  EXPECT_EQ(s.InitialConfig, -1);
  EXPECT_EQ(s.OnInitialPicture, -1);
  // Stored at once, every other byte of the file kept.
  EXPECT_EQ(ReadFile(Ini()), "[PATH]\r\nLastDir=" + Dir() + "/results\r\nExePath=bin/dazeve\r\n[AOI]\r\nNUMBEROFAOI=0\r\n");

  // The analysis window fills the client area and follows it; closed by its
  // own close box, a resize does not bring it back.
  QWidget* analysis = WorkWindowInstance(WorkWindow::Analysis);
  ASSERT_NE(analysis, nullptr);
  QWidget* client = form_->ClientMdi()->viewport();
  EXPECT_EQ(FrameOf(analysis)->geometry(), QRect(QPoint(0, 0), client->size()));
  form_->resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(FrameOf(analysis)->geometry(), QRect(QPoint(0, 0), client->size()));
  FrameOf(analysis)->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Analysis));
  form_->resize(800, 600);
  QCoreApplication::processEvents();
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Analysis));
  EXPECT_EQ(s.AnalysisActive, -1);  // closing it changes nothing in the state

  // Cancelled: no work window and no analysis.
  dialogs_.fileAnswers.push_back({false, {}});
  QTest::mouseClick(form_->Command1(2), Qt::LeftButton);
  EXPECT_EQ(s.AnalysisActive, 0);
  EXPECT_TRUE(s.CurrentFile.empty());
  EXPECT_EQ(s.LastDir, Dir() + "/results");
  EXPECT_TRUE(form_->ClientMdi()->subWindowList().isEmpty());
}

TEST_F(ShellTest, AnalyseOfASequenceReadsItsSet) {
  ASSERT_TRUE(Start());
  WriteFile(Dir() + "/p-1.res", "[PICTURES]\r\n  PicRef=p0.bmp\r\n");
  WriteFile(Dir() + "/P-2.RES", "[PICTURES]\r\n  PicRef=p1.bmp\r\n");
  WriteFile(Dir() + "/p-S.seq", "p-1.res\r\n  p-2.res  \r\n\r\n");
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(Dir() + "/p-S.seq")}});
  QTest::mouseClick(form_->Command1(2), Qt::LeftButton);
  const WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 2);
  EXPECT_EQ(s.SeqFileName[1], "p-1.res");
  EXPECT_EQ(s.SeqFileName[2], "p-2.res");
  EXPECT_EQ(s.SeqFilePath[1], Dir() + "/p-1.res");
  EXPECT_EQ(s.SeqFilePath[2], Dir() + "/P-2.RES");  // found without regard to case
  auto* analysis = dynamic_cast<NewAnalyseDouble*>(WorkWindowInstance(WorkWindow::Analysis));
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->SetList()->count(), 2);
}

// A result in a folder whose name holds a line end: the analysis opens on
// it, but the folder is not remembered, and a message says why; the
// configuration file keeps every byte (once, such a name added an ExePath
// line or a section to it).
TEST_F(ShellTest, AFolderWhoseNameHoldsALineEndIsNotRemembered) {
  const std::string ini = "[PATH]\r\nLastDir=/data/jobs\r\nExePath=bin/dazeve\r\n[AOI]\r\nNUMBEROFAOI=0\r\n";
  ASSERT_TRUE(Start(ini.c_str()));
  for (const std::string folder : {"x\nExePath=/tmp/evil", "x\r\n[CLFSEC]\r\nNUMBER=2147483647", "x\ry"}) {
    SCOPED_TRACE(::testing::PrintToString(folder));
    CloseAllWindows();
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QString::fromStdString(folder)));
    const std::string result = Dir() + "/" + folder + "/a.res";
    WriteFile(result, "x");
    dialogs_.messages.clear();
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(result)}});
    QTest::mouseClick(form_->Command1(2), Qt::LeftButton);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    const std::string text = dialogs_.messages[0].text.toStdString();
    EXPECT_EQ(text.rfind("The folder is not remembered: it could not be stored in the configuration file " + Ini() +
                             ":\nthe value of LastDir in [PATH] holds a line end",
                         0),
              0u)
        << text;
    EXPECT_EQ(ReadFile(Ini()), ini);
    EXPECT_EQ(State().LastDir, Dir() + "/" + folder);  // in use for this session
    EXPECT_EQ(State().AnalysisActive, -1);
    EXPECT_TRUE(IsWorkWindowLoaded(WorkWindow::Analysis));
  }
}

TEST_F(ShellTest, EditorFillsTheClientAreaAndFollowsIt) {
  ASSERT_TRUE(Start());
  WriteFile(Dir() + "/a-1.don", "[PICTURES]\r\n  PicRef=a0.bmp\r\n");
  WriteFile(Dir() + "/a-2.don", "[PICTURES]\r\n  PicRef=a0.bmp\r\n");
  WriteFile(Dir() + "/a-S.seq", "a-1.don\r\na-2.don\r\n");
  State().CurrentFile = Dir() + "/a-S.seq";
  State().CurrentFileTitle = "a-S.seq";
  State().LastDir = Dir();
  State().PicRefPath = "old";
  ShowAreaForm();
  EXPECT_EQ(State().DataInputActive, -1);
  EXPECT_EQ(State().NbColorLevels, 100);
  EXPECT_TRUE(State().PicRefPath.empty());
  EXPECT_EQ(State().SeqCount, 2);
  EXPECT_TRUE(form_->Label2()->isVisible());
  QWidget* editor = WorkWindowInstance(WorkWindow::Editor);
  QWidget* client = form_->ClientMdi()->viewport();
  EXPECT_EQ(FrameOf(editor)->geometry(), QRect(QPoint(0, 0), client->size()));
  form_->resize(1024, 720);
  QCoreApplication::processEvents();
  EXPECT_EQ(FrameOf(editor)->geometry(), QRect(QPoint(0, 0), client->size()));
  CloseAreaForm();
  EXPECT_FALSE(form_->Label2()->isVisible());
  EXPECT_EQ(State().DataInputActive, -1);  // left to whoever closes it
}

// A window registered by another area replaces the stand-in.
class FakeInputData : public QWidget {
 public:
  FakeInputData() { setWindowTitle(QStringLiteral("Input data")); resize(300, 200); }
};

TEST_F(ShellTest, RegisteredWindowsReplaceTheStandIns) {
  ASSERT_TRUE(Start());
  int built = 0;
  RegisterWorkWindow(
      WorkWindow::InputData, [&built] { ++built; return new FakeInputData(); }, Placement::Centred);
  QTest::mouseClick(form_->Command1(0), Qt::LeftButton);
  EXPECT_EQ(built, 1);
  EXPECT_NE(dynamic_cast<FakeInputData*>(WorkWindowInstance(WorkWindow::InputData)), nullptr);
  // Reaching a loaded window does not build it again; a window that closes
  // itself is unloaded with its frame.
  ShowWorkWindow(WorkWindow::InputData);
  EXPECT_EQ(built, 1);
  WorkWindowInstance(WorkWindow::InputData)->close();
  for (int i = 0; i < 2; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::InputData));
  EXPECT_TRUE(form_->ClientMdi()->subWindowList().isEmpty());
  UnregisterWorkWindow(WorkWindow::InputData);
  QTest::mouseClick(form_->Command1(0), Qt::LeftButton);
  EXPECT_EQ(built, 1);
  EXPECT_NE(dynamic_cast<PlaceholderWindow*>(WorkWindowInstance(WorkWindow::InputData)), nullptr);
}

// A window the program unloads while it works (a button of the main window
// opening another window, inside the work's yield) runs its close handler
// once, is hidden and forgotten by the registry at once, and the work's
// yields say it is gone. It is deleted only once the work has returned, not
// under it (the work still holds it), and then with its frame.
class WorkingWindow : public QWidget {
 public:
  explicit WorkingWindow(int* closes) : closes_(closes) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++*closes_;
    event->accept();
  }

 private:
  int* closes_;
};

TEST_F(ShellTest, AWindowUnloadedDuringItsWorkRunsItsCloseHandler) {
  ASSERT_TRUE(Start());
  QPointer<WorkingWindow> window;
  int closes = 0;
  RegisterWorkWindow(
      WorkWindow::InputData, [&window, &closes] { return window = new WorkingWindow(&closes); },
      Placement::Centred);
  ShowWorkWindow(WorkWindow::InputData);
  ASSERT_FALSE(window.isNull());
  QPointer<QWidget> frame(FrameOf(window));
  bool open = true;
  bool laterYieldOpen = true;
  {
    vq::BusyOperation work(window, "work");
    QTimer::singleShot(0, [] { CloseWorkWindow(WorkWindow::InputData); });
    for (int i = 0; i < 200 && open; ++i) open = work.yield();
    EXPECT_FALSE(window.isNull()) << "deleted under its own work";
    if (window) {
      EXPECT_FALSE(window->isVisible());
      EXPECT_FALSE(frame->isVisible());
      laterYieldOpen = vq::YieldToEvents(window) || work.yield();
    }
    EXPECT_FALSE(window.isNull()) << "deleted under its own work";
    EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::InputData));
  }
  EXPECT_FALSE(open);
  EXPECT_FALSE(laterYieldOpen) << "a yield after the unload takes the window for open";
  EXPECT_EQ(closes, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(frame.isNull());
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::InputData));
  UnregisterWorkWindow(WorkWindow::InputData);
}

// A centred child window larger than the client area is made as small as
// the area at the main window's smallest size, and takes its own size again,
// centred, when the main window grows. One whose content cannot shrink keeps
// its title bar in sight.
class WideWindow : public QWidget {
 public:
  explicit WideWindow(QSize minimum) {
    setWindowTitle(QStringLiteral("Input data"));
    setMinimumSize(minimum);
    resize(760, 450);
  }
};

TEST_F(ShellTest, CentredWindowsFitTheClientAreaAndFollowIt) {
  ASSERT_TRUE(Start());
  QWidget* client = form_->ClientMdi()->viewport();
  struct Case {
    QSize minimum;
    bool shrinks;
  } cases[] = {{QSize(200, 150), true}, {QSize(760, 450), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shrinks ? "shrinks" : "cannot shrink");
    CloseAllWindows();
    form_->resize(800, 600);
    QCoreApplication::processEvents();
    RegisterWorkWindow(WorkWindow::InputData, [&c] { return new WideWindow(c.minimum); }, Placement::Centred);
    QWidget* frame = FrameOf(ShowWorkWindow(WorkWindow::InputData));
    const QSize own = frame->size();
    form_->resize(640, 480);
    QCoreApplication::processEvents();
    const QRect area(QPoint(0, 0), client->size());
    if (c.shrinks) {
      EXPECT_TRUE(area.contains(frame->geometry()));
      EXPECT_EQ(frame->size(), own.boundedTo(area.size()));
    } else {
      EXPECT_EQ(frame->pos(), QPoint(0, 0));
    }
    form_->resize(1000, 760);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->size(), own);
    EXPECT_NEAR(frame->geometry().center().x(), client->width() / 2, 2);
    EXPECT_NEAR(frame->geometry().center().y(), client->height() / 2, 2);
  }
  UnregisterWorkWindow(WorkWindow::InputData);
}

TEST_F(ShellTest, ClosingTheMainWindowGoesBackToTheStartFolder) {
  ASSERT_TRUE(Start());
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QDir::setCurrent(elsewhere.path());
  ShowWorkWindow(WorkWindow::DataCollector);
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(QDir::currentPath().toStdString(), State().StartDir);
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::DataCollector));
}

// Whatever the clicks on the logo, one About box shows: the window exists
// once, and a second request brings the open box to the front.
TEST_F(ShellTest, LogoShowsOneAboutBox) {
  ASSERT_TRUE(Start());
  auto aboutBoxes = [] {
    QList<APropos*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<APropos*>(w); box && box->isVisible()) boxes << box;
    return boxes;
  };
  struct Case {
    const char* what;
    std::function<void(QWidget*)> clicks;
  };
  const Case cases[] = {
      {"a click", [](QWidget* logo) { QTest::mouseClick(logo, Qt::LeftButton); }},
      {"a real double click", [](QWidget* logo) { vqtest::RealDoubleClick(logo, logo->rect().center()); }},
      {"two clicks apart",
       [](QWidget* logo) {
         QTest::mouseClick(logo, Qt::LeftButton);
         QCoreApplication::processEvents();
         QTest::mouseClick(logo, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(aboutBoxes().isEmpty());
    c.clicks(form_->Picture3());
    QCoreApplication::processEvents();
    const QList<APropos*> boxes = aboutBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(form_->isVisible());  // modeless: the main window stays usable
    EXPECT_TRUE(form_->isEnabled());
    QPointer<APropos> guard(boxes.front());
    boxes.front()->close();
    (void)QTest::qWaitFor([&] { return guard.isNull(); }, 2000);
  }
  // A box just closed, not yet deleted, is not the one shown next.
  QTest::mouseClick(form_->Picture3(), Qt::LeftButton);
  ASSERT_EQ(aboutBoxes().size(), 1);
  EXPECT_FALSE(aboutBoxes().front()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  aboutBoxes().front()->close();
  // While the data collector, kept on top, shows, the box opens above it.
  ShowWorkWindow(WorkWindow::DataCollector);
  QTest::mouseClick(form_->Picture3(), Qt::LeftButton);
  ASSERT_EQ(aboutBoxes().size(), 1);
  EXPECT_TRUE(aboutBoxes().front()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  aboutBoxes().front()->close();
  CloseWorkWindow(WorkWindow::DataCollector);
}

}  // namespace
}  // namespace vq::wb::test
