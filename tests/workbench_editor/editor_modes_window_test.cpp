// The editor's changes of mode seen through the real window: erasing an
// area or changing the grid step after a complete preview leaves nothing to
// save and the drawing mode whole; a rebuild without patterns offers no
// start point; a re-read member shows no grid or tool it does not use; a
// set keeps its material; a gauge without room for its boxes stays out.
#include <QLineEdit>
#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <QTimer>

#include "core/main_form.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "editor/editor_windows.h"
#include "editor_window_fixture.h"
#include "jauge_host.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

class EditorModesTest : public EditorWindowTest {
 protected:
  void TearDown() override {
    if (registered_) {
      CloseWorkWindow(WorkWindow::Editor);
      UnregisterWorkWindow(WorkWindow::Editor);
    }
    EditorWindowTest::TearDown();
  }
  // The file read, its preview complete: "nextdata" offered, its hint
  // blinking. `registered`: the editor opened as the workbench opens it, so
  // that the parameters window reaches it.
  void OpenWithCompletePreview(bool registered = false) {
    Pictures(240, 180);
    DataFile(kTwoAreasSolved);
    if (registered) {
      registered_ = true;
      RegisterEditorWindows();
      ed_ = qobject_cast<AreaForm*>(ShowWorkWindow(WorkWindow::Editor));
      ASSERT_NE(ed_, nullptr);
      ed_->resize(1000, 720);
      ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1; }));
    } else {
      OpenLoaded();
      ed_ = form_.get();
    }
    ASSERT_TRUE(WaitFor([this] { return ed_->Preview.PropagationComplete; }));
    ASSERT_TRUE(ed_->StartPointMode);
    ASSERT_EQ(State().NbStart, 2);
    ASSERT_TRUE(B1().button(key::kNextData).enabled());
    ASSERT_TRUE(ed_->Timer2->isActive());
    ASSERT_TRUE(B2().button(key::kInitialSolution).pressed());
    ASSERT_FALSE(B2().button(key::kRectangle).enabled());
    fileBefore_ = ReadFile(d_ + "/a.don");
  }
  vq::KeyedToolBar& B1() { return *ed_->Toolbar1; }
  vq::KeyedToolBar& B2() { return *ed_->Toolbar2; }
  static std::string ReadFile(const std::string& path) {
    std::string text;
    vq::ReadWholeFile(path, text, 1 << 20, nullptr);
    return text;
  }
  // The drawing mode over a grid with patterns and no start point, as the
  // editor's routines leave it: nothing to save, every tool usable, the
  // start-point button up and usable with its hint blinking, the saving hint
  // stopped, the drawing pointer; "nextdata" then writes nothing.
  void ExpectDrawingModeOverANewGrid() {
    const WorkbenchState& s = State();
    EXPECT_EQ(s.NbStart, 0);
    EXPECT_GT(s.NbPat, 0);
    EXPECT_FALSE(ed_->Preview.PropagationComplete);
    EXPECT_FALSE(ed_->StartPointMode);
    EXPECT_FALSE(B1().button(key::kNextData).enabled());
    EXPECT_FALSE(B1().button(key::kEndData).enabled());
    EXPECT_FALSE(ed_->Timer2->isActive());
    EXPECT_TRUE(ed_->FlashInfo2->isHidden());
    EXPECT_TRUE(ed_->Timer1->isActive());
    EXPECT_FALSE(B2().button(key::kInitialSolution).pressed());
    EXPECT_TRUE(B2().button(key::kInitialSolution).enabled());
    for (const char* tool : {"allselect", "slider", "jauge", "rosette", "clf", "trait", "rectangle", "libre"})
      EXPECT_TRUE(B2().button(tool).enabled()) << tool;
    EXPECT_EQ(ed_->PicRef->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(ed_->PicDef->cursor().shape(), Qt::CrossCursor);
    MouseClick(B1(), "nextdata");
    QCoreApplication::processEvents();
    EXPECT_TRUE(ed_->isVisible());
    EXPECT_EQ(ReadFile(d_ + "/a.don"), fileBefore_);
  }
  AreaForm* ed_ = nullptr;
  bool registered_ = false;
  std::string fileBefore_;
};

}  // namespace

TEST_F(EditorModesTest, TrashLastAfterACompletePreviewLeavesNothingToSave) {
  OpenWithCompletePreview();
  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  MouseClick(Bar2(), "trashlast");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("If you delete the last Area of Interest"));
  EXPECT_EQ(State().NbOutline, 2);
  ExpectDrawingModeOverANewGrid();
  Save(form_.get(), "editor_trashlast_after_preview.png");
}

