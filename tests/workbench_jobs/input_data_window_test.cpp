// The input-data window offscreen: choosing pictures through the scripted
// dialog, the mode, reordering by drag and drop, continuing to the editor,
// and reopening existing sets.
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "core/main_form.h"
#include "core/shared_routines.h"
#include "core/stand_ins.h"
#include "data_file_text.h"
#include "fifo_watchdog.h"
#include "jobs/input_data_window.h"
#include "jobs/set_files.h"
#include "jobs/shell_links.h"
#include "jobs_fixture.h"
#include "line_values.h"
#include "picture_box.h"
#include "profile.h"
#include "profile_values.h"
#include "text_file.h"
#include "wrapping_label.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jobs_test;
using vq::wb::MiseEnDonne;
using vq::wb::State;

namespace {

class InputDataTest : public JobsWindowTest {
 protected:
  MiseEnDonne* Open() {
    auto* w = qobject_cast<MiseEnDonne*>(vq::wb::ShowWorkWindow(vq::wb::WorkWindow::InputData));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void PickReference(MiseEnDonne* w, const QString& path) {
    dialogs_.fileAnswers.push_back(Chosen({path}));
    ClickNode(w->Tree1, "Rp");
  }
  void PickDeformed(MiseEnDonne* w, const QStringList& paths) {
    dialogs_.fileAnswers.push_back(Chosen(paths));
    ClickNode(w->Tree1, "Dp");
  }
  // Ref.bmp, a1.bmp, a2.bmp, a3.bmp in the data folder.
  void MakeWorkedExample() {
    ASSERT_TRUE(MakePicture(D("Ref.bmp"), 64, 48, 0));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(MakePicture(D(QString("a%1.bmp").arg(i)), 64, 48, i));
  }
  QStringList DeformedTexts(MiseEnDonne* w) {
    QStringList out;
    for (const auto& k : w->Tree1->childKeys("Dp")) out << w->Tree1->text(k);
    return out;
  }
  // Continues and lets the window close itself.
  void Continue(MiseEnDonne* w) {
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    Settle();
  }
};

}  // namespace

TEST_F(InputDataTest, LoadShowsRootAndReferenceOnly) {
  MiseEnDonne* w = Open();
  EXPECT_EQ(w->windowTitle(), "Input data");
  EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
  EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
  EXPECT_EQ(w->Tree1->text("Rp"), "Reference Picture");
  EXPECT_TRUE(w->Option1[0]->isChecked());
  EXPECT_TRUE(w->Option1[0]->isEnabled());
  EXPECT_TRUE(w->Option1[1]->isEnabled());
  EXPECT_EQ(State().SequenceMode, 0);
  EXPECT_FALSE(w->Command1->isEnabled());
  EXPECT_FALSE(w->FlashInfo->isVisible());
  EXPECT_FALSE(w->EditButton->isVisible());
  EXPECT_EQ(w->Label1->text(), MiseEnDonne::kGeneralHint);
}

TEST(PictureNames, SortedByCharacterCodesBesideTheFolder) {
  std::vector<std::string> list{"/z", "b.bmp", "a9.bmp", "B.bmp", "a10.bmp", "_.bmp"};
  MiseEnDonne::SortPictureNames(list);
  EXPECT_EQ(list, (std::vector<std::string>{"/z", "B.bmp", "_.bmp", "a10.bmp", "a9.bmp", "b.bmp"}));
}

TEST_F(InputDataTest, SeveralDeformedPicturesAreSortedAndNameTheSet) {
  MiseEnDonne* w = Open();
  for (const char* n : {"Ref.bmp", "b.bmp", "a10.bmp", "a9.bmp"}) ASSERT_TRUE(MakePicture(D(n)));
  PickReference(w, D("Ref.bmp"));
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs_.fileRequests[0].title, "Reading reference picture file");
  EXPECT_EQ(dialogs_.fileRequests[0].filter, "Image (*.bmp)");
  EXPECT_FALSE(dialogs_.fileRequests[0].multiSelect);
  EXPECT_EQ(w->Tree1->text("Root"), D("Ref-"));
  EXPECT_EQ(w->Tree1->text("FicRef"), "Ref.bmp");
  EXPECT_EQ(w->Tree1->tag("FicRef"), D("Ref.bmp"));
  EXPECT_TRUE(w->Image2->isVisible());
  EXPECT_TRUE(w->PreviewHasPicture());
  EXPECT_NE(w->Image2->image().pixel(90, 90), w->Image2->image().pixel(0, 0));
  EXPECT_FALSE(w->Option1[0]->isEnabled());
  EXPECT_EQ(w->Label1->text(), "Click on the Deformed Picture node to load one or more picture(s)");
  // LastDir is kept in the configuration file.
  EXPECT_EQ(vq::test::GetProfileString(State().IniPath, "PATH", "LastDir", ""), data_.toStdString());

  PickDeformed(w, {D("b.bmp"), D("a10.bmp"), D("a9.bmp")});
  ASSERT_EQ(dialogs_.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs_.fileRequests[1].title, "Reading deformed picture file");
  EXPECT_TRUE(dialogs_.fileRequests[1].multiSelect);
  EXPECT_EQ(dialogs_.fileRequests[1].initialDir, data_);
  EXPECT_EQ(w->Tree1->childKeys("Dp"), (QStringList{"FicDef0001", "FicDef0002", "FicDef0003"}));
  EXPECT_EQ(DeformedTexts(w), (QStringList{"a10.bmp", "a9.bmp", "b.bmp"}));
  EXPECT_EQ(w->Tree1->tag("FicDef0003"), D("b.bmp"));
  EXPECT_EQ(State().SeqCount, 3);
  EXPECT_EQ(State().CurrentFile, D("Ref-b-S.seq").toStdString());
  EXPECT_EQ(State().CurrentFileTitle, "Ref-b-S.seq");
  EXPECT_EQ(w->Tree1->text("Root"), D("Ref-b-S.seq"));
  EXPECT_TRUE(w->Option1[0]->isEnabled());
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_TRUE(w->FlashInfo->isVisible());
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(w->Label1->text(), "Drag and drop picture node to sort the sequence");

  // A key released in the tree previews the selected node.
  w->Tree1->setFocus();
  w->Tree1->setCurrentItem(w->Tree1->topLevelItem(0));
  QTest::keyClick(w->Tree1, Qt::Key_End);
  EXPECT_TRUE(w->Label2->text().contains("b.bmp"));

  // A second click on "Dp" removes the pictures before the dialog; cancelling leaves none.
  dialogs_.fileAnswers.push_back(Cancelled());
  ClickNode(w->Tree1, "Dp");
  EXPECT_EQ(w->Tree1->childCount("Dp"), 0);
  EXPECT_FALSE(w->Command1->isEnabled());
  // A second click on "Rp" removes the reference and the deformed node.
  dialogs_.fileAnswers.push_back(Cancelled());
  ClickNode(w->Tree1, "Rp");
  EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
  EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
}

TEST_F(InputDataTest, DeformedPicturesOfAnotherFolderAreRefused) {
  MiseEnDonne* w = Open();
  ASSERT_TRUE(MakePicture(D("Ref.bmp")));
  PickReference(w, D("Ref.bmp"));
  QString other = root_ + "/Data";  // same letters, other case: another folder
  struct Case {
    QStringList files;
  } cases[] = {{{other + "/a1.bmp", other + "/a2.bmp"}}, {{other + "/a1.bmp"}}};
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    PickDeformed(w, c.files);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "Error, The deformed and the reference\npictures must be in the same directory");
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
    EXPECT_EQ(w->Tree1->text("Root"), D("Ref-"));
    EXPECT_EQ(w->Tree1->childCount("Dp"), 0);
    EXPECT_FALSE(w->Command1->isEnabled());
  }
}

TEST_F(InputDataTest, MoreThanASetHoldsIsRefused) {
  MiseEnDonne* w = Open();
  ASSERT_TRUE(MakePicture(D("Ref.bmp")));
  PickReference(w, D("Ref.bmp"));
  QStringList many;
  for (int i = 0; i <= vq::jobs::kMaxSetFiles; ++i) many << D(QString("p%1.bmp").arg(i, 5, 10, QChar('0')));
  PickDeformed(w, many);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("at most 2048")) << dialogs_.messages[0].text.toStdString();
  EXPECT_EQ(w->Tree1->childCount("Dp"), 0);
  EXPECT_FALSE(w->Command1->isEnabled());
}

// A file that the engine cannot read as a picture is refused when it is
// chosen, with the reason, and so is a deformed picture of another size.
TEST_F(InputDataTest, PicturesTheEngineCannotReadAreRefused) {
  ASSERT_TRUE(WriteAll(D("text.bmp"), "hello\r\n"));
  ASSERT_TRUE(WriteAll(D("empty.bmp"), ""));
  ASSERT_TRUE(WriteAll(D("noise.bmp"), std::string("BM\x13\x07\xff\x00\x01\x02\x03\x04\x05", 11)));
  QImage colour(8, 8, QImage::Format_RGB32);
  colour.fill(Qt::red);
  ASSERT_TRUE(colour.save(D("colour.bmp"), "BMP"));
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"text.bmp", "no \"BM\" type"},
               {"empty.bmp", "the file is empty"},
               {"noise.bmp", "the headers are cut short"},
               {"colour.bmp", "not 8 bits per pixel"}};
  MiseEnDonne* w = Open();
  const std::string lastDir = State().LastDir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    PickReference(w, D(c.name));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "The picture " + D(c.name) +
                                             " cannot be the reference picture: it is not an 8-bit BMP picture "
                                             "that the engine can read (" + c.reason + ").");
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
    // As if the dialog had been cancelled.
    EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
    EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
    EXPECT_EQ(State().LastDir, lastDir);
  }

  ASSERT_TRUE(MakePicture(D("Ref.bmp"), 64, 48));
  ASSERT_TRUE(MakePicture(D("a1.bmp"), 64, 48, 1));
  ASSERT_TRUE(MakePicture(D("a2.bmp"), 64, 48, 2));
  ASSERT_TRUE(MakePicture(D("small.bmp"), 32, 48));
  dialogs_.messages.clear();
  PickReference(w, D("Ref.bmp"));
  ASSERT_TRUE(dialogs_.messages.empty());
  ASSERT_TRUE(w->Tree1->exists("Dp"));

  struct DeformedCase {
    QStringList names;
    const char* message;
  } deformed[] = {
      {{"text.bmp"},
       "This picture cannot be a deformed picture of the set:\n"
       "   text.bmp: it is not an 8-bit BMP picture that the engine can read (no \"BM\" type).\n"},
      {{"small.bmp"},
       "This picture cannot be a deformed picture of the set:\n"
       "   small.bmp: it is 32 x 48 pixels, the reference picture 64 x 48 pixels.\n"},
      {{"a1.bmp", "colour.bmp", "a2.bmp", "small.bmp"},
       "The deformed pictures cannot be used:\n"
       "   colour.bmp: it is not an 8-bit BMP picture that the engine can read (not 8 bits per pixel).\n"
       "   small.bmp: it is 32 x 48 pixels, the reference picture 64 x 48 pixels.\n"},
  };
  for (const DeformedCase& c : deformed) {
    SCOPED_TRACE(c.names.join(' ').toStdString());
    dialogs_.messages.clear();
    QStringList paths;
    for (const QString& n : c.names) paths << D(n);
    PickDeformed(w, paths);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, QString(c.message) + "Every picture of a set is an 8-bit BMP picture of "
                                                              "the reference picture's size.");
    EXPECT_EQ(w->Tree1->childCount("Dp"), 0);
    EXPECT_EQ(w->Tree1->text("Root"), D("Ref-"));
    EXPECT_FALSE(w->Command1->isEnabled());
  }
  dialogs_.messages.clear();
  PickDeformed(w, {D("a2.bmp"), D("a1.bmp")});
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(DeformedTexts(w), (QStringList{"a1.bmp", "a2.bmp"}));
  EXPECT_TRUE(w->Command1->isEnabled());
}

