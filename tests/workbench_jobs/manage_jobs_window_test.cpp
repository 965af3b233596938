// The job queue offscreen: queuing data and sequence files, ordering and
// trashing by drag and drop, the result icons, the job list and the launch of
// a recording stand-in engine.
#include <QLabel>
#include <QTreeWidgetItem>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include "core/main_form.h"
#include "jobs/input_data_window.h"
#include "jobs/manage_jobs_window.h"
#include "jobs/set_files.h"
#include "jobs_fixture.h"
#include "line_values.h"
#include "profile.h"
#include "profile_values.h"

#include <unistd.h>

using namespace jobs_test;
using vq::wb::ManageJobs;
using vq::wb::State;

namespace {

enum { kQueue = 1, kFileName = 2, kTrash = 3, kNoResult = 4, kSequence = 5, kComputer = 6, kHasResult = 7 };

class JobQueueTest : public JobsWindowTest {
 protected:
  ManageJobs* Open() {
    auto* w = qobject_cast<ManageJobs*>(vq::wb::ShowWorkWindow(vq::wb::WorkWindow::JobQueue));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void Queue(ManageJobs* w, const QStringList& files, const QString& node = "Seq") {
    dialogs_.fileAnswers.push_back(Chosen(files));
    ClickNode(w->Tree1, node);
  }
  QStringList Texts(ManageJobs* w, const QString& parent) {
    QStringList out;
    for (const auto& k : w->Tree1->childKeys(parent)) out << w->Tree1->text(k);
    return out;
  }
  // Installs the recording stand-in as the engine, at a start folder whose
  // name a shell would misread.
  QString InstallRecorder() {
    start_ = root_ + "/start \"dir\" $(touch pwned) ; `touch pwned2`";
    QDir().mkpath(start_ + "/bin");
    QString engine = start_ + "/bin/dazeve";
    QFile::copy(VQ_ARG_RECORDER, engine);
    QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    State().StartDir = start_.toStdString();
    State().ExePath = "bin/dazeve";
    QString record = root_ + "/args.txt";
    qputenv("VQ_ARG_RECORD", record.toLocal8Bit());
    return record;
  }
  void TearDown() override {
    qunsetenv("VQ_ARG_RECORD");
    JobsWindowTest::TearDown();
  }
};

}  // namespace

TEST_F(JobQueueTest, LoadBuildsTheFixedNodes) {
  ManageJobs* w = Open();
  EXPECT_EQ(w->windowTitle(), "Manage Jobs");
  EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Computer", "Root", "Seq", "Trash"}));
  struct Node {
    const char* key;
    const char* text;
    const char* parent;
    int icon;
  } nodes[] = {{"Computer", "My computer", "", kComputer},
               {"Root", "Queue of jobs", "Computer", kQueue},
               {"Seq", "Data or Sequence File Name", "Root", kFileName},
               {"Trash", "Trash for file", "Root", kTrash}};
  for (const auto& n : nodes) {
    EXPECT_EQ(w->Tree1->text(n.key), n.text);
    EXPECT_EQ(w->Tree1->parentKey(n.key), n.parent);
    EXPECT_EQ(w->Tree1->icon(n.key), n.icon);
  }
  EXPECT_TRUE(w->Tree1->isExpanded("Root"));
  EXPECT_EQ(w->NodeCounter, 0);
  EXPECT_FALSE(w->Command1->isEnabled());
  EXPECT_FALSE(w->FlashInfo->isVisible());
  EXPECT_EQ(w->Tree1->toolTip(), "Click on right button to edit file");
  // Clicks on the computer and the trash open no dialog.
  ClickNode(w->Tree1, "Computer");
  ClickNode(w->Tree1, "Trash");
  EXPECT_TRUE(dialogs_.fileRequests.empty());
}

TEST_F(JobQueueTest, MultipleSelectionOrderAndResultIcons) {
  for (const char* n : {"A.don", "B.don", "C.don", "D.don", "E.don", "F.DON"}) ASSERT_TRUE(WriteAll(D(n), "x"));
  ASSERT_TRUE(WriteAll(D("b.res"), "r"));  // the engine writes result names in lower case
  ASSERT_TRUE(WriteAll(D("C.res"), "r"));
  ManageJobs* w = Open();
  Queue(w, {D("A.don"), D("B.don"), D("C.don"), D("D.don")});
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  const auto& req = dialogs_.fileRequests[0];
  EXPECT_EQ(req.title, "Reading data file or sequence file");
  EXPECT_EQ(req.filter, "Data (*.don);;Sequence (*.seq)");
  EXPECT_EQ(req.defaultExt, "don");
  EXPECT_TRUE(req.multiSelect);
  EXPECT_EQ(Texts(w, "Seq"), (QStringList{D("A.don"), D("B.don"), D("C.don"), D("D.don")}));
  EXPECT_EQ(w->Tree1->childKeys("Seq"), (QStringList{"FicSeq0001", "FicSeq0002", "FicSeq0003", "FicSeq0004"}));
  EXPECT_EQ(w->Tree1->tag("FicSeq0001"), "A.don");
  EXPECT_EQ(w->Tree1->icon("FicSeq0001"), kNoResult);
  EXPECT_EQ(w->Tree1->icon("FicSeq0002"), kHasResult);
  EXPECT_EQ(w->Tree1->icon("FicSeq0003"), kHasResult);
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_TRUE(w->FlashInfo->isVisible());
  EXPECT_EQ(vq::test::GetProfileString(State().IniPath, "PATH", "LastDir", ""), data_.toStdString());

  Queue(w, {D("F.DON"), D("E.don")}, "Root");
  EXPECT_EQ(Texts(w, "Seq").mid(4), (QStringList{D("E.don"), D("F.DON")}));
  // One file: its name as the tag.
  Queue(w, {D("A.don")});
  EXPECT_EQ(w->Tree1->tag("FicSeq0007"), "A.don");

  // A cancelled dialog adds nothing and leaves the button off; a click on a
  // queued job turns it on again.
  dialogs_.fileAnswers.push_back(Cancelled());
  ClickNode(w->Tree1, "Seq");
  EXPECT_EQ(w->Tree1->childCount("Seq"), 7);
  EXPECT_FALSE(w->Command1->isEnabled());
  ClickNode(w->Tree1, "FicSeq0002");
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_EQ(w->JobEntries(), (QStringList{"A.don", "B.don", "C.don", "D.don", "E.don", "F.DON", "A.don"}));
}

// A multiple selection is queued in the order of the names, numbers by their
// value, whatever order the dialog returns them in: the pairs of an
// incremental set run one after the other.
TEST_F(JobQueueTest, MultipleSelectionIsQueuedInNameOrder) {
  struct Case {
    QStringList chosen, queued;
  } cases[] = {
      {{"A.don", "B.don", "C.don", "D.don", "E.don", "F.don"}, {"A.don", "B.don", "C.don", "D.don", "E.don", "F.don"}},
      {{"inc-10.don", "inc-2.don", "inc-1.don"}, {"inc-1.don", "inc-2.don", "inc-10.don"}},
      {{"p-b.don", "P-a.don", "p-010.don", "p-9.don"}, {"p-9.don", "p-010.don", "P-a.don", "p-b.don"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.join(' ').toStdString());
    QStringList chosen, queued;
    for (const QString& n : c.chosen) {
      ASSERT_TRUE(WriteAll(D(n), "x"));
      chosen << D(n);
    }
    for (const QString& n : c.queued) queued << D(n);
    ManageJobs* w = Open();
    Queue(w, chosen);
    EXPECT_EQ(Texts(w, "Seq"), queued);
    EXPECT_EQ(w->JobEntries(), c.queued);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::JobQueue);
  }
}

TEST_F(JobQueueTest, SequenceFilesAreExpandedIntoTheirDataFiles) {
  // Blank lines name no file.
  ASSERT_TRUE(WriteAll(D("Ref-a3-S.seq"), "Ref-a1.don\r\n\r\n  Ref-a2.don \r\n  \r\nRef-a3.don\r\n\r\n"));
  ASSERT_TRUE(WriteAll(D("ref-a2.res"), "r"));
  ASSERT_TRUE(WriteAll(D("UP.SEQ"), "u1.don\r\n"));
  ASSERT_TRUE(WriteAll(D("x.don"), "x"));
  ManageJobs* w = Open();
  Queue(w, {D("Ref-a3-S.seq")});
  EXPECT_EQ(w->Tree1->icon("FicSeq0001"), kSequence);
  EXPECT_EQ(w->Tree1->tag("FicSeq0001"), "Ref-a3-S.seq");
  EXPECT_EQ(w->Tree1->childKeys("FicSeq0001"), (QStringList{"FicSeq0001-0002", "FicSeq0001-0003", "FicSeq0001-0004"}));
  EXPECT_EQ(Texts(w, "FicSeq0001"), (QStringList{D("Ref-a1.don"), D("Ref-a2.don"), D("Ref-a3.don")}));
  EXPECT_EQ(w->Tree1->tag("FicSeq0001-0003"), "Ref-a2.don");
  EXPECT_EQ(w->Tree1->icon("FicSeq0001-0002"), kNoResult);
  EXPECT_EQ(w->Tree1->icon("FicSeq0001-0003"), kHasResult);
  Queue(w, {D("x.don")});
  EXPECT_TRUE(w->Tree1->exists("FicSeq0005"));
  // ".SEQ" in capitals is a sequence file too.
  Queue(w, {D("UP.SEQ")});
  EXPECT_EQ(w->Tree1->icon("FicSeq0006"), kSequence);
  EXPECT_EQ(w->Tree1->childKeys("FicSeq0006"), (QStringList{"FicSeq0006-0007"}));
  EXPECT_EQ(w->JobEntries(), (QStringList{"Ref-a1.don", "Ref-a2.don", "Ref-a3.don", "x.don", "u1.don"}));

  // A sequence longer than a set is refused.
  std::string many;
  for (int i = 0; i <= vq::jobs::kMaxSetFiles; ++i) many += "p" + std::to_string(i) + ".don\r\n";
  ASSERT_TRUE(WriteAll(D("long.seq"), many));
  Queue(w, {D("long.seq")});
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("more than 2048"));
  EXPECT_EQ(w->Tree1->childCount("Seq"), 3);
}