TEST_F(EditorModesTest, AGridStepEnteredAfterACompletePreviewLeavesNothingToSave) {
  OpenWithCompletePreview(true);
  MouseClick(B1(), "Parametre");
  Param* param = ParamWindow();
  ASSERT_NE(param, nullptr);
  ASSERT_TRUE(param->isVisible());
  QLineEdit* step = param->Text3();
  ASSERT_TRUE(step->isEnabled());
  step->selectAll();
  QTest::keyClicks(step, "12");
  QTest::keyClick(step, Qt::Key_Return);
  ASSERT_EQ(State().GridStep, 12);
  EXPECT_EQ(State().NbOutline, 3);
  ExpectDrawingModeOverANewGrid();
}

TEST_F(EditorModesTest, ARebuildWithoutPatternsOffersNoStartPoint) {
  // Outline 1 lies between the grid's nodes; outline 2 holds patterns.
  Pictures(240, 180);
  DataFile("[OUTLINES]\r\n  Number=2\r\n" + Rectangle(1, 22, 22, 28, 28) + Rectangle(2, 60, 40, 200, 150));
  OpenLoaded();
  ASSERT_GT(State().NbPat, 0);
  ASSERT_TRUE(form_->Timer1->isActive());
  ASSERT_TRUE(Bar2().button(key::kInitialSolution).enabled());
  MouseClick(Bar2(), "trashlast");
  EXPECT_TRUE(dialogs_.messages.empty());  // no start point: nothing asked
  EXPECT_EQ(State().NbOutline, 2);
  EXPECT_EQ(State().NbPat, 0);
  EXPECT_FALSE(Bar2().button(key::kInitialSolution).enabled());
  EXPECT_FALSE(Bar2().button(key::kInitialSolution).pressed());
  EXPECT_FALSE(form_->Timer1->isActive());
  EXPECT_TRUE(form_->FlashInfo->isHidden());
  EXPECT_FALSE(Bar1().button(key::kNextData).enabled());
}

TEST_F(EditorModesTest, AReReadMemberShowsNoGridAndNoToolItDoesNotUse) {
  Pictures(240, 180);
  DataFile("[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 20, 20, 220, 160));
  OpenLoaded();
  MouseClick(Bar2(), "grille");
  MouseClick(Bar2(), "libre");
  ASSERT_NE(form_->GridShown, 0);
  ASSERT_EQ(form_->ToolMode, ToolFreeArea);
  ASSERT_TRUE(form_->LecDonArea(1, false));
  EXPECT_EQ(form_->GridShown, 0);
  EXPECT_FALSE(Bar2().button(key::kGrille).pressed());
  EXPECT_EQ(form_->ToolMode, -1);
  EXPECT_FALSE(Bar2().button(key::kLibre).pressed());
  // One click shows the grid again.
  MouseClick(Bar2(), "grille");
  EXPECT_NE(form_->GridShown, 0);
  EXPECT_TRUE(Bar2().button(key::kGrille).pressed());
}

TEST_F(EditorModesTest, ALoadedSetKeepsItsMaterialAndTheParametersWindowShowsIt) {
  Pictures(240, 180);
  DataFile();
  OpenLoaded();
  ASSERT_EQ(State().YoungModulus, 210000);
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/steel-aoi.ini", "[OUTLINES]\r\n  Number=1\r\n" +
                                                             Rectangle(1, 20, 20, 220, 160) +
                                                             "[MATERIAL]\r\n  YOUNG=70000\r\n  POISSON=.33\r\n"));
  form_->LecAOI("steel");
  ASSERT_GT(State().NbPat, 0);  // the grid rebuild read the parameters window back
  EXPECT_EQ(State().YoungModulus, 70000);
  EXPECT_EQ(State().PoissonRatio, 0.33);
  ASSERT_NE(ParamWindow(), nullptr);
  EXPECT_EQ(ParamWindow()->TextYoung()->text(), " 70000");
  EXPECT_EQ(ParamWindow()->TextPoisson()->text(), " .33");
}

