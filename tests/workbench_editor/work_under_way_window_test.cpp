// The editor at work, as a user meets it in the workbench: a grid step
// confirmed in the parameters window or a saved set chosen in the name box
// arrives during the grid build's or the preview's own yield and changes
// nothing under it; the work ends on the start points shown and "nextdata"
// writes them with the grid step of the grid shown. A complete preview stays
// saveable when the start-point mode is left and entered again. Parameters
// confirmed with Enter stay in force after the parameters window is closed
// with its close box, in the editor and in the analysis window. In a set of
// data files: a minimised editor moves on through the set, extra values and
// calibration typed during a move are refused, and a grid step typed without
// Enter never reaches a data file under the grid drawn. While "enddata"
// waits for a file's preview, the file is made or corrected by hand (areas,
// start points, extra values, calibration) and the rest is refused; the
// wait ends when the main window goes. Every "please wait" of the editor
// leaves the status line once its work has ended, however it ended.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "bmp_file.h"
#include "grey_bmp.h"
#include "number_format.h"
#include "real_mouse.h"
#include "text_routines.h"
#include "core/work_windows.h"
#include "editor/editor_keys.h"
#include "results/new_analyse.h"
#include "synthetic_result.h"
#include "tools/tools_windows.h"
#include "workbench_editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

// The start points as the data file holds them.
const char* const kTwoPointsWritten =
    "  Number=02  \r\n  x1=0060  \r\n  y1=0080  \r\n  du1=0005  \r\n  dv1=0002  \r\n"
    "  x2=0170  \r\n  y2=0080  \r\n  du2=0005  \r\n  dv2=0002  \r\n";

enum class Action { GridStepEntered, SetChosen };

struct DuringWorkCase {
  const char* name;
  const char* what;
  const char* operation;  // the running work the action arrives in
  Action action;
};

const DuringWorkCase kDuringWork[] = {
    {"GridStepDuringPreview", "a grid step confirmed with Enter during the preview", "propagation",
     Action::GridStepEntered},
    {"SetChosenDuringPreview", "a saved set chosen in the name box during the preview", "propagation",
     Action::SetChosen},
    {"GridStepDuringGridBuild", "a grid step confirmed with Enter while the grid is built", "grid",
     Action::GridStepEntered},
};

class DuringWorkTest : public WorkbenchEditorTest, public ::testing::WithParamInterface<DuringWorkCase> {};

}  // namespace

TEST_P(DuringWorkTest, NothingChangesUnderTheRunningWorkAndTheStartPointsShownAreWritten) {
  const DuringWorkCase& c = GetParam();
  Pictures(240, 180);
  DataFile(kTwoAreasSolved);
  // A saved set: another area with a start point still unsolved.
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/other-aoi.ini", "[OUTLINES]\r\n  Number=1\r\n" +
                                                             Rectangle(1, 20, 20, 220, 160) +
                                                             "[STARTPOINTS]\r\n  Number=1\r\n  x1=100\r\n  y1=90\r\n"));
  StartMainWindow("[AOI]\r\n  NUMBEROFAOI=1\r\n  NAME1=other\r\n");
  ASSERT_NE(ShowEditor(), nullptr);
  ASSERT_EQ(ed_->Combo1->count(), 1);
  Param* param = ShowParameters();
  ASSERT_NE(param, nullptr);

  // The first data file is read a second after the editor opened: its grid
  // is built, then its preview runs; the action comes during `operation`.
  DuringWork during(ed_, c.operation, [&] {
    if (c.action == Action::GridStepEntered) {
      TypeAndEnter(param->Text3(), "12");
    } else {
      QTest::keyClick(ed_->Combo1, Qt::Key_Down);  // the next name of the list: "other"
    }
  });
  const QString nameShown = ed_->Combo1->currentText();
  const bool saveOffered = ed_->Toolbar1->button(key::kSaveAoi).enabled();
  const std::string savedSet = ReadFile(d_ + "/other-aoi.ini");
  ASSERT_TRUE(WaitFor([&] { return ed_ && ed_->FirstLoadCount == 1 && !vq::BusyOperation::WorkUnderWay(ed_); }));
  ASSERT_TRUE(during.done()) << c.what << ": the action never came during the work";
  // The name box as it was: "SaveAOI" cannot take a refused choice for the
  // set on screen and write it over the saved set.
  EXPECT_EQ(ed_->Combo1->currentText(), nameShown) << c.what;
  EXPECT_EQ(ed_->Toolbar1->button(key::kSaveAoi).enabled(), saveOffered) << c.what;
  MouseClick(*ed_->Toolbar1, "SaveAOI");
  EXPECT_EQ(ReadFile(d_ + "/other-aoi.ini"), savedSet) << c.what;

  // The grid of the file's step, every pattern at its place.
  const WorkbenchState& s = State();
  EXPECT_EQ(s.Lgrid, 10) << c.what;
  EXPECT_EQ(s.GridStep, 10) << c.what;
  EXPECT_EQ(param->Text3()->text(), " 10") << c.what;  // the refused entry is not left to be read later
  ASSERT_GT(s.NbPat, 100) << c.what;
  int misplaced = 0;
  for (int32_t n = 1; n <= s.NbPat; ++n) {
    const auto un = static_cast<std::size_t>(n);
    if (s.PatX[un] <= 0 || s.PatY[un] <= 0 || s.PatX[un] % 10 != 0 || s.PatY[un] % 10 != 0) ++misplaced;
  }
  EXPECT_EQ(misplaced, 0) << c.what;
  // The file's two solved start points, the preview over all patterns.
  ASSERT_EQ(s.NbStart, 2) << c.what;
  EXPECT_EQ(s.StartSolved[1], -1) << c.what;
  EXPECT_EQ(s.StartSolved[2], -1) << c.what;
  EXPECT_TRUE(ed_->Preview.PropagationComplete) << c.what;
  EXPECT_EQ(s.ReachedCount, s.NbPat) << c.what;
  ASSERT_TRUE(ed_->Toolbar1->button(key::kNextData).enabled()) << c.what;

  // Written: the start points shown, the step of the grid shown.
  MouseClick(*ed_->Toolbar1, "nextdata");
  ASSERT_TRUE(WaitFor([&] { return ed_.isNull(); })) << c.what;  // the set's only file: the editor closes
  const std::string file = ReadFile(d_ + "/a.don");
  EXPECT_NE(file.find(kTwoPointsWritten), std::string::npos) << c.what << "\n" << file;
  EXPECT_NE(file.find("  Lgrid=10  \r\n"), std::string::npos) << c.what << "\n" << file;
}

INSTANTIATE_TEST_SUITE_P(UserActions, DuringWorkTest, ::testing::ValuesIn(kDuringWork),
                         [](const ::testing::TestParamInfo<DuringWorkCase>& info) { return info.param.name; });

TEST_F(WorkbenchEditorTest, ACompletePreviewStaysSaveableWhenTheStartPointModeIsEnteredAgain) {
  Pictures(240, 180);
  DataFile(kTwoAreasSolved);
  OpenLoaded();
  ASSERT_TRUE(WaitFor([this] { return form_->Preview.PropagationComplete; }));
  ASSERT_TRUE(Bar1().button(key::kNextData).enabled());
  ASSERT_TRUE(Bar2().button(key::kInitialSolution).pressed());

  // Released, "No" to the question: the start points stay; pressed again.
  dialogs_.messageAnswers.push_back(vq::MsgResult::No);
  MouseClick(Bar2(), "InitialSolution");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Do you accept to delete all initial solution ?");
  ASSERT_EQ(State().NbStart, 2);
  MouseClick(Bar2(), "InitialSolution");
  EXPECT_TRUE(form_->StartPointMode);
  EXPECT_TRUE(Bar2().button(key::kInitialSolution).pressed());
  EXPECT_TRUE(Bar1().button(key::kNextData).enabled());
  EXPECT_TRUE(form_->Timer2->isActive());  // the saving hint blinks again

  // A further start point, picked and matched, leaves the set saveable.
  vq::PictureBox* ref = form_->PicRef;
  vq::PictureBox* def = form_->PicDef;
  QTest::mouseClick(ref, Qt::LeftButton, {}, QPoint(int(ref->toPixelX(80)), int(ref->toPixelY(120))));
  ASSERT_EQ(State().NbStart, 3);
  QTest::mouseClick(def, Qt::LeftButton, {}, QPoint(int(def->toPixelX(85)), int(def->toPixelY(122))));
  EXPECT_EQ(State().StartSolved[3], -1);
  EXPECT_TRUE(Bar1().button(key::kNextData).enabled());

  QPointer<AreaForm> alive(form_.get());
  MouseClick(Bar1(), "nextdata");
  ASSERT_TRUE(WaitFor([&] { return !alive || !alive->isVisible(); }));
  const std::string file = ReadFile(d_ + "/a.don");
  EXPECT_NE(file.find("  Number=03  \r\n"), std::string::npos) << file;
}