// Choosing with Enter: the dialog takes the key press and closes, and the
// release reaches the tree. The preview keeps the chosen picture, as after
// a click on the dialog's button; keys pressed in the tree still preview.
TEST_F(InputDataTest, EnterThatClosedTheDialogKeepsThePreview) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  w->Tree1->setFocus();
  auto releaseEnter = [&] {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w->Tree1, &release);
  };
  PickReference(w, D("Ref.bmp"));
  releaseEnter();
  EXPECT_TRUE(w->PreviewHasPicture());
  EXPECT_EQ(w->Label2->text(), "\nRef.bmp");
  PickDeformed(w, {D("a1.bmp")});
  releaseEnter();
  EXPECT_TRUE(w->PreviewHasPicture());
  EXPECT_EQ(w->Label2->text(), "\na1.bmp");
  SaveScreenshot(w, "input_data_after_enter.png");

  w->Tree1->setCurrentItem(w->Tree1->topLevelItem(0));
  QTest::keyClick(w->Tree1, Qt::Key_End);
  EXPECT_EQ(w->Label2->text(), "\na1.bmp");
  QTest::keyClick(w->Tree1, Qt::Key_Home);
  EXPECT_FALSE(w->PreviewHasPicture());  // the root names no picture
}

TEST_F(InputDataTest, OneDeformedPictureIsOnePairNamedDon) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  // The incremental mode chosen first: the nodes read as an incremental set.
  QTest::mouseClick(w->Option1[1], Qt::LeftButton);
  EXPECT_EQ(State().SequenceMode, 1);
  EXPECT_EQ(w->Tree1->text("Rp"), "First Picture");
  PickReference(w, D("Ref.bmp"));
  EXPECT_EQ(w->Tree1->text("Dp"), "Other Pictures");
  PickDeformed(w, {D("a1.bmp")});
  EXPECT_EQ(State().SeqCount, 1);
  EXPECT_EQ(State().CurrentFile, D("Ref-a1.don").toStdString());
  EXPECT_EQ(State().CurrentFileTitle, "Ref-a1.don");
  EXPECT_EQ(w->Tree1->text("FicDef0001"), "a1.bmp");
  EXPECT_FALSE(w->Option1[0]->isEnabled());
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_TRUE(w->Label2->text().contains("a1.bmp"));

  Continue(w);
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
  std::vector<std::string> lines;
  ASSERT_TRUE(vq::ReadTextLines(D("Ref-a1.don").toStdString(), lines));
  ASSERT_EQ(lines.size(), 18u);  // the head and [PICTURES], never the incremental lines
  EXPECT_EQ(lines[0], "; Velquin RESULTS");
  EXPECT_EQ(lines[11], "  version=" + State().TitleLine);
  EXPECT_EQ(lines[15], "  PicRef=ref.bmp");
  EXPECT_EQ(lines[17], "  PicDef=a1.bmp");
  EXPECT_FALSE(QFile::exists(D("Ref-a1-I.seq")));
}

// Pictures reordered with the mouse: the last picture names the set, and the
// set is written in the new order.
TEST_F(InputDataTest, DragAndDropReordersAndContinueWritesTheSet) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("a1.bmp"), D("a2.bmp"), D("a3.bmp")});
  QTest::mouseClick(w->Option1[1], Qt::LeftButton);
  EXPECT_EQ(w->Tree1->text("Root"), D("Ref-a3-I.seq"));

  QString highlight;
  MouseDrag(w->Tree1, "FicDef0003", "FicDef0001", &highlight);
  EXPECT_EQ(highlight, "FicDef0001");
  EXPECT_TRUE(w->Tree1->dropHighlight().isEmpty());
  EXPECT_EQ(DeformedTexts(w), (QStringList{"a3.bmp", "a2.bmp", "a1.bmp"}));
  EXPECT_EQ(w->Tree1->tag("FicDef0001"), D("a3.bmp"));
  EXPECT_EQ(w->Tree1->text("Root"), D("Ref-a1-I.seq"));
  EXPECT_EQ(State().CurrentFileTitle, "Ref-a1-I.seq");
  // The preview follows the pressed picture.
  EXPECT_TRUE(w->Label2->text().contains("a3.bmp"));

  // Fixed nodes cannot be dragged, nor pictures dropped on them.
  MouseDrag(w->Tree1, "Dp", "FicDef0002");
  MouseDrag(w->Tree1, "FicDef0002", "Rp");
  MouseDrag(w->Tree1, "FicRef", "FicDef0002");
  EXPECT_EQ(DeformedTexts(w), (QStringList{"a3.bmp", "a2.bmp", "a1.bmp"}));
  EXPECT_EQ(w->Tree1->text("FicRef"), "Ref.bmp");

  SaveScreenshot(w, "input_data_window.png");
  Continue(w);
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
  auto* editor = dynamic_cast<vq::wb::test::AreaFormDouble*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::Editor));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(State().CurrentFile, D("Ref-a1-I.seq").toStdString());
  EXPECT_EQ(ReadAll(D("Ref-a1-I.seq")), "Ref-a3.don\r\na3-a2.don\r\na2-a1.don\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(vq::ReadTextLines(D("a2-a1.don").toStdString(), lines));
  EXPECT_EQ(lines[15], "  PicRef=a2.bmp");
  EXPECT_EQ(lines[19], "  PicRefini=ref.bmp");
  EXPECT_EQ(lines[22], "  ResultFrom=a3-a2.res");
  EXPECT_EQ(editor->SetList()->count(), 3);
}

// The worked example through the window, in both modes: every file as
// expected byte for byte (the date of writing aside, which is today's).
TEST_F(InputDataTest, ContinueWritesTheWorkedExampleByteForByte) {
  MakeWorkedExample();
  struct Case {
    int mode;
    const char* golden;
  } cases[] = {{0, "sequential"}, {1, "incremental"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    QDir golden(QString(VQ_JOBS_GOLDEN_DIR) + "/" + c.golden);
    for (const auto& name : golden.entryList(QDir::Files)) QFile::remove(D(name));
    MiseEnDonne* w = Open();
    if (c.mode == 1) QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    PickReference(w, D("Ref.bmp"));
    PickDeformed(w, {D("a3.bmp"), D("a1.bmp"), D("a2.bmp")});
    Continue(w);
    ASSERT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    const std::string today = "  date=" + vq::wb::TodayYyyymmdd() + "\r\n";
    for (const auto& name : golden.entryList(QDir::Files)) {
      std::string written = ReadAll(D(name));
      auto at = written.find(today);
      if (name.endsWith(".don")) {
        ASSERT_NE(at, std::string::npos) << name.toStdString();
        written.replace(at, today.size(), "  date=20261214\r\n");
      }
      EXPECT_EQ(written, ReadAll(golden.filePath(name))) << name.toStdString();
    }
  }
}

// The set's file ends in the mode its lines are written in, whenever the mode
// is chosen: the tree names that file and tells the mode before Continue,
// and the set of the other mode of the same pictures, written before, stays
// as it was. A reopened file of a name of its own keeps it.
TEST_F(InputDataTest, TheSetsFileEndsInTheModeChosenLast) {
  MakeWorkedExample();
  const char* sequential3 = "Ref-a1.don\r\nRef-a2.don\r\nRef-a3.don\r\n";
  const char* incremental3 = "Ref-a1.don\r\na1-a2.don\r\na2-a3.don\r\n";
  const QStringList three{D("a1.bmp"), D("a2.bmp"), D("a3.bmp")};
  const QStringList two{D("a1.bmp"), D("a2.bmp")};
  struct Case {
    const char* name;
    int before;            // the mode of the set written first from the same pictures
    QStringList pictures;  // its deformed pictures
    const char* reopen;    // the set is reopened from this copy of that set; empty: chosen anew
    int modeFirst;         // for a set chosen anew, the option clicked before the pictures (-1 none)
    int modeLast;          // the option clicked last
    const char* beforeFile;
    const char* file;
    const char* lines;
  } cases[] = {
      {"pictures, then Incremental", 0, three, "", -1, 1, "Ref-a3-S.seq", "Ref-a3-I.seq", incremental3},
      {"Incremental, pictures, then Sequential", 1, two, "", 1, 0, "Ref-a2-I.seq", "Ref-a2-S.seq",
       "Ref-a1.don\r\nRef-a2.don\r\n"},
      {"a reopened -I.seq switched to Sequential", 1, three, "Ref-a3-I.seq", -1, 0, "Ref-a3-I.seq", "Ref-a3-S.seq",
       sequential3},
      {"a reopened set of the user's name switched", 1, three, "mine.seq", -1, 0, "Ref-a3-I.seq", "mine.seq",
       sequential3},
  };
  const auto click = [](MiseEnDonne* w, int mode) { QTest::mouseClick(w->Option1[mode], Qt::LeftButton); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(data_).entryList({"*.don", "*.seq"}, QDir::Files)) ASSERT_TRUE(QFile::remove(D(f)));
    // The set of the other mode, written as the window always named it: the
    // mode chosen before the pictures.
    MiseEnDonne* w = Open();
    click(w, c.before);
    PickReference(w, D("Ref.bmp"));
    PickDeformed(w, c.pictures);
    ASSERT_EQ(w->Tree1->text("Root"), D(c.beforeFile));
    Continue(w);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    const std::string before = ReadAll(D(c.beforeFile));
    ASSERT_FALSE(before.empty());

    w = Open();
    if (*c.reopen) {
      if (QString(c.reopen) != c.beforeFile) {
        ASSERT_TRUE(WriteAll(D(c.reopen), before));
      }
      dialogs_.fileAnswers.push_back(Chosen({D(c.reopen)}));
      ClickNode(w->Tree1, "Root");
      ASSERT_EQ(w->ExistingSet, -1);
      ASSERT_EQ(State().SequenceMode, c.before);
      EXPECT_EQ(w->Tree1->text("Root").toStdString(), D(c.reopen).toStdString());
    } else {
      if (c.modeFirst >= 0) click(w, c.modeFirst);
      PickReference(w, D("Ref.bmp"));
      PickDeformed(w, c.pictures);
    }
    click(w, c.modeLast);
    EXPECT_EQ(w->Tree1->text("Root").toStdString(), D(c.file).toStdString());
    EXPECT_EQ(State().CurrentFile, D(c.file).toStdString());
    EXPECT_EQ(State().CurrentFileTitle, c.file);
    EXPECT_EQ(w->Tree1->text("Rp").toStdString(), c.modeLast == 1 ? "First Picture" : "Reference Picture");
    EXPECT_EQ(w->Tree1->text("Dp").toStdString(), c.modeLast == 1 ? "Other Pictures" : "Deformed Picture");
    if (c.modeLast == 1 && !*c.reopen) SaveScreenshot(w, "input_data_mode_after_pictures.png");

    Continue(w);
    EXPECT_TRUE(dialogs_.messages.empty());
    ASSERT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    EXPECT_EQ(State().CurrentFile, D(c.file).toStdString());
    EXPECT_EQ(ReadAll(D(c.file)), c.lines);
    if (QString(c.file) != c.beforeFile) {
      EXPECT_EQ(ReadAll(D(c.beforeFile)), before);
    }
  }
}

