// A right click near a gauge: the context menu, renaming and hiding.
#include <functional>
#include <optional>

#include "gauge_fixture.h"

namespace gauge_test {
namespace {

class Picking : public GaugeHost {
 protected:
  void SetUp() override {
    GaugeHost::SetUp();
    // The host's redraw: gauges on the freshly cleared picture.
    onPaint = [this] {
      if (ctrl->NbJauge() != 0) ctrl->AfficheTout(pic->hDC());
    };
  }
  int32_t RightClick(double x, double y) { return ctrl->MouseUp(vq::RightButton, 0, x, y); }
};

TEST_F(Picking, ClickWithinATenthOfTheDiagonalPicks) {
  // Picture 400 x 300 units: limit 2500, radius 50.
  Add(0, 150, 150, 250, 150);  // midpoint (200, 150)
  struct Case {
    double x, y;
    bool picked;
  };
  const Case cases[] = {{249, 150, true}, {250, 150, false}, {200, 199, true}, {200, 100, false},
                        {235, 185, true}, {236, 186, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    dialogs.menus.clear();
    ASSERT_EQ(RightClick(c.x, c.y), 0);
    EXPECT_EQ(dialogs.menus.size(), c.picked ? 1u : 0u);
  }
  // In user units: the same picture at 4000 x 3000 units picks 10 times further.
  ASSERT_TRUE(pic->setScale(0, 0, 4000, 3000));
  dialogs.menus.clear();
  ASSERT_EQ(RightClick(200 + 499, 150), 0);
  EXPECT_EQ(dialogs.menus.size(), 1u);
}

TEST_F(Picking, OtherButtonsAndEmptyTablesOpenNoMenu) {
  ASSERT_EQ(RightClick(200, 150), 0);  // no gauges
  Add(0, 150, 150, 250, 150);
  ASSERT_EQ(ctrl->MouseUp(vq::LeftButton, 0, 200, 150), 0);
  ASSERT_EQ(ctrl->MouseUp(vq::MiddleButton, 0, 200, 150), 0);
  EXPECT_TRUE(dialogs.menus.empty());
  EXPECT_EQ(paints, 0);
  // By-reference arguments of the wrong kind are refused.
  EXPECT_EQ(ctrl->Invoke(J::kMouseUp, J::Method,
                         {Value::MakeInt16(2), Value::MakeInt16(0), Value::MakeText("x"), Value::MakeReal(1)}),
            J::kTypeMismatch);
}

TEST_F(Picking, MenuShowsTheNameAndVisibleFlagOfTheNearestLiveGauge) {
  Add(0, 100, 100, 140, 100);  // J1, midpoint (120, 100)
  Add(0, 160, 100, 200, 100);  // J2, midpoint (180, 100)
  Add(0, 100, 130, 200, 130);  // J3, midpoint (150, 130)
  ASSERT_EQ(RightClick(150, 100), 0);  // J1 and J2 at 30, J3 at 30 too: the lowest index
  ASSERT_EQ(dialogs.menus.size(), 1u);
  ASSERT_EQ(dialogs.menus[0].size(), 2u);
  EXPECT_EQ(dialogs.menus[0][0].caption, "Rename J1");
  EXPECT_EQ(dialogs.menus[0][1].caption, "Visible");
  EXPECT_TRUE(dialogs.menus[0][1].checked);

  // A deleted gauge is never picked; a hidden one is, without the check mark.
  ASSERT_EQ(ctrl->DeleteJauge(1), 0);
  ASSERT_EQ(ctrl->Put(J::kVisible, Value::MakeInt32(3), Value::MakeBool(false)), 0);
  ASSERT_EQ(RightClick(121, 100), 0);  // on J1: J3 (41.7 away) is nearer than J2 (59)
  ASSERT_EQ(dialogs.menus.size(), 2u);
  EXPECT_EQ(dialogs.menus[1][0].caption, "Rename J3");
  EXPECT_FALSE(dialogs.menus[1][1].checked);
  EXPECT_EQ(paints, 1);  // only the deletion; a dismissed menu changes nothing
}

TEST_F(Picking, RenameThroughTheInputBox) {
  Add(0, 150, 150, 250, 150);
  Add(0, 150, 250, 250, 250);
  Add(0, 150, 50, 250, 50);  // J3, midpoint (200, 50)
  struct Case {
    std::optional<QString> answer;
    QString stored;
  };
  const Case cases[] = {
      {QString("  Left edge "), "  Left edge "},  // kept as typed
      {QString("   "), "  Left edge "},           // blanks only: the old name stays
      {std::nullopt, "  Left edge "},             // cancel
      {QString(std::string(40, 'z').c_str()), QString(std::string(40, 'z').c_str())},  // no length limit
      {QString("J3"), "J3"},
  };
  for (const Case& c : cases) {
    const QString before = ctrl->JName(3);
    dialogs.menuAnswers.push_back(0);
    dialogs.inputAnswers.push_back(c.answer);
    dialogs.inputs.clear();
    paints = 0;
    ASSERT_EQ(RightClick(200, 55), 0);
    EXPECT_EQ(ctrl->JName(3), c.stored);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].prompt, "Give the new name");
    EXPECT_EQ(dialogs.inputs[0].title, "Change name of " + before);
    EXPECT_EQ(dialogs.inputs[0].defaultText, before);
    EXPECT_EQ(paints, 1);  // after any answer: cleared and repainted once
    EXPECT_TRUE(clearedAtPaint);
  }
  EXPECT_EQ(ctrl->JName(1), "J1");
}

// A gauge's name is a line of the data and selection files its host
// writes: a name that holds a line end or a NUL would add lines of its own
// there. It is refused where it is typed, with a message that names it,
// its line ends shown as escapes, and the gauge keeps its name.
TEST_F(Picking, ARenameThatNoLineCanHoldIsRefusedAndTheNameKept) {
  Add(0, 150, 50, 250, 50, "Left edge");
  const struct {
    const char* name;
    QString answer;
    const char* message;
  } cases[] = {
      {"LF", "J\nPicDef=evil.bmp",
       "The gauge name \"J\\nPicDef=evil.bmp\" cannot be written into a line of a file: it holds a line end (LF)."},
      {"CR LF", "J\r\n[OUTLINES]",
       "The gauge name \"J\\r\\n[OUTLINES]\" cannot be written into a line of a file: it holds a line end (CR and "
       "LF)."},
      {"CR", "J\r", "The gauge name \"J\\r\" cannot be written into a line of a file: it holds a line end (CR)."},
      {"NUL", QString("J") + QChar(u'\0') + "K",
       "The gauge name \"J\\0K\" cannot be written into a line of a file: it holds a NUL character."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.menuAnswers.push_back(0);
    dialogs.inputAnswers.push_back(c.answer);
    dialogs.messages.clear();
    paints = 0;
    ASSERT_EQ(RightClick(200, 55), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(ctrl->JName(1), "Left edge");
    EXPECT_EQ(paints, 1);
  }
  // The next name that a line can hold is taken.
  dialogs.menuAnswers.push_back(0);
  dialogs.inputAnswers.push_back(QString("Right edge"));
  dialogs.messages.clear();
  ASSERT_EQ(RightClick(200, 55), 0);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ctrl->JName(1), "Right edge");
}

TEST_F(Picking, VisibleItemHidesAndShowsAgain) {
  pic->setBackColor(QColor(128, 128, 128));
  pic->cls();
  Add(0, 100, 150, 300, 150);
  ASSERT_EQ(ctrl->AfficheTout(pic->hDC()), 0);
  ASSERT_GT(CountNot(pic->image(), pic->backColor()), 1000);

  dialogs.menuAnswers.push_back(1);
  ASSERT_EQ(RightClick(200, 150), 0);
  Value v;
  ASSERT_EQ(ctrl->Get(J::kVisible, Value::MakeInt32(1), &v), 0);
  EXPECT_EQ(v, Value::MakeBool(false));
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(clearedAtPaint);
  // The host's redraw no longer shows it.
  EXPECT_EQ(CountNot(pic->image(), pic->backColor()), 0);

  dialogs.menuAnswers.push_back(1);
  ASSERT_EQ(RightClick(200, 150), 0);
  ASSERT_EQ(dialogs.menus.size(), 2u);
  EXPECT_FALSE(dialogs.menus[1][1].checked);
  ASSERT_EQ(ctrl->Get(J::kVisible, Value::MakeInt32(1), &v), 0);
  EXPECT_EQ(v, Value::MakeBool(true));
  EXPECT_EQ(paints, 2);
  EXPECT_GT(CountNot(pic->image(), pic->backColor()), 1000);
}

TEST_F(Picking, AttachedPictureForwardsItsMouseUps) {
  ctrl->AttachPicture(pic);
  ASSERT_TRUE(pic->setScale(-200, -150, 400, 300));
  Add(0, -50, 0, 50, 0);  // midpoint at the picture's centre
  emit pic->mouseUp(vq::LeftButton, 0, 0, 0);
  EXPECT_TRUE(dialogs.menus.empty());
  emit pic->mouseUp(vq::RightButton, 0, 10, 10);
  ASSERT_EQ(dialogs.menus.size(), 1u);
  EXPECT_EQ(dialogs.menus[0][0].caption, "Rename J1");
}

// Answers like the scripted service, after running a host action while the
// menu or the input box is open.
class InterferingDialogs : public vq::ScriptedDialogService {
 public:
  std::function<void()> duringMenu, duringInput;
  int popupMenu(QWidget* parent, const std::vector<vq::MenuItem>& items, const QPoint& pos) override {
    const int r = ScriptedDialogService::popupMenu(parent, items, pos);
    if (duringMenu) duringMenu();
    return r;
  }
  std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                  const QString& def) override {
    auto r = ScriptedDialogService::inputBox(parent, prompt, title, def);
    if (duringInput) duringInput();
    return r;
  }
};

TEST_F(Picking, ClicksDuringTheMenuAndClosingTheHostAreSafe) {
  InterferingDialogs interfering;
  vq::ScopedDialogService useIt(&interfering);
  Add(0, 150, 150, 250, 150);
  // A second right click while the menu is open is not taken.
  interfering.menuAnswers.push_back(1);
  interfering.duringMenu = [this] { EXPECT_EQ(RightClick(200, 150), 0); };
  ASSERT_EQ(RightClick(200, 150), 0);
  EXPECT_EQ(interfering.menus.size(), 1u);
  EXPECT_EQ(paints, 1);
  // The host is closed while the menu is open: nothing more happens.
  interfering.menuAnswers.push_back(1);
  interfering.duringMenu = [this] { form.reset(); };
  EXPECT_EQ(RightClick(200, 150), 0);
  EXPECT_EQ(paints, 1);
}

TEST_F(Picking, ClosingTheHostDuringTheInputBoxIsSafe) {
  InterferingDialogs interfering;
  vq::ScopedDialogService useIt(&interfering);
  Add(0, 150, 150, 250, 150);
  interfering.menuAnswers.push_back(0);
  interfering.inputAnswers.push_back(QString("Late"));
  interfering.duringInput = [this] { form.reset(); };
  EXPECT_EQ(RightClick(200, 150), 0);
  EXPECT_EQ(paints, 0);
}

TEST_F(Picking, ClickWithoutABoundPictureFails) {
  PictureBox stranger;
  int index = 0;
  ASSERT_EQ(ctrl->Add(stranger.hDC(), 0, 0, 0, 100, 0, nullptr, &index), 0);
  EXPECT_EQ(RightClick(50, 0), J::kObjectNotSet);
  EXPECT_TRUE(dialogs.menus.empty());
}

}  // namespace
}  // namespace gauge_test