// A grid step confirmed with Enter, then the parameters window closed with
// its close box: the next grid, the window opened again and the data file
// all have that step.
TEST_F(WorkbenchEditorTest, AConfirmedGridStepOutlivesTheCloseBoxInTheEditor) {
  Pictures(240, 180);
  DataFile();
  StartMainWindow();
  ASSERT_NE(ShowEditor(), nullptr);
  ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1; }));
  Param* param = ShowParameters();
  ASSERT_NE(param, nullptr);
  TypeAndEnter(param->Text3(), "12");
  TypeAndEnter(param->Text4(), "40");
  ASSERT_EQ(State().Lgrid, 12);
  ClickCloseBox(param);
  ASSERT_TRUE(WaitFor([] { return !IsWorkWindowLoaded(WorkWindow::Parameters); }));

  // "[]": an area over the picture and its grid, at the step confirmed.
  MouseClick(*ed_->Toolbar2, "allselect");
  const WorkbenchState& s = State();
  EXPECT_EQ(s.Lgrid, 12);
  EXPECT_EQ(s.GridStep, 12);
  EXPECT_EQ(s.Precision, 40);
  ASSERT_GT(s.NbPat, 0);
  EXPECT_EQ(s.PatX[1] % 12, 0);
  param = ShowParameters();
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(param->Text3()->text(), " 12");
  EXPECT_EQ(param->Text4()->text(), " 40");
  ClickCloseBox(param);
  ASSERT_TRUE(WaitFor([] { return !IsWorkWindowLoaded(WorkWindow::Parameters); }));

  // A start point searched automatically, its preview, "nextdata".
  MouseClick(*ed_->Toolbar2, "InitialSolution");
  vq::PictureBox* ref = ed_->PicRef;
  const QPoint centre(int(ref->toPixelX(120)), int(ref->toPixelY(90)));
  dialogs_.menuAnswers.push_back(1);
  QTest::mouseClick(ref, Qt::RightButton, {}, centre);
  ASSERT_TRUE(ed_->AutoSearch);
  QTest::mouseClick(ref, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(WaitFor([this] { return ed_->Preview.PropagationComplete; }));
  MouseClick(*ed_->Toolbar1, "nextdata");
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
  const std::string file = ReadFile(d_ + "/a.don");
  EXPECT_NE(file.find("  Lgrid=12  \r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("  Precision=0040  \r\n"), std::string::npos) << file;
}

// The analysis window shows a result's parameters read-only: opened again
// after its close box, the parameters window shows them still.
TEST_F(WorkbenchEditorTest, AResultsParametersOutliveTheCloseBoxInTheAnalysisWindow) {
  ASSERT_TRUE(vqtest::WriteGreyBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(200, 160, 7)));
  ASSERT_TRUE(vqtest::WriteGreyBmp(d_ + "/def.bmp", vqtest::MakeSpeckle(200, 160, 7, vqtest::Translation(3, 0))));
  vqtest::SyntheticResult r;
  r.lgrid = 14;
  r.lpatMin = r.lpatMax = 18;
  r.x0 = 28;
  r.x1 = 168;
  r.y0 = 28;
  r.y1 = 112;
  const std::filesystem::path result = vqtest::WriteSyntheticResult(d_, "m0.res", r);
  StartMainWindow();
  RegisterToolsWindows();
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(result.string())}});
  QTest::mouseClick(main_->Command1(2), Qt::LeftButton);
  auto* analysis = dynamic_cast<NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis));
  ASSERT_NE(analysis, nullptr);
  ASSERT_TRUE(WaitFor([analysis] { return analysis->LoadCount >= 1 && analysis->RefreshCount >= 1; }));

  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    MouseClick(*analysis->Toolbar1, "Parametre");
    Param* param = ParamWindow();
    ASSERT_NE(param, nullptr);
    ASSERT_TRUE(param->isVisible());
    EXPECT_EQ(param->Text3()->text(), " 14");
    EXPECT_EQ(param->Text1()->text(), " 18");
    EXPECT_EQ(param->Text2()->text(), " 18");
    EXPECT_FALSE(param->Text3()->isEnabled());  // read-only
    ClickCloseBox(param);
    ASSERT_TRUE(WaitFor([] { return !IsWorkWindowLoaded(WorkWindow::Parameters); }));
  }
  EXPECT_EQ(State().Lgrid, 14);
  EXPECT_EQ(State().LpatMin, 18);
}

// The editor minimised, the main window made smaller, the editor shown
// again: while minimised its frame keeps its minimised size, and shown again
// it fits the client area as at every change of the client area.
TEST_F(WorkbenchEditorTest, AFrameShownAgainFitsTheClientArea) {
  Pictures(120, 90);
  DataFile();
  StartMainWindow();
  ASSERT_NE(ShowEditor(), nullptr);
  ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1; }));
  QWidget* frame = FrameOf(ed_);
  QWidget* client = main_->ClientMdi()->viewport();
  ASSERT_EQ(frame->geometry(), QRect(QPoint(0, 0), client->size()));
  for (const QSize mainSize : {QSize(800, 600), QSize(1000, 700), QSize(640, 480)}) {
    SCOPED_TRACE(std::to_string(mainSize.width()) + "x" + std::to_string(mainSize.height()));
    ClickMinimiseBox(ed_);
    QCoreApplication::processEvents();
    ASSERT_TRUE(FrameMinimised(ed_));
    const QSize minimised = frame->size();
    main_->resize(mainSize);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->size(), minimised) << "a minimised frame made " << frame->width() << "x" << frame->height();
    ClickTitleBarButton(ed_, QStyle::SC_TitleBarNormalButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(FrameMinimised(ed_));
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), client->size()))
        << "shown again at " << frame->width() << "x" << frame->height() << " in " << client->width() << "x"
        << client->height();
    EXPECT_TRUE(ed_->isVisible());
  }
}

namespace {

// A sequential set of three in the test's folder: ref.bmp and d1 .. d3.bmp
// shifted by (2 + k, -k); a1.don with an area, its start point solved for d1
// and an extra value; a2 and a3 with their pictures and parameters only.
class SetTest : public WorkbenchEditorTest {
 protected:
  static constexpr int kW = 200, kH = 160;
  static constexpr int kX = 100, kY = 80;  // the start point