// Data files that hold more than a skeleton are not replaced unasked.
TEST_F(InputDataTest, PreparedDataFilesNeedConfirmation) {
  MakeWorkedExample();
  const std::string prepared = "[PICTURES]\r\n  PicRef=ref.bmp\r\n[OUTLINES]\r\n  Number=01  \r\n";
  struct Case {
    vq::MsgResult answer;
    bool windowStays;
    bool replaced;
  } cases[] = {{vq::MsgResult::Cancel, true, false}, {vq::MsgResult::No, false, false}, {vq::MsgResult::Yes, false, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteAll(D("Ref-a2.don"), prepared));
    QFile::remove(D("Ref-a2-S.seq"));
    MiseEnDonne* w = Open();
    PickReference(w, D("Ref.bmp"));
    PickDeformed(w, {D("a1.bmp"), D("a2.bmp")});
    dialogs_.messages.clear();
    dialogs_.messageAnswers.push_back(c.answer);
    Continue(w);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains("Ref-a2.don"));
    EXPECT_EQ(dialogs_.messages[0].buttons, vq::MsgButtons::YesNoCancel);
    EXPECT_EQ(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData), c.windowStays);
    EXPECT_EQ(QFile::exists(D("Ref-a2-S.seq")), !c.windowStays);
    EXPECT_EQ(ReadAll(D("Ref-a2.don")) == prepared, !c.replaced);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    Settle();
  }
}

// A data file that is there but that the user cannot read may hold outlines
// and start points: it is asked about like a prepared one and kept unless
// the user says to replace it. The user is another user id: this program
// runs again as that user (a fresh process, so that no thread of Qt is lost
// in a fork) on a folder where the data file belongs to root.
constexpr const char* kUnreadableFolderVariable = "VQ_UNREADABLE_DATA_FOLDER";
constexpr const char* kUnreadableAnswerVariable = "VQ_UNREADABLE_DATA_ANSWER";

TEST_F(InputDataTest, AnUnreadableDataFileIsAskedAboutAndKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run a child as another user";
  constexpr uid_t kOtherUser = 65534;
  MakeWorkedExample();
  const std::string prepared = "[PICTURES]\r\n  PicRef=ref.bmp\r\n[OUTLINES]\r\n  Number=01  \r\n";
  ASSERT_TRUE(WriteAll(D("Ref-a2.don"), prepared));
  ASSERT_EQ(::chmod(D("Ref-a2.don").toLocal8Bit().constData(), 0600), 0);
  for (const QString& folder : {root_, data_}) ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0777), 0);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const char* answer : {"Cancel", "No"}) {
    SCOPED_TRACE(answer);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(10);
      ::setenv(kUnreadableFolderVariable, data_.toLocal8Bit().constData(), 1);
      ::setenv(kUnreadableAnswerVariable, answer, 1);
      ::execl(self.c_str(), self.c_str(), "--gtest_filter=InputDataTest.AsAnotherUserAnUnreadableDataFileIsAsked",
              static_cast<char*>(nullptr));
      ::_exit(11);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run as another user failed (its output is above)";
    EXPECT_EQ(ReadAll(D("Ref-a2.don")), prepared);
  }
}

// The other user's side of the test above; skipped when run on its own.
TEST_F(InputDataTest, AsAnotherUserAnUnreadableDataFileIsAsked) {
  const char* folder = std::getenv(kUnreadableFolderVariable);
  const char* answer = std::getenv(kUnreadableAnswerVariable);
  if (!folder || !answer) GTEST_SKIP() << "run by AnUnreadableDataFileIsAskedAboutAndKept";
  data_ = QString::fromLocal8Bit(folder);
  State().LastDir = folder;
  ASSERT_NE(::access(D("Ref-a2.don").toLocal8Bit().constData(), R_OK), 0) << "the data file is readable";
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("a1.bmp"), D("a2.bmp")});
  dialogs_.messages.clear();
  dialogs_.messageAnswers.push_back(std::string(answer) == "No" ? vq::MsgResult::No : vq::MsgResult::Cancel);
  Continue(w);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("Ref-a2.don (cannot be read)"))
      << dialogs_.messages[0].text.toStdString();
  EXPECT_EQ(dialogs_.messages[0].buttons, vq::MsgButtons::YesNoCancel);
}

// The same question as the real message box asks it, answered with a key:
// Enter keeps the prepared files (No is the default), Escape cancels.
TEST_F(InputDataTest, EnterOnTheReplaceQuestionKeepsThePreparedFiles) {
  // Pictures through the script, the question through the real box.
  struct RealMessages : vq::ScriptedDialogService {
    vq::MsgResult message(QWidget* parent, const QString& text, const QString& title, vq::MsgButtons buttons,
                          vq::MsgIcon icon, std::optional<vq::MsgResult> defaultButton) override {
      ScriptedDialogService::message(parent, text, title, buttons, icon, defaultButton);
      return vq::QtDialogService().message(parent, text, title, buttons, icon, defaultButton);
    }
  } real;
  vq::ScopedDialogService useIt(&real);
  MakeWorkedExample();
  const std::string prepared = "[PICTURES]\r\n  PicRef=ref.bmp\r\n[OUTLINES]\r\n  Number=01  \r\n";
  struct Case {
    const char* what;
    Qt::Key key;
    bool windowStays;
  } cases[] = {{"Enter", Qt::Key_Return, false}, {"Escape", Qt::Key_Escape, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteAll(D("Ref-a2.don"), prepared));
    QFile::remove(D("Ref-a2-S.seq"));
    MiseEnDonne* w = Open();
    real.fileAnswers.push_back(Chosen({D("Ref.bmp")}));
    ClickNode(w->Tree1, "Rp");
    real.fileAnswers.push_back(Chosen({D("a1.bmp"), D("a2.bmp")}));
    ClickNode(w->Tree1, "Dp");
    real.messages.clear();
    QString pressed;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      if (box->defaultButton()) pressed = box->defaultButton()->text();
      QTest::keyClick(box, c.key);
    });
    answer.start();
    Continue(w);
    answer.stop();
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_EQ(pressed.remove('&'), "No");
    EXPECT_EQ(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData), c.windowStays);
    EXPECT_EQ(QFile::exists(D("Ref-a2-S.seq")), !c.windowStays);
    EXPECT_EQ(ReadAll(D("Ref-a2.don")), prepared);  // kept in both
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    Settle();
  }
}

TEST_F(InputDataTest, UnwritableSetIsToldAndTheWindowStays) {
  QString gone = root_ + "/gone";
  QDir().mkpath(gone);
  for (const char* n : {"/Ref.bmp", "/a1.bmp", "/a2.bmp"}) ASSERT_TRUE(MakePicture(gone + n));
  MiseEnDonne* w = Open();
  PickReference(w, gone + "/Ref.bmp");
  PickDeformed(w, {gone + "/a1.bmp", gone + "/a2.bmp"});
  ASSERT_TRUE(QDir(gone).removeRecursively());
  Continue(w);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("The set could not be written:"));
  EXPECT_TRUE(dialogs_.messages[0].text.contains("Ref-a1.don"));
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
  EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
}