// The data files of a set differ near their end (a numbered sequence) or at
// their start (the cameras of a stereo rig). In the main window at 800 x
// 600 the queue's rows show them as paths: a row too wide for the tree keeps
// both ends of its file name, its folders giving way first, and fits beside
// its icon; the rows of one sequence read from the tree differ.
TEST_F(JobQueueTest, LongNamesKeepBothEndsThatTellThemApart) {
  const QString common = "speckle_tensile_specimen_batch_2024_camera_left_step_";
  const QString rig = "_camera_speckle_tensile_specimen_batch_2024_step_0001.don";
  const struct {
    const char* what;
    QStringList files;
  } cases[] = {
      {"numbered at the end", {common + "0001.don", common + "0002.don", common + "0003.don"}},
      {"apart at the start", {"left" + rig, "right" + rig, "upper" + rig}},
      {"short names", {"a1.don", "a2.don", "a3.don"}},
  };
  vq::wb::MDIForm1 main;
  main.resize(800, 600);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteAll(D("set.seq"), c.files.join("\r\n").toStdString() + "\r\n"));
    QTest::mouseClick(main.Command1(1), Qt::LeftButton);
    auto* w = qobject_cast<ManageJobs*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::JobQueue));
    ASSERT_NE(w, nullptr);
    Queue(w, {D("set.seq")});
    const QStringList keys = w->Tree1->childKeys("FicSeq0001");
    ASSERT_EQ(keys.size(), 3);
    QCoreApplication::processEvents();
    const QFontMetrics metrics = w->Tree1->fontMetrics();
    QStringList rows;
    for (int k = 0; k < 3; ++k) {
      const QString path = w->Tree1->text(keys[k]);
      ASSERT_EQ(path, D(c.files[k]));
      const QString shown = w->Tree1->shownText(keys[k]);
      SCOPED_TRACE(shown.toStdString());
      const QRect row = w->Tree1->visualItemRect(w->Tree1->itemAt(w->Tree1->nodeCentre(keys[k])));
      EXPECT_LE(row.right(), w->Tree1->viewport()->width() - 1);
      EXPECT_LE(metrics.horizontalAdvance(shown), row.width() - w->Tree1->iconSize().width()) << "wider than the tree";
      // Whole, or the ends of the path around one "…", the file name's end
      // with its extension among them.
      const QStringList ends = shown.split(QChar(0x2026));
      ASSERT_LE(ends.size(), 2);
      EXPECT_TRUE(path.startsWith(ends.front()));
      EXPECT_TRUE(path.endsWith(ends.back()));
      EXPECT_TRUE(shown.endsWith(c.files[k].right(9)));
      rows << shown;
    }
    SaveScreenshot(&main, QString("job_queue_long_names_%1.png").arg(QString(c.what).replace(' ', '_')));
    EXPECT_NE(rows[0], rows[1]);
    EXPECT_NE(rows[1], rows[2]);
    EXPECT_NE(rows[0], rows[2]);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::JobQueue);
    Settle();
  }
}

