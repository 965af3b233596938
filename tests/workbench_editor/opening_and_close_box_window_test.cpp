// The editor's opening and its close box in the workbench, as a user meets
// them. While a data file is read the status line names it and asks to wait
// and the pointer is the busy one, both shown before the read begins; once
// the read has ended, however, the line says nothing more of it. The close
// box asks the main window's question when the editor holds work not yet
// written (areas, gauges, start points, extra values, calibration,
// parameters), or an entry of the parameters window not yet taken (an option
// changed, a field typed without Enter): No keeps the editor with its work,
// Yes closes it; with nothing unwritten it closes without a word. A close box clicked during a work is
// held by the gate and asks once the work is over (during the "enddata"
// wait, which lets it through, it asks at once); the main window's buttons
// ask their own question once, and the program's unload asks nothing.
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

#include "core/work_windows.h"
#include "editor/data_file_writer.h"
#include "editor/editor_keys.h"
#include "jauge_host.h"
#include "speckle.h"
#include "workbench_editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

const QString kQuestion = "Do you really want to erase the previous data input ?";

class OpeningAndCloseTest : public WorkbenchEditorTest {
 protected:
  // The editor shown on a.don, its first file read.
  void ShowLoaded(const std::string& file = "a.don") {
    ASSERT_NE(ShowEditor(file), nullptr);
    ASSERT_TRUE(WaitFor([this] { return ed_ && ed_->FirstLoadCount == 1 && !vq::BusyOperation::WorkUnderWay(ed_); }));
    ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front().text.toStdString();
  }
  std::vector<std::string> Edited() const { return EditedDataLines(State(), ed_->GaugeSlots(), ed_->Extras); }
  QPoint At(double x, double y) const {
    vq::PictureBox* v = ed_->PicRef;
    return QPoint(int(std::lround(v->toPixelX(x))), int(std::lround(v->toPixelY(y))));
  }
  // A drag on the reference picture as a real mouse makes it.
  void Drag(double x1, double y1, double x2, double y2) {
    QTest::mousePress(ed_->PicRef, Qt::LeftButton, {}, At(x1, y1));
    QTest::mouseMove(ed_->PicRef, At((x1 + x2) / 2, (y1 + y2) / 2));
    QTest::mouseMove(ed_->PicRef, At(x2, y2));
    QTest::mouseRelease(ed_->PicRef, Qt::LeftButton, {}, At(x2, y2));
  }
  // The editor's frame closed by its close box, as the user does; the event
  // loop runs until the close is settled.
  void CloseBox() {
    ClickCloseBox(ed_);
    QTest::qWait(100);
  }
  bool EditorOpen() const {
    return ed_ && IsWorkWindowLoaded(WorkWindow::Editor) && ed_->isVisible() && FrameOf(ed_)->isVisible();
  }
  void ExpectQuestion(std::size_t k) const {
    ASSERT_GT(dialogs_.messages.size(), k);
    const auto& m = dialogs_.messages[k];
    EXPECT_EQ(m.text, kQuestion);
    EXPECT_EQ(m.title, "WARNING");
    EXPECT_EQ(m.buttons, vq::MsgButtons::YesNo);
    EXPECT_EQ(m.icon, vq::MsgIcon::Question);
  }
};

// ---- the close box with work not written

enum class Change {
  RectangleDrawn,
  GaugePlaced,
  StartPointPicked,
  ExtraValueTyped,
  CalibrationTyped,
  GridStepConfirmed,
  // Held by the parameters window alone: the state takes them at the next
  // Enter there or when the file is written.
  InterpolationToggled,
  PatternSizeTypedWithoutEnter,
  PoissonRatioTypedWithoutEnter,
};

struct UnsavedCase {
  const char* name;
  Change change;
};

const UnsavedCase kUnsaved[] = {
    {"RectangleDrawn", Change::RectangleDrawn},
    {"GaugePlaced", Change::GaugePlaced},
    {"StartPointPicked", Change::StartPointPicked},
    {"ExtraValueTyped", Change::ExtraValueTyped},
    {"CalibrationTyped", Change::CalibrationTyped},
    {"GridStepConfirmed", Change::GridStepConfirmed},
    {"InterpolationToggled", Change::InterpolationToggled},
    {"PatternSizeTypedWithoutEnter", Change::PatternSizeTypedWithoutEnter},
    {"PoissonRatioTypedWithoutEnter", Change::PoissonRatioTypedWithoutEnter},
};