// Reopening sets written by the window: summary, derived mode, nothing
// written again on continuing.
TEST_F(InputDataTest, ReopeningSequentialAndIncrementalSets) {
  MakeWorkedExample();
  struct Case {
    int mode;
    const char* file;
    const char* rp;
    const char* dp;
  } cases[] = {{0, "Ref-a3-S.seq", "Reference Picture", "Deformed Picture"},
               {1, "Ref-a3-I.seq", "First Picture", "Other Pictures"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Write the set through the window.
    MiseEnDonne* w = Open();
    if (c.mode == 1) QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    PickReference(w, D("Ref.bmp"));
    PickDeformed(w, {D("a1.bmp"), D("a2.bmp"), D("a3.bmp")});
    Continue(w);
    ASSERT_TRUE(QFile::exists(D(c.file)));
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    State().SequenceMode = 1 - c.mode;  // the opening derives the mode again
    // A mark in the files tells whether they are written again.
    const std::string before = ReadAll(D("Ref-a2.don")) + ";mark\r\n";
    ASSERT_TRUE(WriteAll(D("Ref-a2.don"), before));
    // Blank-padded lines are read trimmed.
    const std::string seqBefore = "  " + ReadAll(D(c.file)).replace(10, 2, "  \r\n");
    ASSERT_TRUE(WriteAll(D(c.file), seqBefore));

    w = Open();
    dialogs_.fileAnswers.push_back(Chosen({D(c.file)}));
    ClickNode(w->Tree1, "Root");
    EXPECT_EQ(dialogs_.fileRequests.back().title, "Reading data file or sequence file");
    EXPECT_EQ(dialogs_.fileRequests.back().filter, "Data (*.don);;Sequence (*.seq)");
    EXPECT_EQ(w->Tree1->text("Root"), D(c.file));
    EXPECT_EQ(State().SequenceMode, c.mode);
    EXPECT_TRUE(w->Option1[c.mode]->isChecked());
    EXPECT_TRUE(w->Option1[0]->isEnabled());
    EXPECT_EQ(w->Tree1->text("Rp"), c.rp);
    EXPECT_EQ(w->Tree1->text("Dp"), c.dp);
    // The data files name the pictures in lower case; the tree shows the user's files.
    EXPECT_EQ(w->Tree1->text("FicRef"), "Ref.bmp");
    EXPECT_EQ(w->Tree1->tag("FicRef"), D("Ref.bmp"));
    EXPECT_EQ(DeformedTexts(w), (QStringList{"a1.bmp", "a2.bmp", "a3.bmp"}));
    EXPECT_EQ(w->Label2->text(), " \n    -> a1.bmp\n    -> a2.bmp\n    -> a3.bmp\n");
    EXPECT_EQ(w->Label2->alignment() & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_FALSE(w->Image2->isVisible());
    EXPECT_TRUE(w->EditButton->isVisible());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_EQ(w->ExistingSet, -1);
    EXPECT_EQ(State().SeqCount, 3);
    EXPECT_EQ(State().SeqFilePath[3], c.mode == 0 ? D("Ref-a3.don").toStdString() : D("a2-a3.don").toStdString());
    if (c.mode == 1) SaveScreenshot(w, "input_data_window_reopened.png");

    // The edit button opens the set's file in the text editor.
    QTest::mouseClick(w->EditButton, Qt::LeftButton);
    EXPECT_EQ(opened_.value(opened_.size() - 1), D(c.file));
    // Where no program opens it, the user is told.
    opens_ = false;
    QTest::mouseClick(w->EditButton, Qt::LeftButton);
    opens_ = true;
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "Can't open " + D(c.file) + " in the text editor");
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    dialogs_.messages.clear();

    // Pressing a picture node previews it (the picture is found in any case).
    QTest::mousePress(w->Tree1->viewport(), Qt::LeftButton, {}, w->Tree1->nodeCentre("FicRef"));
    QTest::mouseRelease(w->Tree1->viewport(), Qt::LeftButton, {}, w->Tree1->nodeCentre("FicRef"));
    EXPECT_TRUE(w->Image2->isVisible());
    EXPECT_TRUE(w->PreviewHasPicture());
  EXPECT_NE(w->Image2->image().pixel(90, 90), w->Image2->image().pixel(0, 0));

    Continue(w);  // writes nothing
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    EXPECT_EQ(ReadAll(D("Ref-a2.don")), before);
    EXPECT_EQ(ReadAll(D(c.file)), seqBefore);
    EXPECT_EQ(State().CurrentFile, D(c.file).toStdString());
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
  }
}

// Reordering the pictures of a reopened set makes a new set: it is written
// on continuing, in the new order, and the files it was opened from stay.
TEST_F(InputDataTest, ReorderedReopenedSetIsWrittenAnew) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("a1.bmp"), D("a2.bmp"), D("a3.bmp")});
  Continue(w);
  vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
  const std::string original = ReadAll(D("Ref-a3-S.seq"));

  w = Open();
  dialogs_.fileAnswers.push_back(Chosen({D("Ref-a3-S.seq")}));
  ClickNode(w->Tree1, "Root");
  ASSERT_EQ(w->ExistingSet, -1);
  MouseDrag(w->Tree1, "FicDef0003", "FicDef0001");
  EXPECT_EQ(w->ExistingSet, 0);
  EXPECT_EQ(w->Tree1->text("Root"), D("Ref-a1-S.seq"));
  Continue(w);
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
  EXPECT_EQ(State().CurrentFile, D("Ref-a1-S.seq").toStdString());
  EXPECT_EQ(ReadAll(D("Ref-a1-S.seq")), "Ref-a3.don\r\nRef-a2.don\r\nRef-a1.don\r\n");
  EXPECT_EQ(ReadAll(D("Ref-a3-S.seq")), original);
}

// Pictures with capitals: the data files name them in lower case, yet a
// reopened set that is written again (after a reorder and a mode change)
// rewrites the user's own files and puts no new file beside them.
TEST_F(InputDataTest, ReopenedSetWithCapitalisedPicturesRewritesTheUsersFiles) {
  ASSERT_TRUE(MakePicture(D("Ref.bmp"), 64, 48, 0));
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(MakePicture(D(QString("Pic-A%1.bmp").arg(i)), 64, 48, i));
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("Pic-A1.bmp"), D("Pic-A2.bmp"), D("Pic-A3.bmp")});
  Continue(w);
  vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
  const QStringList dataFiles{"Ref-Pic-A1.don", "Ref-Pic-A2.don", "Ref-Pic-A3.don"};
  for (const QString& f : dataFiles) {
    ASSERT_TRUE(QFile::exists(D(f))) << f.toStdString();
    EXPECT_TRUE(QString::fromStdString(ReadAll(D(f))).contains("PicRef=ref.bmp")) << f.toStdString();
    // A mark tells whether the file is written again.
    ASSERT_TRUE(WriteAll(D(f), ReadAll(D(f)) + ";mark\r\n"));
  }
  const QStringList filesBefore = QDir(data_).entryList(QDir::Files, QDir::Name);

  w = Open();
  dialogs_.fileAnswers.push_back(Chosen({D("Ref-Pic-A3-S.seq")}));
  ClickNode(w->Tree1, "Root");
  ASSERT_EQ(w->ExistingSet, -1);
  EXPECT_EQ(w->Tree1->text("FicRef"), "Ref.bmp");
  EXPECT_EQ(w->Tree1->tag("FicRef"), D("Ref.bmp"));
  EXPECT_EQ(DeformedTexts(w), (QStringList{"Pic-A1.bmp", "Pic-A2.bmp", "Pic-A3.bmp"}));
  EXPECT_EQ(w->Tree1->tag("FicDef0002"), D("Pic-A2.bmp"));
  // Reorder and back, incremental and back: a set to be written again.
  MouseDrag(w->Tree1, "FicDef0003", "FicDef0001");
  MouseDrag(w->Tree1, "FicDef0001", "FicDef0003");
  QTest::mouseClick(w->Option1[1], Qt::LeftButton);
  QTest::mouseClick(w->Option1[0], Qt::LeftButton);
  EXPECT_EQ(w->ExistingSet, 0);
  EXPECT_EQ(w->Tree1->text("Root"), D("Ref-Pic-A3-S.seq"));
  Continue(w);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));

  EXPECT_EQ(QDir(data_).entryList(QDir::Files, QDir::Name), filesBefore);
  for (const QString& f : dataFiles) EXPECT_FALSE(QString::fromStdString(ReadAll(D(f))).contains(";mark")) << f.toStdString();
  EXPECT_EQ(ReadAll(D("Ref-Pic-A3-S.seq")), "Ref-Pic-A1.don\r\nRef-Pic-A2.don\r\nRef-Pic-A3.don\r\n");
  EXPECT_EQ(State().SeqFilePath[1], D("Ref-Pic-A1.don").toStdString());
}

TEST_F(InputDataTest, ReopeningOneDataFileAndBrokenFiles) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("a1.bmp")});
  Continue(w);
  vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);

  // One data file opened in incremental mode: its summary, the mode's sign changes.
  State().SequenceMode = 1;
  w = Open();
  State().SequenceMode = 1;
  dialogs_.fileAnswers.push_back(Chosen({D("Ref-a1.don")}));
  ClickNode(w->Tree1, "Root");
  EXPECT_EQ(State().SequenceMode, -1);
  EXPECT_EQ(State().SeqCount, 1);
  EXPECT_TRUE(w->Label2->text().startsWith("\n   Date : "));
  EXPECT_TRUE(w->Label2->text().contains("   Reference picture : ref.bmp\n   Deformed picture  : a1.bmp\n\n"));
  EXPECT_TRUE(w->Label2->text().endsWith("     -> Precision  :  100\n"));
  EXPECT_TRUE(w->Command1->isEnabled());

  // A sequence whose last line names a missing data file.
  ASSERT_TRUE(WriteAll(D("broken.seq"), "Ref-a1.don\r\nmissing.don\r\n"));
  dialogs_.fileAnswers.push_back(Chosen({D("broken.seq")}));
  ClickNode(w->Tree1, "Root");
  EXPECT_EQ(w->Label2->text(), "This file :" + D("missing.don") +
                                   " is not right formatted, no data could be retrieved from this file");
  EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
  EXPECT_EQ(w->Tree1->text("Root"), D("broken.seq"));
  EXPECT_FALSE(w->Option1[0]->isEnabled());
  EXPECT_FALSE(w->Option1[1]->isEnabled());
  EXPECT_FALSE(w->Command1->isEnabled());
  EXPECT_FALSE(w->FlashInfo->isVisible());

  // A sequence naming a folder: a file that cannot be read, told as such.
  ASSERT_TRUE(QDir().mkpath(D("folder.don")));
  ASSERT_TRUE(WriteAll(D("folder.seq"), "Ref-a1.don\r\nfolder.don\r\n"));
  dialogs_.fileAnswers.push_back(Chosen({D("folder.seq")}));
  ClickNode(w->Tree1, "Root");
  EXPECT_EQ(w->Label2->text(), "This file :" + D("folder.don") +
                                   " is not right formatted, no data could be retrieved from this file");

  // A cancelled opening names no file.
  dialogs_.fileAnswers.push_back(Cancelled());
  ClickNode(w->Tree1, "Root");
  EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
  EXPECT_TRUE(State().CurrentFile.empty());
}

// Cancelling the dialog of the root node ("Data File Name") after a set was
// put together: the root is named "Data File Name" again and the set's file
// is forgotten, so "Click to continue ..." is off, while the pictures stay
// in the tree and the edit icon stays shown; choosing a deformed picture
// again names the set anew.
TEST_F(InputDataTest, CancellingTheRootsDialogForgetsTheSetsNameAndKeepsThePictures) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("a1.bmp")});
  ASSERT_TRUE(w->Command1->isEnabled());
  const QStringList keys = w->Tree1->keysInCreationOrder();
  dialogs_.fileAnswers.push_back(Cancelled());
  ClickNode(w->Tree1, "Root");
  EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
  EXPECT_TRUE(State().CurrentFile.empty());
  EXPECT_FALSE(w->Command1->isEnabled());
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_TRUE(w->EditButton->isVisible());
  EXPECT_EQ(w->Tree1->keysInCreationOrder(), keys);
  EXPECT_EQ(DeformedTexts(w), QStringList{"a1.bmp"});
  PickDeformed(w, {D("a2.bmp")});
  EXPECT_EQ(w->Tree1->text("Root"), QString::fromStdString(State().CurrentFile));
  EXPECT_TRUE(w->Command1->isEnabled());
}

