// The keyed toolbar: slots by position and key, the styles, exclusive runs of
// group buttons, placeholders that hold widgets, and a vertical bar; clicked
// through the real tool buttons.
#include "keyed_toolbar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {

using vq::KeyedToolBar;
using vq::ToolStyle;

// One slot as Fill adds it. An empty key leaves the slot without a key. For a Placeholder the
// image field is read as its size in pixels, and a Separator uses neither image nor tip.
struct SlotSpec {
  const char* key;
  ToolStyle style;
  int image;  // placeholders: the width
  const char* tip;
};

// The analysis window's bar of 22 slots.
const SlotSpec kAnalysis[] = {
    {"Parametre", ToolStyle::Button, 1, "Show Parameters Windows"},
    {"", ToolStyle::Placeholder, 10, ""},
    {"CLF", ToolStyle::ButtonGroup, 18, "FLC Analysis"},
    {"point", ToolStyle::ButtonGroup, 2, "Picking of one point"},
    {"trait", ToolStyle::ButtonGroup, 3, "Picking along a line"},
    {"rectangle", ToolStyle::ButtonGroup, 4, "Picking rectangle area"},
    {"slider", ToolStyle::ButtonGroup, 5, "Picking with a slider"},
    {"jauge", ToolStyle::ButtonGroup, 6, "Picking with a linear strain gage"},
    {"rosette", ToolStyle::ButtonGroup, 7, "Picking with a rosette strain gage"},
    {"", ToolStyle::Placeholder, 10, ""},
    {"combo1", ToolStyle::Placeholder, 150, ""},
    {"SaveAOS", ToolStyle::Button, 8, "Save Area Of Selection"},
    {"", ToolStyle::Placeholder, 10, ""},
    {"Initial", ToolStyle::Button, 9, "Go to the beginning of the sequence"},
    {"PreviousFile", ToolStyle::Button, 10, "Previous file of the sequence"},
    {"combo4", ToolStyle::Placeholder, 200, ""},
    {"NextFile", ToolStyle::Button, 11, "Next file of the sequence"},
    {"Final", ToolStyle::Button, 12, "Go to the end of the sequence"},
    {"Run", ToolStyle::Button, 13, "Run sequence"},
    {"", ToolStyle::Placeholder, 5, ""},
    {"Film", ToolStyle::Button, 14, "Save screen capture"},
    {"Film2", ToolStyle::Button, 15, "Save screen sequence"},
};

// The editor's left bar of 20 slots.
const SlotSpec kEditorLeft[] = {
    {"", ToolStyle::Placeholder, 20, ""},
    {"allselect", ToolStyle::Button, 1, "Select all of the picture"},
    {"", ToolStyle::Placeholder, 5, ""},
    {"slider", ToolStyle::ButtonGroup, 2, "Take a measure between two points"},
    {"jauge", ToolStyle::ButtonGroup, 3, "Put a linear strain gage on the picture"},
    {"rosette", ToolStyle::ButtonGroup, 4, "Put a rosette strain gage on the picture"},
    {"clf", ToolStyle::ButtonGroup, 8, "Put an area of interest for FLC"},
    {"trait", ToolStyle::ButtonGroup, 5, "Put a linear area of interest"},
    {"rectangle", ToolStyle::ButtonGroup, 6, "Put a rectangular area of interest"},
    {"libre", ToolStyle::ButtonGroup, 7, "Put a free hand area of interest"},
    {"", ToolStyle::Placeholder, 10, ""},
    {"", ToolStyle::Placeholder, 10, ""},
    {"grille", ToolStyle::Check, 9, "Show pattern grid"},
    {"trashlast", ToolStyle::Button, 11, "Erase ONLY the last area of interest"},
    {"", ToolStyle::Separator, 0, ""},
    {"trash", ToolStyle::Button, 10, "Erase all area of interest"},
    {"FlashInfo", ToolStyle::Placeholder, 40, ""},
    {"", ToolStyle::Placeholder, 70, ""},
    {"InitialSolution", ToolStyle::Check, 12, "Press to give initial solution"},
    {"DazeveJauge", ToolStyle::Placeholder, 50, ""},
};