  void MakeSet() {
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(kW, kH, 4242)));
    for (int k = 1; k <= 3; ++k)
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/d" + std::to_string(k) + ".bmp",
                                          vqtest::MakeSpeckle(kW, kH, 4242, vqtest::Translation(2 + k, -k))));
    for (int k = 1; k <= 3; ++k) {
      std::string text = "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=d" + std::to_string(k) +
                         ".bmp\r\n[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n";
      if (k == 1)
        text += "[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 20, 20, 180, 140) +
                "[STARTPOINTS]\r\n  Number=1\r\n  x1=100\r\n  y1=80\r\n  du1=3\r\n  dv1=-1\r\n"
                "[EXTRA]\r\n  Number=1\r\n  name0=Time\r\n  value0=3\r\n";
      ASSERT_TRUE(vq::WriteFileAtomic(Member(k), text));
      original_[k] = text;
    }
    ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\na3.don\r\n"));
  }
  // The main window, the editor on the set, file 1 read and its preview complete.
  void OpenSet() {
    MakeSet();
    StartMainWindow();
    ASSERT_NE(ShowEditor("set.seq"), nullptr);
    ASSERT_TRUE(WaitFor([this] { return ed_ && ed_->FirstLoadCount == 1 && ed_->Preview.PropagationComplete; }));
    ASSERT_EQ(State().SeqCount, 3);
  }
  std::string Member(int k) const { return d_ + "/a" + std::to_string(k) + ".don"; }
  bool Untouched(int k) const { return ReadFile(Member(k)) == original_[k]; }
  // The value of `key` as the file writes it; empty when absent.
  static std::string KeyValue(const std::string& file, const std::string& key) {
    const std::size_t at = file.find("  " + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 3;
    return file.substr(from, file.find("\r\n", from) - from);
  }
  // The carried start point matched on file k's deformed picture.
  void Match(int k) {
    vq::PictureBox* v = ed_->PicDef;
    QTest::mouseClick(v, Qt::LeftButton, {},
                      QPoint(int(std::lround(v->toPixelX(kX + 2 + k))), int(std::lround(v->toPixelY(kY - k)))));
  }
  // An "enddata" run waits on file k for its start point's displacement.
  bool WaitsOn(int k) const {
    return ed_ && ed_->NavigationRunning && ed_->DataFileIndex == k && ed_->StartPointMode &&
           State().NbStart == 1 && State().StartSolved[1] == 0 && ed_->EndDataWaitAlone();
  }

  std::string original_[4];
};

enum class Move { Next, Previous, EndDataWaiting };

struct MinimisedCase {
  const char* name;
  Move move;
};

const MinimisedCase kMinimised[] = {
    {"NextData", Move::Next},
    {"PreviousData", Move::Previous},
    {"EndDataWaiting", Move::EndDataWaiting},
};

class MinimisedEditorTest : public SetTest, public ::testing::WithParamInterface<MinimisedCase> {};

}  // namespace

// The editor's frame minimised with its own button inside a move (or while
// "enddata" waits) is not a closed editor: the move ends as it would shown,
// and once shown again the editor goes on through the set and writes the
// next files.
TEST_P(MinimisedEditorTest, AMinimisedEditorMovesOn) {
  const MinimisedCase& c = GetParam();
  OpenSet();
  const WorkbenchState& s = State();
  if (c.move == Move::EndDataWaiting) {
    // The user minimises the editor while it waits, leaves it so for a
    // while, shows it again and matches the start point.
    bool minimised[4] = {}, matched[4] = {};
    int ticksMinimised = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      for (int k = 2; k <= 3; ++k) {
        if (!WaitsOn(k) || matched[k]) continue;
        if (!minimised[k]) {
          minimised[k] = true;
          ticksMinimised = 0;
          ClickMinimiseBox(ed_);
        } else if (FrameMinimised(ed_)) {
          if (++ticksMinimised == 15) RestoreFrame(ed_);
        } else {
          matched[k] = true;
          Match(k);
        }
      }
    });
    user.start(20);
    MouseClick(*ed_->Toolbar1, "enddata");
    ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
    user.stop();
    EXPECT_TRUE(minimised[2] && minimised[3]);
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      const std::string file = ReadFile(Member(k));
      EXPECT_EQ(KeyValue(file, "du1"), "000" + std::to_string(2 + k) + "  ");
      EXPECT_EQ(KeyValue(file, "dv1"), "-00" + std::to_string(k) + "  ");
    }
    EXPECT_EQ(s.DataInputActive, 0);
    return;
  }

  if (c.move == Move::Previous) {
    MouseClick(*ed_->Toolbar1, "nextdata");
    ASSERT_EQ(ed_->DataFileIndex, 2);
  }
  DuringWork minimise(ed_, work::kMove, [this] { ClickMinimiseBox(ed_); });
  MouseClick(*ed_->Toolbar1, c.move == Move::Next ? "nextdata" : "previousdata");
  ASSERT_TRUE(minimise.done());
  EXPECT_TRUE(FrameMinimised(ed_));
  const int at = c.move == Move::Next ? 2 : 1;
  EXPECT_EQ(ed_->DataFileIndex, at);
  EXPECT_FALSE(ed_->NavigationRunning);
  RestoreFrame(ed_);
  QCoreApplication::processEvents();
  // The commands are offered again, and the editor goes on.
  EXPECT_TRUE(ed_->Toolbar1->button(key::kParametre).enabled());
  EXPECT_TRUE(ed_->Combo1->isEnabled());
  EXPECT_EQ(ed_->Toolbar1->button(key::kPreviousData).enabled(), at > 1);
  if (c.move == Move::Next) Match(2);
  ASSERT_TRUE(WaitFor([this] { return ed_->Toolbar1->button(key::kNextData).enabled(); }));
  MouseClick(*ed_->Toolbar1, "nextdata");
  EXPECT_EQ(ed_->DataFileIndex, at + 1);
  EXPECT_EQ(KeyValue(ReadFile(Member(at)), "du1"), "000" + std::to_string(2 + at) + "  ");
  EXPECT_TRUE(Untouched(3));
}

INSTANTIATE_TEST_SUITE_P(Moves, MinimisedEditorTest, ::testing::ValuesIn(kMinimised),
                         [](const ::testing::TestParamInfo<MinimisedCase>& info) { return info.param.name; });

// An extra value and a calibration typed while "nextdata" moves on (in the
// yield before the carried set is read) are refused there and then; the next
// file shows the carried values and is written with them.
TEST_F(SetTest, ExtraValuesAndCalibrationTypedDuringAMoveAreRefused) {
  OpenSet();
  ASSERT_EQ(ed_->Extras.names, std::vector<std::string>{"Time"});
  std::vector<std::string> namesMeanwhile;
  double unitMeanwhile = 0;
  std::string unitNameMeanwhile;
  DuringWork typing(
      ed_,
      [this] {
        return vq::BusyOperation::IsRunning(ed_, vq::wb::work::kMove) && !vq::BusyOperation::IsRunning(ed_, vq::wb::work::kLoad) &&
               !vq::BusyOperation::IsRunning(ed_, vq::wb::work::kAoi) && ed_->DataFileIndex == 2;
      },
      [&] {
        QLineEdit* name = ed_->Combo2->lineEdit();
        name->selectAll();
        QTest::keyClicks(name, "Force");
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClicks(ed_->Text2, "12");
        QTest::keyClick(ed_->Text2, Qt::Key_Return);
        ed_->UnitPixX->selectAll();
        QTest::keyClicks(ed_->UnitPixX, "0.5");
        ed_->UnitX->selectAll();
        QTest::keyClicks(ed_->UnitX, "mm");
        namesMeanwhile = ed_->Extras.names;
        unitMeanwhile = State().UnitPX;
        unitNameMeanwhile = State().UnitNameX;
      });
  MouseClick(*ed_->Toolbar1, "nextdata");
  ASSERT_TRUE(typing.done());
  EXPECT_EQ(namesMeanwhile, std::vector<std::string>{"Time"});
  EXPECT_EQ(unitMeanwhile, 1.0);
  EXPECT_EQ(unitNameMeanwhile, "Pixel");

  // File 2 shows what it holds, and writes it.
  ASSERT_EQ(ed_->DataFileIndex, 2);
  EXPECT_EQ(ed_->Extras.names, std::vector<std::string>{"Time"});
  ASSERT_EQ(ed_->Combo2->count(), 1);
  EXPECT_EQ(ed_->Combo2->currentText(), "Time");
  EXPECT_EQ(ed_->Text2->text(), "3");
  EXPECT_EQ(ed_->List2->count(), 1);
  EXPECT_EQ(ed_->UnitPixX->text(), " 1");
  EXPECT_EQ(ed_->UnitX->text(), "Pixel");
  Match(2);
  ASSERT_TRUE(WaitFor([this] { return ed_->Toolbar1->button(key::kNextData).enabled(); }));
  MouseClick(*ed_->Toolbar1, "nextdata");
  const std::string file = ReadFile(Member(2));
  EXPECT_NE(file.find("[EXTRA]\r\n  Number= 1\r\n  name0=Time\r\n  value0=3\r\n[UNIT]\r\n  UnitNameX=Pixel\r\n  UnitPX= 1\r\n"),
            std::string::npos)
      << file;
}

