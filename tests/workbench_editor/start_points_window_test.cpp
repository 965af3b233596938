// Start points given with the real mouse on the editor's two views: a pick on
// the reference picture searched automatically, its marker on both views and
// the advisor's bar; the matching click on the deformed picture, and the
// clicks that must do nothing; a start point read from a data file ends with
// the same pictures as one given by hand.
#include <QLineEdit>
#include <QPushButton>

#include "core/shared_routines.h"
#include "editor/start_points.h"
#include "editor_window_fixture.h"
#include "workbench_editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

const char* const kOutline =
    "[OUTLINES]\r\n  Number=1\r\n  Nbox1=5\r\n  x1-1=20\r\n  y1-1=20\r\n  x1-2=220\r\n  y1-2=20\r\n"
    "  x1-3=220\r\n  y1-3=160\r\n  x1-4=20\r\n  y1-4=160\r\n  x1-5=20\r\n  y1-5=20\r\n";

class StartPointWindowTest : public EditorWindowTest {
 protected:
  // The editor on a 240 x 180 pair shifted by (5, 2), its grid built, in
  // start-point mode by a click on "InitialSolution".
  void OpenInStartPointMode() {
    Pictures(240, 180);
    DataFile(kOutline);
    OpenLoaded();
    ASSERT_GT(State().NbPat, 0);
    MouseClick(Bar2(), "InitialSolution");
    ASSERT_TRUE(form_->StartPointMode);
  }
  static QPoint At(vq::PictureBox* view, double x, double y) {
    return QPoint(static_cast<int>(std::lround(view->toPixelX(x))), static_cast<int>(std::lround(view->toPixelY(y))));
  }
  void ClickOn(vq::PictureBox* view, double x, double y, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(view, b, m, At(view, x, y));
  }
  // The marker's cross: black arms 2 to 10 screen pixels left and right of
  // the point, above and below (its circles cross them at 6 and 7).
  static bool MarkerAt(vq::PictureBox* view, double x, double y) {
    const QImage image = view->grabImage();
    const QPoint c = At(view, x, y);
    for (QPoint d : {QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)})
      if (image.pixelColor(c + d) != QColor(0, 0, 0)) return false;
    return true;
  }
  // Pixels that differ between two grabs within `r` pixels of (x, y).
  static int Changed(const QImage& a, const QImage& b, QPoint at, int r = 14) {
    int n = 0;
    for (int y = at.y() - r; y <= at.y() + r; ++y)
      for (int x = at.x() - r; x <= at.x() + r; ++x)
        if (a.valid(x, y) && b.valid(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
  }
};

}  // namespace

TEST_F(StartPointWindowTest, PickedPointIsSearchedAndMarkedOnBothViews) {
  OpenInStartPointMode();
  WorkbenchState& s = State();

  // The mode's menu by a right click: the automatic search ticked.
  dialogs_.menuAnswers.push_back(1);
  ClickOn(form_->PicRef, 120, 90, Qt::RightButton);
  ASSERT_EQ(dialogs_.menus.size(), 1u);
  ASSERT_EQ(dialogs_.menus[0].size(), 2u);
  EXPECT_EQ(dialogs_.menus[0][0].caption, "Show the best start point");
  EXPECT_EQ(dialogs_.menus[0][1].caption, "Enabled Auto Search");
  EXPECT_FALSE(dialogs_.menus[0][1].checked);
  EXPECT_TRUE(form_->AutoSearch);
  EXPECT_EQ(s.NbStart, 0);  // a right click picks nothing

  // The advisor follows the cursor: filled to the quality, in its colour, white above.
  QTest::mouseMove(form_->PicRef, At(form_->PicRef, 120, 90));
  const int32_t level = AdvisorPercent(120, 90);
  ASSERT_GT(level, 5);
  ASSERT_LT(level, 100);
  EXPECT_EQ(form_->AdvisorLevel, level);
  const QImage bar = form_->DazeveJauge->image();
  ASSERT_FALSE(bar.isNull());
  const QColor low = bar.pixelColor(bar.width() / 2, bar.height() - 2);
  const QColor high = bar.pixelColor(bar.width() / 2, 1);
  EXPECT_EQ(low, vq::ColorFromRgbValue(ValueColor(level / 100.0, 0)));
  EXPECT_EQ(high, QColor(255, 255, 255));
  Save(form_.get(), "editor_advisor.png");
  // Outside the areas the advisor is white all over.
  QTest::mouseMove(form_->PicRef, At(form_->PicRef, 5, 5));
  EXPECT_EQ(form_->AdvisorLevel, 0);
  EXPECT_EQ(form_->DazeveJauge->image().pixelColor(bar.width() / 2, bar.height() - 2), QColor(255, 255, 255));

  // A left click picks the pattern under it; the search finds the shift.
  ClickOn(form_->PicRef, 121, 91);
  ASSERT_EQ(s.NbStart, 1);
  EXPECT_EQ(s.CurStart, 1);
  EXPECT_EQ(s.StartSolved[1], -1);
  EXPECT_EQ(s.StartDu[1], 5);
  EXPECT_EQ(s.StartDv[1], 2);
  const int32_t cell = DonIRec(121, 91);
  EXPECT_EQ(s.StartX[1], s.PatX[static_cast<std::size_t>(s.CellPattern[static_cast<std::size_t>(cell)])]);
  // Its marker on the reference picture and, displaced, on the deformed one,
  // over the preview's colours.
  EXPECT_TRUE(MarkerAt(form_->PicRef, s.StartX[1], s.StartY[1]));
  EXPECT_TRUE(MarkerAt(form_->PicDef, s.StartX[1] + 5, s.StartY[1] + 2));
  EXPECT_FALSE(MarkerAt(form_->PicDef, s.StartX[1], s.StartY[1]));
  // The preview has reached every pattern: the file can be written.
  EXPECT_TRUE(form_->Preview.PropagationComplete);
  EXPECT_TRUE(Bar1().button(key::kNextData).enabled());
  Save(form_.get(), "editor_start_point_searched.png");

  // Outside the grid: told, nothing changes.
  const std::size_t told = dialogs_.messages.size();
  ClickOn(form_->PicRef, 5, 5);
  ASSERT_EQ(dialogs_.messages.size(), told + 1);
  EXPECT_EQ(dialogs_.messages.back().text, kPickOutsideGrid);
  EXPECT_EQ(s.NbStart, 1);
}