TEST_F(JobQueueTest, DragAndDropOrdersAndTrashes) {
  for (const char* n : {"a.don", "b.don"}) ASSERT_TRUE(WriteAll(D(n), "x"));
  ASSERT_TRUE(WriteAll(D("b.res"), "r"));
  ASSERT_TRUE(WriteAll(D("s.seq"), "s1.don\r\ns2.don\r\n"));
  ManageJobs* w = Open();
  Queue(w, {D("a.don")});
  Queue(w, {D("b.don")});
  Queue(w, {D("s.seq")});  // FicSeq0003 with FicSeq0003-0004, -0005
  vq::KeyedTree* t = w->Tree1;

  // Dropping job A onto job B swaps text, tag and icon; keys stay.
  QString highlight;
  MouseDrag(t, "FicSeq0001", "FicSeq0002", &highlight);
  EXPECT_EQ(highlight, "FicSeq0002");
  EXPECT_EQ(Texts(w, "Seq"), (QStringList{D("b.don"), D("a.don"), D("s.seq")}));
  EXPECT_EQ(t->icon("FicSeq0001"), kHasResult);
  EXPECT_EQ(t->icon("FicSeq0002"), kNoResult);
  EXPECT_EQ(t->tag("FicSeq0001"), "b.don");

  // Drops that change nothing.
  const QStringList before = t->keysInCreationOrder();
  const QStringList textsBefore = Texts(w, "Seq");
  for (const char* target : {"FicSeq0001", "Root", "Computer", "Seq"}) MouseDrag(t, "FicSeq0001", target);
  MouseDrag(t, "Seq", "Trash");   // cannot be dragged
  MouseDrag(t, "Root", "Trash");  // cannot be dragged
  MouseDrag(t, "Computer", "Trash");
  EXPECT_EQ(t->keysInCreationOrder(), before);
  EXPECT_EQ(Texts(w, "Seq"), textsBefore);

  // The trash: one data file of a sequence, then a sequence with its files.
  MouseDrag(t, "FicSeq0003-0004", "Trash");
  EXPECT_EQ(t->childKeys("FicSeq0003"), (QStringList{"FicSeq0003-0005"}));
  MouseDrag(t, "FicSeq0003", "Trash");
  EXPECT_FALSE(t->exists("FicSeq0003"));
  EXPECT_FALSE(t->exists("FicSeq0003-0005"));
  EXPECT_EQ(t->keysInCreationOrder(), (QStringList{"Computer", "Root", "Seq", "Trash", "FicSeq0001", "FicSeq0002"}));
  // A drop on empty space changes nothing.
  MouseDrag(t, "FicSeq0001", {});
  EXPECT_EQ(w->JobEntries(), (QStringList{"b.don", "a.don"}));

  // The right button opens a queued file in the text editor; fixed nodes name no file.
  ClickNode(t, "FicSeq0002", Qt::RightButton);
  ClickNode(t, "Trash", Qt::RightButton);
  EXPECT_EQ(opened_, (QStringList{D("a.don")}));
  // Where no program opens it, the user is told.
  const std::size_t told = dialogs_.messages.size();
  opens_ = false;
  ClickNode(t, "FicSeq0002", Qt::RightButton);
  opens_ = true;
  ASSERT_EQ(dialogs_.messages.size(), told + 1);
  EXPECT_EQ(dialogs_.messages.back().text, "Can't open " + D("a.don") + " in the text editor");
  EXPECT_EQ(dialogs_.messages.back().icon, vq::MsgIcon::Warning);
  SaveScreenshot(w, "job_queue_window.png");
}