// A grid step typed in the parameters window without Enter, then "nextdata":
// the data file keeps the grid drawn, the field shows that step again and the
// user is told; the next file's grid has that step too.
TEST_F(SetTest, AGridStepTypedWithoutEnterIsNotWrittenUnderTheGridDrawn) {
  OpenSet();
  Param* param = ShowParameters();
  ASSERT_NE(param, nullptr);
  param->Text3()->selectAll();
  QTest::keyClicks(param->Text3(), "14");
  const std::size_t told = dialogs_.messages.size();
  MouseClick(*ed_->Toolbar1, "nextdata");
  ASSERT_EQ(ed_->DataFileIndex, 2);
  const std::string file = ReadFile(Member(1));
  EXPECT_NE(file.find("  Lgrid=10  \r\n"), std::string::npos) << file;
  ASSERT_EQ(dialogs_.messages.size(), told + 1);
  EXPECT_EQ(dialogs_.messages.back().text,
            "The grid step 14 typed in the parameters window was not confirmed with Enter: the data file keeps the "
            "grid drawn, with the step 10. Confirm the step with Enter to build its grid.");
  EXPECT_EQ(param->Text3()->text(), " 10");
  const WorkbenchState& s = State();
  EXPECT_EQ(s.Lgrid, 10);
  EXPECT_EQ(s.GridStep, 10);
  ASSERT_GT(s.NbPat, 0);
  for (int32_t n = 1; n <= s.NbPat; ++n) ASSERT_EQ(s.PatX[static_cast<std::size_t>(n)] % 10, 0) << n;
}

// A grid step typed without Enter and taken over by the Enter of another
// field of the parameters window is a new step: the grid drawn is built
// again with it, as the step's own Enter builds it.
TEST_F(SetTest, AGridStepTakenOverByAnotherEnterBuildsItsGrid) {
  OpenSet();
  Param* param = ShowParameters();
  ASSERT_NE(param, nullptr);
  param->Text3()->selectAll();
  QTest::keyClicks(param->Text3(), "14");
  TypeAndEnter(param->Text4(), "40");
  const WorkbenchState& s = State();
  EXPECT_EQ(s.Lgrid, 14);
  EXPECT_EQ(s.GridStep, 14);
  EXPECT_EQ(ed_->GridLgrid, 14);
  ASSERT_GT(s.NbPat, 0);
  for (int32_t n = 1; n <= s.NbPat; ++n) ASSERT_EQ(s.PatX[static_cast<std::size_t>(n)] % 14, 0) << n;
  EXPECT_EQ(s.NbStart, 0);  // the start points went with the old grid
  EXPECT_FALSE(ed_->Toolbar1->button(key::kNextData).enabled());
}

// ---- every user action during every work of the editor

namespace {

// What the editor holds, as far as a user action could change it: its data,
// the files of its folder, and the texts of its boxes.
struct EditorData {
  std::vector<int64_t> numbers;
  std::vector<std::string> texts;
  bool operator==(const EditorData&) const = default;
};

std::string FolderFiles(const std::string& dir) {
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() == ".bmp") continue;
    std::string text;
    vq::ReadWholeFile(e.path().string(), text, 1 << 20, nullptr);
    all += e.path().filename().string() + "\n" + text + "\n";
  }
  return all;
}

EditorData DataOf(const AreaForm* ed, const std::string& dir) {
  const WorkbenchState& s = State();
  EditorData d;
  d.numbers = {s.NbOutline, s.NbStart, s.NbPat, s.Lgrid, s.GridStep, s.LpatMin, s.LpatMax, s.Precision,
               s.Interpolation, s.Dazeveation, s.LargeStrain, s.FlcDefined, s.FissureDefined, ed->DataFileIndex,
               ed->ToolMode, ed->StartPointMode, ed->GridShown, ed->AutoSearch};
  for (int32_t i = 1; i < std::min(s.NbOutline, 21); ++i) d.numbers.push_back(s.Nbox[static_cast<std::size_t>(i)]);
  for (int32_t k = 1; k <= std::min(s.NbStart, 20); ++k) {
    const auto uk = static_cast<std::size_t>(k);
    d.numbers.insert(d.numbers.end(), {s.StartX[uk], s.StartY[uk], s.StartDu[uk], s.StartDv[uk], s.StartSolved[uk]});
  }
  d.texts = ed->Extras.names;
  d.texts.insert(d.texts.end(), ed->Extras.values.begin(), ed->Extras.values.end());
  d.texts.insert(d.texts.end(), {vq::PlainNumberText(s.UnitPX), vq::PlainNumberText(s.UnitPY), s.UnitNameX,
                                 s.UnitNameY, vq::PlainNumberText(s.YoungModulus), FolderFiles(dir),
                                 ed->Combo1->currentText().toStdString(), ed->Text1->text().toStdString()});
  return d;
}

// The boxes and buttons of the editor and of the parameters window show the
// editor's data. Empty when they do; otherwise what differs.
std::string ShownAgainstData(const AreaForm* ed) {
  const WorkbenchState& s = State();
  std::string differs;
  auto check = [&](bool same, const char* what) {
    if (!same) differs += std::string(what) + "; ";
  };
  std::vector<std::string> names, values;
  for (int i = 0; i < ed->Combo2->count(); ++i) names.push_back(ed->Combo2->itemText(i).toStdString());
  for (int i = 0; i < ed->List2->count(); ++i) values.push_back(ed->List2->item(i)->text().toStdString());
  check(names == ed->Extras.names, "extra-value names");
  check(values == ed->Extras.values, "extra values");
  check(vq::ParseNumber(std::string_view(ed->UnitPixX->text().toStdString())) == s.UnitPX, "units per pixel X");
  check(vq::ParseNumber(std::string_view(ed->UnitPixY->text().toStdString())) == s.UnitPY, "units per pixel Y");
  check(ed->UnitX->text().toStdString() == s.UnitNameX, "unit X");
  check(ed->UnitY->text().toStdString() == s.UnitNameY, "unit Y");
  check(ed->Toolbar2->button(key::kInitialSolution).pressed() == ed->StartPointMode, "start-point mode");
  check(ed->Toolbar2->button(key::kGrille).pressed() == (ed->GridShown != 0), "grid shown");
  check(ed->Text1->text().toStdString() == s.SeqFileName[static_cast<std::size_t>(ed->DataFileIndex)],
        "data file name");
  if (const Param* p = vq::wb::IsWorkWindowLoaded(WorkWindow::Parameters) ? ParamWindow() : nullptr) {
    check(p->Text3()->text() == " " + QString::number(s.Lgrid), "grid step field");
    check(p->Option1(1)->isChecked() == (s.Interpolation != 0), "interpolation");
    check(p->Check1()->isChecked() == (s.LargeStrain != 0), "large strain");
  }
  return differs;
}

struct UserAction {
  const char* name;
  std::function<void()> fire;
};