bool HeldByTheParametersWindow(Change c) {
  return c == Change::InterpolationToggled || c == Change::PatternSizeTypedWithoutEnter ||
         c == Change::PoissonRatioTypedWithoutEnter;
}

class UnsavedWorkTest : public OpeningAndCloseTest, public ::testing::WithParamInterface<UnsavedCase> {};

}  // namespace

TEST_P(UnsavedWorkTest, TheCloseBoxAsksNoKeepsTheWorkYesCloses) {
  const UnsavedCase& c = GetParam();
  Pictures(240, 180);
  // The start point is picked on a file whose areas are solved (the
  // start-point mode is on once it is read); the rest on a file without areas.
  DataFile(c.change == Change::StartPointPicked ? kTwoAreasSolved : std::string());
  const std::string onDisk = ReadFile(d_ + "/a.don");
  StartMainWindow();
  ShowLoaded();
  const WorkbenchState& s = State();
  const std::vector<std::string> read = Edited();

  switch (c.change) {
    case Change::RectangleDrawn:
      MouseClick(*ed_->Toolbar2, key::kRectangle);
      Drag(30, 30, 150, 120);
      ASSERT_EQ(s.NbOutline, 2);
      ASSERT_GT(s.NbPat, 0);
      break;
    case Change::GaugePlaced:
      ASSERT_NE(ed_->JaugeCtrl1, nullptr);
      MouseClick(*ed_->Toolbar2, key::kJauge);
      Drag(40, 90, 140, 90);
      ASSERT_EQ(ed_->JaugeCtrl1->NbJauge(), 1);
      break;
    case Change::StartPointPicked:
      ASSERT_TRUE(ed_->StartPointMode);
      QTest::mouseClick(ed_->PicRef, Qt::LeftButton, {}, At(80, 120));
      ASSERT_EQ(s.NbStart, 3);
      break;
    case Change::ExtraValueTyped:
      TypeAndEnter(ed_->Combo2->lineEdit(), "Force");
      TypeAndEnter(ed_->Text2, "12");
      ASSERT_EQ(ed_->Extras.Count(), 1);
      break;
    case Change::CalibrationTyped:
      ed_->UnitPixX->selectAll();
      QTest::keyClicks(ed_->UnitPixX, "0.5");
      ASSERT_EQ(s.UnitPX, 0.5);
      break;
    case Change::GridStepConfirmed: {
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      TypeAndEnter(param->Text3(), "12");
      ASSERT_TRUE(WaitFor([this] { return !vq::BusyOperation::WorkUnderWay(ed_); }));
      ASSERT_EQ(s.Lgrid, 12);
      break;
    }
    case Change::InterpolationToggled: {
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      ASSERT_TRUE(param->Option1(1)->isChecked());
      QTest::mouseClick(param->Option1(0), Qt::LeftButton);
      ASSERT_TRUE(param->Option1(0)->isChecked());
      ASSERT_EQ(s.Interpolation, 1);
      break;
    }
    case Change::PatternSizeTypedWithoutEnter: {
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      param->Text1()->setFocus();
      param->Text1()->selectAll();
      QTest::keyClicks(param->Text1(), "12");
      ASSERT_EQ(s.LpatMin, 16);
      break;
    }
    case Change::PoissonRatioTypedWithoutEnter: {
      // A real field, shown " .3", typed over with "0.25".
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      ASSERT_EQ(param->TextPoisson()->text(), " .3");
      param->TextPoisson()->setFocus();
      param->TextPoisson()->selectAll();
      QTest::keyClicks(param->TextPoisson(), "0.25");
      ASSERT_EQ(s.PoissonRatio, 0.3);
      break;
    }
  }
  // What the parameters window holds shows there alone until it is taken.
  const auto heldThere = [&] {
    Param* param = ParamWindow();
    switch (c.change) {
      case Change::InterpolationToggled: return param->Option1(0)->isChecked();
      case Change::PoissonRatioTypedWithoutEnter: return param->TextPoisson()->text() == "0.25";
      default: return param->Text1()->text() == "12";
    }
  };
  const std::vector<std::string> made = Edited();
  if (HeldByTheParametersWindow(c.change)) {
    ASSERT_EQ(made, read) << c.name;
    ASSERT_TRUE(heldThere()) << c.name;
  } else {
    ASSERT_NE(made, read) << c.name;
  }
  ASSERT_TRUE(ed_->HoldsUnsavedWork());

  // No: the editor stays as it was, its work and the data input with it.
  dialogs_.messageAnswers.push_back(vq::MsgResult::No);
  CloseBox();
  ASSERT_EQ(dialogs_.messages.size(), 1u) << c.name;
  ExpectQuestion(0);
  ASSERT_TRUE(EditorOpen()) << c.name;
  EXPECT_EQ(Edited(), made) << c.name;
  EXPECT_EQ(s.DataInputActive, -1) << c.name;
  EXPECT_FALSE(main_->Label2()->isHidden()) << c.name << ": the editor's cursor line was hidden";
  EXPECT_TRUE(ed_->PicRef->isEnabled()) << c.name;
  EXPECT_EQ(ReadFile(d_ + "/a.don"), onDisk) << c.name;
  if (HeldByTheParametersWindow(c.change)) {
    EXPECT_TRUE(heldThere()) << c.name;
  }

  // Asked again, Yes: the editor goes, and the data input with it.
  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  CloseBox();
  ASSERT_EQ(dialogs_.messages.size(), 2u) << c.name;
  ExpectQuestion(1);
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); })) << c.name;
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Editor)) << c.name;
  EXPECT_EQ(s.DataInputActive, 0) << c.name;
  EXPECT_TRUE(main_->Label2()->isHidden()) << c.name;
  EXPECT_EQ(ReadFile(d_ + "/a.don"), onDisk) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfWork, UnsavedWorkTest, ::testing::ValuesIn(kUnsaved),
                         [](const ::testing::TestParamInfo<UnsavedCase>& info) { return info.param.name; });