TEST_F(EditorModesTest, AGaugeWithoutRoomForItsBoxesIsLeftOutWhole) {
  // 19 outlines and a rosette whose four boxes would need slots 20 to 23.
  std::string outlines = "[OUTLINES]\r\n  Number=19\r\n";
  for (int i = 0; i < 19; ++i)
    outlines += Rectangle(i + 1, 4 + (i % 10) * 23, 4 + (i / 10) * 23, 20 + (i % 10) * 23, 20 + (i / 10) * 23);
  Pictures(240, 180);
  DataFile(outlines +
           "[GAGES]\r\n  Number=1\r\n  name1=R1\r\n  type1=1\r\n  xdep1=100\r\n  ydep1=100\r\n  xarr1=160\r\n"
           "  yarr1=160\r\n");
  OpenLoaded();
  ASSERT_NE(form_->JaugeCtrl1, nullptr);
  EXPECT_EQ(form_->JaugeCtrl1->NbJauge(), 0);
  EXPECT_EQ(State().NbOutline, 20);
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(State().TagBox[static_cast<std::size_t>(i)], 0) << i;
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("R1")) << dialogs_.messages[0].text.toStdString();
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("No more than 20 outlines can be drawn"));
}

namespace {

// Every button of a toolbar on the bar itself (none folded behind its
// extension arrow), and the bar's extension arrow hidden.
void ExpectAllOnTheBar(vq::KeyedToolBar& bar, const char* size) {
  for (QToolButton* ext : bar.findChildren<QToolButton*>("qt_toolbar_ext_button"))
    EXPECT_FALSE(ext->isVisible()) << bar.objectName().toStdString() << " at " << size;
  for (int i = 1; i <= bar.count(); ++i) {
    vq::ToolbarButton b = bar.button(i);
    if (!b.visible()) continue;
    QWidget* w = bar.widgetForAction(b.action());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible()) << bar.objectName().toStdString() << " slot " << i << " at " << size;
    EXPECT_TRUE(bar.rect().contains(w->geometry())) << bar.objectName().toStdString() << " slot " << i << " at "
                                                    << size;
  }
}

}  // namespace

TEST_F(EditorModesTest, EveryToolAndTheAdvisorShowAtTheMainWindowsSizes) {
  Pictures(240, 180);
  DataFile("[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 20, 20, 220, 160));
  const std::string engine = VQ_BIN_DIR "/dazeve";
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/dazeve.ini", "[PATH]\r\nExePath=" + engine + "\r\nLastDir=" + d_ + "\r\n"));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(d_)));
  // A sequential set of two files: the top toolbar at its widest, with "enddata".
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/b.don", ReadFile(d_ + "/a.don")));
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a.don\r\nb.don\r\n"));
  {
    MDIForm1 main;
    ASSERT_TRUE(main.Load());
    State().CurrentFile = d_ + "/set.seq";
    State().CurrentFileTitle = "set.seq";
    RegisterEditorWindows();
    registered_ = true;
    main.show();
    ed_ = qobject_cast<AreaForm*>(ShowWorkWindow(WorkWindow::Editor));
    ASSERT_NE(ed_, nullptr);
    ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1; }));
    ASSERT_TRUE(B1().button(key::kEndData).visible());
    struct Size {
      const char* name;
      QSize size;
    };
    // The main window's size at start, a common small screen, and a window
    // maximised on a full-HD screen.
    const Size sizes[] = {{"800x600", QSize(800, 600)}, {"1024x768", QSize(1024, 768)},
                          {"maximised", QSize(1920, 1050)}};
    for (const Size& z : sizes) {
      main.resize(z.size);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      QTest::qWait(50);
      ExpectAllOnTheBar(B1(), z.name);
      ExpectAllOnTheBar(B2(), z.name);
      // The advisor whole on the left toolbar, below "InitialSolution".
      QWidget* advisor = ed_->DazeveJauge;
      EXPECT_TRUE(advisor->isVisible()) << z.name;
      const QRect a(advisor->mapTo(ed_->Toolbar2, QPoint(0, 0)), advisor->size());
      EXPECT_GE(a.height(), 40) << z.name;
      EXPECT_TRUE(ed_->Toolbar2->rect().contains(a)) << z.name;
      QWidget* start = B2().widgetForAction(B2().button(key::kInitialSolution).action());
      EXPECT_GE(a.top(), start->geometry().bottom()) << z.name;
      // The views still share what the toolbars leave.
      EXPECT_EQ(ed_->PicRef->width(), ed_->PicDef->width());
      EXPECT_GT(ed_->PicRef->height(), 200) << z.name;
      Save(&main, (std::string("editor_main_") + z.name + ".png").c_str());
    }
  }
  registered_ = false;  // closed with the main window
  UnregisterWorkWindow(WorkWindow::Editor);
  QDir::setCurrent(previous);
}
