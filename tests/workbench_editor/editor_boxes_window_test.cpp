// The calibration and extra-value boxes as a user meets them: the extra-value
// boxes show what the data file will hold, the Delete key edits a name
// being typed, and the "Extra values" and "Calibration" frames and the
// editor's status line are readable in the main window at 800 x 600 and at
// 1920 x 1080, each in a room of its own; the pictures' labels keep both
// ends of long names beside the zoom buttons; a refused name puts its box
// back as it showed it.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "editor/editor_keys.h"
#include "grey_bmp.h"
#include "line_values.h"
#include "name_eliding.h"
#include "number_format.h"
#include "results/new_analyse.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "tools/selection_file.h"
#include "tools/tools_windows.h"
#include "user_names.h"
#include "workbench_editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

std::string Rectangle(int x1, int y1, int x2, int y2) {
  const int xs[] = {x1, x2, x2, x1, x1}, ys[] = {y1, y1, y2, y2, y1};
  std::string out = "[OUTLINES]\r\n  Number=1\r\n  Nbox1=5\r\n";
  for (int j = 1; j <= 5; ++j) {
    const std::string ij = "1-" + std::to_string(j);
    out += "  x" + ij + "=" + std::to_string(xs[j - 1]) + "\r\n  y" + ij + "=" + std::to_string(ys[j - 1]) + "\r\n";
  }
  return out;
}

const std::string kSolvedArea = Rectangle(20, 20, 220, 160) +
                                "[STARTPOINTS]\r\n  Number=1\r\n  x1=100\r\n  y1=80\r\n  du1=5\r\n  dv1=2\r\n";

struct ExtraCase {
  const char* what;
  const char* extraSection;  // of the file read
  const char* nameShown;
  const char* valueShown;
  const char* written;  // the [EXTRA] section written
};

const ExtraCase kExtraCases[] = {
    {"no extra value", "", "", "", "[EXTRA]\r\n[UNIT]"},
    {"one extra value", "[EXTRA]\r\n  Number=1\r\n  name0=Force\r\n  value0=12\r\n", "Force", "12",
     "[EXTRA]\r\n  Number= 1\r\n  name0=Force\r\n  value0=12\r\n"},
};

}  // namespace

TEST_F(EditorWindowTest, TheExtraValuesShownAreTheOnesWritten) {
  Pictures(240, 180);
  for (const ExtraCase& c : kExtraCases) {
    SCOPED_TRACE(c.what);
    DataFile(kSolvedArea + c.extraSection);
    OpenLoaded();
    ASSERT_TRUE(WaitFor([this] { return form_->Preview.PropagationComplete; }));
    EXPECT_EQ(form_->Combo2->currentText(), c.nameShown);
    EXPECT_EQ(form_->Text2->text(), c.valueShown);
    MouseClick(Bar1(), "nextdata");
    ASSERT_TRUE(WaitFor([this] { return !form_->isVisible(); }));
    std::string file;
    ASSERT_EQ(vq::ReadWholeFile(d_ + "/a.don", file, 1 << 20, nullptr), vq::FileRead::Ok);
    EXPECT_NE(file.find(c.written), std::string::npos) << file;
    form_.reset();
  }
}