namespace {

// ---- the close box with nothing unwritten

enum class Situation {
  BeforeTheFirstRead,
  JustRead,
  DrawnAndErased,
  AfterNextData,
  ParametersRetyped,
  FieldRetypedWithoutItsLeadingBlank,
  FieldEnteredAndFileWritten,
  SetNameRefusedRightAfterAListedOneStoredAgain,
};

struct SavedCase {
  const char* name;
  Situation situation;
};

const SavedCase kSaved[] = {
    {"BeforeTheFirstRead", Situation::BeforeTheFirstRead},
    {"JustRead", Situation::JustRead},
    {"DrawnAndErased", Situation::DrawnAndErased},
    {"AfterNextData", Situation::AfterNextData},
    {"ParametersRetyped", Situation::ParametersRetyped},
    {"FieldRetypedWithoutItsLeadingBlank", Situation::FieldRetypedWithoutItsLeadingBlank},
    {"FieldEnteredAndFileWritten", Situation::FieldEnteredAndFileWritten},
    {"SetNameRefusedRightAfterAListedOneStoredAgain", Situation::SetNameRefusedRightAfterAListedOneStoredAgain},
};

class NothingUnsavedTest : public OpeningAndCloseTest, public ::testing::WithParamInterface<SavedCase> {};

}  // namespace