// Every action a user can take on the editor and on its parameters window,
// through their real widgets. `ed` and `param` are read when an action
// fires.
std::vector<UserAction> EditorActions(const QPointer<AreaForm>& ed, const QPointer<Param>& param) {
  auto bar1 = [&ed](const char* key) { return [&ed, key] { MouseClick(*ed->Toolbar1, key); }; };
  auto bar2 = [&ed](const char* key) { return [&ed, key] { MouseClick(*ed->Toolbar2, key); }; };
  auto at = [](vq::PictureBox* v, double x, double y) {
    return QPoint(int(std::lround(v->toPixelX(x))), int(std::lround(v->toPixelY(y))));
  };
  auto typeAndEnter = [](QLineEdit* box, const char* text) {
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  };
  std::vector<UserAction> actions = {
      {"zoom of the reference view", [&ed] { QTest::mouseClick(ed->Command1, Qt::LeftButton); }},
      {"zoom of the deformed view", [&ed] { QTest::mouseClick(ed->Command2, Qt::LeftButton); }},
      {"Parametre", bar1("Parametre")},
      {"SaveAOI", bar1("SaveAOI")},
      {"previousdata", bar1("previousdata")},
      {"nextdata", bar1("nextdata")},
      {"enddata", bar1("enddata")},
      {"set chosen in the name box", [&ed] { QTest::keyClick(ed->Combo1, Qt::Key_Down); }},
      {"set name typed and Enter", [&ed, typeAndEnter] { typeAndEnter(ed->Combo1->lineEdit(), "typed"); }},
      {"Delete in the name box", [&ed] { QTest::keyClick(ed->Combo1->lineEdit(), Qt::Key_Delete); }},
      {"data file name typed", [&ed] { QTest::keyClicks(ed->Text1, "x"); }},
      {"allselect", bar2("allselect")},
      {"slider", bar2("slider")},
      {"jauge", bar2("jauge")},
      {"rosette", bar2("rosette")},
      {"clf", bar2("clf")},
      {"trait", bar2("trait")},
      {"rectangle", bar2("rectangle")},
      {"libre", bar2("libre")},
      {"grille", bar2("grille")},
      {"trashlast", bar2("trashlast")},
      {"trash", bar2("trash")},
      {"InitialSolution", bar2("InitialSolution")},
      {"drag on the reference picture",
       [&ed, at] {
         vq::PictureBox* v = ed->PicRef;
         QTest::mousePress(v, Qt::LeftButton, {}, at(v, 40, 40));
         QTest::mouseMove(v, at(v, 90, 90));
         QTest::mouseRelease(v, Qt::LeftButton, {}, at(v, 90, 90));
       }},
      {"double click on the reference picture",
       [&ed, at] { vqtest::RealDoubleClick(ed->PicRef, at(ed->PicRef, 60, 60)); }},
      {"right click on the reference picture",
       [&ed, at] { QTest::mouseClick(ed->PicRef, Qt::RightButton, {}, at(ed->PicRef, 60, 60)); }},
      {"Ctrl drag on the reference picture",
       [&ed, at] {
         vq::PictureBox* v = ed->PicRef;
         QTest::mousePress(v, Qt::LeftButton, Qt::ControlModifier, at(v, 40, 40));
         QTest::mouseMove(v, at(v, 120, 120));
         QTest::mouseRelease(v, Qt::LeftButton, Qt::ControlModifier, at(v, 120, 120));
       }},
      {"wheel on the reference picture",
       [&ed] {
         QWheelEvent wheel(QPointF(20, 20), ed->PicRef->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(ed->PicRef, &wheel);
       }},
      {"click on the deformed picture",
       [&ed, at] { QTest::mouseClick(ed->PicDef, Qt::LeftButton, {}, at(ed->PicDef, 70, 70)); }},
      {"extra-value name and Enter", [&ed, typeAndEnter] { typeAndEnter(ed->Combo2->lineEdit(), "Force"); }},
      {"extra value and Enter", [&ed, typeAndEnter] { typeAndEnter(ed->Text2, "12"); }},
      {"Delete in the extra-value names", [&ed] { QTest::keyClick(ed->Combo2->lineEdit(), Qt::Key_Delete); }},
      {"units per pixel typed",
       [&ed] {
         ed->UnitPixX->selectAll();
         QTest::keyClicks(ed->UnitPixX, "0.5");
       }},
      {"unit name typed",
       [&ed] {
         ed->UnitY->selectAll();
         QTest::keyClicks(ed->UnitY, "mm");
       }},
      {"grid step and Enter", [&param, typeAndEnter] { typeAndEnter(param->Text3(), "12"); }},
      {"precision and Enter", [&param, typeAndEnter] { typeAndEnter(param->Text4(), "40"); }},
      {"Young's modulus and Enter", [&param, typeAndEnter] { typeAndEnter(param->TextYoung(), "7"); }},
      {"interpolation chosen", [&param] { QTest::mouseClick(param->Option1(0), Qt::LeftButton); }},
      {"large strain ticked", [&param] { QTest::mouseClick(param->Check1(), Qt::LeftButton); }},
      {"close box of the parameters window", [&param] { ClickCloseBox(param); }},
      {"editor minimised and shown again",
       [&ed] {
         ClickMinimiseBox(ed);
         QCoreApplication::processEvents();
         RestoreFrame(ed);
       }},
  };
  return actions;
}

// Fires every action inside the running work (but those `skipped`), each
// checked at once: the editor's data as before, its boxes showing it.
// `refused` collects the actions that changed something.
void FireEveryAction(const QPointer<AreaForm>& ed, const QPointer<Param>& param, const std::string& dir,
                     std::vector<std::string>& refused, const std::set<std::string>& skipped = {}) {
  for (const UserAction& a : EditorActions(ed, param)) {
    if (skipped.count(a.name) != 0) continue;
    if (!ed || !param) {
      refused.push_back(std::string(a.name) + ": a window went");
      return;
    }
    const EditorData before = DataOf(ed, dir);
    a.fire();
    if (!ed) {
      refused.push_back(std::string(a.name) + ": the editor went");
      return;
    }
    if (!(DataOf(ed, dir) == before)) refused.push_back(std::string(a.name) + ": the data changed");
    const std::string differs = ShownAgainstData(ed);
    if (!differs.empty()) refused.push_back(std::string(a.name) + ": shown " + differs);
  }
}

}  // namespace

// The editor's works, each with every user action fired inside its yield:
// the grid build and the preview of the first data file, the search of a
// start point picked with the automatic search on, and a move to the next
// file of a set. Nothing changes under the work (the view's zoom buttons,
// the window's allowed actions, change the view only), the boxes show the
// data, and the file written afterwards holds what the editor shows.
enum class Work { GridBuild, Preview, Search, Move };

struct WorkCase {
  const char* name;
  Work work;
};

const WorkCase kWorks[] = {
    {"GridBuild", Work::GridBuild},
    {"Preview", Work::Preview},
    {"StartPointSearch", Work::Search},
    {"SetNavigationMove", Work::Move},
};

class EveryActionTest : public SetTest, public ::testing::WithParamInterface<WorkCase> {};