// The calibration boxes show the value in use: a text that is not a number
// is refused where it is typed, with a message, and the box shows the value
// in use again; once the typing ends (here with Tab, as a user leaves the
// box) the box shows the value as the data file gets it. Each text is typed
// with real keys over the box's text, and the data file written after it.
// Tab goes through the calibration fields as they stand: along the X row,
// then the Y row.
TEST_F(EditorWindowTest, TheCalibrationBoxesShowTheValueInUse) {
  Pictures(240, 180);
  DataFile(kSolvedArea + "[UNIT]\r\n  UnitNameX=mm\r\n  UnitPX= .05\r\n  UnitNameY=mm\r\n  UnitPY= .05\r\n");
  OpenLoaded();
  ASSERT_TRUE(WaitFor([this] { return form_->Preview.PropagationComplete; }));
  ASSERT_EQ(State().UnitPX, 0.05);
  struct Typing {
    bool yBox;
    const char* typed;
    int messages;        // refusals told
    const char* shown;   // the box after the typing
    const char* written; // the value in the data file
  };
  const Typing typings[] = {
      {false, "mm", 1, " .05", " .05"},   // "m" refused, the second "m" a unit of .05
      {false, "0", 0, " 1", " 1"},        // 0 is 1
      {false, "2bc", 0, " 2", " 2"},      // a number and its unit
      {false, "-1", 0, "-1", "-1"},
      {false, "1e400", 0, " 1", " 1"},    // 1 and its unit "e400"
      {false, "", 0, " 1", " 1"},         // cleared: the value kept
      {false, "0.5", 0, " .5", " .5"},    // typed through "0"
      {true, "abc", 1, " .05", " .05"},   // "a" refused, "bc" a unit of .05
      {true, ".1 mm", 0, " .1", " .1"},
  };
  for (const Typing& t : typings) {
    SCOPED_TRACE(std::string(t.yBox ? "Y: " : "X: ") + t.typed);
    QLineEdit* box = t.yBox ? form_->UnitPixY : form_->UnitPixX;
    form_->activateWindow();
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000));
    const std::size_t told = dialogs_.messages.size();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (*t.typed) QTest::keyClicks(box, t.typed);
    else QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_EQ(dialogs_.messages.size(), told + static_cast<std::size_t>(t.messages));
    if (t.messages > 0) {
      EXPECT_NE(dialogs_.messages.back().text.indexOf("is not a number"), -1);
    }
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->text(), t.shown);
    ASSERT_TRUE(form_->SauveDonArea(1, "a.don"));
    std::string file;
    ASSERT_EQ(vq::ReadWholeFile(d_ + "/a.don", file, 1 << 20, nullptr), vq::FileRead::Ok);
    const std::string key = t.yBox ? "  UnitPY=" : "  UnitPX=";
    EXPECT_NE(file.find(key + t.written + "\r\n"), std::string::npos) << file;
    EXPECT_EQ(QString::fromStdString(vq::PlainNumberText(t.yBox ? State().UnitPY : State().UnitPX)), t.shown);
  }

  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  form_->UnitPixX->setFocus();
  for (QLineEdit* next : {form_->UnitX, form_->UnitPixY, form_->UnitY}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->text().toStdString();
  }
}

struct DeleteCase {
  const char* what;
  bool chooseFirst;      // "Time" chosen from the list before typing
  const char* typed;     // typed over the box's text; nullptr: nothing typed
  int lefts;             // Left presses before Delete
  const char* boxAfter;  // the name box's text after Delete
  int namesAfter;
};

const DeleteCase kDeleteCases[] = {
    {"a new name being typed", false, "Forcee", 1, "Force", 2},
    {"a name typed over the chosen one", true, "Forcee", 1, "Force", 2},
    {"the chosen name, nothing typed: removed, the last name shown", true, nullptr, 0, "Speed", 1},
};

TEST_F(EditorWindowTest, DeleteEditsANameBeingTypedAndRemovesAChosenOne) {
  Pictures(240, 180);
  DataFile();
  OpenLoaded();
  QComboBox* names = form_->Combo2;
  QLineEdit* edit = names->lineEdit();
  for (const DeleteCase& c : kDeleteCases) {
    SCOPED_TRACE(c.what);
    // Two names with their values, typed as a user does.
    form_->ShowExtraValues();
    while (names->count() > 0) {
      names->setCurrentIndex(names->count() - 1);
      QTest::keyClick(edit, Qt::Key_Delete);
    }
    for (const char* name : {"Time", "Speed"}) {
      edit->selectAll();
      QTest::keyClicks(edit, name);
      QTest::keyClick(edit, Qt::Key_Return);
      QTest::keyClicks(form_->Text2, "1");
      QTest::keyClick(form_->Text2, Qt::Key_Return);
    }
    ASSERT_EQ(names->count(), 2);
    if (c.chooseFirst) {
      names->setCurrentIndex(0);
      ASSERT_EQ(names->currentText(), "Time");
    }
    if (c.typed) {
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
    }
    for (int i = 0; i < c.lefts; ++i) QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(names->currentText(), c.boxAfter);
    EXPECT_EQ(names->count(), c.namesAfter);
    EXPECT_EQ(form_->List2->count(), c.namesAfter);
  }
}