TEST_P(NothingUnsavedTest, TheCloseBoxClosesWithoutAWord) {
  const SavedCase& c = GetParam();
  Pictures(240, 180);
  const WorkbenchState& s = State();
  switch (c.situation) {
    case Situation::BeforeTheFirstRead:
      DataFile(kTwoAreasSolved);
      StartMainWindow();
      ASSERT_NE(ShowEditor(), nullptr);
      QCoreApplication::processEvents();
      ASSERT_EQ(ed_->FirstLoadCount, 0);
      break;
    case Situation::JustRead:
      // Its areas, start points and complete preview as the file gives them.
      DataFile(kTwoAreasSolved);
      StartMainWindow();
      ShowLoaded();
      ASSERT_EQ(s.NbStart, 2);
      ASSERT_TRUE(ed_->Preview.PropagationComplete);
      break;
    case Situation::DrawnAndErased:
      DataFile();
      StartMainWindow();
      ShowLoaded();
      MouseClick(*ed_->Toolbar2, key::kAllSelect);
      ASSERT_EQ(s.NbOutline, 2);
      MouseClick(*ed_->Toolbar2, key::kTrashLast);
      ASSERT_EQ(s.NbOutline, 1);
      break;
    case Situation::AfterNextData: {
      // File 1 written by "nextdata"; file 2 on screen with the areas it carried over.
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a1.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n"
                                                      "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n" +
                                                          kTwoAreasSolved));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a2.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n"));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
      StartMainWindow();
      ShowLoaded("set.seq");
      ASSERT_TRUE(ed_->Toolbar1->button(key::kNextData).enabled());
      MouseClick(*ed_->Toolbar1, key::kNextData);
      ASSERT_TRUE(WaitFor([this] { return !vq::BusyOperation::WorkUnderWay(ed_) && !ed_->NavigationRunning; }));
      ASSERT_EQ(ed_->DataFileIndex, 2);
      ASSERT_EQ(s.NbOutline, 3);
      ASSERT_NE(ReadFile(d_ + "/a1.don").find("  Number=02  "), std::string::npos);
      break;
    }
    case Situation::ParametersRetyped: {
      // The option in use clicked again, a field typed over with what it showed.
      DataFile();
      StartMainWindow();
      ShowLoaded();
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      QTest::mouseClick(param->Option1(1), Qt::LeftButton);
      ASSERT_TRUE(param->Option1(1)->isChecked());
      const QString shown = param->Text1()->text();
      param->Text1()->setFocus();
      param->Text1()->selectAll();
      QTest::keyClicks(param->Text1(), shown);
      ASSERT_EQ(param->Text1()->text(), shown);
      break;
    }
    case Situation::FieldRetypedWithoutItsLeadingBlank: {
      // " 16" as the field shows a number, typed over with "16", no Enter:
      // the same value.
      DataFile();
      StartMainWindow();
      ShowLoaded();
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      ASSERT_EQ(param->Text1()->text(), " 16");
      param->Text1()->setFocus();
      param->Text1()->selectAll();
      QTest::keyClicks(param->Text1(), "16");
      ASSERT_EQ(param->Text1()->text(), "16");
      break;
    }
    case Situation::FieldEnteredAndFileWritten: {
      // A pattern size typed and entered, then file 1 written by "nextdata";
      // file 2 cannot be read (its deformed picture is missing): the editor
      // stays on file 1 as written.
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a1.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n"
                                                      "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n" +
                                                          kTwoAreasSolved));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a2.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=missing.bmp\r\n"));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
      StartMainWindow();
      ShowLoaded("set.seq");
      Param* param = ShowParameters();
      ASSERT_NE(param, nullptr);
      param->Text1()->setFocus();
      TypeAndEnter(param->Text1(), "12");
      ASSERT_TRUE(WaitFor([this] { return !vq::BusyOperation::WorkUnderWay(ed_); }));
      ASSERT_EQ(s.LpatMin, 12);
      ASSERT_TRUE(ed_->HoldsUnsavedWork());
      ASSERT_TRUE(WaitFor([this] { return ed_->Toolbar1->button(key::kNextData).enabled(); }));
      MouseClick(*ed_->Toolbar1, key::kNextData);
      ASSERT_TRUE(WaitFor([this] { return !vq::BusyOperation::WorkUnderWay(ed_) && !ed_->NavigationRunning; }));
      ASSERT_EQ(ed_->DataFileIndex, 1);
      ASSERT_NE(ReadFile(d_ + "/a1.don").find("  LpatMin=12"), std::string::npos) << ReadFile(d_ + "/a1.don");
      ASSERT_EQ(dialogs_.messages.size(), 1u);  // why file 2 was not read
      dialogs_.messages.clear();
      break;
    }
    case Situation::SetNameRefusedRightAfterAListedOneStoredAgain: {
      // Sets "first" and "second" stored; "first" typed over "second" and
      // stored again by "SaveAOI"; then a name refused: the box shows
      // "first" again, as before that typing.
      DataFile();
      StartMainWindow();
      ShowLoaded();
      QLineEdit* edit = ed_->Combo1->lineEdit();
      const auto type = [edit](const char* name) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
      };
      type("first");
      QTest::keyClick(edit, Qt::Key_Return);
      type("second");
      QTest::keyClick(edit, Qt::Key_Return);
      ASSERT_EQ(ed_->Combo1->count(), 2);
      ASSERT_EQ(ed_->Combo1->currentText(), "second");
      type("first");
      MouseClick(*ed_->Toolbar1, key::kSaveAoi);
      ASSERT_EQ(ed_->Combo1->count(), 2);
      ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front().text.toStdString();
      type("plates/1");
      QTest::keyClick(edit, Qt::Key_Return);
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
      EXPECT_EQ(ed_->Combo1->currentText(), "first");
      dialogs_.messages.clear();
      break;
    }
  }
  ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front().text.toStdString();
  CloseBox();
  EXPECT_TRUE(dialogs_.messages.empty()) << c.name << ": " << dialogs_.messages.front().text.toStdString();
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); })) << c.name;
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Editor)) << c.name;
  EXPECT_EQ(s.DataInputActive, 0) << c.name;
  EXPECT_TRUE(main_->Label2()->isHidden()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Situations, NothingUnsavedTest, ::testing::ValuesIn(kSaved),
                         [](const ::testing::TestParamInfo<SavedCase>& info) { return info.param.name; });