TEST_F(StartPointWindowTest, MatchingClickOnTheDeformedPicture) {
  OpenInStartPointMode();
  WorkbenchState& s = State();
  ASSERT_FALSE(form_->AutoSearch);

  // No start point yet: a click on the deformed picture does nothing.
  ClickOn(form_->PicDef, 130, 95);
  EXPECT_EQ(s.NbStart, 0);
  EXPECT_EQ(s.StartSolved[1], 0);

  // Picked without the search: unsolved, marked on the reference picture only.
  const QImage defBefore = form_->PicDef->grabImage();
  ClickOn(form_->PicRef, 121, 91);
  ASSERT_EQ(s.NbStart, 1);
  ASSERT_EQ(s.StartSolved[1], 0);
  const int x = s.StartX[1], y = s.StartY[1];
  EXPECT_EQ(Changed(defBefore, form_->PicDef->grabImage(), At(form_->PicDef, x + 5, y + 2)), 0);
  EXPECT_TRUE(MarkerAt(form_->PicRef, x, y));
  EXPECT_FALSE(Bar1().button(key::kNextData).enabled());

  // A right click, or a Ctrl click, does not solve it.
  ClickOn(form_->PicDef, x + 5, y + 2, Qt::RightButton);
  ClickOn(form_->PicDef, x + 5, y + 2, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(s.StartSolved[1], 0);

  // The left click on the matching point: solved with that displacement,
  // marked on the deformed picture, the preview run.
  ClickOn(form_->PicDef, x + 5, y + 2);
  EXPECT_EQ(s.StartSolved[1], -1);
  EXPECT_EQ(s.StartDu[1], 5);
  EXPECT_EQ(s.StartDv[1], 2);
  EXPECT_TRUE(MarkerAt(form_->PicDef, x + 5, y + 2));
  EXPECT_TRUE(MarkerAt(form_->PicRef, x, y));
  EXPECT_TRUE(form_->Preview.PropagationComplete);
  EXPECT_TRUE(Bar1().button(key::kNextData).enabled());
  Save(form_.get(), "editor_start_point_matched.png");

  // Solved once: a second click changes nothing.
  ClickOn(form_->PicDef, x + 40, y + 30);
  EXPECT_EQ(s.StartDu[1], 5);
  EXPECT_EQ(s.StartDv[1], 2);

  // A second pick is added unsolved; it stays so without the start-point mode.
  ClickOn(form_->PicRef, 61, 61);
  ASSERT_EQ(s.NbStart, 2);
  EXPECT_EQ(s.CurStart, 2);
  form_->StartPointMode = false;
  ClickOn(form_->PicDef, 70, 70);
  EXPECT_EQ(s.StartSolved[2], 0);
}

// A start point solved by hand and the same start point read from a data
// file end with the same pictures: the preview's colours over the pattern
// grid, and the marker with its number on top of them on the reference
// picture and, displaced, on the deformed one.
TEST_F(StartPointWindowTest, AReadStartPointEndsWithTheMarksOfAPickedOne) {
  // Picked on the reference picture, matched on the deformed one.
  OpenInStartPointMode();
  WorkbenchState& s = State();
  ClickOn(form_->PicRef, 121, 91);
  ASSERT_EQ(s.NbStart, 1);
  const int x = s.StartX[1], y = s.StartY[1];
  ClickOn(form_->PicDef, x + 5, y + 2);
  ASSERT_EQ(s.StartSolved[1], -1);
  ASSERT_TRUE(form_->Preview.PropagationComplete);
  Save(form_.get(), "editor_start_point_picked_marks.png");
  const QImage pickedRef = form_->PicRef->grabImage(), pickedDef = form_->PicDef->grabImage();

  // The same point read from the file: the editor opened on it anew.
  form_.reset();
  DataFile(std::string(kOutline) + "[STARTPOINTS]\r\n  Number=1\r\n  x1=" + std::to_string(x) + "\r\n  y1=" +
           std::to_string(y) + "\r\n  du1=5\r\n  dv1=2\r\n");
  OpenLoaded();
  ASSERT_EQ(s.NbStart, 1);
  ASSERT_EQ(s.StartSolved[1], -1);
  ASSERT_TRUE(form_->Preview.PropagationComplete);
  Save(form_.get(), "editor_start_point_read_marks.png");
  const QImage readRef = form_->PicRef->grabImage(), readDef = form_->PicDef->grabImage();

  struct View {
    const char* name;
    const QImage& picked;
    const QImage& read;
    vq::PictureBox* box;
    double mx, my;  // where the marker stands
  };
  const View views[] = {{"reference", pickedRef, readRef, form_->PicRef, double(x), double(y)},
                        {"deformed", pickedDef, readDef, form_->PicDef, double(x + 5), double(y + 2)}};
  for (const View& v : views) {
    EXPECT_TRUE(MarkerAt(v.box, v.mx, v.my)) << v.name << ": no marker after the read";
    EXPECT_EQ(Changed(v.picked, v.read, At(v.box, v.mx, v.my), 40), 0) << v.name << ": the marks differ";
    EXPECT_TRUE(v.read == v.picked) << v.name << ": the pictures differ";
  }
}

// The best start point shown, then a point picked and searched in the
// editor of the main window at 1024 x 768: the preview's colours do not cut
// the hint's label; it stays whole where it was marked, over the colours,
// until the picture is drawn anew, which takes it away. The same after the
// matching click on the deformed picture.
TEST_F(WorkbenchEditorTest, TheBestStartPointStaysWholeOverThePreview) {
  Pictures(512, 512);
  DataFile("[OUTLINES]\r\n  Number=1\r\n" + Rectangle(1, 60, 60, 440, 440));
  StartMainWindow();
  main_->resize(1024, 768);
  ASSERT_NE(ShowEditor(), nullptr);
  ASSERT_TRUE(WaitFor([this] { return ed_->FirstLoadCount == 1; }));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  WorkbenchState& s = State();
  ASSERT_GT(s.NbPat, 0);
  MouseClick(*ed_->Toolbar2, "InitialSolution");
  ASSERT_TRUE(ed_->StartPointMode);
  vq::PictureBox* ref = ed_->PicRef;
  const auto at = [ref](double x, double y) {
    return QPoint(static_cast<int>(std::lround(ref->toPixelX(x))), static_cast<int>(std::lround(ref->toPixelY(y))));
  };
  const int32_t best = s.BestPatternOfOutline[1];
  ASSERT_GT(best, 0);
  const QPoint bestAt = at(s.PatX[static_cast<std::size_t>(best)], s.PatY[static_cast<std::size_t>(best)]);

  // The hint by the mode's menu: the pixels it changed right of its cross
  // are its label.
  const QImage before = ref->grabImage();
  dialogs_.menuAnswers.push_back(0);
  QTest::mouseClick(ref, Qt::RightButton, {}, at(30, 30));
  const QImage hinted = ref->grabImage();
  QRect label;
  for (int y = 0; y < hinted.height(); ++y)
    for (int x = bestAt.x() + 11; x < hinted.width(); ++x)
      if (hinted.pixel(x, y) != before.pixel(x, y) && std::abs(y - bestAt.y()) < 30) label |= QRect(x, y, 1, 1);
  ASSERT_GT(label.width(), 40) << "no label beside the best start point";
  const auto labelWhole = [&](const QImage& now) {
    int differing = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
      for (int x = label.left(); x <= label.right(); ++x)
        if (now.pixel(x, y) != hinted.pixel(x, y)) ++differing;
    return differing;
  };

  // The search of a point away from the hint: the preview colours the
  // patterns under the label, which is drawn again over them.
  dialogs_.menuAnswers.push_back(1);
  QTest::mouseClick(ref, Qt::RightButton, {}, at(30, 30));
  ASSERT_TRUE(ed_->AutoSearch);
  const double px = s.PatX[static_cast<std::size_t>(best)] > 250 ? 120 : 380;
  QTest::mouseClick(ref, Qt::LeftButton, {}, at(px, 380));
  ASSERT_TRUE(WaitFor([&] { return s.NbStart == 1 && s.StartSolved[1] == -1 && ed_->Preview.PropagationComplete; }));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  Save(main_.get(), "editor_best_start_point_after_search_1024x768.png");
  const QImage searched = ref->grabImage();
  EXPECT_NE(searched.pixel(bestAt + QPoint(-12, 12)), hinted.pixel(bestAt + QPoint(-12, 12)))
      << "the preview did not colour the patterns beside the hint";
  EXPECT_EQ(labelWhole(searched), 0) << "the label of the best start point is cut";

  // The picture drawn anew (the zoom button, twice) holds no hint.
  QTest::mouseClick(ed_->Command1, Qt::LeftButton);
  QTest::mouseClick(ed_->Command1, Qt::LeftButton);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_GT(labelWhole(ref->grabImage()), label.width()) << "the hint outlived a redraw of the picture";
}