TEST_P(EveryActionTest, IsRefusedInsideTheWorkAndTheDataShownIsWritten) {
  const WorkCase& c = GetParam();
  std::vector<std::string> refused;
  QPointer<Param> param;
  std::unique_ptr<DuringWork> during;
  auto fire = [&] { FireEveryAction(ed_, param, d_, refused); };
  const WorkbenchState& s = State();
  std::string written;

  if (c.work == Work::GridBuild || c.work == Work::Preview) {
    Pictures(240, 180);
    DataFile(kTwoAreasSolved);
    StartMainWindow();
    ASSERT_NE(ShowEditor(), nullptr);
    param = ShowParameters();
    during = std::make_unique<DuringWork>(ed_, c.work == Work::GridBuild ? work::kGrid : work::kPropagation, fire);
    ASSERT_TRUE(WaitFor([&] { return ed_ && ed_->FirstLoadCount == 1 && !vq::BusyOperation::WorkUnderWay(ed_); }));
    ASSERT_TRUE(during->done());
    ASSERT_EQ(s.NbStart, 2);
    EXPECT_EQ(s.StartSolved[1], -1);
    EXPECT_EQ(s.StartSolved[2], -1);
    written = d_ + "/a.don";
  } else if (c.work == Work::Search) {
    Pictures(240, 180);
    DataFile("[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 20, 20, 220, 160));
    StartMainWindow();
    ASSERT_NE(ShowEditor(), nullptr);
    param = ShowParameters();
    ASSERT_TRUE(WaitFor([&] { return ed_->FirstLoadCount == 1 && !vq::BusyOperation::WorkUnderWay(ed_); }));
    MouseClick(*ed_->Toolbar2, "InitialSolution");
    vq::PictureBox* ref = ed_->PicRef;
    const QPoint centre(int(ref->toPixelX(120)), int(ref->toPixelY(90)));
    dialogs_.menuAnswers.push_back(1);  // "Enabled Auto Search"
    QTest::mouseClick(ref, Qt::RightButton, {}, centre);
    ASSERT_TRUE(ed_->AutoSearch);
    during = std::make_unique<DuringWork>(ed_, work::kSearch, fire);
    QTest::mouseClick(ref, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(WaitFor([&] { return !vq::BusyOperation::WorkUnderWay(ed_); }));
    ASSERT_TRUE(during->done());
    ASSERT_EQ(s.NbStart, 1);
    EXPECT_EQ(s.StartSolved[1], -1);
    EXPECT_EQ(s.StartDu[1], 5);
    EXPECT_EQ(s.StartDv[1], 2);
    written = d_ + "/a.don";
  } else {
    OpenSet();
    param = ShowParameters();
    during = std::make_unique<DuringWork>(
        ed_,
        [this] {
          return vq::BusyOperation::IsRunning(ed_, vq::wb::work::kMove) && !vq::BusyOperation::IsRunning(ed_, vq::wb::work::kLoad) &&
                 !vq::BusyOperation::IsRunning(ed_, vq::wb::work::kAoi) && ed_->DataFileIndex == 2;
        },
        fire);
    MouseClick(*ed_->Toolbar1, "nextdata");
    ASSERT_TRUE(during->done());
    ASSERT_EQ(ed_->DataFileIndex, 2);
    ASSERT_EQ(s.NbStart, 1);
    Match(2);
    written = Member(2);
  }

  EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
  ASSERT_TRUE(ed_);
  EXPECT_EQ(ShownAgainstData(ed_), "");
  EXPECT_TRUE(ed_->Preview.PropagationComplete);
  EXPECT_EQ(s.ReachedCount, s.NbPat);
  EXPECT_EQ(s.Lgrid, 10);
  for (int32_t n = 1; n <= s.NbPat; ++n) ASSERT_EQ(s.PatX[static_cast<std::size_t>(n)] % 10, 0) << n;

  // Written: what the editor shows.
  const int32_t outlines = s.NbOutline - 1, starts = s.NbStart;
  std::vector<std::string> points;
  for (int32_t k = 1; k <= starts; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    points.push_back("  du" + std::to_string(k) + "=" + vq::FormatPattern(s.StartDu[uk], "0000  ;-000  ") + "\r\n");
  }
  const std::vector<std::string> names = ed_->Extras.names;
  const std::string unit = "  UnitPX=" + vq::PlainNumberText(s.UnitPX) + "\r\n";
  ASSERT_TRUE(ed_->Toolbar1->button(key::kNextData).enabled());
  MouseClick(*ed_->Toolbar1, "nextdata");
  const std::string file = ReadFile(written);
  EXPECT_NE(file.find("  Lgrid=10  \r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[OUTLINES]\r\n; This section describes the bounding box of the work area\r\n  Number=0" +
                      std::to_string(outlines) + "  \r\n"),
            std::string::npos)
      << file;
  for (const std::string& p : points) EXPECT_NE(file.find(p), std::string::npos) << p << file;
  EXPECT_NE(file.find(unit), std::string::npos) << file;
  EXPECT_EQ(file.find("Force"), std::string::npos) << file;
  EXPECT_EQ(file.find("name" + std::to_string(names.size()) + "="), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Works, EveryActionTest, ::testing::ValuesIn(kWorks),
                         [](const ::testing::TestParamInfo<WorkCase>& info) { return info.param.name; });

// ---- the wait of "enddata"

namespace {

// The actions that make or correct the file on screen by hand, which the
// wait lets through (the tests below take them): the left toolbar, the
// pictures' clicks and drags, the extra-value and calibration boxes.
const std::set<std::string> kActionsOfTheWait = {
    "allselect", "slider", "jauge", "rosette", "clf", "trait", "rectangle", "libre", "grille", "trashlast", "trash",
    "InitialSolution", "drag on the reference picture", "double click on the reference picture",
    "click on the deformed picture", "extra-value name and Enter", "extra value and Enter",
    "Delete in the extra-value names", "units per pixel typed", "unit name typed"};

// A close box of a window of its own, as the window system sends it.
void ClickWindowCloseBox(QWidget* window) {
  ASSERT_NE(window->windowHandle(), nullptr);
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  qApp->notify(window->windowHandle(), &close);
}

enum class Ending { MainWindowClosedUnderTheProgramLoop, MainWindowClosed, ProgramQuits };

struct WaitEndCase {
  const char* name;
  Ending ending;
};

const WaitEndCase kWaitEnds[] = {
    {"MainWindowClosedWhileTheProgramRuns", Ending::MainWindowClosedUnderTheProgramLoop},
    {"MainWindowClosed", Ending::MainWindowClosed},
    {"ProgramAskedToQuit", Ending::ProgramQuits},
};

class WaitEndTest : public SetTest, public ::testing::WithParamInterface<WaitEndCase> {};

}  // namespace

// "enddata" waits on file 2 for its start point's displacement, and the
// main window is closed with its close box (or the program is asked to
// quit, which closes it): the wait returns, the program's event loop ends,
// and nothing more is written.
TEST_P(WaitEndTest, TheWaitReturnsAndTheProgramCanEnd) {
  const WaitEndCase& c = GetParam();
  OpenSet();
  bool returned = false, hung = false;
  DuringWork end(ed_, [this] { return WaitsOn(2); }, [&] {
    if (c.ending == Ending::ProgramQuits) QCoreApplication::quit();
    else ClickWindowCloseBox(main_.get());
  });
  // A wait that never returns is ended for the test by closing the editor,
  // so that the test fails instead of hanging (a generous bound, not a
  // measure of speed).
  QTimer hang;
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [&] {
    hung = true;
    if (ed_) ed_->close();
  });
  hang.start(30000);
  auto run = [&] {
    MouseClick(*ed_->Toolbar1, "enddata");
    returned = true;
  };
  if (c.ending == Ending::MainWindowClosed) {
    run();
  } else {
    QTimer::singleShot(0, run);
    EXPECT_EQ(QCoreApplication::exec(), 0);  // ends once the wait has returned
  }
  hang.stop();
  EXPECT_TRUE(end.done());
  EXPECT_TRUE(returned);
  EXPECT_FALSE(hung);
  EXPECT_FALSE(main_->isVisible());
  EXPECT_FALSE(Untouched(1));
  EXPECT_TRUE(Untouched(2));
  EXPECT_TRUE(Untouched(3));
  // The editor, left on file 2, is not at work any more.
  ASSERT_TRUE(ed_);
  EXPECT_EQ(ed_->DataFileIndex, 2);
  EXPECT_FALSE(ed_->NavigationRunning);
  EXPECT_FALSE(vq::BusyOperation::WorkUnderWay(ed_));
}

INSTANTIATE_TEST_SUITE_P(Endings, WaitEndTest, ::testing::ValuesIn(kWaitEnds),
                         [](const ::testing::TestParamInfo<WaitEndCase>& info) { return info.param.name; });

// While "enddata" waits on file 2 for its start point, the start point is
// corrected by hand: "InitialSolution" released and answered Yes deletes the
// start points as it does outside the wait (the drawing mode back, "nextdata"
// and "enddata" off, nothing written); pressed again, the start-point menu
// ticks the automatic search and a click on the reference picture picks a
// new start point, whose displacement is found. The preview complete, the
// wait writes file 2 with it, and the run goes through the set.
TEST_F(SetTest, DuringTheEndDataWaitTheStartPointsAreCorrectedByHand) {
  OpenSet();
  const WorkbenchState& s = State();
  constexpr int kNewX = 60, kNewY = 50;
  std::vector<std::string> faults;
  auto expect = [&faults](bool holds, const char* what) {
    if (!holds) faults.push_back(what);
  };
  DuringWork user(ed_, [this] { return WaitsOn(2); }, [&] {
    vq::KeyedToolBar& bar1 = *ed_->Toolbar1;
    vq::KeyedToolBar& bar2 = *ed_->Toolbar2;
    const std::size_t asked = dialogs_.messages.size();
    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
    MouseClick(bar2, "InitialSolution");  // released
    expect(dialogs_.messages.size() == asked + 1 &&
               dialogs_.messages.back().text == "Do you accept to delete all initial solution ?",
           "the question asked");
    expect(s.NbStart == 0, "the start points deleted");
    expect(!ed_->StartPointMode && !bar2.button(key::kInitialSolution).pressed() &&
               bar2.button(key::kInitialSolution).enabled(),
           "the drawing mode back");
    for (const char* tool : {key::kAllSelect, key::kSlider, key::kJauge, key::kRosette, key::kClf, key::kTrait,
                             key::kRectangle, key::kLibre})
      expect(bar2.button(tool).enabled(), "the tools usable");
    expect(!bar1.button(key::kNextData).enabled() && !bar1.button(key::kEndData).enabled(), "nothing to write");
    expect(ed_->PicRef->cursor().shape() == Qt::CrossCursor, "the drawing pointer");
    expect(Untouched(2), "file 2 unwritten");

    MouseClick(bar2, "InitialSolution");  // pressed again
    expect(ed_->StartPointMode && bar2.button(key::kInitialSolution).pressed(), "the start-point mode on");
    vq::PictureBox* ref = ed_->PicRef;
    const QPoint at(int(std::lround(ref->toPixelX(kNewX))), int(std::lround(ref->toPixelY(kNewY))));
    dialogs_.menuAnswers.push_back(1);  // "Enabled Auto Search"
    QTest::mouseClick(ref, Qt::RightButton, {}, at);
    expect(ed_->AutoSearch, "the automatic search ticked");
    QTest::mouseClick(ref, Qt::LeftButton, {}, at);
    expect(s.NbStart == 1 && s.StartSolved[1] == -1 && s.StartDu[1] == 4 && s.StartDv[1] == -2,
           "the new start point found");
  });
  MouseClick(*ed_->Toolbar1, "enddata");
  ASSERT_TRUE(user.done());
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
  EXPECT_EQ(s.DataInputActive, 0);
  const std::string file2 = ReadFile(Member(2));
  EXPECT_NEAR(std::stoi(KeyValue(file2, "x1")), kNewX, 10) << file2;
  EXPECT_NEAR(std::stoi(KeyValue(file2, "y1")), kNewY, 10) << file2;
  EXPECT_EQ(KeyValue(file2, "du1"), "0004  ");
  EXPECT_EQ(KeyValue(file2, "dv1"), "-002  ");
  // File 3 got file 1's start point, searched on its own picture.
  const std::string file3 = ReadFile(Member(3));
  EXPECT_EQ(std::stoi(KeyValue(file3, "x1")), kX);
  EXPECT_EQ(KeyValue(file3, "du1"), "0005  ");
  EXPECT_EQ(KeyValue(file3, "dv1"), "-003  ");
}

// Everything else a user can do on the editor and its parameters window is
// refused while "enddata" waits (the top toolbar, the set-name and file-name
// boxes, the parameters window), and the data stay as the boxes show them;
// the editor then closed abandons the run with nothing more written.
TEST_F(SetTest, DuringTheEndDataWaitEverythingElseIsRefused) {
  OpenSet();
  QPointer<Param> param = ShowParameters();
  std::vector<std::string> refused;
  DuringWork user(ed_, [this] { return WaitsOn(2); }, [&] {
    FireEveryAction(ed_, param, d_, refused, kActionsOfTheWait);
    if (ed_) ed_->close();
  });
  MouseClick(*ed_->Toolbar1, "enddata");
  ASSERT_TRUE(user.done());
  EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
  EXPECT_FALSE(Untouched(1));
  EXPECT_TRUE(Untouched(2));
  EXPECT_TRUE(Untouched(3));
}

// A set of two whose first file has no area yet: ">>", offered with the set,
// waits on it, and the user makes the file during the wait with the left
// toolbar, the mouse and the boxes. "allselect" puts an area over the
// picture and a start point is clicked;
// "InitialSolution" released and answered Yes takes it back, "trashlast"
// erases the area, and the rectangle tool, chosen then, draws one by a drag;
// its start point is found by the automatic search; an extra value and a
// calibration are typed. The preview complete, the wait writes file 1 with
// all of them and goes through the set.
TEST_F(SetTest, DuringTheEndDataWaitAnAreaIsDrawnOnAFileWithoutOne) {
  constexpr int kSmallW = 120, kSmallH = 100;
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(kSmallW, kSmallH, 4242)));
  for (int k = 1; k <= 2; ++k) {
    const std::string n = std::to_string(k);
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/d" + n + ".bmp",
                                        vqtest::MakeSpeckle(kSmallW, kSmallH, 4242, vqtest::Translation(2 + k, -k))));
    ASSERT_TRUE(vq::WriteFileAtomic(Member(k),
                                    "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=d" + n +
                                        ".bmp\r\n[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n"));
  }
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
  StartMainWindow();
  ASSERT_NE(ShowEditor("set.seq"), nullptr);
  // ">>" is offered with the set, before its first file is read.
  ASSERT_EQ(ed_->FirstLoadCount, 0);
  ASSERT_TRUE(ed_->Toolbar1->button(key::kEndData).enabled());
  const WorkbenchState& s = State();

  std::vector<std::string> faults;
  auto expect = [&faults](bool holds, const char* what) {
    if (!holds) faults.push_back(what);
  };
  DuringWork user(ed_, [this] { return ed_->FirstLoadCount == 1 && ed_->EndDataWaitAlone(); }, [&] {
    expect(ed_->DataFileIndex == 1 && s.NbOutline == 1, "file 1 read, with no area");
    vq::KeyedToolBar& bar2 = *ed_->Toolbar2;
    vq::PictureBox* ref = ed_->PicRef;
    auto at = [ref](double x, double y) {
      return QPoint(int(std::lround(ref->toPixelX(x))), int(std::lround(ref->toPixelY(y))));
    };
    MouseClick(bar2, "allselect");
    expect(s.NbOutline == 2 && s.NbPat > 0 && bar2.button(key::kInitialSolution).enabled(), "the whole picture's area");
    MouseClick(bar2, "InitialSolution");
    QTest::mouseClick(ref, Qt::LeftButton, {}, at(40, 40));
    expect(s.NbStart == 1 && s.StartSolved[1] == 0, "a start point picked");
    dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
    MouseClick(bar2, "InitialSolution");  // released
    expect(s.NbStart == 0 && !ed_->StartPointMode && bar2.button(key::kRectangle).enabled(),
           "the start point taken back");
    MouseClick(bar2, "trashlast");
    expect(s.NbOutline == 1, "the area erased");

    MouseClick(bar2, "rectangle");
    QTest::mousePress(ref, Qt::LeftButton, {}, at(20, 20));
    QTest::mouseMove(ref, at(60, 50));
    QTest::mouseMove(ref, at(100, 80));
    QTest::mouseRelease(ref, Qt::LeftButton, {}, at(100, 80));
    expect(s.NbOutline == 2 && s.NbPat > 0, "the rectangle drawn");
    MouseClick(bar2, "InitialSolution");
    dialogs_.menuAnswers.push_back(1);  // "Enabled Auto Search"
    QTest::mouseClick(ref, Qt::RightButton, {}, at(60, 50));
    expect(ed_->AutoSearch, "the automatic search ticked");
    QTest::mouseClick(ref, Qt::LeftButton, {}, at(60, 50));
    expect(s.NbStart == 1 && s.StartSolved[1] == -1, "the start point found");
    // The extra value and the calibration of the file, typed meanwhile.
    TypeAndEnter(ed_->Combo2->lineEdit(), "Force");
    TypeAndEnter(ed_->Text2, "12");
    ed_->UnitPixX->selectAll();
    QTest::keyClicks(ed_->UnitPixX, "0.5");
    expect(ed_->Extras.names == std::vector<std::string>{"Force"} && s.UnitPX == 0.5, "the boxes taken");
    // Refused, the wait would go on for ever: the editor closed ends it.
    if (!faults.empty()) ed_->close();
  });
  MouseClick(*ed_->Toolbar1, "enddata");
  ASSERT_TRUE(user.done());
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  ASSERT_TRUE(WaitFor([this] { return ed_.isNull(); }));
  EXPECT_EQ(s.DataInputActive, 0);
  const std::string file1 = ReadFile(Member(1));
  EXPECT_NE(file1.find("[OUTLINES]\r\n; This section describes the bounding box of the work area\r\n  Number=01  \r\n"),
            std::string::npos)
      << file1;
  EXPECT_EQ(KeyValue(file1, "x1-1") + KeyValue(file1, "y1-1"), "00200020") << file1;
  EXPECT_EQ(KeyValue(file1, "x1-3") + KeyValue(file1, "y1-3"), "01000080") << file1;
  EXPECT_EQ(KeyValue(file1, "x1") + KeyValue(file1, "y1"), "0060  0050  ") << file1;
  EXPECT_EQ(KeyValue(file1, "du1") + KeyValue(file1, "dv1"), "0003  -001  ") << file1;
  EXPECT_NE(file1.find("[EXTRA]\r\n  Number= 1\r\n  name0=Force\r\n  value0=12\r\n[UNIT]\r\n  UnitNameX=Pixel\r\n"
                       "  UnitPX= .5\r\n"),
            std::string::npos)
      << file1;
  // File 2 got file 1's area and start point, searched on its own picture.
  const std::string file2 = ReadFile(Member(2));
  EXPECT_EQ(KeyValue(file2, "x1-3") + KeyValue(file2, "y1-3"), "01000080") << file2;
  EXPECT_EQ(KeyValue(file2, "du1") + KeyValue(file2, "dv1"), "0004  -002  ") << file2;
}