// A blank line of a sequence file names no file: reopening such a set reads
// the data files it names (it once named the folder and ended the program).
TEST_F(InputDataTest, ReopeningASequenceWithBlankLines) {
  MakeWorkedExample();
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  PickDeformed(w, {D("a1.bmp"), D("a2.bmp")});
  Continue(w);
  vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
  ASSERT_TRUE(WriteAll(D("Ref-a2-S.seq"), "\r\nRef-a1.don\r\n\r\nRef-a2.don\r\n\r\n"));

  w = Open();
  dialogs_.fileAnswers.push_back(Chosen({D("Ref-a2-S.seq")}));
  ClickNode(w->Tree1, "Root");
  EXPECT_EQ(State().SeqCount, 2);
  EXPECT_EQ(DeformedTexts(w), (QStringList{"a1.bmp", "a2.bmp"}));
  EXPECT_TRUE(w->Command1->isEnabled());
}

// A refused data file opened in the window inside the main window at
// 800 x 600: the summary panel wraps its reason, the path at its
// separators, so that the whole reason is in sight in the panel; a
// picture's preview afterwards names its picture on one line again.
TEST_F(InputDataTest, ARefusedFilesReasonIsReadWholeInTheSummary) {
  vq::wb::MDIForm1 main;
  main.resize(800, 600);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QTest::mouseClick(main.Command1(0), Qt::LeftButton);
  auto* w = qobject_cast<MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
  ASSERT_NE(w, nullptr);
  const QString folder = D("second_series_of_necking_tests");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/ver4096.don";
  ASSERT_TRUE(WriteAll(file, "[RELEASE]\r\n  Name=x\r\n  Version=" + std::string(PATH_MAX, 'n') +
                                 "\r\n[PICTURES]\r\n  PicRef=r.bmp\r\n  PicDef=d.bmp\r\n"));
  dialogs_.fileAnswers.push_back(Chosen({file}));
  ClickNode(w->Tree1, "Root");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  QLabel* summary = w->Label2;
  const QString text = summary->text();
  EXPECT_EQ(text, dialogs_.messages[0].text);
  ASSERT_TRUE(text.startsWith("The data file " + file + " cannot be opened: ")) << text.toStdString();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  SaveScreenshot(&main, "input_data_refused_reason_800x600.png");

  // The panel lies whole in the client area, and its text, as the label
  // lays it out, fits in it.
  const QRect client(QPoint(0, 0), main.ClientMdi()->viewport()->size());
  const QRect panel(summary->mapTo(main.ClientMdi()->viewport(), QPoint(0, 0)), summary->size());
  EXPECT_TRUE(client.contains(panel));
  EXPECT_TRUE(summary->wordWrap());
  const QRect room = summary->contentsRect().adjusted(summary->margin(), summary->margin(), -summary->margin(),
                                                      -summary->margin());
  const int flags = int(summary->alignment()) | (summary->wordWrap() ? int(Qt::TextWordWrap) : 0);
  const QRect needed = summary->fontMetrics().boundingRect(room, flags, text);
  EXPECT_LE(needed.width(), room.width()) << "a line runs out of the panel";
  EXPECT_LE(needed.height(), room.height()) << "lines run below the panel";

  // A picture's preview: its name on one line, centred.
  ASSERT_TRUE(MakePicture(D("Ref.bmp"), 64, 48, 0));
  PickReference(w, D("Ref.bmp"));
  EXPECT_EQ(summary->text(), "\nRef.bmp");
  EXPECT_FALSE(summary->wordWrap());
}

// Names of 60 characters, wider than the summary panel of the window inside
// the main window at 800 x 600 (a label breaks lines only at blanks and
// after "/"), in each text the summary shows: a data file read (its
// pictures), a sequence (its deformed pictures), a file that is not right
// formatted and a refused file (their paths). Every character of the text is
// on a line that lies whole in the panel, the long names broken inside; a
// picture's preview afterwards names its picture on one line again.
TEST_F(InputDataTest, LongNamesAreShownWholeInTheSummary) {
  vq::wb::MDIForm1 main;
  main.resize(800, 600);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  ASSERT_EQ(main.size(), QSize(800, 600));
  QTest::mouseClick(main.Command1(0), Qt::LeftButton);
  auto* w = qobject_cast<MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
  ASSERT_NE(w, nullptr);

  const QString folderName = "second_series_of_necking_tests_on_the_sheet_of_grade_dc04_mm";
  const QString reference = "reference_picture_of_the_necking_test_on_sheet_dc04_0001.bmp";
  const QString deformed[2] = {"deformed_picture_of_the_necking_test_on_sheet_dc04_00001.bmp",
                               "deformed_picture_of_the_necking_test_on_sheet_dc04_00002.bmp"};
  const QString unreadable = "data_file_of_the_necking_test_on_sheet_dc04_not_readable.don";
  const QString refused = "megabyte_value_data_file_with_a_long_name_for_its_panels.don";
  for (const QString& name : {folderName, reference, deformed[0], deformed[1], unreadable, refused})
    ASSERT_EQ(name.size(), 60) << name.toStdString();
  const QString folder = D(folderName);
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto dataFile = [&reference](const std::string& version, const QString& def) {
    return "[RELEASE]\r\n  Name=x\r\n  Date=20261215\r\n  Version=" + version + "\r\n[PICTURES]\r\n  PicRef=" +
           reference.toStdString() + "\r\n  PicDef=" + def.toStdString() + "\r\n[PARAMETERS]\r\n  LpatMin=16\r\n";
  };
  ASSERT_TRUE(WriteAll(folder + "/pair1.don", dataFile("4.21", deformed[0])));
  ASSERT_TRUE(WriteAll(folder + "/pair2.don", dataFile("4.21", deformed[1])));
  ASSERT_TRUE(WriteAll(folder + "/pairs.seq", "pair1.don\r\npair2.don\r\n"));
  ASSERT_TRUE(WriteAll(folder + "/" + unreadable, "not a data file\r\n"));
  ASSERT_TRUE(WriteAll(folder + "/" + refused, dataFile(std::string(vq::kMaxPathBytes + 1, 'n'), deformed[0])));

  const struct {
    const char* name;
    QString opened;
    QStringList shown;  // long names the summary shows
  } cases[] = {
      {"data_file", "pair1.don", {reference, deformed[0]}},
      {"sequence", "pairs.seq", {deformed[0], deformed[1]}},
      {"not_right_formatted", unreadable, {folderName, unreadable}},
      {"refused", refused, {folderName, refused}},
  };
  vq::WrappingLabel* summary = w->Label2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    dialogs_.fileAnswers.push_back(Chosen({folder + "/" + c.opened}));
    ClickNode(w->Tree1, "Root");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    SaveScreenshot(&main, QString("input_data_long_names_800x600_%1.png").arg(c.name));

    const QString text = summary->text();
    for (const QString& name : c.shown) EXPECT_TRUE(text.contains(name)) << text.toStdString();
    EXPECT_TRUE(summary->wordWrap());
    const QRect client(QPoint(0, 0), main.ClientMdi()->viewport()->size());
    EXPECT_TRUE(client.contains(QRect(summary->mapTo(main.ClientMdi()->viewport(), QPoint(0, 0)), summary->size())));

    // The lines the panel shows hold the whole text, in order, and each
    // lies whole in the panel, as the font measures it.
    const QRect room = summary->textRoom();
    ASSERT_TRUE(summary->contentsRect().contains(room));
    const QFontMetrics fm = summary->fontMetrics();
    for (const QString& name : c.shown) EXPECT_GT(fm.horizontalAdvance(name), room.width()) << "a name that fits";
    const QStringList lines = summary->shownLines();
    EXPECT_EQ(lines.join(QString()), QString(text).remove('\n'));
    for (QString line : lines) {
      while (line.endsWith(' ')) line.chop(1);
      EXPECT_LE(fm.horizontalAdvance(line), room.width()) << "runs out of the panel: " << line.toStdString();
    }
    EXPECT_LE(lines.size() * fm.height(), room.height()) << "lines run below the panel";
    // And the panel paints them: text on every line that holds some.
    const QImage painted = summary->grab().toImage();
    const qreal lineHeight = QFontMetricsF(summary->font()).height();
    for (int i = 0; i < lines.size(); ++i) {
      if (lines[i].trimmed().isEmpty()) continue;
      const QRect band(room.left(), qRound(room.top() + i * lineHeight), room.width(), qRound(lineHeight));
      int dark = 0;
      for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) dark += qGray(painted.pixel(x, y)) < 96;
      EXPECT_GT(dark, 0) << "line " << i << " not painted: " << lines[i].toStdString();
    }
  }

  // A picture's preview: its name on one line.
  ASSERT_TRUE(MakePicture(D("Ref.bmp"), 64, 48, 0));
  PickReference(w, D("Ref.bmp"));
  EXPECT_EQ(summary->text(), "\nRef.bmp");
  EXPECT_FALSE(summary->wordWrap());
  EXPECT_EQ(summary->shownLines(), (QStringList{"", "Ref.bmp"}));
}