namespace {
// The desktop's own opener in place of the test's, looked for on a PATH
// that holds only `bin` until the returned guard goes.
auto DesktopOpenerOnlyIn(const QString& bin) {
  vq::SetTextFileOpener({});
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.toLocal8Bit());
  return qScopeGuard([path] { qputenv("PATH", path); });
}
}  // namespace

// The right button opens a queued file through the desktop's opener
// (xdg-open, here a stand-in first on the PATH), the file its one argument.
// An opener that hands the file to an editor exits 0: nothing is said. One
// that starts and finds no way to open it exits 3 ("no method available"):
// the user is told, in the words used where no opener exists at all.
TEST_F(JobQueueTest, AnOpenerThatFailsIsToldAsAMissingOne) {
  ASSERT_TRUE(WriteAll(D("a.don"), "x"));
  const QString bin = root_ + "/opener";
  const QString record = root_ + "/opened.txt";
  ASSERT_TRUE(QDir().mkpath(bin));
  const auto opener = [&](int exitCode) {
    // Written whole, then named: the test reads it once it is there.
    const std::string to = record.toStdString();
    return "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s' \"$1\" > '" + to + ".part'\nmv '" + to + ".part' '" + to +
           "'\nexit " + std::to_string(exitCode) + "\n";
  };
  const struct {
    const char* what;
    std::string script;  // empty: no opener on the PATH
    bool told;
  } cases[] = {
      {"an opener that hands the file over", opener(0), false},
      {"an opener with no method available", opener(3), true},
      {"no opener", {}, true},
  };
  const auto restorePath = DesktopOpenerOnlyIn(bin);
  ManageJobs* w = Open();
  Queue(w, {D("a.don")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(bin + "/xdg-open");
    QFile::remove(record);
    if (!c.script.empty()) {
      ASSERT_TRUE(WriteAll(bin + "/xdg-open", c.script));
      ASSERT_TRUE(QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::ExeOwner));
    }
    dialogs_.messages.clear();
    ClickNode(w->Tree1, "FicSeq0001", Qt::RightButton);
    if (!c.script.empty()) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 20000));
      EXPECT_EQ(ReadAll(record), D("a.don").toStdString());
    }
    // The answer arrives on the event loop; past the time it is listened
    // for, nothing more is told.
    if (c.told) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs_.messages.empty(); }, 20000));
    } else {
      QTest::qWait(2500);
    }
    ASSERT_EQ(dialogs_.messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(dialogs_.messages[0].text, "Can't open " + D("a.don") + " in the text editor");
      EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    }
  }
}