// The main window at its first size and maximised on a large screen, the
// editor with a complete preview: both frames opaque, in a room of their
// own beside the views, with every text of theirs in sight; the whole status
// text readable; and the views keep their size whether the status line holds
// a short message or a long one.
TEST_F(WorkbenchEditorTest, FramesAndStatusLineHaveTheirOwnRoomAtBothSizes) {
  Pictures(640, 480);  // the picture fills the views
  DataFile(kSolvedArea);
  StartMainWindow();
  ASSERT_NE(ShowEditor(), nullptr);
  ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1 && ed_->Preview.PropagationComplete; }));
  struct Size {
    int w, h;
    const char* shot;
  };
  for (const Size& size : {Size{800, 600, "editor_frames_800x600.png"}, Size{1920, 1080, "editor_frames_1920x1080.png"}}) {
    SCOPED_TRACE(size.shot);
    main_->resize(size.w, size.h);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(WaitFor([this] { return ed_->PicDef->width() > 100; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QRect editor(QPoint(0, 0), ed_->size());
    for (QGroupBox* frame : {ed_->Frame1, ed_->Frame2}) {
      SCOPED_TRACE(frame->title().toStdString());
      EXPECT_TRUE(frame->autoFillBackground());
      EXPECT_TRUE(frame->isVisible());
      // In the editor, over neither view: no part of a picture lies under it.
      const QRect at(frame->mapTo(ed_, QPoint(0, 0)), frame->size());
      EXPECT_TRUE(editor.contains(at));
      EXPECT_FALSE(at.intersects(ed_->PicRef->geometry()));
      EXPECT_FALSE(at.intersects(ed_->PicDef->geometry()));
      // Every label and box of the frame wholly inside it, at its size.
      for (QWidget* child : frame->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(frame) || child->parentWidget() != frame) continue;
        EXPECT_TRUE(QRect(QPoint(0, 0), frame->size()).contains(child->geometry()))
            << child->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(child)) {
          EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
      }
    }
    // Neither frame hides the other.
    EXPECT_FALSE(ed_->Frame1->geometry().intersects(ed_->Frame2->geometry()));
    // The status text as a whole.
    QLabel* status = main_->Label1();
    const QString text = status->text();
    ASSERT_TRUE(text.contains("found patterns")) << text.toStdString();
    const QRect room = status->contentsRect();
    const QRect needed = status->fontMetrics().boundingRect(room, Qt::TextWordWrap | int(status->alignment()), text);
    EXPECT_LE(needed.width(), room.width()) << text.toStdString();
    EXPECT_LE(needed.height(), room.height()) << text.toStdString();
    if (!status->wordWrap()) {
      EXPECT_LE(status->fontMetrics().horizontalAdvance(text), room.width());
    }
    Save(main_.get(), size.shot);
    // A short message, then the long one again: the views stay as they are.
    const QSize ref = ed_->PicRef->size(), def = ed_->PicDef->size();
    for (const QString& message : {QStringLiteral("Ready"), text.mid(1)}) {
      ShowStatus(message);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      EXPECT_EQ(ed_->PicRef->size(), ref) << message.toStdString();
      EXPECT_EQ(ed_->PicDef->size(), def) << message.toStdString();
    }
  }
}

// The pictures of a set differ near their end (a numbered sequence) or at
// their start (the cameras of a stereo rig). In the main window at 800 x
// 600, each view's label shows its picture's name with the picture's size,
// both ends of a name too long for it kept, within the label, and the label
// ends where the view's "1:1" button begins: opened on each data file of
// the set in turn, the deformed view's labels differ.
TEST_F(WorkbenchEditorTest, PictureLabelsKeepBothEndsOfLongNamesBesideTheZoomButtons) {
  const std::string common = "speckle_tensile_specimen_batch_2024_camera_left_step_";
  const std::string rig = "_camera_speckle_tensile_specimen_batch_2024_step_0001.bmp";
  const struct {
    const char* what;
    std::string reference;
    std::vector<std::string> deformed;
  } sets[] = {
      {"numbered_at_the_end", common + "0000.bmp", {common + "0001.bmp", common + "0002.bmp", common + "0003.bmp"}},
      {"apart_at_the_start", "centre" + rig, {"left" + rig, "right" + rig, "upper" + rig}},
      {"short_names", "r.bmp", {"a1.bmp", "a2.bmp", "a3.bmp"}},
  };
  ASSERT_EQ(sets[0].deformed[0].size(), 61u);
  vqtest::SpecklePair pair = vqtest::MakeSpecklePair(240, 180, 99, vqtest::Translation(5, 2));
  StartMainWindow();
  main_->resize(800, 600);
  for (const auto& set : sets) {
    SCOPED_TRACE(set.what);
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/" + set.reference, pair.reference));
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/" + set.deformed[k], pair.deformed));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a" + std::to_string(k + 1) + ".don",
                                      "[PICTURES]\r\n  PicRef=" + set.reference + "\r\n  PicDef=" + set.deformed[k] +
                                          "\r\n[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n"));
    }
    QStringList shown;
    for (int k = 0; k < 3; ++k) {
      const std::string file = "a" + std::to_string(k + 1) + ".don";
      SCOPED_TRACE(file);
      ASSERT_NE(ShowEditor(file), nullptr);
      ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1; }));
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      const struct {
        vq::PictureBox* view;
        vq::NameElidingLabel* label;
        QPushButton* zoom;
        std::string name;
      } views[] = {{ed_->PicRef, ed_->Label1, ed_->Command1, set.reference},
                   {ed_->PicDef, ed_->Label2, ed_->Command2, set.deformed[k]}};
      for (const auto& v : views) {
        SCOPED_TRACE(v.label->text().toStdString());
        const QString whole = QString::fromStdString(" " + v.name + " (240x180)");
        ASSERT_EQ(v.label->text(), whole);
        ASSERT_TRUE(v.label->isVisible());
        // Along the view's bottom edge up to its zoom button, not under it.
        EXPECT_EQ(v.label->geometry().bottom(), v.view->height() - 1);
        EXPECT_EQ(v.label->x(), 0);
        EXPECT_FALSE(v.label->geometry().intersects(v.zoom->geometry()));
        EXPECT_EQ(v.label->geometry().right() + 1, v.zoom->x());
        EXPECT_EQ(v.zoom->geometry().bottomRight(), QPoint(v.view->width() - 1, v.view->height() - 1));
        // Whole where it fits; else its two ends around one "…", the end
        // with the number and the size. It fits.
        const QString text = v.label->shownText();
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(v.label->fontMetrics().horizontalAdvance(text), v.label->textRoom().width());
        const QStringList ends = text.split(QChar(0x2026));
        ASSERT_LE(ends.size(), 2);
        EXPECT_EQ(ends.size() == 1,
                  v.label->fontMetrics().horizontalAdvance(whole) <= v.label->textRoom().width());
        EXPECT_TRUE(whole.startsWith(ends.front()));
        EXPECT_TRUE(whole.endsWith(ends.back()));
        EXPECT_TRUE(text.endsWith(QString::fromStdString(v.name).right(8) + " (240x180)"));
      }
      shown << ed_->Label2->shownText();
      Save(main_.get(), (std::string("editor_long_names_800x600_") + set.what + "_" + std::to_string(k + 1) + ".png")
                            .c_str());
      vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[0], shown[2]);
  }
}