// The main window's buttons ask their own question before they unload the
// editor; the editor's close then asks nothing more.
TEST_F(OpeningAndCloseTest, TheMainWindowsButtonsAskOnce) {
  Pictures(240, 180);
  DataFile();
  StartMainWindow();
  ShowLoaded();
  MouseClick(*ed_->Toolbar2, key::kAllSelect);
  ASSERT_TRUE(ed_->HoldsUnsavedWork());
  dialogs_.messageAnswers.push_back(vq::MsgResult::No);
  QTest::mouseClick(main_->Command1(1), Qt::LeftButton);  // "Manage Jobs"
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  ExpectQuestion(0);
  ASSERT_TRUE(EditorOpen());
  EXPECT_EQ(State().NbOutline, 2);

  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  QTest::mouseClick(main_->Command1(1), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
  EXPECT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(State().DataInputActive, 0);
  CloseWorkWindow(WorkWindow::JobQueue);
}

// The program unloading the editor (through the registry, as the main
// window's buttons do once they have asked) is never refused and asks
// nothing, whatever the editor holds.
TEST_F(OpeningAndCloseTest, TheProgramsUnloadAsksNothing) {
  Pictures(240, 180);
  DataFile();
  StartMainWindow();
  ShowLoaded();
  MouseClick(*ed_->Toolbar2, key::kAllSelect);
  ASSERT_TRUE(ed_->HoldsUnsavedWork());
  ASSERT_EQ(State().DataInputActive, -1);
  CloseWorkWindow(WorkWindow::Editor);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_FALSE(IsWorkWindowLoaded(WorkWindow::Editor));
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
}

namespace {

// ---- the close box during a work

struct DuringWorkCase {
  const char* name;
  vq::MsgResult answer;
};

const DuringWorkCase kDuringWork[] = {{"AnsweredNo", vq::MsgResult::No}, {"AnsweredYes", vq::MsgResult::Yes}};

class CloseBoxDuringWorkTest : public OpeningAndCloseTest, public ::testing::WithParamInterface<DuringWorkCase> {};

}  // namespace

// A rectangle drawn, then a second one whose grid is built: the close box
// clicked in the build's yield is held by the gate (nothing asked, nothing
// closed under the build) and asks once the build is over.
TEST_P(CloseBoxDuringWorkTest, TheCloseBoxIsHeldAndAsksOnceTheWorkIsOver) {
  const DuringWorkCase& c = GetParam();
  Pictures(240, 180);
  DataFile();
  StartMainWindow();
  ShowLoaded();
  const WorkbenchState& s = State();
  MouseClick(*ed_->Toolbar2, key::kRectangle);
  Drag(20, 20, 100, 160);
  ASSERT_EQ(s.NbOutline, 2);

  std::size_t askedInTheWork = 99;
  bool openInTheWork = false;
  DuringWork during(ed_, work::kGrid, [&] {
    ClickCloseBox(ed_);
    askedInTheWork = dialogs_.messages.size();
    openInTheWork = EditorOpen();
  });
  dialogs_.messageAnswers.push_back(c.answer);
  Drag(130, 20, 220, 160);
  ASSERT_TRUE(during.done());
  EXPECT_EQ(askedInTheWork, 0u) << c.name;
  EXPECT_TRUE(openInTheWork) << c.name;
  ASSERT_TRUE(WaitFor([this] { return !dialogs_.messages.empty(); })) << c.name << ": the held close never came";
  ExpectQuestion(0);
  if (c.answer == vq::MsgResult::No) {
    QTest::qWait(100);
    ASSERT_TRUE(EditorOpen()) << c.name;
    EXPECT_EQ(s.NbOutline, 3) << c.name;
    EXPECT_GT(s.NbPat, 0) << c.name;
    EXPECT_EQ(s.DataInputActive, -1) << c.name;
  } else {
    ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); })) << c.name;
    EXPECT_EQ(s.DataInputActive, 0) << c.name;
  }
  EXPECT_EQ(dialogs_.messages.size(), 1u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseBoxDuringWorkTest, ::testing::ValuesIn(kDuringWork),
                         [](const ::testing::TestParamInfo<DuringWorkCase>& info) { return info.param.name; });