namespace {

// ---- every "please wait" of the editor ends with its work

enum class Wait {
  SearchAfterCompletePreview,  // a further point searched: the complete preview has nothing to add
  SearchRefused,               // no displacement found: told in a box
  SetSearchedAfterCompletePreview,  // a saved set's second point searched after the first completed it
  PreviewCutShortByUnload,     // "Manage Jobs" during the preview of the file read
};

struct WaitCase {
  const char* name;
  Wait wait;
  const char* shown;  // the wait the status line showed meanwhile
};

const WaitCase kWaits[] = {
    {"SearchAfterCompletePreview", Wait::SearchAfterCompletePreview, "Searching for the best initial displacement"},
    {"SearchRefused", Wait::SearchRefused, "Searching for the best initial displacement"},
    {"SetSearchedAfterCompletePreview", Wait::SetSearchedAfterCompletePreview,
     "Searching for the best initial displacement"},
    {"PreviewCutShortByUnload", Wait::PreviewCutShortByUnload, "Propagation in progress"},
};

class WaitEndsTest : public WorkbenchEditorTest, public ::testing::WithParamInterface<WaitCase> {
 protected:
  QPoint At(vq::PictureBox* v, double x, double y) const {
    return QPoint(int(std::lround(v->toPixelX(x))), int(std::lround(v->toPixelY(y))));
  }
  // The start-point mode's menu, its automatic search ticked.
  void TickAutoSearch() {
    if (!ed_->StartPointMode) MouseClick(*ed_->Toolbar2, "InitialSolution");
    ASSERT_TRUE(ed_->StartPointMode);
    dialogs_.menuAnswers.push_back(1);
    QTest::mouseClick(ed_->PicRef, Qt::RightButton, {}, At(ed_->PicRef, 100, 90));
    ASSERT_TRUE(ed_->AutoSearch);
  }
};

}  // namespace