// The summary of an opened file, in the window inside the main window at
// 800 x 600 and larger: no control beside the summary panel (the edit
// icon, the hint that blinks, the button "Click to continue ...") hides a
// character of it, down to its last line "-> Precision". The text the
// panel paints (the panel grabbed alone) is looked for where each meets it.
TEST_F(InputDataTest, NoControlOverTheSummaryHidesItsText) {
  // Names that the panel breaks over two and three lines, so that the
  // summary runs down to the panel's bottom.
  const QString reference = "reference_picture_of_the_necking_test_on_sheet_dc04_0001.bmp";
  const QString deformed =
      "deformed_picture_of_the_necking_test_on_the_sheet_of_grade_dc04_from_the_second_series_00001.bmp";
  const auto dataFile = [&](const QString& ref, const QString& def) {
    return "[RELEASE]\r\n  Name=x\r\n  Date=20261215\r\n  Version=4.21\r\n[PICTURES]\r\n  PicRef=" +
           ref.toStdString() + "\r\n  PicDef=" + def.toStdString() +
           "\r\n[PARAMETERS]\r\n  LpatMin=16\r\n  Lgrid=10\r\n  Interpolation=1\r\n  Dazeveation=1\r\n"
           "  LargeStrain=0\r\n  Precision=100\r\n";
  };
  ASSERT_TRUE(WriteAll(D("short.don"), dataFile("Ref.bmp", "a1.bmp")));
  ASSERT_TRUE(WriteAll(D("long.don"), dataFile(reference, deformed)));
  ASSERT_TRUE(WriteAll(D("pair2.don"), dataFile(reference, "a2.bmp")));
  ASSERT_TRUE(WriteAll(D("pairs.seq"), "long.don\r\npair2.don\r\n"));
  const struct {
    const char* name;
    QString opened;
    QString lastLine;  // the summary's last line
  } cases[] = {
      {"data_file", "short.don", "     -> Precision  :  100"},
      {"long_names", "long.don", "     -> Precision  :  100"},
      {"sequence", "pairs.seq", "    -> a2.bmp"},
  };
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    vq::wb::MDIForm1 main;
    main.resize(size);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::mouseClick(main.Command1(0), Qt::LeftButton);
    auto* w = qobject_cast<MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
    ASSERT_NE(w, nullptr);
    vq::WrappingLabel* summary = w->Label2;
    for (const auto& c : cases) {
      const QString where = QString("%1x%2_%3").arg(size.width()).arg(size.height()).arg(c.name);
      SCOPED_TRACE(where.toStdString());
      dialogs_.fileAnswers.push_back(Chosen({D(c.opened)}));
      ClickNode(w->Tree1, "Root");
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages[0].text.toStdString();
      ASSERT_TRUE(summary->text().endsWith(c.lastLine + "\n")) << summary->text().toStdString();
      ASSERT_TRUE(w->EditButton->isVisible());
      ASSERT_TRUE(w->Timer1->isActive());
      SaveScreenshot(&main, "input_data_summary_" + where + ".png");

      // The characters the panel paints, and the controls over it: the hint
      // counts while it blinks, shown or not.
      const QImage painted = summary->grab().toImage();
      const QRect room = summary->textRoom();
      for (QWidget* c : {static_cast<QWidget*>(w->EditButton), static_cast<QWidget*>(w->FlashInfo),
                         static_cast<QWidget*>(w->Command1)}) {
        const QRect place = QRect(summary->mapFrom(w, c->pos()), c->size()).intersected(room);
        if (place.isEmpty()) continue;
        int dark = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
          for (int x = place.left(); x <= place.right(); ++x) dark += qGray(painted.pixel(x, y)) < 160;
        EXPECT_EQ(dark, 0) << c->objectName().toStdString() << " hides text of the summary at " << place.x() << ", "
                           << place.y() << ", " << place.width() << " x " << place.height();
      }
      // Every line the panel lays out lies in its room; the long names run
      // down to its bottom quarter.
      if (c.opened == "long.don") {
        EXPECT_GT(summary->shownLines().size() * summary->fontMetrics().height(), room.height() * 3 / 4);
      }
      EXPECT_LE(summary->shownLines().size() * summary->fontMetrics().height(), room.height());
    }
  }
}

// A picture named inside an opened data file is previewed only once the
// engine's reader finds it whole: a FIFO is never opened (nothing waits for
// a writer), a BMP cut short is not drawn from memory it does not hold. A
// sound picture is previewed after either.
TEST_F(InputDataTest, PreviewRefusesAFifoAndAPictureCutShort) {
  MakeWorkedExample();
  const std::string whole = ReadAll(D("a1.bmp"));
  ASSERT_TRUE(WriteAll(D("cut.bmp"), whole.substr(0, 1078 + 64 * 6)));  // 6 of its 48 rows
  ASSERT_EQ(::mkfifo(D("pipe.bmp").toLocal8Bit().constData(), 0600), 0);
  vq::test::FifoWatchdog watchdog(D("pipe.bmp").toStdString());
  MiseEnDonne* w = Open();
  for (const char* name : {"pipe.bmp", "cut.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteAll(D("set.don"), std::string("[RELEASE]\r\n  Name=x\r\n[PICTURES]\r\n  PicRef=") + name +
                                           "\r\n  PicDef=a1.bmp\r\n"));
    dialogs_.fileAnswers.push_back(Chosen({D("set.don")}));
    ClickNode(w->Tree1, "Root");
    ASSERT_EQ(w->Tree1->tag("FicRef"), D(name));
    ClickNode(w->Tree1, "FicDef0001");
    EXPECT_TRUE(w->PreviewHasPicture());
    ClickNode(w->Tree1, "FicRef");
    EXPECT_FALSE(w->PreviewHasPicture());
    EXPECT_EQ(w->Label2->text(), QString("\n") + name + "\n(this picture cannot be read)");
    EXPECT_FALSE(watchdog.tripped());
  }
}

// A reference picture of a 255-byte name makes data-file names longer than
// a folder holds: continuing says so, writes nothing and opens no editor,
// for one pair and for a sequence alike.
TEST_F(InputDataTest, ASetWhoseNamesTheFolderCannotHoldIsRefusedBeforeTheEditor) {
  const QString reference = QString(251, QChar('R')) + ".bmp";
  ASSERT_EQ(reference.toUtf8().size(), 255);
  ASSERT_TRUE(MakePicture(D(reference)));
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(MakePicture(D(QString("a%1.bmp").arg(i)), 64, 48, i));
  const QStringList pictures = QDir(data_).entryList(QDir::Files);
  for (const QStringList& deformed : {QStringList{"a1.bmp"}, QStringList{"a1.bmp", "a2.bmp"}}) {
    SCOPED_TRACE(deformed.join(' ').toStdString());
    dialogs_.messages.clear();
    MiseEnDonne* w = Open();
    PickReference(w, D(reference));
    QStringList paths;
    for (const QString& n : deformed) paths << D(n);
    PickDeformed(w, paths);
    ASSERT_TRUE(w->Command1->isEnabled());
    Continue(w);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    const QString text = dialogs_.messages[0].text;
    EXPECT_TRUE(text.startsWith("The set could not be written:\n   " + QString(251, QChar('R')) + "-a1.don\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("This name is too long for the folder (at most 255 bytes)")) << text.toStdString();
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
    EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
    EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    EXPECT_EQ(QDir(data_).entryList(QDir::Files), pictures);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    Settle();
  }
}

// A data file whose version or picture name is longer than any path is
// refused on opening, as the engine refuses it: a message says which value,
// the summary says the same, the tree keeps no picture and nothing can be
// continued. A name as long as the longest path is shown whole. (The window
// once showed such values whole, after seconds of copying them.)
TEST_F(InputDataTest, ADataFileOfAValueLongerThanAnyPathIsRefusedSayingWhy) {
  const std::size_t most = vq::kMaxPathBytes;  // the longest path
  const std::size_t mb = std::size_t{1} << 20;
  const QString limit = QString::number(most) + " bytes";
  const struct {
    const char* key;
    std::size_t size;
    const char* opened;  // the file opened; the sequence names a.don then b.don
    QString why;         // "" when the file is read
  } cases[] = {
      {"Version", most + 1, "b.don", "its version (Version in [RELEASE]) is longer than the " + limit +
                                         " a text of a data file may hold"},
      {"PicRef", most + 1, "b.don", "the name of its reference picture (PicRef in [PICTURES]) is longer than any "
                                    "path the system can open (" + limit + ")"},
      {"PicDef", mb, "b.don", "the name of its deformed picture (PicDef in [PICTURES]) is longer than any path "
                              "the system can open (" + limit + ")"},
      {"PicDef", mb, "set.seq", "the name of its deformed picture (PicDef in [PICTURES]) is longer than any path "
                                "the system can open (" + limit + ")"},
      {"PicDef", most, "b.don", ""},
  };
  const auto dataFile = [](const std::string& version, const std::string& ref, const std::string& def) {
    return "[RELEASE]\r\n  Name=x\r\n  Date=20261215\r\n  Version=" + version + "\r\n[PICTURES]\r\n  PicRef=" + ref +
           "\r\n  PicDef=" + def + "\r\n[PARAMETERS]\r\n  LpatMin=16\r\n";
  };
  ASSERT_TRUE(WriteAll(D("a.don"), dataFile("4.21", "r.bmp", "a.bmp")));
  ASSERT_TRUE(WriteAll(D("set.seq"), "a.don\r\nb.don\r\n"));
  MiseEnDonne* w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(c.size) + " bytes, " + c.opened);
    std::map<std::string, std::string> values = {{"Version", "4.21"}, {"PicRef", "r.bmp"}, {"PicDef", "d.bmp"}};
    values[c.key] = std::string(c.size, 'n');
    ASSERT_TRUE(WriteAll(D("b.don"), dataFile(values["Version"], values["PicRef"], values["PicDef"])));
    dialogs_.messages.clear();
    dialogs_.fileAnswers.push_back(Chosen({D(c.opened)}));
    ClickNode(w->Tree1, "Root");
    EXPECT_EQ(w->Tree1->text("Root"), D(c.opened));
    if (c.why.isEmpty()) {
      EXPECT_TRUE(dialogs_.messages.empty());
      EXPECT_EQ(w->Tree1->text("FicDef0001"), QString::fromStdString(values["PicDef"]));
      EXPECT_TRUE(w->Label2->text().contains("   Deformed picture  : " + QString::fromStdString(values["PicDef"]) +
                                             "\n\n"));
      EXPECT_TRUE(w->Command1->isEnabled());
      continue;
    }
    const QString text = "The data file " + D("b.don") + " cannot be opened: " + c.why + ".";
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, text);
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    EXPECT_EQ(w->Label2->text(), text);
    EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Option1[0]->isEnabled());
  }
}