// Builds n icons that show the numbers 1 to n, each in its own hue. A screenshot then shows which
// image number each slot got, since the image numbers in the specs count from 1.
std::vector<QIcon> Images(int n) {
  std::vector<QIcon> images;
  for (int i = 1; i <= n; ++i)
    images.push_back(vq::DrawnIcon(24, [i](QPainter& p, const QRectF& r) {
      p.setPen(QPen(Qt::black, 1.5));
      // Steps the hue by 37 degrees and wraps at 360, so neighbouring icons differ in colour; for
      // i = 10 the hue is 370 % 360 = 10.
      p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 230));
      p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 4, 4);
      p.drawText(r, Qt::AlignCenter, QString::number(i));
    }));
  return images;
}

template <std::size_t N>
void Fill(KeyedToolBar& bar, const SlotSpec (&spec)[N]) {
  // The image list is set before any slot is added, and its 18 icons cover every image number in
  // both specs, the highest being 18 for "CLF".
  bar.setImageList(Images(18));
  for (const SlotSpec& s : spec) {
    const QString key = QString::fromLatin1(s.key);
    // Placeholders get their size and separators only their key; Button, ButtonGroup and Check
    // slots all go through addButton with their image number and tip.
    if (s.style == ToolStyle::Placeholder) bar.addPlaceholder(key, s.image);
    else if (s.style == ToolStyle::Separator) bar.addSeparator(key);
    else bar.addButton(key, s.style, s.image, QString::fromLatin1(s.tip));
  }
}

// A shown window holding the bar, so that the bar is laid out and clickable.
struct Host {
  QWidget window;
  KeyedToolBar* bar;
  // The bar is made a child of the window and put in a margin-free layout, so the window's size
  // decides the room the bar gets.
  explicit Host(Qt::Orientation o) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    bar = new KeyedToolBar(o, &window);
    layout->addWidget(bar);
  }
  void Show() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Clicks the QToolButton the bar made for the slot's action, so the press goes through the
  // widget's own mouse handling instead of bar.click. The assertion ends only this helper when the
  // slot's widget is not a tool button.
  void Click(int index) {
    auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bar->button(index).action()));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST(KeyedToolBar, KeysAndPositionsFollowTheOrderOfAdding) {
  Host h(Qt::Horizontal);
  Fill(*h.bar, kAnalysis);
  KeyedToolBar& bar = *h.bar;
  ASSERT_EQ(bar.count(), 22);
  // Positions count from 1: position i holds spec entry i - 1.
  for (int i = 1; i <= 22; ++i) {
    const SlotSpec& s = kAnalysis[i - 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(bar.button(i).key(), QString::fromLatin1(s.key));
    EXPECT_EQ(bar.button(i).style(), s.style);
    // Only keyed slots are looked up by key, since many slots share the empty key.
    if (*s.key) {
      EXPECT_EQ(bar.indexOf(QString::fromLatin1(s.key)), i);
    }
    if (s.style != ToolStyle::Placeholder) {
      EXPECT_EQ(bar.button(i).image(), s.image);
      EXPECT_EQ(bar.button(i).toolTip(), QString::fromLatin1(s.tip));
      EXPECT_EQ(bar.button(i).description(), QString::fromLatin1(s.tip));
    } else {
      EXPECT_EQ(bar.button(i).placeholderWidth(), s.image);
    }
  }
  // indexOf gives 0 for a key it does not hold, and 0 is no position.
  EXPECT_EQ(bar.indexOf("Combo4"), 0);  // letter case counts
  EXPECT_EQ(bar.indexOf(""), 0);
  // A position past count reports a slot that does not exist instead of throwing, unlike a lookup
  // by key.
  EXPECT_FALSE(bar.button(23).exists());
  // A key the bar does not hold fails loudly, letter case included: it never
  // stands for a slot that does nothing.
  EXPECT_THROW(bar.button("nothing"), std::out_of_range);
  EXPECT_THROW(bar.button("film2"), std::out_of_range);
  EXPECT_THROW(bar.button(""), std::out_of_range);
  bar.button(0).setEnabled(true);  // ignored
  bar.button("Film2").setEnabled(false);
  EXPECT_FALSE(bar.button(22).enabled());
  EXPECT_TRUE(bar.button(21).enabled());
  // Position 3 is "CLF", so a tip set by position is read back by key.
  bar.button(3).setToolTip("KI Analysis");
  EXPECT_EQ(bar.button("CLF").toolTip(), "KI Analysis");
}

TEST(KeyedToolBar, ClicksGiveKeyAndPositionOfRealButtons) {
  Host h(Qt::Horizontal);
  Fill(*h.bar, kAnalysis);
  h.Show();
  KeyedToolBar& bar = *h.bar;
  QSignalSpy clicks(&bar, &KeyedToolBar::buttonClicked);
  // Position 17 is the 17th spec entry, "NextFile", so the one signal carries 17 and that key.
  h.Click(17);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 17);
  EXPECT_EQ(clicks[0][1].toString(), "NextFile");

  bar.button("Film2").setEnabled(false);
  // A click on the real disabled button emits nothing either, so the count stays at 1 through the
  // next four clicks.
  h.Click(22);
  bar.click(22);  // disabled: nothing
  bar.click(2);   // placeholder: nothing
  bar.click(99);  // none: nothing
  EXPECT_EQ(clicks.count(), 1);
  // Position 19 is "Run". Once hidden, its slot takes no room and bar.click ignores it.
  bar.button(19).setVisible(false);
  bar.click(19);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(bar.button(19).rect().isEmpty());
  bar.click(1);
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks[1][1].toString(), "Parametre");
}

