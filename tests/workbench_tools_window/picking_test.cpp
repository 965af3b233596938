// Picking on the field picture with the real mouse and keyboard: the rubber
// band of each tool and its measure on the main window's second status
// line, drags that begin outside the picture, the popup menus of the right
// button with and without gauges, the crack band keys and the typed point.
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "jauge_host.h"
#include "picking_fixture.h"

namespace tools_test {
namespace {

struct BandCase {
  const char* name;
  int32_t mode;
  bool crack;
  double pressX, pressY, moveX, moveY;
  const char* band;  // the overlay that follows the pointer
  double left, top, width, height;  // its box (a line: its two ends)
  const char* status;
};

std::ostream& operator<<(std::ostream& o, const BandCase& c) { return o << c.name; }

// Calibration 1 unit per pixel but where the case says otherwise.
const BandCase kBands[] = {
    // The example of the linear gauge: (12, 34) after a leading blank, then L: 5.
    {"jauge", PickJauge, false, 9, 30, 12, 34, "Line1", 9, 30, 12, 34, " (12.0000, 34.0000) L: 5.0000"},
    {"slider", PickSlider, false, 60, 50, 90, 10, "Line1", 60, 50, 90, 10, " (90.0000, 10.0000) L: 50.0000"},
    {"trait", PickTrait, false, 60, 50, 66, 58, "Line1", 60, 50, 66, 58, " (66.0000, 58.0000) L: 10.0000"},
    // Dragged up and to the left: the square still grows down and to the right.
    {"rosette", PickRosette, false, 100, 100, 70, 90, "Shape1", 100, 100, 30, 30,
     " (70.0000, 90.0000) WH: 30.0000"},
    {"rectangle", PickRectangle, false, 100, 100, 70, 90, "Shape1", 100, 100, 30, 10,
     " (70.0000, 90.0000) WxH: 30.0000x10.0000"},
    {"crack_line", PickAnalysisLine, true, 100, 80, 103, 84, "Shape3", 95, 75, 10, 10,
     " (103.0000, 84.0000) L: 5.0000 Klarg=3.0000"},
    {"flc_line", PickAnalysisLine, false, 100, 80, 130, 120, "Line1", 100, 80, 130, 120,
     " (130.0000, 120.0000) L: 50.0000"},
};

class RubberBand : public PickingTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(RubberBand, FollowsTheDragWithItsMeasure) {
  const BandCase& c = GetParam();
  NewAnalyse& w = OpenPicking(Result("band.res"));
  WorkbenchState& s = State();
  s.UnitPX = s.UnitPY = 1;
  if (c.crack) {
    ChooseCrackLine();
  } else {
    UseTool(c.mode);
  }
  s.NboxAOS = 4;
  Press(c.pressX, c.pressY);
  EXPECT_EQ(s.NboxAOS, 0) << "a new pick drops the selection";
  EXPECT_EQ(s.DragX0, c.pressX);
  EXPECT_EQ(s.DragY0, c.pressY);
  Move(c.moveX, c.moveY);
  const vq::Overlay* band = w.PicAna->overlay(QString::fromLatin1(c.band));
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  if (band->kind() == vq::OverlayKind::Line) {
    EXPECT_NEAR(band->x1(), c.left, 1e-9);
    EXPECT_NEAR(band->y1(), c.top, 1e-9);
    EXPECT_NEAR(band->x2(), c.width, 1e-9);
    EXPECT_NEAR(band->y2(), c.height, 1e-9);
  } else {
    EXPECT_NEAR(band->left(), c.left, 1e-9);
    EXPECT_NEAR(band->top(), c.top, 1e-9);
    EXPECT_NEAR(band->width(), c.width, 1e-9);
    EXPECT_NEAR(band->height(), c.height, 1e-9);
  }
  EXPECT_EQ(CursorStatus().toStdString(), c.status);
  if (c.crack) {
    EXPECT_TRUE(tools_->Line1->isVisible()) << "the crack line shows its line and its zone";
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, RubberBand, ::testing::ValuesIn(kBands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickingTest, MeasuresAreCalibratedAndThePositionAloneWithoutADrag) {
  OpenPicking(Result("units.res"));
  WorkbenchState& s = State();
  s.UnitPX = 0.5;
  s.UnitPY = 0.25;
  UseTool(PickRectangle);
  Move(63, 54, Qt::NoButton);
  EXPECT_EQ(CursorStatus(), " (31.5000, 13.5000)") << "no button: the position only";
  Press(60, 50);
  Move(66, 58);
  EXPECT_EQ(CursorStatus(), " (33.0000, 14.5000) WxH: 3.0000x2.0000");
  UseTool(PickTrait);
  Press(60, 50);
  Move(66, 58);
  EXPECT_EQ(CursorStatus(), " (33.0000, 14.5000) L: 3.6056") << "sqrt(3^2 + 2^2)";
}

// A drag whose press lies outside the picture draws, reads and saves
// nothing, whatever the tool, even when it is released inside.
TEST_F(PickingTest, DragStartedOutsideThePictureDoesNothing) {
  NewAnalyse& w = OpenPicking(Result("outside.res"));
  WorkbenchState& s = State();
  for (int32_t mode : {PickPoint, PickTrait, PickRectangle}) {
    SCOPED_TRACE(mode);
    UseTool(mode);
    s.NboxAOS = 1;
    s.AosX[1] = 77;
    const std::string before = CollectorText();
    Press(-5, 60);
    EXPECT_EQ(s.DragX0, -1);
    EXPECT_EQ(s.DragY0, -1);
    EXPECT_EQ(s.NboxAOS, 1);
    Move(120, 100);
    EXPECT_EQ(CursorStatus(), " (120.0000, 100.0000)") << "the position, no measure";
    Release(120, 100);
    EXPECT_FALSE(tools_->Line1->isVisible());
    EXPECT_FALSE(tools_->Shape1->isVisible());
    EXPECT_EQ(CollectorText(), before);
    EXPECT_EQ(s.NboxAOS, 1);
    EXPECT_EQ(s.AosX[1], 77);
  }
  // A right click beside the picture opens no menu.
  UseTool(PickPoint);
  Press(-5, 60, Qt::RightButton);
  Release(-5, 60, Qt::RightButton);
  EXPECT_FALSE(tools_->MenuMNU->isVisible());
  EXPECT_FALSE(tools_->FileMNU->isVisible());
  EXPECT_FALSE(w.PicAna->overlay(QStringLiteral("MireZoomRef"))->isVisible());
}

struct MenuCase {
  const char* name;
  int32_t mode;
  const char* menu;  // the menu that opens, "" for none
};

std::ostream& operator<<(std::ostream& o, const MenuCase& c) { return o << c.name; }

const MenuCase kMenus[] = {
    {"no_tool", PickNone, "FileMNU"},      {"point", PickPoint, "MenuMNU"},  {"trait", PickTrait, "FileMNU"},
    {"rectangle", PickRectangle, "FileMNU"}, {"jauge", PickJauge, "FileMNU"}, {"analysis_line", PickAnalysisLine, "FileMNU"},
};

class PopupMenu : public PickingTest, public ::testing::WithParamInterface<MenuCase> {
 protected:
  void TearDown() override {
    if (tools_) {
      tools_->FileMNU->hide();
      tools_->MenuMNU->hide();
    }
    PickingTest::TearDown();
  }
};

// Without gauges the right button opens "Menu" with the point tool and
// "File" with every other; with gauges on the picture the click goes to the
// gauge control, which offers its own menu near a gauge.
TEST_P(PopupMenu, OpensByToolAndGauges) {
  const MenuCase& c = GetParam();
  NewAnalyse& w = OpenPicking(Result("menu.res"));
  UseTool(c.mode);
  Press(120, 100, Qt::RightButton);
  Release(120, 100, Qt::RightButton);
  EXPECT_EQ(tools_->FileMNU->isVisible(), std::string(c.menu) == "FileMNU");
  EXPECT_EQ(tools_->MenuMNU->isVisible(), std::string(c.menu) == "MenuMNU");
  tools_->FileMNU->hide();
  tools_->MenuMNU->hide();

  if (!w.JaugeCtrl1) GTEST_SKIP() << "no gauge control";
  const QString name = QStringLiteral("G1");
  w.JaugeCtrl1->Add(w.PicAna->hDC(), 0, 100, 100, 140, 100, &name);
  UseTool(c.mode);  // the toolbar would delete the gauge: choose the tool by hand
  dialogs_.menus.clear();
  Press(120, 100, Qt::RightButton);
  Release(120, 100, Qt::RightButton);
  EXPECT_FALSE(tools_->FileMNU->isVisible());
  EXPECT_FALSE(tools_->MenuMNU->isVisible());
  ASSERT_EQ(dialogs_.menus.size(), 1u) << "the gauge control's menu, once";
  EXPECT_EQ(dialogs_.menus[0].at(0).caption, "Rename G1");
}

INSTANTIATE_TEST_SUITE_P(Tools, PopupMenu, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickingTest, CtrlRightReleaseIsAZoomNotAMenu) {
  OpenPicking(Result("ctrl.res"));
  UseTool(PickTrait);
  Drag(120, 100, 120, 100, Qt::RightButton, Qt::ControlModifier);
  EXPECT_FALSE(tools_->FileMNU->isVisible());
  // Ctrl let go before the button: a plain right release, the menu opens.
  Press(120, 100, Qt::RightButton, Qt::ControlModifier);
  Release(120, 100, Qt::RightButton);
  EXPECT_TRUE(tools_->FileMNU->isVisible());
  EXPECT_FALSE(tools_->MireZoomRef->isVisible()) << "the frame is gone";
  tools_->FileMNU->hide();
}

// "+" and "-" on the picture change the crack band factor while the crack
// line is drawn, never below 2; the second status line shows the factor.
TEST_F(PickingTest, CrackBandKeys) {
  NewAnalyse& w = OpenPicking(Result("keys.res"));
  WorkbenchState& s = State();
  ChooseCrackLine();
  ASSERT_EQ(s.Klarg, 3.0);
  for (int k = 0; k < 3; ++k) QTest::keyClick(w.PicAna, '+');
  EXPECT_EQ(s.Klarg, 6.0);
  EXPECT_EQ(CursorStatus(), " Klarg=6.0000");
  s.Klarg = 2;
  QTest::keyClick(w.PicAna, '-');
  EXPECT_EQ(s.Klarg, 2.0);
  QTest::keyClick(w.PicAna, 'a');
  EXPECT_EQ(s.Klarg, 2.0);
  EXPECT_EQ(CursorStatus(), " Klarg=2.0000") << "any key shows the factor";
  s.Klarg = 3;
  QTest::keyClick(w.PicAna, '-');
  EXPECT_EQ(s.Klarg, 2.0);
  // Other tools, and the forming-limit line, leave the factor alone.
  tools_->AnalysisLineKind = AnalysisLineKinds::FlcLine;
  QTest::keyClick(w.PicAna, '+');
  UseTool(PickTrait);
  QTest::keyClick(w.PicAna, '+');
  EXPECT_EQ(s.Klarg, 2.0);
}

class TypedPoint : public PickingTest {
 protected:
  // Right click with the point tool, then "Keyboard Input" in the menu.
  void TypeThroughMenu(const QString& answer) {
    dialogs_.inputAnswers.push_back(answer);
    Press(150, 120, Qt::RightButton);
    Release(150, 120, Qt::RightButton);
    ASSERT_TRUE(tools_->MenuMNU->isVisible());
    QAction* key = tools_->MenuMNU->findChild<QAction*>(QStringLiteral("KeyMNU"));
    ASSERT_NE(key, nullptr);
    key->trigger();
    tools_->MenuMNU->hide();
  }
};

// The answer 12.5, 40 with 0.5 units per pixel reads the point (25, 80).
TEST_F(TypedPoint, ReadsThePointInUnits) {
  vqtest::SyntheticResult r;  // patterns from x = 20 on, so that (25, 80) has a value
  r.field = vqtest::AffineField(0.01, 0, 0, -0.005, 0, 0, 100, 80);
  r.x0 = 20;
  OpenPicking(vqtest::WriteSyntheticResult(dir_, "typed.res", r));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  UseTool(PickPoint);
  s.UnitPX = s.UnitPY = 0.5;
  TypeThroughMenu(QStringLiteral("12.5, 40"));
  ASSERT_EQ(dialogs_.inputs.size(), 1u);
  EXPECT_EQ(dialogs_.inputs[0].prompt, "Give the X, Y value of the mouse pointer");
  EXPECT_EQ(dialogs_.inputs[0].title, "Keyboard input");
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(s.NboxAOS, 1);
  EXPECT_EQ(s.AosX[1], 25);
  EXPECT_EQ(s.AosY[1], 80);
  const std::optional<std::string> row = PointRow(s, tools_->PickingExtra(0), 25, 80, ResultSampler());
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(CollectorText(), TableStart() + *row);
  const std::vector<std::string> f = Fields(*row);
  EXPECT_EQ(f.at(2), "12.500E+00");
  EXPECT_EQ(f.at(3), "40.000E+00");
}

// Text that is not two numbers, and a calibration of 0, are refused with a
// message: no point is read at (0, 0) or anywhere else.
TEST_F(TypedPoint, RefusesWhatIsNotAPointInUnits) {
  OpenPicking(Result("refused.res"));
  WorkbenchState& s = State();
  UseTool(PickPoint);
  const std::string start = CollectorText();
  struct Refusal {
    const char* answer;
    double unitX, unitY;
  };
  for (const Refusal& r : {Refusal{"abc, 40", 1, 1}, Refusal{"12.5", 1, 1}, Refusal{"12.5, 40x", 1, 1},
                           Refusal{"12.5, 40, 7", 1, 1}, Refusal{"12.5, 40", 0, 1}, Refusal{"12.5, 40", 1, 0}}) {
    SCOPED_TRACE(r.answer);
    dialogs_.messages.clear();
    s.UnitPX = r.unitX;
    s.UnitPY = r.unitY;
    TypeThroughMenu(QString::fromLatin1(r.answer));
    EXPECT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(s.NboxAOS, 0);
    EXPECT_EQ(CollectorText(), start);
  }
  // Cancel says nothing and reads nothing.
  dialogs_.messages.clear();
  s.UnitPX = s.UnitPY = 1;
  dialogs_.inputAnswers.push_back(std::nullopt);
  tools_->OnKeyMnuClick();
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(CollectorText(), start);
}

// An input box answered after the window was closed: nothing is read.
TEST_F(TypedPoint, WindowClosedWhileTheBoxIsOpen) {
  struct ClosingService : vq::ScriptedDialogService {
    std::function<void()> close;
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override {
      close();
      return QStringLiteral("60, 50");
    }
  } service;
  service.close = [this] {
    window_.reset();
    tools_ = nullptr;
  };
  vq::ScopedDialogService scope(&service);
  OpenPicking(Result("gone.res"));
  UseTool(PickPoint);
  AnalysisTools* tools = tools_;
  tools->OnKeyMnuClick();
  EXPECT_EQ(window_, nullptr);
  EXPECT_EQ(State().NboxAOS, 0);
}

// The second status line shows nothing of a result the window does not
// hold: a rectangle dragged on one result reads out its size there; a
// second analysis window opened on another result, or a step to another
// result, finds the line empty until the pointer reads the result shown.
enum class OtherResult { ASecondWindow, AStep };

struct OtherResultCase {
  const char* name;
  OtherResult how;
};

const OtherResultCase kOtherResults[] = {
    {"ASecondWindow", OtherResult::ASecondWindow},
    {"AStep", OtherResult::AStep},
};

class OtherResultTest : public PickingTest, public ::testing::WithParamInterface<OtherResultCase> {};

TEST_P(OtherResultTest, TheCursorLineIsEmptyUntilThePointerReadsTheResultShown) {
  const OtherResultCase& c = GetParam();
  const analysis_test::fs::path first = Result("m0.res");
  const analysis_test::fs::path second = Result("m1.res", 0.03);
  const analysis_test::fs::path seq = Sequence("m.seq", {"m0.don", "m1.don"});
  OpenPicking(c.how == OtherResult::AStep ? seq : first);
  UseTool(PickRectangle);
  Drag(100, 100, 70, 90);
  ASSERT_EQ(CursorStatus(), " (70.0000, 90.0000) WxH: 30.0000x10.0000");

  switch (c.how) {
    case OtherResult::ASecondWindow:
      window_->close();
      // Sized as the first one (the load would take the main window's
      // client area), then its first load awaited.
      Open(second, FirstLoad::NotAwaited);
      window_->resize(1000, 700);
      ASSERT_TRUE(analysis_test::WaitFor([this] { return window_->LoadCount >= 1 && window_->RefreshCount >= 1; }));
      break;
    case OtherResult::AStep: {
      const int loads = window_->LoadCount;
      window_->Combo4->setCurrentIndex(1);
      emit window_->Combo4->activated(1);
      ASSERT_EQ(window_->LoadCount, loads + 1);
      ASSERT_EQ(State().StepIndex, 2);
      break;
    }
  }
  EXPECT_EQ(CursorStatus(), QString()) << c.name;

  OneToOne();
  Move(63, 54, Qt::NoButton);
  EXPECT_EQ(CursorStatus(), " (63.0000, 54.0000)") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, OtherResultTest, ::testing::ValuesIn(kOtherResults),
                         [](const ::testing::TestParamInfo<OtherResultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tools_test