// A picture may be named with a line end (Linux allows any byte but "/" and
// NUL in a name; a name with NUL can only come from a dialog's answer). Such
// a name would be written into the set's files as lines of its own: a
// "picdef=" line of a pair, an "[OUTLINES]" section that moves PicRefini out
// of [PICTURES] and makes the skeleton look prepared, lines of the sequence
// file that name no pair. Wherever it is chosen (the reference, the one
// deformed picture, one of several), it is refused at once: a message names
// it with its line ends visible, the tree keeps no such picture, nothing can
// be continued, and no file of the folder nor the configuration file
// changes. A picture chosen after it is taken as usual.
TEST_F(InputDataTest, APictureNamedWithALineEndOrANulIsRefusedWhereItIsChosen) {
  MakeWorkedExample();
  const struct {
    const char* name;
    QString picture;
  } names[] = {
      {"LF", "a\nPicDef=evil.bmp"},
      {"CR LF", "a2\r\n[OUTLINES]\r\nx.bmp"},
      {"CR", "a\rb.bmp"},
      {"NUL", QString("a") + QChar(u'\0') + "b.bmp"},
  };
  for (const auto& n : names) {
    if (!n.picture.contains(QChar(u'\0'))) {
      ASSERT_TRUE(MakePicture(D(n.picture), 64, 48, 4));
    }
  }
  enum class Route { Reference, OneDeformed, SeveralDeformed };
  const struct {
    const char* name;
    Route route;
    int mode;
  } routes[] = {
      {"the reference picture", Route::Reference, 0},
      {"the first picture of an incremental set", Route::Reference, 1},
      {"the one deformed picture", Route::OneDeformed, 0},
      {"one of several deformed pictures, incremental", Route::SeveralDeformed, 1},
      {"one of several deformed pictures, sequential", Route::SeveralDeformed, 0},
  };
  const auto folder = [this] {
    std::map<QString, std::string> bytes;
    for (const QString& name : QDir(data_).entryList(QDir::Files | QDir::Hidden)) bytes[name] = ReadAll(D(name));
    bytes["dazeve.ini"] = ReadAll(start_ + "/dazeve.ini");
    return bytes;
  };
  for (const auto& n : names) {
    for (const auto& r : routes) {
      SCOPED_TRACE(std::string(n.name) + ", " + r.name);
      MiseEnDonne* w = Open();
      if (r.mode == 1) QTest::mouseClick(w->Option1[1], Qt::LeftButton);
      if (r.route != Route::Reference) PickReference(w, D("Ref.bmp"));
      const auto before = folder();
      struct Kept {
        std::string PicRefPath, LastDir, PicDefName, PicDefPath, CurrentFile;
      } const kept{State().PicRefPath, State().LastDir, State().PicDefName, State().PicDefPath, State().CurrentFile};
      dialogs_.messages.clear();
      switch (r.route) {
        case Route::Reference: PickReference(w, D(n.picture)); break;
        case Route::OneDeformed: PickDeformed(w, {D(n.picture)}); break;
        case Route::SeveralDeformed: PickDeformed(w, {D("a1.bmp"), D(n.picture), D("a3.bmp")}); break;
      }
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text,
                QString::fromStdString(vq::LineValueRefusal("The picture name", n.picture.toStdString())) +
                    "\nRename the picture to use it in a set.");
      EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
      // The name on one line, its line ends shown as escapes.
      EXPECT_EQ(dialogs_.messages[0].text.count(u'\n'), 1);
      EXPECT_FALSE(dialogs_.messages[0].text.contains(u'\r') || dialogs_.messages[0].text.contains(QChar(u'\0')));
      // As if the dialog had been cancelled: no such picture anywhere.
      if (r.route == Route::Reference) {
        EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
        EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
        EXPECT_EQ(State().PicRefPath, kept.PicRefPath);
        EXPECT_EQ(State().LastDir, kept.LastDir);
      } else {
        EXPECT_EQ(w->Tree1->text("FicRef"), "Ref.bmp");
        EXPECT_EQ(w->Tree1->childCount("Dp"), 0);
        EXPECT_EQ(w->Tree1->text("Root"), D("Ref-"));
        EXPECT_EQ(State().PicDefName, kept.PicDefName);
        EXPECT_EQ(State().PicDefPath, kept.PicDefPath);
        EXPECT_EQ(State().CurrentFile, kept.CurrentFile);
      }
      EXPECT_FALSE(w->Command1->isEnabled());
      Continue(w);
      EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
      EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
      EXPECT_EQ(folder(), before);
      vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
      Settle();
    }
  }

  // Several such names are listed in one message, each visible.
  MiseEnDonne* w = Open();
  PickReference(w, D("Ref.bmp"));
  dialogs_.messages.clear();
  PickDeformed(w, {D(names[0].picture), D("a1.bmp"), D(names[2].picture)});
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            "These picture names cannot be written into a line of a file:\n"
            "   \"a\\nPicDef=evil.bmp\": it holds a line end (LF).\n"
            "   \"a\\rb.bmp\": it holds a line end (CR).\n"
            "Rename the pictures to use them in a set.");
  EXPECT_EQ(w->Tree1->childCount("Dp"), 0);

  // The window goes on as usual: the pair chosen next is written, and its
  // data file holds the skeleton's lines only.
  PickDeformed(w, {D("a1.bmp")});
  ASSERT_TRUE(w->Command1->isEnabled());
  Continue(w);
  EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
  std::vector<std::string> lines;
  ASSERT_TRUE(vq::ReadTextLines(D("Ref-a1.don").toStdString(), lines));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[17], "  PicDef=a1.bmp");
}

// A set reopened from files edited by hand may still name a picture with a
// line end or a NUL in a line of its data file (a bare CR, a NUL), and a new
// order writes it again: the set is refused before any question, with the
// line and its file named, and no file changes.
TEST_F(InputDataTest, AReopenedSetWhoseNamesNoLineCanHoldIsNotWrittenAgain) {
  MakeWorkedExample();
  using namespace std::string_literals;
  for (const std::string& picture : {"a\rb.bmp"s, "a\0b.bmp"s}) {
    SCOPED_TRACE(vq::VisibleText(picture));
    ASSERT_TRUE(WriteAll(D("set-S.seq"), "Ref-a1.don\r\nRef-a2.don\r\n"));
    const std::string head = "[RELEASE]\r\n  name=Velquin\r\n[PICTURES]\r\n  PicRef=ref.bmp\r\n";
    ASSERT_TRUE(WriteAll(D("Ref-a1.don"), head + "  PicDef=a1.bmp\r\n"));
    ASSERT_TRUE(WriteAll(D("Ref-a2.don"), head + "  PicDef=" + picture + "\r\n"));
    std::map<QString, std::string> before;
    for (const QString& name : QDir(data_).entryList(QDir::Files)) before[name] = ReadAll(D(name));
    MiseEnDonne* w = Open();
    dialogs_.fileAnswers.push_back(Chosen({D("set-S.seq")}));
    ClickNode(w->Tree1, "Root");
    ASSERT_EQ(w->Tree1->childCount("Dp"), 2);
    MouseDrag(w->Tree1, "FicDef0002", "FicDef0001");
    ASSERT_EQ(w->ExistingSet, 0);
    dialogs_.messages.clear();
    Continue(w);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    const QString text = dialogs_.messages[0].text;
    // The first pair of the new order names the picture in its line 18,
    // after the head of 13 lines and four of [PICTURES].
    EXPECT_TRUE(text.startsWith("The set could not be written:\nline 18 (\"  PicDef=" +
                                QString::fromStdString(vq::VisibleText(picture)) + "\") holds "))
        << text.toStdString();
    const QString file = D(QString::fromStdString("Ref-" + vq::jobs::Stem(picture) + ".don"));
    EXPECT_TRUE(text.endsWith(" and cannot be written: " + file)) << text.toStdString();
    EXPECT_EQ(dialogs_.messages[0].buttons, vq::MsgButtons::Ok);
    EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
    EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    std::map<QString, std::string> after;
    for (const QString& name : QDir(data_).entryList(QDir::Files)) after[name] = ReadAll(D(name));
    EXPECT_EQ(after, before);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    Settle();
  }
}