// A name or value that holds a line end or a NUL, pasted into a box of the
// editor (a paste keeps them in a line box), would add lines of its own to
// the data file and to the area set files: an "[OUTLINES]" section, a
// "PicDef=" line. Every box that takes such a text refuses it where it is
// taken, with a message that names it with its line ends shown as escapes;
// the lists keep what they held, the box shows what is in use again, and
// the data file written afterwards is the one written before, byte for
// byte. The name boxes of area sets and of the data file refuse it too, and
// nothing is stored.
TEST_F(EditorWindowTest, ATypedValueNoLineCanHoldIsRefusedWhereItIsTyped) {
  Pictures(240, 180);
  DataFile(kSolvedArea + "[EXTRA]\r\n  Number=1\r\n  name0=Force\r\n  value0=12\r\n" +
           "[UNIT]\r\n  UnitNameX=mm\r\n  UnitPX= .05\r\n  UnitNameY=um\r\n  UnitPY= .05\r\n");
  OpenLoaded();
  ASSERT_TRUE(WaitFor([this] { return form_->Preview.PropagationComplete; }));
  ASSERT_TRUE(form_->SauveDonArea(1, "a.don"));
  const std::string written = vq::test::ReadBytes(d_ + "/a.don");
  const std::string ini = vq::test::ReadBytes(State().IniPath);
  const QStringList files = QDir(QString::fromStdString(d_)).entryList(QDir::Files);

  const struct {
    const char* name;
    QString text;
  } texts[] = {
      {"LF", "J\nPicDef=evil.bmp"},
      {"CR LF", "J\r\n[OUTLINES]\r\n  Number=99"},
      {"CR", "J\rK"},
      {"NUL", QString("J") + QChar(u'\0') + "K"},
  };
  // Pastes `text` over the box's text, as a user does with Ctrl+A, Ctrl+V
  // (the keys go where the keyboard sends them: to a name list's own box).
  const auto paste = [](QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  };
  const auto refusal = [](const char* what, const QString& text, const char* into) {
    return QString::fromStdString(vq::LineValueRefusal(what, text.toStdString(), into));
  };
  struct Box {
    const char* name;
    std::function<void(const QString&)> type;
    std::function<QString(const QString&)> message;
  };
  QComboBox* names = form_->Combo2;
  const Box boxes[] = {
      {"the name of a new extra value and Enter",
       [&](const QString& t) {
         paste(names, t);
         QTest::keyClick(names, Qt::Key_Return);
       },
       [&](const QString& t) { return refusal("The name of the extra value", t, "a line of the data file"); }},
      {"a value and Enter",
       [&](const QString& t) {
         paste(form_->Text2, t);
         QTest::keyClick(form_->Text2, Qt::Key_Return);
       },
       [&](const QString& t) { return refusal("The extra value", t, "a line of the data file"); }},
      {"a new name in the name box, then a value and Enter",
       [&](const QString& t) {
         paste(names, t);
         paste(form_->Text2, "5");
         QTest::keyClick(form_->Text2, Qt::Key_Return);
       },
       [&](const QString& t) { return refusal("The name of the extra value", t, "a line of the data file"); }},
      {"the unit name of x", [&](const QString& t) { paste(form_->UnitX, t); },
       [&](const QString& t) { return refusal("The unit name", t, "a line of the data file"); }},
      {"the unit name of y", [&](const QString& t) { paste(form_->UnitY, t); },
       [&](const QString& t) { return refusal("The unit name", t, "a line of the data file"); }},
      {"the name of an area set and Enter",
       [&](const QString& t) {
         paste(form_->Combo1, t);
         QTest::keyClick(form_->Combo1, Qt::Key_Return);
       },
       [](const QString& t) { return QString::fromStdString(vq::CheckUserName(t.toStdString()).message); }},
      {"the name of the data file and nextdata",
       [&](const QString& t) {
         paste(form_->Text1, t);
         dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);  // change the name
         MouseClick(Bar1(), "nextdata");
       },
       [](const QString& t) { return QString::fromStdString(vq::CheckUserName(t.toStdString()).message); }},
  };
  for (const Box& box : boxes) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(box.name) + ", " + t.name);
      names->setCurrentIndex(0);
      const std::size_t before = dialogs_.messages.size();
      box.type(t.text);
      ASSERT_EQ(dialogs_.messages.size(), before + 1 + (std::string(box.name).find("nextdata") != std::string::npos));
      const QString shown = dialogs_.messages.back().text;
      EXPECT_EQ(shown, box.message(t.text));
      for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\0')}) EXPECT_FALSE(shown.contains(c));
      // What the editor holds, and shows, is what it held.
      EXPECT_EQ(form_->Extras.names, std::vector<std::string>{"Force"});
      EXPECT_EQ(form_->Extras.values, std::vector<std::string>{"12"});
      EXPECT_EQ(names->count(), 1);
      EXPECT_EQ(form_->List2->count(), 1);
      EXPECT_EQ(names->currentText(), "Force");
      EXPECT_EQ(form_->Text2->text(), "12");
      EXPECT_EQ(State().UnitNameX, "mm");
      EXPECT_EQ(State().UnitNameY, "um");
      EXPECT_EQ(form_->UnitX->text(), "mm");
      EXPECT_EQ(form_->UnitY->text(), "um");
      EXPECT_EQ(form_->Combo1->count(), 0);
      EXPECT_TRUE(form_->isVisible());
      EXPECT_EQ(State().SeqFileName[1], "a.don");
      EXPECT_EQ(vq::test::ReadBytes(State().IniPath), ini);
      EXPECT_EQ(QDir(QString::fromStdString(d_)).entryList(QDir::Files), files);
      form_->Text1->setText("a.don");
    }
  }
  ASSERT_TRUE(form_->SauveDonArea(1, "a.don"));
  EXPECT_EQ(vq::test::ReadBytes(d_ + "/a.don"), written);
}