// The opener is started and the window goes on: an opener that answers
// only once the test, after the click, lets it (it waits up to 1.5 s for a
// file) finds that file, and its failing exit is told when it comes.
TEST_F(JobQueueTest, TheOpenerIsNotWaitedFor) {
  ASSERT_TRUE(WriteAll(D("a.don"), "x"));
  const QString bin = root_ + "/opener";
  const QString go = root_ + "/go";
  const QString record = root_ + "/opened.txt";
  ASSERT_TRUE(QDir().mkpath(bin));
  ASSERT_TRUE(WriteAll(bin + "/xdg-open", "#!/bin/sh\n"
                                          "PATH=/usr/bin:/bin\n"
                                          "i=0\n"
                                          "while [ ! -e '" + go.toStdString() + "' ] && [ $i -lt 30 ]; do\n"
                                          "  sleep 0.05; i=$((i + 1))\n"
                                          "done\n"
                                          "answer=unseen; code=0\n"
                                          "[ -e '" + go.toStdString() + "' ] && answer=seen && code=3\n"
                                          "echo $answer > '" + record.toStdString() + ".part'\n"
                                          "mv '" + record.toStdString() + ".part' '" + record.toStdString() + "'\n"
                                          "exit $code\n"));
  ASSERT_TRUE(QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::ExeOwner));
  const auto restorePath = DesktopOpenerOnlyIn(bin);
  ManageJobs* w = Open();
  Queue(w, {D("a.don")});
  dialogs_.messages.clear();
  ClickNode(w->Tree1, "FicSeq0001", Qt::RightButton);
  EXPECT_TRUE(dialogs_.messages.empty());
  ASSERT_TRUE(WriteAll(go, "go"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 20000));
  EXPECT_EQ(ReadAll(record), "seen\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.messages.empty(); }, 20000));
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Can't open " + D("a.don") + " in the text editor");
  EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
}

// The launch: the job list in creation order, entries of another folder
// absolute, the engine started with its two arguments unchanged.
TEST_F(JobQueueTest, LaunchWritesTheJobListAndStartsTheEngine) {
  QString record = InstallRecorder();
  QString other = root_ + "/other $(x)";
  QDir().mkpath(other);
  ASSERT_TRUE(WriteAll(other + "/o.don", "x"));
  ASSERT_TRUE(WriteAll(D("Ref-a3-S.seq"), "Ref-a1.don\r\nRef-a2.don\r\n"));
  ASSERT_TRUE(WriteAll(D("z.don"), "x"));
  ManageJobs* w = Open();
  Queue(w, {other + "/o.don"});
  Queue(w, {D("z.don"), D("Ref-a3-S.seq")});  // queued in name order: the sequence, then z.don
  EXPECT_EQ(State().LastDir, data_.toStdString());

  QTest::mouseClick(w->Command1, Qt::LeftButton);
  Settle();
  EXPECT_EQ(ReadAll(D("entre.dat")), (other + "/o.don\r\nRef-a1.don\r\nRef-a2.don\r\nz.don\r\n").toStdString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 20000));
  EXPECT_EQ(QString::fromStdString(ReadAll(record)), "argc=3\n" + data_ + "\n" + start_ + "\ncwd=" + start_ + "\n");
  EXPECT_FALSE(QFile::exists(start_ + "/pwned"));
  EXPECT_FALSE(QFile::exists(start_ + "/pwned2"));
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "bin/dazeve is running");
  EXPECT_EQ(dialogs_.messages[0].title, "Velquin");
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
}

TEST_F(JobQueueTest, EmptyQueueStartsNothing) {
  QString record = InstallRecorder();
  ASSERT_TRUE(WriteAll(D("entre.dat"), "old.don\r\n"));
  ASSERT_TRUE(WriteAll(D("s.seq"), ""));
  ManageJobs* w = Open();
  Queue(w, {D("s.seq")});  // a sequence without lines queues no job
  ASSERT_TRUE(w->Command1->isEnabled());
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  Settle();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].title, "W A R N I N G");
  EXPECT_TRUE(dialogs_.messages[0].text.contains("no job"));
  EXPECT_EQ(ReadAll(D("entre.dat")), "old.don\r\n");
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
  EXPECT_FALSE(QFile::exists(record));
}

// An engine that cannot be started: the message names the program tried and
// the reason, nothing is written, and the queue stays as it was, ready for a
// second click once the configuration is corrected.
TEST_F(JobQueueTest, EngineThatCannotStartIsNamedAndTheQueueKept) {
  QDir().mkpath(start_ + "/folder");
  ASSERT_TRUE(WriteAll(start_ + "/plain", "not a program"));
  ASSERT_TRUE(WriteAll(start_ + "/garbage", std::string("\x7f\x45\x4c\x46 garbage", 12)));
  QFile::setPermissions(start_ + "/garbage", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  struct Case {
    const char* exePath;
    const char* reason;
    bool listWritten;  // only an engine that the system refuses is found after the job list
  } cases[] = {
      {"no/such/engine", "there is no such file", false},
      {"folder", "it is a folder, not a program", false},
      {"plain", "it is not marked as a program that may be run", false},
      {"garbage", "", true},  // the system's own words
  };
  ASSERT_TRUE(WriteAll(D("b.don"), "x"));
  ASSERT_TRUE(WriteAll(D("a.don"), "x"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exePath);
    QFile::remove(D("entre.dat"));
    dialogs_.messages.clear();
    ASSERT_TRUE(WriteAll(start_ + "/dazeve.ini", std::string("[PATH]\r\nExePath=") + c.exePath + "\r\n"));
    ManageJobs* w = Open();
    Queue(w, {D("b.don"), D("a.don")});
    const QStringList keys = w->Tree1->keysInCreationOrder();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    Settle();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    const QString text = dialogs_.messages[0].text;
    const QString program = start_ + "/" + c.exePath;
    EXPECT_TRUE(text.startsWith(QString("Can't run ") + c.exePath + "\nThe program " + program +
                                " could not be started: " + c.reason))
        << text.toStdString();
    EXPECT_FALSE(text.contains("started: .")) << text.toStdString();  // a reason is always given
    EXPECT_TRUE(text.contains(start_ + "/dazeve.ini")) << text.toStdString();
    EXPECT_EQ(QFile::exists(D("entre.dat")), c.listWritten);
    ASSERT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
    EXPECT_EQ(w->Tree1->keysInCreationOrder(), keys);
    EXPECT_EQ(w->JobEntries(), (QStringList{"a.don", "b.don"}));
    EXPECT_TRUE(w->Command1->isEnabled());
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::JobQueue);
  }
}

