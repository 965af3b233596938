// The boxes over the deformed picture as a user meets them: the extra-value
// boxes show what the data file will hold, the Delete key edits a name
// being typed, and the "Extra values" and "Calibration" frames and the
// editor's status line are readable in the main window at 800 x 600 and at
// 1920 x 1080.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>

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

// A calibration typed as something that is not a number is refused in its
// box with a message, the box showing the value in use again, and the data
// file keeps that value; a number followed by its unit is taken. Tab goes
// through the calibration fields as they stand: along the X row, then the Y
// row.
TEST_F(EditorWindowTest, ACalibrationThatIsNotANumberIsRefusedWhereItIsTyped) {
  Pictures(240, 180);
  DataFile(kSolvedArea + "[UNIT]\r\n  UnitNameX=mm\r\n  UnitPX= .05\r\n  UnitNameY=mm\r\n  UnitPY= .05\r\n");
  OpenLoaded();
  ASSERT_TRUE(WaitFor([this] { return form_->Preview.PropagationComplete; }));
  ASSERT_EQ(State().UnitPX, 0.05);
  struct Typing {
    QLineEdit* box;
    const char* typed;
    const char* message;  // nullptr: taken
    const char* shown;
    double unitPX, unitPY;
  };
  const Typing typings[] = {
      {form_->UnitPixX, "m", "\"m\" is not a number: 1 Pixel X => .05 mm is kept.", " .05", 0.05, 0.05},
      {form_->UnitPixY, "abc", "\"a\" is not a number: 1 Pixel Y => .05 mm is kept.", " .05bc", 0.05, 0.05},
      {form_->UnitPixY, ".1 mm", nullptr, ".1 mm", 0.05, 0.1},
  };
  for (const Typing& t : typings) {
    SCOPED_TRACE(t.typed);
    const std::size_t told = dialogs_.messages.size();
    t.box->selectAll();
    QTest::keyClicks(t.box, t.typed);
    if (t.message) {
      ASSERT_EQ(dialogs_.messages.size(), told + 1);
      EXPECT_EQ(dialogs_.messages.back().text, t.message);
    } else {
      EXPECT_EQ(dialogs_.messages.size(), told);
    }
    EXPECT_EQ(t.box->text(), t.shown);
    EXPECT_DOUBLE_EQ(State().UnitPX, t.unitPX);
    EXPECT_DOUBLE_EQ(State().UnitPY, t.unitPY);
  }

  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  form_->UnitPixX->setFocus();
  for (QLineEdit* next : {form_->UnitX, form_->UnitPixY, form_->UnitY}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->text().toStdString();
  }

  MouseClick(Bar1(), "nextdata");
  ASSERT_TRUE(WaitFor([this] { return !form_->isVisible(); }));
  std::string file;
  ASSERT_EQ(vq::ReadWholeFile(d_ + "/a.don", file, 1 << 20, nullptr), vq::FileRead::Ok);
  EXPECT_NE(file.find("  UnitPX= .05\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("  UnitPY= .1\r\n"), std::string::npos) << file;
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
// editor with a complete preview: both frames opaque over the picture with
// every text of theirs in sight, and the whole status text readable.
TEST_F(WorkbenchEditorTest, FramesAndStatusLineAreReadableAtBothSizes) {
  Pictures(640, 480);  // the picture fills the views: the frames lie over its speckle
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
    const QRect view(QPoint(0, 0), ed_->PicDef->size());
    for (QGroupBox* frame : {ed_->Frame1, ed_->Frame2}) {
      SCOPED_TRACE(frame->title().toStdString());
      EXPECT_TRUE(frame->autoFillBackground());
      EXPECT_TRUE(frame->isVisible());
      EXPECT_TRUE(view.contains(frame->geometry()));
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
    // Their ground is their own: a point of each frame's title band beside
    // its title, in the window as shown, has the frame's colour, not the
    // view's.
    const QImage shown = main_->grab().toImage();
    for (QGroupBox* frame : {ed_->Frame1, ed_->Frame2}) {
      const QPoint inMargin = frame->mapTo(main_.get(), QPoint(frame->width() - 3, 3));
      EXPECT_EQ(shown.pixelColor(inMargin).rgb(), frame->palette().color(QPalette::Window).rgb())
          << frame->title().toStdString();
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
  }
}