// While "enddata" waits for the start point of file 2, the close box passes
// the gate (the run may be abandoned): with an extra value typed meanwhile,
// No keeps the editor, the value and the wait; Yes abandons the run and
// writes nothing more.
TEST_F(OpeningAndCloseTest, TheCloseBoxDuringTheEndDataWaitAsks) {
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(200, 160, 4242)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/d2.bmp", vqtest::MakeSpeckle(200, 160, 4242, vqtest::Translation(4, -2))));
  const std::string pictures = "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=";
  const std::string params = "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n";
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a1.don", pictures + "ref.bmp\r\n" + params + "[OUTLINES]\r\n  Number=1\r\n" +
                                                      Rectangle(1, 20, 20, 180, 140) +
                                                      "[STARTPOINTS]\r\n  Number=1\r\n  x1=100\r\n  y1=80\r\n"
                                                      "  du1=0\r\n  dv1=0\r\n"));
  const std::string file2 = pictures + "d2.bmp\r\n" + params;
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a2.don", file2));
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
  StartMainWindow();
  ShowLoaded("set.seq");
  ASSERT_TRUE(ed_->Preview.PropagationComplete);
  const WorkbenchState& s = State();

  bool keptOnNo = false, closedOnYes = false;
  DuringWork user(ed_, [this, &s] { return ed_->DataFileIndex == 2 && s.StartSolved[1] == 0 && ed_->EndDataWaitAlone(); },
                  [&] {
                    TypeAndEnter(ed_->Combo2->lineEdit(), "Force");
                    TypeAndEnter(ed_->Text2, "12");
                    dialogs_.messageAnswers.push_back(vq::MsgResult::No);
                    ClickCloseBox(ed_);
                    keptOnNo = dialogs_.messages.size() == 1 && EditorOpen() && ed_->EndDataWaitAlone() &&
                               ed_->Extras.Count() == 1 && s.DataInputActive == -1;
                    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
                    ClickCloseBox(ed_);
                    closedOnYes = dialogs_.messages.size() == 2 && s.DataInputActive == 0;
                  });
  MouseClick(*ed_->Toolbar1, key::kEndData);
  ASSERT_TRUE(user.done());
  ExpectQuestion(0);
  ExpectQuestion(1);
  EXPECT_TRUE(keptOnNo);
  EXPECT_TRUE(closedOnYes);
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
  EXPECT_EQ(ReadFile(d_ + "/a2.don"), file2);  // the run abandoned: nothing more written
}