// ExePath is read again at each launch: correcting the configuration file
// is enough, no restart is needed.
TEST_F(JobQueueTest, CorrectedExePathIsUsedAtTheNextLaunch) {
  QString record = InstallRecorder();
  State().IniPath = (start_ + "/dazeve.ini").toStdString();
  State().ExePath = "bin/old";
  ASSERT_TRUE(WriteAll(start_ + "/dazeve.ini", "[PATH]\r\nExePath=bin/typo\r\n"));
  ASSERT_TRUE(WriteAll(D("a.don"), "x"));
  ManageJobs* w = Open();
  Queue(w, {D("a.don")});
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  Settle();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("Can't run bin/typo\n")) << dialogs_.messages[0].text.toStdString();
  ASSERT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));

  ASSERT_TRUE(WriteAll(start_ + "/dazeve.ini", "[PATH]\r\nExePath=bin\\dazeve\r\n"));
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  Settle();
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[1].text, "bin/dazeve is running");
  EXPECT_EQ(State().ExePath, "bin/dazeve");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 20000));
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
}

// The main window's buttons open the windows of this area through the registry.
TEST_F(JobQueueTest, MainWindowButtonsOpenTheJobWindows) {
  vq::wb::MDIForm1 main;
  main.resize(800, 600);
  main.show();
  QTest::mouseClick(main.Command1(0), Qt::LeftButton);
  auto* input = qobject_cast<vq::wb::MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->isVisible());
  QTest::mouseClick(main.Command1(1), Qt::LeftButton);
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
  auto* queue = qobject_cast<ManageJobs*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::JobQueue));
  ASSERT_NE(queue, nullptr);
  EXPECT_TRUE(queue->isVisible());
  // The window fits in the main window's client area.
  QWidget* frame = vq::wb::FrameOf(queue);
  EXPECT_LE(frame->width(), main.ClientMdi()->viewport()->width());
  EXPECT_GE(frame->x(), 0);
  // A multiple selection tells how to order the queue on the status line.
  ASSERT_TRUE(WriteAll(D("a.don"), "x"));
  ASSERT_TRUE(WriteAll(D("b.don"), "x"));
  Queue(queue, {D("a.don"), D("b.don")});
  EXPECT_EQ(main.Label1()->text(), QString(" ") + ManageJobs::kSortHint);
  SaveScreenshot(&main, "main_window_with_job_queue.png");
}

TEST_F(JobQueueTest, UnwritableJobListIsToldAndNothingStarts) {
  QString record = InstallRecorder();
  QString gone = root_ + "/gone";
  QDir().mkpath(gone);
  ASSERT_TRUE(WriteAll(gone + "/a.don", "x"));
  ManageJobs* w = Open();
  Queue(w, {gone + "/a.don"});
  ASSERT_TRUE(QDir(gone).removeRecursively());
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  Settle();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("Can't run bin/dazeve\nThe job list could not be written"))
      << dialogs_.messages[0].text.toStdString();
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));  // the queue is kept
  EXPECT_EQ(w->Tree1->childCount("Seq"), 1);
  EXPECT_FALSE(QFile::exists(record));
}