TEST_P(WaitEndsTest, TheStatusLineNoLongerAsksToWaitOnceTheWorkHasEnded) {
  const WaitCase& c = GetParam();
  Pictures(240, 180);
  if (c.wait == Wait::SearchRefused) {
    // A black deformed picture: nothing to match.
    vq::GreyPicture black{240, 180, std::vector<uint8_t>(240 * 180, 0)};
    ASSERT_TRUE(vqtest::WriteGreyBmp(d_ + "/def.bmp", black));
  }
  const std::string oneArea = "[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 20, 20, 220, 160);
  switch (c.wait) {
    case Wait::SearchAfterCompletePreview:
    case Wait::PreviewCutShortByUnload: DataFile(kTwoAreasSolved); break;
    case Wait::SearchRefused:
    case Wait::SetSearchedAfterCompletePreview: DataFile(oneArea); break;
  }
  // A saved set of one area with two start points not yet solved.
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/two-aoi.ini", oneArea + "[STARTPOINTS]\r\n  Number=2\r\n  x1=100\r\n"
                                                                 "  y1=90\r\n  x2=60\r\n  y2=60\r\n"));
  StartMainWindow("[AOI]\r\n  NUMBEROFAOI=1\r\n  NAME1=two\r\n");
  ASSERT_NE(ShowEditor(), nullptr);
  const QLabel* status = main_->Label1();
  // Whether the line asked to wait at some time while the work ran (the
  // works yield to the event loop, where this looks).
  bool asked = false;
  QTimer look;
  look.setInterval(0);
  QObject::connect(&look, &QTimer::timeout, [&] { asked = asked || status->text().contains(c.shown); });
  look.start();

  const WorkbenchState& s = State();
  if (c.wait == Wait::PreviewCutShortByUnload) {
    DuringWork during(ed_, "propagation", [this] {
      dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
      QTest::mouseClick(main_->Command1(1), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor([&] { return during.done() && ed_.isNull(); }));
    ASSERT_TRUE(IsWorkWindowLoaded(WorkWindow::JobQueue));
  } else {
    ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1 && !vq::BusyOperation::WorkUnderWay(ed_); }));
    TickAutoSearch();
    switch (c.wait) {
      case Wait::SearchAfterCompletePreview:
        ASSERT_TRUE(ed_->Preview.PropagationComplete);
        QTest::mouseClick(ed_->PicRef, Qt::LeftButton, {}, At(ed_->PicRef, 80, 120));
        ASSERT_TRUE(WaitFor([&] { return !vq::BusyOperation::WorkUnderWay(ed_); }));
        ASSERT_EQ(s.NbStart, 3);
        EXPECT_EQ(s.StartSolved[3], -1);
        break;
      case Wait::SearchRefused:
        QTest::mouseClick(ed_->PicRef, Qt::LeftButton, {}, At(ed_->PicRef, 100, 90));
        ASSERT_TRUE(WaitFor([&] { return !vq::BusyOperation::WorkUnderWay(ed_); }));
        ASSERT_EQ(s.NbStart, 1);
        EXPECT_EQ(s.StartSolved[1], 0);
        ASSERT_FALSE(dialogs_.messages.empty());
        EXPECT_EQ(dialogs_.messages.back().text,
                  "No valide solution could be found, try it manually or give an other start point.");
        break;
      case Wait::SetSearchedAfterCompletePreview:
        ASSERT_EQ(ed_->Combo1->count(), 1);
        QTest::keyClick(ed_->Combo1, Qt::Key_Down);  // "two"
        ASSERT_TRUE(WaitFor([&] { return !vq::BusyOperation::WorkUnderWay(ed_); }));
        ASSERT_EQ(s.NbStart, 2);
        EXPECT_EQ(s.StartSolved[1], -1);
        EXPECT_EQ(s.StartSolved[2], -1);
        EXPECT_TRUE(ed_->Preview.PropagationComplete);
        break;
      case Wait::PreviewCutShortByUnload: break;
    }
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(asked) << c.name << ": the wait was never shown";
  EXPECT_FALSE(status->text().contains("please wait", Qt::CaseInsensitive))
      << c.name << ": " << status->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWait, WaitEndsTest, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });
