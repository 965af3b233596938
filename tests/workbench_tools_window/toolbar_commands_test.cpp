// The analysis toolbar: every picking tool chosen by its button with the
// exact title and head line of its table in the data collector, the two
// analysis lines of "CLF", the parameters shown read-only, and buttons that
// do nothing.
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>

#include "commands_fixture.h"
#include "core/params_form.h"
#include "jauge_host.h"

namespace tools_test {
namespace {

class ToolbarCommandsTest : public CommandsTest {
 protected:
  // Chooses one of the two lines in the menu that "CLF" opens, by a click
  // on its item.
  void ChooseLine(const char* actionName) {
    // ASSERT in this helper returns from the helper only, so a failed step leaves the calling test
    // running with the tool unchanged.
    ClickTool(analysis_key::kClf);
    QMenu* menu = tools_->LineMNU;
    ASSERT_NE(menu, nullptr);
    // The item's geometry means something only once the menu shows, so the wait must come before
    // the click at its centre.
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(actionName));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // The menu closing proves the item took the click rather than the menu staying open.
    EXPECT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
  }
};

// One picking tool: its toolbar key, the PickMode its click must set and the PickGaugeType it must
// leave.
struct ToolCase {
  const char* key;
  int32_t mode;
  // The test puts 7 in PickGaugeType before each click; -1 means the tool keeps that 7, any other
  // value is what it must write.
  int32_t gaugeType;  // -1: unchanged
  // The column heads after the first column and the extras.
  const char* columns;
};

// The displacement group is the quantity shown after a load.
const char* const kPointColumns = "    X     \t    Y     \t   Displ.1\t   Displ.2\t   Norm   ";
// Only the four tools whose heads share one layout: a first column as long as the file name, then
// the extras, then the tool's own columns. The line, the rectangle and the crack line are checked
// one by one below.
const ToolCase kToolCases[] = {
    {analysis_key::kPoint, PickPoint, -1, kPointColumns},
    {analysis_key::kSlider, PickSlider, 2, "   Lini   \t   Lfin   \t  Lamda   "},
    {analysis_key::kJauge, PickJauge, 0, "    E1     \t  Epsi11  \t   Lamda  \t   Lini   "},
    {analysis_key::kRosette, PickRosette, 1,
     "    E1    \t    E2    \t   Teta   \t  Epsi11  \t  Epsi12  \t  Epsi22  \t  Surface ratio  "},
};

TEST_F(ToolbarCommandsTest, EveryToolStartsItsTableWithItsExactHeads) {
  // Each tool is tried on a result without extra values and on one with two (Force and Time),
  // whose names sit between the first column and the tool's columns.
  for (const bool extras : {false, true}) {
    SCOPED_TRACE(extras ? "two extra values" : "no extra values");
    NewAnalyse& w = Open(Result("one.res", 0.01, -0.005, 0, extras ? ForceAndTime() : std::vector<std::string>{}));
    const WorkbenchState& s = State();
    const std::string names = extras ? "Force\tTime" : "";
    const std::string first = "_______";  // as long as "one.res"
    // Only the point tool, and the line tool below, end the title with the displacement group; the
    // others end it at the file name.
    const std::string group = ", Displacements in " + s.QuantityUnit[CodeU] + "\r\n";
    for (const ToolCase& c : kToolCases) {
      SCOPED_TRACE(c.key);
      // A value no tool sets, so a tool that keeps the gauge type is told apart from one that
      // writes it.
      State().PickGaugeType = 7;
      ClickTool(c.key);
      EXPECT_EQ(s.PickMode, c.mode);
      EXPECT_EQ(s.PickGaugeType, c.gaugeType < 0 ? 7 : c.gaugeType);
      const std::string title = std::string("one.res") + (c.mode == PickPoint ? group : "\r\n");
      // Without extras `names` is empty yet both tabs stay, e.g. for the slider "_______\t\t
      // Lini   \t...\r\n".
      const std::string heads = first + "\t" + names + "\t" + c.columns + "\r\n";
      EXPECT_EQ(s.CollectorTitle, title);
      EXPECT_EQ(s.CollectorHeads, heads);
      ASSERT_NE(Collector(), nullptr);
      EXPECT_TRUE(Collector()->isVisible());
      // The collector holds only the title and heads: choosing a tool restarts its table.
      EXPECT_EQ(CollectorText(), title + heads);
      EXPECT_TRUE(w.Toolbar1->button(c.key).pressed());
    }

    ClickTool(analysis_key::kTrait);
    EXPECT_EQ(s.PickMode, PickTrait);
    EXPECT_EQ(s.CollectorTitle, "one.res" + group);
    // The line tool's heads start with the extra names and no first column, then "Ds" ahead of the
    // point columns.
    EXPECT_EQ(s.CollectorHeads, names + "\t    Ds    \t" + kPointColumns + "\r\n") << "no first column";
    EXPECT_EQ(CollectorText(), s.CollectorTitle + s.CollectorHeads);

    ClickTool(analysis_key::kRectangle);
    EXPECT_EQ(s.PickMode, PickRectangle);
    // The rectangle's title names the file twice, then the quantity shown with its unit; its heads
    // are a three by three grid of "value" under Y and beside X.
    EXPECT_EQ(s.CollectorTitle, "one.res, one.res, " + s.QuantityName[CodeU] + " in " + s.QuantityUnit[CodeU] + "\r\n");
    EXPECT_EQ(s.CollectorHeads,
              "\tY\tY\tY\t\r\nX\tvalue\tvalue\tvalue\r\nX\tvalue\tvalue\tvalue\r\nX\tvalue\tvalue\tvalue\r\n");

    // The crack line is reached only through the CLF menu; its heads list the five factors, then
    // the crack's centre and radius.
    ChooseLine("CrackLineMnu");
    EXPECT_EQ(s.PickMode, PickAnalysisLine);
    EXPECT_EQ(tools_->AnalysisLineKind, AnalysisLineKinds::CrackLine);
    EXPECT_EQ(s.CollectorTitle, "one.res\r\n");
    EXPECT_EQ(s.CollectorHeads, first + "\t" + names +
                                    "\t    J     \t    KI    \t    KII   \t KIfromJ  \t JfromKs  \t    Xo    \t"
                                    "     Yo   \t Radius   \r\n");
    EXPECT_EQ(CollectorText(), s.CollectorTitle + s.CollectorHeads);

    // Window and collector are closed so that the second pass opens both afresh on the result with
    // extras.
    window_.reset();
    CloseWorkWindow(WorkWindow::DataCollector);
  }
}

TEST_F(ToolbarCommandsTest, ChoosingAToolDeletesTheGaugesAndRestartsTheTable) {
  NewAnalyse& w = Open(Result("one.res"));
  ASSERT_TRUE(w.JaugeCtrl1);
  // Gauges added by hand after choosing the rosette, with a box count and a row in the table,
  // stand for earlier work that the next tool must wipe.
  ClickTool(analysis_key::kRosette);
  const QString name = QStringLiteral("R1");
  w.JaugeCtrl1->Add(w.PicAna->hDC(), 1, 60, 60, 90, 90, &name);
  w.JaugeCtrl1->Add(w.PicAna->hDC(), 0, 40, 40, 90, 40, nullptr);
  State().NboxAOS = 2;
  AppendToCollector("one.res\t\t1\t2\r\n");
  // A row beyond title and heads must be there first, or the later check could not prove a
  // restart.
  ASSERT_NE(CollectorText(), State().CollectorTitle + State().CollectorHeads);
  const int refreshes = w.RefreshCount;

  ClickTool(analysis_key::kPoint);
  EXPECT_EQ(w.JaugeCtrl1->NbJauge(), 0);
  EXPECT_EQ(State().NboxAOS, 0);
  EXPECT_GT(w.RefreshCount, refreshes) << "the field is drawn again without the gauges";
  EXPECT_EQ(CollectorText(), State().CollectorTitle + State().CollectorHeads);
  EXPECT_EQ(State().PickMode, PickPoint);
}

TEST_F(ToolbarCommandsTest, TheFormingLimitLeavesTheCollectorAsItWas) {
  NewAnalyse& w = Open(Result("one.res"));
  // Closed, it stays closed.
  ChooseLine("FlcLineMnu");
  EXPECT_EQ(State().PickMode, PickAnalysisLine);
  EXPECT_EQ(tools_->AnalysisLineKind, AnalysisLineKinds::FlcLine);
  // With the collector closed, choosing the forming-limit line does not load it.
  EXPECT_FALSE(IsInfoLoaded());

  // Open with rows, its text stays.
  ClickTool(analysis_key::kPoint);
  AppendToCollector("one.res\t\t1\t2\t3\r\n");
  const std::string before = CollectorText();
  const std::string title = State().CollectorTitle, heads = State().CollectorHeads;
  // A box count set by hand, which choosing the line must still zero while the table stays.
  State().NboxAOS = 1;
  ChooseLine("FlcLineMnu");
  EXPECT_EQ(CollectorText(), before);
  EXPECT_EQ(State().CollectorTitle, title);
  EXPECT_EQ(State().CollectorHeads, heads);
  EXPECT_EQ(State().NboxAOS, 0);
  EXPECT_TRUE(w.Toolbar1->button(analysis_key::kClf).pressed());

  // With the picking buttons disabled, "CLF" still chooses its line.
  w.PickDisabled();
  EXPECT_FALSE(w.Toolbar1->button(analysis_key::kPoint).enabled());
  // PickNone first, so the check below proves the menu set the mode, not a mode left over from the
  // point tool.
  State().PickMode = PickNone;
  ChooseLine("CrackLineMnu");
  EXPECT_EQ(State().PickMode, PickAnalysisLine);
  EXPECT_EQ(tools_->AnalysisLineKind, AnalysisLineKinds::CrackLine);
}

// "CLF" names the line it serves: "FLC Analysis" for the forming-limit line
// (the toolbar starts with it), "KI Analysis" for the crack line; the tool
// tip of the button and its description alike.
TEST_F(ToolbarCommandsTest, TheLineButtonNamesTheLineItServes) {
  NewAnalyse& w = Open(Result("one.res"));
  QWidget* button = w.Toolbar1->widgetForAction(w.Toolbar1->button(analysis_key::kClf).action());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), QStringLiteral("FLC Analysis"));
  struct Case {
    const char* item;
    const char* tip;
  };
  // Three choices in turn, so the tip is seen to switch to each line and back again.
  for (const Case& c : {Case{"CrackLineMnu", "KI Analysis"}, Case{"FlcLineMnu", "FLC Analysis"},
                        Case{"CrackLineMnu", "KI Analysis"}}) {
    SCOPED_TRACE(c.item);
    ChooseLine(c.item);
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.tip));
    EXPECT_EQ(w.Toolbar1->button(analysis_key::kClf).description(), QString::fromLatin1(c.tip));
  }
}

