// The tools attach once to a window: their overlays lie hidden over the
// field picture and the picture's popup menus hold their items in order.
#include <QAction>
#include <QMenu>

#include "tools_fixture.h"

namespace tools_test {
namespace {

class AttachTest : public ToolsTest {};

TEST_F(AttachTest, OverlaysHiddenAndMenusInOrder) {
  NewAnalyse& w = OpenWithTools(Result("one.res"));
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

}  // namespace
}  // namespace tools_test