namespace {

// ---- the read shown while it runs

struct ReadCase {
  const char* name;
  const char* fileText;      // a.don
  const char* statusAfter;   // how the status line begins once the read has ended
  bool whole;                // ... or all it says
  bool told;                 // a box tells why the file was refused
};

const ReadCase kReads[] = {
    {"Read", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n", "  0 patterns created", true, false},
    {"PictureMissing", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=missing.bmp\r\n", " This file :", false, true},
    {"BeyondTheTables", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n[OUTLINES]\r\n  Number=99\r\n", " ",
     true, true},
};

class ReadShownTest : public OpeningAndCloseTest, public ::testing::WithParamInterface<ReadCase> {};

// What the user sees at one moment of the read.
struct Seen {
  QString status;
  bool busyPointer = false;
  bool picturesRead = false;
  bool reading = false;
};

Seen Now(QObject* editor, QLabel* status) {
  const QCursor* pointer = QApplication::overrideCursor();
  return {status->text(), pointer && pointer->shape() == Qt::WaitCursor, !State().PicRefPath.empty(),
          editor && vq::BusyOperation::IsRunning(editor, work::kLoad)};
}

// Notes every paint of the status line with what the user saw then.
class PaintSpy : public QObject {
 public:
  PaintSpy(QLabel* label, std::function<QObject*()> editor) : label_(label), editor_(std::move(editor)) {
    label_->installEventFilter(this);
  }
  ~PaintSpy() override {
    if (label_) label_->removeEventFilter(this);
  }
  std::vector<Seen> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted.push_back(Now(editor_(), label_));
    return false;
  }

 private:
  QPointer<QLabel> label_;
  std::function<QObject*()> editor_;
};

}  // namespace

TEST_P(ReadShownTest, TheStatusLineAndTheBusyPointerShowTheReadBeforeItBegins) {
  const ReadCase& c = GetParam();
  Pictures(240, 180);
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a.don", c.fileText));
  StartMainWindow();
  ShowStatus("22400 found patterns ...");  // an earlier window's last word
  QCoreApplication::processEvents();
  QLabel* status = main_->Label1();
  const QString reading = " Read data file a.don ... Please wait";

  PaintSpy spy(status, [this] { return ed_.data(); });
  std::vector<Seen> atYield;
  ASSERT_NE(ShowEditor(), nullptr);
  DuringWork firstYield(ed_, work::kLoad, [&] { atYield.push_back(Now(ed_, status)); });
  ASSERT_TRUE(WaitFor([this] { return ed_ && ed_->FirstLoadCount == 1 && !vq::BusyOperation::WorkUnderWay(ed_); }));

  // The first yield of the read comes before any picture is read, with the
  // busy pointer and the status line naming the file.
  ASSERT_EQ(atYield.size(), 1u) << c.name;
  EXPECT_EQ(atYield[0].status, reading) << c.name;
  EXPECT_TRUE(atYield[0].busyPointer) << c.name;
  EXPECT_FALSE(atYield[0].picturesRead) << c.name;
  // And the user saw it: the line was painted so before the pictures were read.
  bool paintedBeforeTheRead = false;
  for (const Seen& p : spy.painted)
    paintedBeforeTheRead = paintedBeforeTheRead || (p.reading && !p.picturesRead && p.status == reading && p.busyPointer);
  EXPECT_TRUE(paintedBeforeTheRead) << c.name;

  // Once the read has ended: no busy pointer, and the line no longer asks to
  // wait (the grid's word, the reason of a refusal, or nothing).
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
  const QString after = status->text();
  EXPECT_NE(after, reading) << c.name;
  EXPECT_FALSE(after.contains("22400")) << c.name;
  EXPECT_TRUE(c.whole ? after == c.statusAfter : after.startsWith(c.statusAfter)) << c.name << ": " << after.toStdString();
  EXPECT_EQ(!dialogs_.messages.empty(), c.told) << c.name;
  EXPECT_EQ(!State().PicRefPath.empty(), !c.told) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, ReadShownTest, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// ---- the cursor line shows nothing of a picture the editor does not hold

namespace {

enum class NewPicture { ASecondEditor, TheNextDataFile };

struct NewPictureCase {
  const char* name;
  NewPicture how;
};

const NewPictureCase kNewPictures[] = {
    {"ASecondEditor", NewPicture::ASecondEditor},
    {"TheNextDataFile", NewPicture::TheNextDataFile},
};

class NewPictureTest : public OpeningAndCloseTest, public ::testing::WithParamInterface<NewPictureCase> {
 protected:
  void Hover(vq::PictureBox* view, double x, double y) {
    QTest::mouseMove(view, QPoint(int(std::lround(view->toPixelX(x))), int(std::lround(view->toPixelY(y)))));
  }
  QString CursorLine() const { return main_->Label2()->text(); }
  static bool ReadsAPixel(const QString& line) { return line.startsWith(" (") && line.contains(") G="); }
};

}  // namespace

// The pointer read out a picture; the editor then holds another one: a
// second editor opened on another file (a 400 x 300 reference picture read
// out near its far corner, then a 240 x 180 one), or the next data file of
// a sequential set (its deformed picture read out while the start points
// are matched, then the next file's own). The cursor line says nothing
// until the pointer reads the picture now held.
TEST_P(NewPictureTest, TheCursorLineIsEmptyUntilThePointerReadsTheNewPicture) {
  const NewPictureCase& c = GetParam();
  Pictures(240, 180);
  const char* const params = "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n";
  switch (c.how) {
    case NewPicture::ASecondEditor: {
      const vqtest::SpecklePair big = vqtest::MakeSpecklePair(400, 300, 41, vqtest::Translation(5, 2));
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/big-ref.bmp", big.reference));
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/big-def.bmp", big.deformed));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/big.don",
                                      std::string("[PICTURES]\r\n  PicRef=big-ref.bmp\r\n  PicDef=big-def.bmp\r\n") + params));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/small.don",
                                      std::string("[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n") + params));
      StartMainWindow();
      ShowLoaded("big.don");
      ASSERT_EQ(ed_->RefPictureWidth, 400);
      Hover(ed_->PicRef, 330, 250);
      break;
    }
    case NewPicture::TheNextDataFile: {
      const vqtest::SpecklePair other = vqtest::MakeSpecklePair(240, 180, 99, vqtest::Translation(7, 3));
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/def2.bmp", other.deformed));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a1.don", std::string("[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n") +
                                                          params + kTwoAreasSolved));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a2.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def2.bmp\r\n"));
      ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
      StartMainWindow();
      ShowLoaded("set.seq");
      Hover(ed_->PicDef, 200, 150);
      break;
    }
  }
  ASSERT_TRUE(ReadsAPixel(CursorLine())) << CursorLine().toStdString();

  switch (c.how) {
    case NewPicture::ASecondEditor:
      CloseBox();
      ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
      ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front().text.toStdString();
      ShowLoaded("small.don");
      ASSERT_EQ(ed_->RefPictureWidth, 240);
      break;
    case NewPicture::TheNextDataFile:
      ASSERT_TRUE(ed_->Toolbar1->button(key::kNextData).enabled());
      MouseClick(*ed_->Toolbar1, key::kNextData);
      ASSERT_TRUE(WaitFor([this] { return ed_ && !vq::BusyOperation::WorkUnderWay(ed_) && !ed_->NavigationRunning; }));
      ASSERT_EQ(ed_->DataFileIndex, 2);
      ASSERT_EQ(State().PicDefName, "def2.bmp");
      break;
  }
  EXPECT_FALSE(main_->Label2()->isHidden()) << c.name;
  EXPECT_EQ(CursorLine(), QString()) << c.name;

  Hover(ed_->PicRef, 120, 90);
  EXPECT_TRUE(ReadsAPixel(CursorLine())) << c.name << ": " << CursorLine().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, NewPictureTest, ::testing::ValuesIn(kNewPictures),
                         [](const ::testing::TestParamInfo<NewPictureCase>& info) { return info.param.name; });