// The name boxes that refuse a name the user types or pastes: the editor's
// set-name box (taken with Enter), its data-file name box (taken by
// "nextdata", Yes to the rename) and the analysis window's selection-name
// box (Enter), one showing a name, one its prompt. Each refusal: one warning
// (after the rename's question), with the icon of the editor's other
// refusals; the box shows again what it showed before the typing, its entry
// with it, from the start of its text (a prompt wider than the box reads
// from its first word); nothing is stored or written, under the refused
// name nor under the one shown again, though the work changed since.
TEST_F(WorkbenchEditorTest, ARefusedNamePutsItsBoxBackAsItShowedIt) {
  struct NameBox {
    QLineEdit* edit = nullptr;    // where the user's keys go
    QComboBox* combo = nullptr;   // the combo box it is the line of, if any
    QString shown;                // what the box shows before the typing
    int entry = -1;               // the combo box's entry then
    std::vector<QString> refused; // typed, or pasted where they hold a line end
    std::function<void()> take;   // the key or the button that takes the name
    std::size_t messages = 1;     // a refusal's messages, its warning last
    vq::MsgIcon icon = vq::MsgIcon::Warning;
    std::function<void()> unchanged;  // nothing stored or written (its EXPECTs)
    std::function<void()> atTheEnd;   // nothing under any refused name
  };
  const auto enter = [](QLineEdit* edit) { return [edit] { QTest::keyClick(edit, Qt::Key_Return); }; };
  const auto files = [this] { return QDir(QString::fromStdString(d_)).entryList(QDir::Files); };

  // The editor on a file with an area and a start point solved.
  const auto openEditor = [&] {
    Pictures(240, 180);
    DataFile(kSolvedArea);
    ASSERT_NE(ShowEditor(), nullptr);
    ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1 && ed_->Preview.PropagationComplete; }));
  };
  const auto setNameBox = [&](NameBox& box) {
    openEditor();
    // The icon of the editor's other refusals: a unit name no line can hold.
    QLineEdit* unit = ed_->UnitX;
    QApplication::clipboard()->setText("mm\n[PATH]");
    QTest::keyClick(unit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(unit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    box.icon = dialogs_.messages[0].icon;
    EXPECT_NE(box.icon, vq::MsgIcon::None);
    EXPECT_EQ(unit->text(), "Pixel");
    dialogs_.messages.clear();

    box.combo = ed_->Combo1;
    box.edit = box.combo->lineEdit();
    QTest::keyClick(box.edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box.edit, "first");
    QTest::keyClick(box.edit, Qt::Key_Return);
    ASSERT_EQ(box.combo->count(), 1);
    ASSERT_EQ(box.combo->currentText(), "first");
    box.shown = "first";
    box.entry = 0;
    box.refused = {"plates/1", "..", " Temp ", "plate\n[AOI]"};
    box.take = enter(box.edit);
    // The editor's set changes after it was stored: no refusal stores it
    // under the name the box shows again.
    const std::string ini = vq::test::ReadBytes(State().IniPath);
    const std::string stored = vq::test::ReadBytes(d_ + "/first-aoi.ini");
    ed_->Extras.names = {"Force"};
    ed_->Extras.values = {"12"};
    box.unchanged = [this, combo = box.combo, ini, stored] {
      EXPECT_EQ(combo->count(), 1);
      EXPECT_EQ(vq::test::ReadBytes(State().IniPath), ini);
      EXPECT_EQ(vq::test::ReadBytes(d_ + "/first-aoi.ini"), stored);
    };
    box.atTheEnd = [this] { EXPECT_FALSE(QFile::exists(QString::fromStdString(d_ + "/Temp-aoi.ini"))); };
  };
  const auto dataFileNameBox = [&](NameBox& box) {
    openEditor();
    ASSERT_TRUE(ed_->Toolbar1->button(key::kNextData).enabled());
    box.edit = ed_->Text1;
    box.shown = "a.don";
    box.refused = {"plates/1", "plates\\1", "..", "plate\n[PATH]"};
    box.take = [this] {
      dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);  // change the name
      MouseClick(*ed_->Toolbar1, key::kNextData);
    };
    box.messages = 2;
    const std::string onDisk = ReadFile(d_ + "/a.don");
    box.unchanged = [this, onDisk] {
      EXPECT_EQ(dialogs_.messages[0].buttons, vq::MsgButtons::YesNo);
      EXPECT_EQ(ed_->DataFileIndex, 1);
      EXPECT_EQ(ReadFile(d_ + "/a.don"), onDisk);
      EXPECT_FALSE(ed_->NavigationRunning);
      EXPECT_TRUE(ed_->isVisible());
    };
    box.atTheEnd = [&files] {
      for (const QString& f : files()) EXPECT_FALSE(f.startsWith("plate")) << f.toStdString();
    };
  };
  // The analysis window on a result, its selection-name box as it opens
  // (its prompt), or showing "plate" stored with a point of selection.
  const auto selectionNameBox = [&](NameBox& box, bool storeOne) {
    ASSERT_TRUE(vqtest::WriteGreyBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(200, 160, 7)));
    ASSERT_TRUE(vqtest::WriteGreyBmp(d_ + "/def.bmp", vqtest::MakeSpeckle(200, 160, 7, vqtest::Translation(3, 0))));
    const std::filesystem::path result = vqtest::WriteSyntheticResult(d_, "one.res", vqtest::SyntheticResult{});
    RegisterToolsWindows();
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(result.string())}});
    QTest::mouseClick(main_->Command1(2), Qt::LeftButton);
    auto* analysis = dynamic_cast<NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis));
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(WaitFor([analysis] { return analysis->LoadCount >= 1 && analysis->RefreshCount >= 1; }));
    box.combo = analysis->Combo1;
    box.edit = box.combo->lineEdit();
    box.shown = QString::fromLatin1(kAosNamePrompt);
    const auto onePoint = [](double x, double y) {
      State().NboxAOS = 1;
      State().AosX[1] = x;
      State().AosY[1] = y;
    };
    if (storeOne) {
      onePoint(40, 50);
      QTest::keyClick(box.edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box.edit, "plate");
      QTest::keyClick(box.edit, Qt::Key_Return);
      ASSERT_EQ(box.combo->count(), 1);
      ASSERT_EQ(box.combo->currentText(), "plate");
      box.shown = "plate";
      box.entry = 0;
    } else {
      // Wider than the box: shown from its end, it would read "ame to ...".
      box.edit->grab();
      ASSERT_GT(box.edit->fontMetrics().horizontalAdvance(box.shown), box.edit->contentsRect().width());
    }
    box.refused = {"plates/1", "..", "temp", "plate\n[PATH]"};
    box.take = enter(box.edit);
    const std::string ini = ReadFile(State().IniPath);
    const std::string plate = ReadFile(d_ + "/plate-AOS.ini");
    onePoint(70, 30);  // a selection changed since: no refusal stores it under the name shown
    box.unchanged = [this, combo = box.combo, ini, plate, storeOne] {
      EXPECT_EQ(combo->count(), storeOne ? 1 : 0);
      if (storeOne) {
        EXPECT_EQ(combo->itemText(0), "plate");
      }
      EXPECT_EQ(ReadFile(State().IniPath), ini);
      EXPECT_EQ(ReadFile(d_ + "/plate-AOS.ini"), plate);
    };
    box.atTheEnd = [&files] {
      for (const QString& f : files()) EXPECT_FALSE(f.startsWith("plates") || f.startsWith("..")) << f.toStdString();
    };
  };
  const struct {
    const char* name;
    std::function<void(NameBox&)> open;
    WorkWindow window;
  } boxes[] = {
      {"the editor's set-name box", setNameBox, WorkWindow::Editor},
      {"the editor's data-file name box", dataFileNameBox, WorkWindow::Editor},
      {"the selection-name box showing its prompt", [&](NameBox& box) { selectionNameBox(box, false); },
       WorkWindow::Analysis},
      {"the selection-name box showing a name", [&](NameBox& box) { selectionNameBox(box, true); },
       WorkWindow::Analysis},
  };

  StartMainWindow();
  main_->resize(800, 600);
  for (const auto& row : boxes) {
    SCOPED_TRACE(row.name);
    NameBox box;
    row.open(box);
    if (HasFatalFailure()) return;
    for (const QString& text : box.refused) {
      SCOPED_TRACE(text.toStdString());
      dialogs_.messages.clear();
      QTest::keyClick(box.edit, Qt::Key_A, Qt::ControlModifier);
      if (text.contains('\n')) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box.edit, Qt::Key_V, Qt::ControlModifier);
      } else {
        QTest::keyClick(box.edit, Qt::Key_Backspace);
        QTest::keyClicks(box.edit, text);
      }
      ASSERT_EQ(box.edit->text(), text);
      box.take();
      ASSERT_EQ(dialogs_.messages.size(), box.messages) << dialogs_.messages.back().text.toStdString();
      EXPECT_EQ(dialogs_.messages.back().icon, box.icon) << dialogs_.messages.back().text.toStdString();
      EXPECT_EQ(box.edit->text(), box.shown);
      if (box.combo) {
        EXPECT_EQ(box.combo->currentIndex(), box.entry);
      }
      // As painted, the character at the box's left edge is its first.
      box.edit->grab();
      EXPECT_EQ(box.edit->cursorPositionAt(QPoint(0, box.edit->height() / 2)), 0);
      box.unchanged();
    }
    box.atTheEnd();
    Save(main_.get(), (std::string("refused_name_") + row.name + ".png").c_str());
    CloseWorkWindow(row.window);
    QCoreApplication::processEvents();
  }
}