TEST(KeyedToolBar, GroupButtonsAreExclusiveWithinTheirRun) {
  Host h(Qt::Horizontal);
  Fill(*h.bar, kAnalysis);
  h.Show();
  KeyedToolBar& bar = *h.bar;
  QSignalSpy clicks(&bar, &KeyedToolBar::buttonClicked);
  auto pressed = [&] {
    std::vector<int> down;
    for (int i = 1; i <= bar.count(); ++i)
      if (bar.button(i).pressed()) down.push_back(i);
    return down;
  };
  // Positions 3 to 9 (CLF to rosette) form one run of group buttons, bounded by the placeholders
  // at 2 and 10.
  h.Click(5);
  EXPECT_EQ(pressed(), std::vector<int>{5});
  h.Click(8);
  EXPECT_EQ(pressed(), std::vector<int>{8});
  h.Click(8);  // the pressed one stays pressed, and still reports its click
  EXPECT_EQ(pressed(), std::vector<int>{8});
  // The clicks on 5, 8 and 8 again each emit a signal.
  EXPECT_EQ(clicks.count(), 3);
  bar.button(3).setPressed(true);  // by code as well
  EXPECT_EQ(pressed(), std::vector<int>{3});
  // Any position inside the run releases the whole run.
  bar.releaseGroup(4);  // code releases them all
  EXPECT_TRUE(pressed().empty());
  bar.button(1).setPressed(true);  // a push button has no pressed state
  EXPECT_TRUE(pressed().empty());
  // Disabled tools keep their state and take no click.
  h.Click(6);
  // Button 6 was pressed before the whole run 4 to 9 was disabled. It stays pressed, and the click
  // on 7 changes nothing.
  for (int i = 4; i <= 9; ++i) bar.button(i).setEnabled(false);
  h.Click(7);
  EXPECT_EQ(pressed(), std::vector<int>{6});
}