// The set's data files name their pictures in lower case, and the editor and
// the engine read such a name as the exact lower-case file when there is one
// (else as a file of the folder that matches it without regard to letter
// case). So a picture chosen with capitals beside another file of the same
// name in lower case (or of another spelling, when no lower-case file is
// there) would be shown, labelled and measured as that other file. It is
// refused where it is chosen, with a warning that names both files and says
// to rename one, as if the dialog had been cancelled; nothing is written. A
// picture whose lower-case name leads to itself is taken, and the data file
// written for it names it.
TEST_F(InputDataTest, APictureWhoseLowerCaseNameLeadsToAnotherFileIsRefused) {
  const auto one = [](const QString& picture, const QString& other) {
    return "The picture " + picture + " and the file " + other +
           " of the same folder differ only in letter case. The set's data files name their pictures in lower "
           "case, so the set could use " + other + " in its place.\nRename one of the two files to use " + picture +
           " in a set.";
  };
  const struct {
    const char* name;
    QStringList pictures;   // of the data folder, each a picture of its own
    QStringList hardLinks;  // other names of the first picture
    QString reference;
    QStringList deformed;   // empty: the reference is the one refused or taken
    QString message;        // empty: taken
  } cases[] = {
      {"a reference beside its lower-case name", {"Ref.bmp", "ref.bmp", "d.bmp"}, {}, "Ref.bmp", {},
       one("Ref.bmp", "ref.bmp")},
      {"the lower-case reference beside a capitalised one", {"Ref.bmp", "ref.bmp", "d.bmp"}, {}, "ref.bmp", {}, ""},
      {"a reference beside another spelling", {"Ref.bmp", "REF.BMP", "d.bmp"}, {}, "Ref.bmp", {},
       one("Ref.bmp", "REF.BMP")},
      {"a reference with capitals alone", {"Ref.bmp", "d.bmp"}, {}, "Ref.bmp", {}, ""},
      {"two names of one picture", {"Ref.bmp", "d.bmp"}, {"ref.bmp"}, "Ref.bmp", {}, ""},
      {"the one deformed picture", {"ref.bmp", "A1.bmp", "a1.bmp"}, {}, "ref.bmp", {"A1.bmp"},
       one("A1.bmp", "a1.bmp")},
      {"a deformed picture named as the reference", {"ref.bmp", "Ref.bmp"}, {}, "ref.bmp", {"Ref.bmp"},
       one("Ref.bmp", "ref.bmp")},
      {"several deformed pictures",
       {"ref.bmp", "A1.bmp", "a1.bmp", "a2.bmp", "A3.bmp", "a3.bmp"}, {}, "ref.bmp", {"A3.bmp", "a2.bmp", "A1.bmp"},
       "These pictures and other files of the same folder differ only in letter case:\n"
       "   A1.bmp and a1.bmp\n"
       "   A3.bmp and a3.bmp\n"
       "The set's data files name their pictures in lower case, so the set could use the other files in their "
       "place.\nRename one file of each pair to use the pictures in a set."},
      {"a deformed picture with capitals alone", {"ref.bmp", "A1.bmp"}, {}, "ref.bmp", {"A1.bmp"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(data_).entryList(QDir::Files)) ASSERT_TRUE(QFile::remove(D(f)));
    int shade = 0;
    for (const QString& p : c.pictures) ASSERT_TRUE(MakePicture(D(p), 64, 48, shade++));
    for (const QString& l : c.hardLinks) ASSERT_EQ(::link(D(c.pictures.front()).toLocal8Bit(), D(l).toLocal8Bit()), 0);
    const QStringList filesBefore = QDir(data_).entryList(QDir::Files, QDir::Name);
    MiseEnDonne* w = Open();
    dialogs_.messages.clear();
    PickReference(w, D(c.reference));
    const bool refusesReference = c.deformed.isEmpty() && !c.message.isEmpty();
    if (!refusesReference) {
      ASSERT_TRUE(dialogs_.messages.empty());
      ASSERT_EQ(w->Tree1->text("FicRef"), c.reference);
      QStringList deformed;
      for (const QString& p : c.deformed.isEmpty() ? QStringList{"d.bmp"} : c.deformed) deformed << D(p);
      PickDeformed(w, deformed);
    }
    if (!c.message.isEmpty()) {
      EXPECT_EQ(dialogs_.messages.size(), 1u);
      if (dialogs_.messages.size() == 1u) {
        EXPECT_EQ(dialogs_.messages[0].text, c.message);
        EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
      }
      if (refusesReference) {
        EXPECT_EQ(w->Tree1->keysInCreationOrder(), (QStringList{"Root", "Rp"}));
        EXPECT_EQ(w->Tree1->text("Root"), "Data File Name");
        EXPECT_FALSE(w->PreviewHasPicture());
      } else {
        EXPECT_EQ(w->Tree1->childCount("Dp"), 0);
        EXPECT_EQ(w->Tree1->text("Root"), D(QString::fromStdString(vq::jobs::Stem(c.reference.toStdString())) + "-"));
      }
      EXPECT_FALSE(w->Command1->isEnabled());
      Continue(w);
      EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
      EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
      EXPECT_EQ(QDir(data_).entryList(QDir::Files, QDir::Name), filesBefore);
      vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
      Settle();
      continue;
    }
    ASSERT_TRUE(dialogs_.messages.empty());
    ASSERT_TRUE(w->Command1->isEnabled());
    Continue(w);
    ASSERT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    // The data file names the chosen pictures: read as the editor and the
    // engine read it, each name opens the picture chosen.
    std::vector<std::string> lines;
    ASSERT_TRUE(vq::ReadTextLines(State().CurrentFile, lines));
    const std::map<std::string, QString> chosen = {{"  PicRef=", c.reference},
                                                   {"  PicDef=", c.deformed.isEmpty() ? "d.bmp" : c.deformed[0]}};
    for (const auto& [key, picture] : chosen) {
      const auto line =
          std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(key, 0) == 0; });
      ASSERT_NE(line, lines.end()) << key;
      const std::string opened = vq::ResolveCaseInsensitive(data_.toStdString() + "/" + line->substr(key.size()));
      EXPECT_TRUE(std::filesystem::equivalent(opened, D(picture).toStdString())) << opened;
    }
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    Settle();
  }

  // A set reopened through "Data File Name" from data files written by hand
  // or by another program, naming a picture with capitals: the editor would
  // write the name back in lower case, and the set would use the other file.
  // Continue refuses it as it stands and written again in a new order, with
  // the same warning; a lower-case name that matches two different files,
  // none exactly, names neither. Nothing is written, the editor not opened.
  // A name with capitals that leads to its own picture opens the editor on
  // the set as it stands.
  const auto dataFile = [](const std::string& ref, const std::string& def) {
    std::string text;
    for (std::string line : vq::jobs::SkeletonLines(vq::wb::ReleaseHeadLines(), ref, def)) {
      // The skeleton writes lower case; the file was edited by hand.
      if (line.rfind("  PicRef=", 0) == 0) line = "  PicRef=" + ref;
      if (line.rfind("  PicDef=", 0) == 0) line = "  PicDef=" + def;
      text += line + "\r\n";
    }
    return text;
  };
  const struct {
    const char* name;
    QStringList pictures;  // of the data folder, each a picture of its own
    std::vector<std::pair<QString, std::string>> files;  // data files and sequence file
    QString opened;
    QStringList deformedShown;
    bool reordered;   // the deformed pictures dragged into a new order before Continue
    QString message;  // empty: the editor opens
  } reopened[] = {
      {"a data file naming its reference with capitals",
       {"Ref.bmp", "ref.bmp", "a1.bmp"}, {{"set.don", dataFile("Ref.bmp", "a1.bmp")}}, "set.don", {"a1.bmp"}, false,
       one("Ref.bmp", "ref.bmp")},
      {"a data file naming its deformed picture with capitals",
       {"ref.bmp", "A1.bmp", "a1.bmp"}, {{"set.don", dataFile("ref.bmp", "A1.bmp")}}, "set.don", {"A1.bmp"}, false,
       one("A1.bmp", "a1.bmp")},
      {"a sequence as it stands",
       {"ref.bmp", "A1.bmp", "a1.bmp", "a2.bmp"},
       {{"ref-A1.don", dataFile("ref.bmp", "A1.bmp")}, {"ref-a2.don", dataFile("ref.bmp", "a2.bmp")},
        {"ref-a2-S.seq", "ref-A1.don\r\nref-a2.don\r\n"}},
       "ref-a2-S.seq", {"A1.bmp", "a2.bmp"}, false, one("A1.bmp", "a1.bmp")},
      {"a sequence in a new order",
       {"ref.bmp", "A1.bmp", "a1.bmp", "a2.bmp"},
       {{"ref-A1.don", dataFile("ref.bmp", "A1.bmp")}, {"ref-a2.don", dataFile("ref.bmp", "a2.bmp")},
        {"ref-a2-S.seq", "ref-A1.don\r\nref-a2.don\r\n"}},
       "ref-a2-S.seq", {"A1.bmp", "a2.bmp"}, true, one("A1.bmp", "a1.bmp")},
      {"a lower-case name of two different files, none exact",
       {"Ref.bmp", "REF.BMP", "a1.bmp"}, {{"set.don", dataFile("ref.bmp", "a1.bmp")}}, "set.don", {"a1.bmp"}, false,
       one("REF.BMP", "Ref.bmp")},
      {"a name with capitals of its own picture",
       {"Ref.bmp", "a1.bmp"}, {{"set.don", dataFile("Ref.bmp", "a1.bmp")}}, "set.don", {"a1.bmp"}, false, ""},
  };
  const auto folder = [this] {
    std::map<QString, std::string> bytes;
    for (const QString& name : QDir(data_).entryList(QDir::Files)) bytes[name] = ReadAll(D(name));
    return bytes;
  };
  for (const auto& c : reopened) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(data_).entryList(QDir::Files)) ASSERT_TRUE(QFile::remove(D(f)));
    int shade = 0;
    for (const QString& p : c.pictures) ASSERT_TRUE(MakePicture(D(p), 64, 48, shade++));
    for (const auto& [name, text] : c.files) ASSERT_TRUE(WriteAll(D(name), text));
    const auto before = folder();
    MiseEnDonne* w = Open();
    dialogs_.fileAnswers.push_back(Chosen({D(c.opened)}));
    ClickNode(w->Tree1, "Root");
    ASSERT_EQ(w->ExistingSet, -1);
    ASSERT_EQ(DeformedTexts(w), c.deformedShown);
    if (c.reordered) {
      MouseDrag(w->Tree1, "FicDef0002", "FicDef0001");
      ASSERT_EQ(w->ExistingSet, 0);
    }
    dialogs_.messages.clear();
    Continue(w);
    EXPECT_EQ(folder(), before);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(dialogs_.messages.empty());
      EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
      vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
      Settle();
      continue;
    }
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, c.message);
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    EXPECT_TRUE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::InputData));
    EXPECT_FALSE(vq::wb::IsWorkWindowLoaded(vq::wb::WorkWindow::Editor));
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    Settle();
  }
}

// Names of one set differ near their end (the pictures of a sequence) or at
// their start (the cameras of a stereo rig). In the main window at 800 x
// 600, each deformed picture's preview caption and its row in the tree keep
// both ends of a long name, within the panel and the tree: the captions and
// the rows read from the window differ from one picture to the next. A name
// that fits shows whole.
TEST_F(InputDataTest, LongNamesKeepBothEndsThatTellThemApart) {
  const QString common = "speckle_tensile_specimen_batch_2024_camera_left_step_";
  const QString rig = "_camera_speckle_tensile_specimen_batch_2024_step_0001.bmp";
  const struct {
    const char* what;
    QStringList deformed;
  } cases[] = {
      {"numbered at the end", {common + "0001.bmp", common + "0002.bmp", common + "0003.bmp"}},
      {"one letter apart", {common + "0000a.bmp", common + "0000b.bmp", common + "0000c.bmp"}},
      {"apart at the start", {"left" + rig, "right" + rig, "upper" + rig}},
      {"short names", {"a1.bmp", "a2.bmp", "a3.bmp"}},
  };
  ASSERT_EQ(cases[0].deformed[0].size(), 61);
  vq::wb::MDIForm1 main;
  main.resize(800, 600);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  ASSERT_TRUE(MakePicture(D("ref.bmp"), 64, 48, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int shade = 1;
    for (const QString& name : c.deformed) ASSERT_TRUE(MakePicture(D(name), 64, 48, shade++));
    QTest::mouseClick(main.Command1(0), Qt::LeftButton);
    auto* w = qobject_cast<MiseEnDonne*>(vq::wb::WorkWindowInstance(vq::wb::WorkWindow::InputData));
    ASSERT_NE(w, nullptr);
    PickReference(w, D("ref.bmp"));
    QStringList paths;
    for (const QString& name : c.deformed) paths << D(name);
    PickDeformed(w, paths);
    ASSERT_EQ(DeformedTexts(w), c.deformed);
    QCoreApplication::processEvents();

    const QFontMetrics metrics = w->Label2->fontMetrics();
    const int room = w->Label2->textRoom().width();
    QStringList captions, rows;
    for (const QString& key : w->Tree1->childKeys("Dp")) {
      const QString name = w->Tree1->text(key);
      SCOPED_TRACE(name.toStdString());
      ClickNode(w->Tree1, key);
      ASSERT_TRUE(w->PreviewHasPicture());
      const QStringList lines = w->Label2->shownLines();
      ASSERT_EQ(lines.size(), 2);
      // The row as the tree paints it, beside its icon, and the caption.
      QTreeWidgetItem* item = w->Tree1->currentItem();
      ASSERT_NE(item, nullptr);
      const QRect row = w->Tree1->visualItemRect(item);
      EXPECT_LE(row.right(), w->Tree1->viewport()->width() - 1);
      const QString shownRow = w->Tree1->shownText(key);
      EXPECT_LE(metrics.horizontalAdvance(shownRow), row.width() - w->Tree1->iconSize().width())
          << "wider than the tree: " << shownRow.toStdString();
      EXPECT_LE(metrics.horizontalAdvance(lines[1]), room) << "wider than the panel";
      if (metrics.horizontalAdvance(name) <= room) {
        EXPECT_EQ(lines[1], name);
      }
      for (const QString& shown : {lines[1], shownRow}) {
        SCOPED_TRACE(shown.toStdString());
        // Whole, or its two ends around one "…": its start, and its end with
        // the extension.
        const QStringList ends = shown.split(QChar(0x2026));
        ASSERT_LE(ends.size(), 2);
        EXPECT_TRUE(name.startsWith(ends.front()));
        EXPECT_TRUE(name.endsWith(ends.back()));
        EXPECT_TRUE(shown.endsWith(name.right(9)));
      }
      captions << lines[1];
      rows << shownRow;
    }
    SaveScreenshot(&main, QString("input_data_long_names_%1.png").arg(QString(c.what).replace(' ', '_')));
    ASSERT_EQ(captions.size(), 3);
    for (const QStringList& shown : {captions, rows}) {
      EXPECT_NE(shown[0], shown[1]);
      EXPECT_NE(shown[1], shown[2]);
      EXPECT_NE(shown[0], shown[2]);
    }
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    Settle();
  }
}
