// The tools attach once to a window: their overlays lie hidden over the
// field picture and the picture's popup menus hold their items in order.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "tools_fixture.h"

namespace tools_test {
namespace {

class AttachTest : public ToolsTest {};

TEST_F(AttachTest, OverlaysHiddenAndMenusInOrder) {
  NewAnalyse& w = Open(Result("one.res"));
  EXPECT_EQ(AnalysisTools::Attach(w), tools_) << "a second attach finds the first tools";
  EXPECT_EQ(AnalysisTools::Of(w), tools_);
  for (const char* name : {"Line1", "Shape1", "Shape3", "Line5", "MireZoomRef"}) {
    const vq::Overlay* o = w.PicAna->overlay(QString::fromLatin1(name));
    ASSERT_NE(o, nullptr) << name;
    EXPECT_FALSE(o->isVisible()) << name;
  }
  auto captions = [](QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    return texts;
  };
  EXPECT_EQ(captions(tools_->FileMNU),
            QStringList({"Save Clean File", "Save Universal File", "Save Abaqus File"}));
  EXPECT_EQ(captions(tools_->MenuMNU), QStringList({"Keyboard Input"}));
  EXPECT_TRUE(static_cast<bool>(w.Tools.ToolbarCommand));
}

// The stress-intensity computation yields to the event loop; a window
// closed and deleted there is never touched by the rest of the reading (the
// sanitizer build would see it), and the crack's row still reaches the
// collector.
TEST_F(AttachTest, ASelectionReadOutlivesItsWindow) {
  Open(Result("crack.res"));
  WorkbenchState& s = State();
  s.NboxAOS = 3;
  s.AosX[1] = 60, s.AosY[1] = 80;   // start
  s.AosX[2] = 100, s.AosY[2] = 80;  // tip
  s.AosX[3] = 40, s.AosY[3] = 0;    // zone radius
  const SelectionReadingHooks hooks = tools_->ReadingHooks();
  QTimer::singleShot(0, [this] { window_.reset(); });
  AfficheEtTraiteAOS(false, hooks);
  EXPECT_EQ(window_, nullptr);
  EXPECT_EQ(s.FissureDefined, -1);
  EXPECT_DOUBLE_EQ(s.XFissureArr, 100.0);
}

}  // namespace
}  // namespace tools_test