TEST(KeyedToolBar, PlaceholderHoldsItsWidgetOnItsSpace) {
  Host h(Qt::Horizontal);
  Fill(*h.bar, kAnalysis);
  KeyedToolBar& bar = *h.bar;
  auto* combo1 = new QComboBox;
  combo1->addItems({"Default", "temp"});
  auto* combo4 = new QComboBox;
  combo4->addItem("a-1.res");
  EXPECT_TRUE(bar.setPlaceholderWidget(bar.indexOf("combo1"), combo1));
  EXPECT_TRUE(bar.setPlaceholderWidget(16, combo4));
  // Position 12 is "SaveAOS", a button, so the widget is refused. It is parented to the window so
  // that it is deleted with it.
  EXPECT_FALSE(bar.setPlaceholderWidget(12, new QComboBox(&h.window)));  // not a placeholder
  // At 1400 pixels the whole bar fits, including the 150 and 200 pixel placeholders, so the
  // checked widths are not squeezed.
  h.window.resize(1400, 60);
  h.Show();
  EXPECT_EQ(bar.placeholderWidget(11), combo1);
  const QRect slot = bar.button(11).rect();
  EXPECT_EQ(slot.width(), 150);
  // The combo's left edge, mapped into the bar's coordinates, must meet the left edge of its slot.
  EXPECT_EQ(QRect(combo1->mapTo(&bar, QPoint(0, 0)), combo1->size()).left(), slot.left());
  EXPECT_EQ(combo1->width(), 150);
  EXPECT_EQ(combo4->width(), 200);
  // The slots stand in their order, left to right.
  EXPECT_LT(bar.button(3).rect().right(), bar.button(4).rect().left());
  EXPECT_LT(bar.button(11).rect().right(), bar.button(12).rect().left());
  EXPECT_LT(bar.button(16).rect().right(), bar.button(17).rect().left());
  // The grab is saved to the directory the build defines, for a look at the whole bar.
  EXPECT_TRUE(bar.grab().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/keyed_toolbar_analysis.png")));
}

TEST(KeyedToolBar, VerticalBarRunsDownwards) {
  Host h(Qt::Vertical);
  Fill(*h.bar, kEditorLeft);
  KeyedToolBar& bar = *h.bar;
  ASSERT_EQ(bar.count(), 20);
  auto* hint = new QLabel("i");
  // "FlashInfo" is position 17, a 40 pixel placeholder; in the vertical bar its label is expected
  // to get that height.
  bar.setPlaceholderWidget(bar.indexOf("FlashInfo"), hint);
  // Position 11 is a 10 pixel placeholder; hiding it leaves its slot empty.
  bar.button(11).setVisible(false);
  bar.button("InitialSolution").setEnabled(false);
  QMenu twoTools;
  twoTools.addAction("Put an area of interest for FLC");
  twoTools.addAction("Special tool for the determination of KI");
  // Position 7 is the "clf" group button, which gets a menu of two tools.
  bar.setButtonMenu(7, &twoTools);
  h.window.resize(60, 760);
  h.Show();
  EXPECT_EQ(bar.orientation(), Qt::Vertical);
  // In a vertical bar a placeholder's size runs downwards as its height: position 1 is 20, 20 is
  // "DazeveJauge" at 50 and 18 is the 70 pixel placeholder.
  EXPECT_EQ(bar.button(1).rect().height(), 20);
  EXPECT_EQ(bar.button(20).rect().height(), 50);
  EXPECT_EQ(bar.button(18).rect().height(), 70);
  EXPECT_TRUE(bar.button(11).rect().isEmpty());
  // Position 3, a 5 pixel placeholder, stands between positions 2 and 4.
  EXPECT_LT(bar.button(2).rect().bottom(), bar.button(4).rect().top());
  EXPECT_LT(bar.button(16).rect().bottom(), bar.button(17).rect().top());
  EXPECT_EQ(hint->height(), 40);

  QSignalSpy clicks(&bar, &KeyedToolBar::buttonClicked);
  // Position 13 is the Check slot "grille": each click flips it, and both clicks are reported.
  h.Click(13);
  EXPECT_TRUE(bar.button("grille").pressed());
  h.Click(13);
  EXPECT_FALSE(bar.button("grille").pressed());
  // Position 19 is "InitialSolution", disabled above, so the count stays at 2.
  h.Click(19);  // disabled
  EXPECT_EQ(clicks.count(), 2);
  // Positions 4 ("slider") and 10 ("libre") lie in one run, 4 to 10, so pressing the second
  // releases the first.
  h.Click(4);
  h.Click(10);
  EXPECT_FALSE(bar.button("slider").pressed());
  EXPECT_TRUE(bar.button("libre").pressed());
  EXPECT_TRUE(h.window.grab().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/keyed_toolbar_editor_left.png")));
}

}  // namespace