// Each entry of the job list is one line: a data file whose name holds a
// line end (chosen in the dialog, or named by a line of a sequence file that
// holds a bare CR or a NUL, or lying in a folder whose name holds one) would
// give the engine jobs that nobody queued, or cut one short. It is refused
// where it is added, as the other windows refuse such values, with the
// message that names the entry (its line ends and NUL shown as escapes):
// nothing of it goes into the tree, "Click to continue ..." stays off, the
// jobs folder and the configuration file stay as they were, the job list
// keeps every byte and no engine is started.
TEST_F(JobQueueTest, AnEntryNoLineCanHoldIsRefusedWhereItIsAdded) {
  using namespace std::string_literals;
  QString record = InstallRecorder();
  const struct {
    const char* name;
    std::string dataFile;  // queued itself, or through a sequence file
    bool throughSequence;
    std::string folder;  // below the data folder, where the file lies; empty: the data folder
  } cases[] = {
      {"LF", "x\nPicDef=evil.don", false, ""},
      {"CR LF", "a1-a2\r\n[OUTLINES]\r\nx.don", false, ""},
      {"CR", "a\rb.don", false, ""},
      {"CR in a sequence file", "a\rb.don", true, ""},
      {"NUL in a sequence file", "a\0b.don"s, true, ""},
      {"LF in the folder", "z.don", false, "jobs\n[PATH]"},
  };
  const std::string oldList = "old.don\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = c.folder.empty() ? data_ : D(QString::fromStdString(c.folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/" + QString::fromStdString(c.dataFile);
    ASSERT_TRUE(WriteAll(D("entre.dat"), oldList));
    ASSERT_TRUE(WriteAll(file, "x"));
    const std::string ini = QFile::exists(QString::fromStdString(State().IniPath))
                                ? ReadAll(QString::fromStdString(State().IniPath))
                                : std::string();
    const std::string lastDir = State().LastDir;
    ManageJobs* w = Open();
    dialogs_.messages.clear();
    if (c.throughSequence) {
      ASSERT_TRUE(WriteAll(D("s.seq"), "z.don\r\n" + c.dataFile + "\r\n"));
      Queue(w, {D("s.seq")});
    } else {
      Queue(w, {file});
    }
    const std::string entry = c.folder.empty() ? c.dataFile : file.toStdString();
    EXPECT_EQ(dialogs_.messages.size(), 1u);
    if (!dialogs_.messages.empty()) {
      EXPECT_EQ(dialogs_.messages[0].text.toStdString(), vq::LineValueRefusal("The file name", entry, "the job list"));
      EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    }
    EXPECT_EQ(w->Tree1->childCount("Seq"), 0);
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_EQ(State().LastDir, c.folder.empty() ? data_.toStdString() : lastDir);
    if (!c.folder.empty()) {
      EXPECT_EQ(QFile::exists(QString::fromStdString(State().IniPath)) ? ReadAll(QString::fromStdString(State().IniPath))
                                                                       : std::string(),
                ini);
    }
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    Settle();
    EXPECT_EQ(ReadAll(D("entre.dat")), oldList);
    EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::JobQueue));
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::JobQueue);
    Settle();
  }
  EXPECT_FALSE(QFile::exists(record));

  // Chosen with a file the list can name: that one is queued, and the job
  // list written on continuing names it alone.
  ASSERT_TRUE(WriteAll(D("z.don"), "x"));
  ManageJobs* w = Open();
  dialogs_.messages.clear();
  Queue(w, {D("z.don"), D("a\rb.don")});
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(Texts(w, "Seq"), QStringList{D("z.don")});
  ASSERT_TRUE(w->Command1->isEnabled());
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  Settle();
  EXPECT_EQ(ReadAll(D("entre.dat")), "z.don\r\n");
}

// The input-data window and the job queue stay whole inside the main window at
// its smallest size, and follow it when it is maximised: the frame inside
// the client area and centred in it, the button "Click to continue ..." and
// the window's right part in sight.
TEST_F(JobQueueTest, ChildWindowsFitTheMainWindowAtEverySize) {
  vq::wb::MDIForm1 main;
  main.resize(640, 480);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QWidget* client = main.ClientMdi()->viewport();
  auto expectInside = [&](QWidget* window, const QList<QWidget*>& parts, const char* what) {
    SCOPED_TRACE(what);
    QCoreApplication::processEvents();
    const QRect area(QPoint(0, 0), client->size());
    QWidget* frame = vq::wb::FrameOf(window);
    EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().y() << " "
                                                  << frame->width() << "x" << frame->height() << " in "
                                                  << area.width() << "x" << area.height();
    EXPECT_NEAR(frame->geometry().center().x(), area.center().x(), 2);
    EXPECT_NEAR(frame->geometry().center().y(), area.center().y(), 2);
    // Each part lies inside the window itself (not cut off by its edge).
    for (QWidget* part : parts) {
      const QRect r(part->mapTo(window, QPoint(0, 0)), part->size());
      EXPECT_TRUE(window->rect().contains(r)) << part->objectName().toStdString();
    }
  };
  auto shot = [&](const char* name) { SaveScreenshot(&main, name); };

  QTest::mouseClick(main.Command1(0), Qt::LeftButton);
  auto* input = qobject_cast<vq::wb::MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
  ASSERT_NE(input, nullptr);
  ASSERT_EQ(main.size(), QSize(640, 480));
  const QList<QWidget*> inputParts{input->Tree1, input->Label2, input->Command1, input->FlashInfo,
                                   input->Option1[0], input->Option1[1], input->Label1};
  expectInside(input, inputParts, "input data at 640 x 480");
  // The options stay under the tree, clear of the preview.
  EXPECT_LT(input->Option1[1]->geometry().right(), input->Label2->geometry().left());
  shot("main_640x480_input_data.png");
  main.showMaximized();
  QTest::qWait(50);
  ASSERT_GT(main.width(), 640);
  expectInside(input, inputParts, "input data maximised");
  EXPECT_EQ(input->size(), input->sizeHint());  // its own size again where it fits
  shot("main_maximised_input_data.png");

  main.showNormal();
  main.resize(640, 480);
  QTest::qWait(50);
  QTest::mouseClick(main.Command1(1), Qt::LeftButton);
  auto* queue = qobject_cast<ManageJobs*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::JobQueue));
  ASSERT_NE(queue, nullptr);
  const QList<QWidget*> queueParts{queue->Tree1, queue->Command1, queue->FlashInfo, queue->LegendIcon[0],
                                   queue->LegendText[0], queue->LegendIcon[1], queue->LegendText[1]};
  expectInside(queue, queueParts, "job queue at 640 x 480");
  EXPECT_LT(queue->LegendText[1]->geometry().right(), queue->FlashInfo->geometry().left());
  shot("main_640x480_job_queue.png");
  main.showMaximized();
  QTest::qWait(50);
  expectInside(queue, queueParts, "job queue maximised");
  shot("main_maximised_job_queue.png");
}