TEST_F(ToolbarCommandsTest, TheLineMenuClosedWithoutAChoiceKeepsTheTool) {
  NewAnalyse& w = Open(Result("one.res"));
  ClickTool(analysis_key::kPoint);
  const std::string text = CollectorText();
  ClickTool(analysis_key::kClf);
  QMenu* menu = tools_->LineMNU;
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kClf).pressed(), true);
  // Escape closes the menu without a choice: the point tool's button comes back pressed, CLF is
  // released and the table is left as it was.
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return w.Toolbar1->button(analysis_key::kPoint).pressed(); }));
  EXPECT_FALSE(w.Toolbar1->button(analysis_key::kClf).pressed());
  EXPECT_EQ(State().PickMode, PickPoint);
  EXPECT_EQ(CollectorText(), text);
}

TEST_F(ToolbarCommandsTest, ParametersAreShownReadOnly) {
  Open(Result("one.res"));
  ClickTool(analysis_key::kParametre);
  Param* param = ParamWindow();
  ASSERT_NE(param, nullptr);
  EXPECT_TRUE(WaitFor([&] { return param->isVisible(); }));
  // Every text field, both buttons of each option group and the check box must be disabled,
  // whatever they hold.
  for (QLineEdit* field : param->TextFields()) EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(param->Option1(i)->isEnabled());
    EXPECT_FALSE(param->Option2(i)->isEnabled());
  }
  EXPECT_FALSE(param->Check1()->isEnabled());
}

TEST_F(ToolbarCommandsTest, KeysOfPlaceholdersAndBoxesDoNothing) {
  NewAnalyse& w = Open(Result("one.res"));
  State().PickMode = PickNone;
  const int loads = w.LoadCount, refreshes = w.RefreshCount;
  // Keys no tool has: those of the two combo boxes, an empty key and "point " with a trailing
  // space, which must not be taken for the point tool.
  for (const char* key : {"combo1", "combo4", "", "point "}) tools_->OnToolbar1Click(QString::fromLatin1(key));
  EXPECT_EQ(State().PickMode, PickNone);
  EXPECT_FALSE(IsInfoLoaded());
  // No load, no redraw and no collector follow from any of these keys, and the pick mode stays
  // PickNone.
  EXPECT_EQ(w.LoadCount, loads);
  EXPECT_EQ(w.RefreshCount, refreshes);
}

}  // namespace
}  // namespace tools_test