// The engine takes the names of the job list in lower case and reads a data
// file under its lower-case name first. A data file chosen with capitals
// beside another file of the same name in lower case (or of another
// spelling, when no lower-case file is there) would have the engine compute
// that other file and report the job done. It is refused where it is added,
// chosen itself or named by a sequence file, with a warning that names both
// files and says to rename one: it is not queued, nor is its sequence. A
// data file whose lower-case name leads to itself is queued as before. A
// sequence file's name of no file that matches two different files is
// refused with the two.
TEST_F(JobQueueTest, ADataFileWhoseLowerCaseNameLeadsToAnotherFileIsRefused) {
  const auto refusal = [this](const QString& file, const QString& other, const QString& sequence = {}) {
    return "The data file " + D(file) + (sequence.isEmpty() ? QString() : " of the sequence file " + D(sequence)) +
           " and the file " + other +
           " of the same folder differ only in letter case. The engine reads the names of the job list in lower "
           "case, so it could compute " + other + " in its place.\nRename one of the two files to queue " +
           (sequence.isEmpty() ? file : "the sequence file") + ".";
  };
  const struct {
    const char* name;
    QStringList files;      // of the data folder, each with its own content
    QStringList hardLinks;  // other names of the first file
    QString sequence;       // its lines, when the sequence file s.seq is queued
    QStringList chosen;     // in one dialog
    QStringList queued;     // the job-list entries
    QStringList messages;
  } cases[] = {
      {"both spellings chosen", {"shift.don", "Shift.don"}, {}, "", {"Shift.don", "shift.don"}, {"shift.don"},
       {refusal("Shift.don", "shift.don")}},
      {"capitals beside the lower-case name", {"shift.don", "Shift.don"}, {}, "", {"Shift.don"}, {},
       {refusal("Shift.don", "shift.don")}},
      {"capitals beside another spelling", {"Shift.don", "SHIFT.DON"}, {}, "", {"Shift.don"}, {},
       {refusal("Shift.don", "SHIFT.DON")}},
      {"the lower-case name beside capitals", {"shift.don", "Shift.don"}, {}, "", {"shift.don"}, {"shift.don"}, {}},
      {"capitals alone", {"Shift.don"}, {}, "", {"Shift.don"}, {"Shift.don"}, {}},
      {"two names of one file", {"shift.don"}, {"Shift.don"}, "", {"Shift.don"}, {"Shift.don"}, {}},
      {"named by a sequence file", {"a.don", "shift.don", "Shift.don"}, {}, "a.don\r\nShift.don\r\n", {"s.seq"}, {},
       {refusal("Shift.don", "shift.don", "s.seq")}},
      {"a sequence file's lower-case name", {"a.don", "shift.don", "Shift.don"}, {}, "a.don\r\nshift.don\r\n",
       {"s.seq"}, {"a.don", "shift.don"}, {}},
      // A name of no file matching two: the two, whichever the folder lists first.
      {"a sequence file's name of two other spellings", {"a.don", "Shift.don", "SHIFT.DON"}, {},
       "a.don\r\nshift.don\r\n", {"s.seq"}, {}, {refusal("SHIFT.DON", "Shift.don", "s.seq")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(data_).entryList(QDir::Files)) ASSERT_TRUE(QFile::remove(D(f)));
    for (const QString& f : c.files) ASSERT_TRUE(WriteAll(D(f), f.toStdString()));
    for (const QString& l : c.hardLinks) ASSERT_EQ(::link(D(c.files.front()).toLocal8Bit(), D(l).toLocal8Bit()), 0);
    if (!c.sequence.isEmpty()) {
      ASSERT_TRUE(WriteAll(D("s.seq"), c.sequence.toStdString()));
    }
    ManageJobs* w = Open();
    dialogs_.messages.clear();
    QStringList chosen;
    for (const QString& f : c.chosen) chosen << D(f);
    Queue(w, chosen);
    QStringList texts;
    for (const auto& m : dialogs_.messages) {
      texts << m.text;
      EXPECT_EQ(m.icon, vq::MsgIcon::Warning);
    }
    EXPECT_EQ(texts, c.messages);
    EXPECT_EQ(w->JobEntries(), c.queued);
    EXPECT_EQ(w->Command1->isEnabled(), !c.queued.isEmpty());
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::JobQueue);
    Settle();
  }
}
