// Points, line profiles and rectangles picked with the real mouse on the
// field of a known displacement (u = 0.01 (x - 100), v = -0.005 (y - 80)):
// the rows in the data collector and the grid on the clipboard are those of
// the table cores, their values those of the field, and the working
// selection "temp" holds the last pick.
#include <QPlainTextEdit>

#include "picking_fixture.h"
#include "tools/selection_file.h"

namespace tools_test {
namespace {

constexpr double kA = 0.01, kD = -0.005;

// The displacement the window shows at (x, y): the field, signed by the
// description (initial or final configuration).
double ShownU(double x) { return (State().InitialConfig == -1 ? 1 : -1) * kA * (x - 100); }
double ShownV(double y) { return (State().InitialConfig == -1 ? 1 : -1) * kD * (y - 80); }

class SelectionPicking : public PickingTest {
 protected:
  void Click(double x, double y) {
    Press(x, y);
    Release(x, y);
  }
  // The working selection as saved, read back in place of the current one.
  void ReadWorkingSelection() {
    State().NboxAOS = -7;
    EXPECT_EQ(LecAOS(kTemporaryAos, tools_->GaugeAccess()), "");
  }
};

TEST_F(SelectionPicking, PointsAddRowsAndTheLastIsTheSelection) {
  NewAnalyse& w = OpenPicking(Result("points.res", kA, kD));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  s.UnitPX = 0.5;
  s.UnitPY = 0.25;
  UseTool(PickPoint);
  const std::string start = CollectorText();
  ASSERT_EQ(start, TableStart());

  Click(120, 100);
  const std::string extras = tools_->PickingExtra(0);
  const std::optional<std::string> first = PointRow(s, extras, 120, 100, ResultSampler());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(CollectorText(), start + *first);
  const std::vector<std::string> f = Fields(*first);
  ASSERT_EQ(f.size(), 7u) << *first;
  EXPECT_EQ(f[0], s.SeqFileName[1]);
  EXPECT_EQ(f[2], "60.000E+00");
  EXPECT_EQ(f[3], "25.000E+00");
  EXPECT_CELL(f[4], ShownU(120) * 0.5);
  EXPECT_CELL(f[5], ShownV(100) * 0.25);
  EXPECT_CELL(f[6], std::hypot(ShownU(120), ShownV(100)) * std::sqrt(0.125));
  EXPECT_EQ(w.PicAna->point(120, 100), QColor(Qt::black)) << "the point is marked";

  Click(60, 50);
  const std::optional<std::string> second = PointRow(s, extras, 60, 50, ResultSampler());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(CollectorText(), start + *first + *second);
  ReadWorkingSelection();
  EXPECT_EQ(s.NboxAOS, 1);
  EXPECT_EQ(s.AosX[1], 60);
  EXPECT_EQ(s.AosY[1], 50);
  if (Info* info = Collector()) info->grab().save(QString::fromStdString((dir_ / "collector_rows.png").string()));

  // With the forming-limit diagram shown a click is the diagram's, not the point's.
  s.DisplayCode = CodeFlcDiagram;
  Click(120, 100);
  EXPECT_EQ(CollectorText(), start + *first + *second);
  s.DisplayCode = CodeU;

  // No value outside the result: no row, and "temp" keeps no point.
  Click(10, 10);
  EXPECT_EQ(CollectorText(), start + *first + *second);
  ReadWorkingSelection();
  EXPECT_EQ(s.NboxAOS, 0);
}

TEST_F(SelectionPicking, ProfilesAccumulateUnderTheirHeads) {
  NewAnalyse& w = OpenPicking(Result("profile.res", kA, kD));
  WorkbenchState& s = State();
  s.DisplayCode = CodeE11;
  s.UnitPX = s.UnitPY = 1;
  UseTool(PickTrait);
  const std::string start = CollectorText();
  ASSERT_EQ(s.GridStep, 10);

  // Shorter than three grid steps: nothing drawn, written or saved.
  Drag(50, 60, 79, 60);
  EXPECT_EQ(CollectorText(), start);
  EXPECT_EQ(s.NboxAOS, 0);
  EXPECT_FALSE(tools_->Line1->isVisible());

  Drag(50, 60, 140, 60);
  EXPECT_FALSE(tools_->Line1->isVisible());
  const std::string extras = tools_->PickingExtra(0);
  const std::vector<std::string> across = ProfileRows(s, extras, 50, 60, 140, 60, ResultSampler());
  ASSERT_GE(across.size(), 27u);
  std::string expected = start;
  for (const std::string& row : across) expected += row;
  EXPECT_EQ(CollectorText(), expected);
  // Green-Lagrange strains of the field in percent, the same everywhere.
  const double e11 = 50 * ((1 + kA) * (1 + kA) - 1), e22 = 50 * ((1 + kD) * (1 + kD) - 1);
  const std::vector<std::string> head = Fields(across.front()), tail = Fields(across.back());
  EXPECT_EQ(head[1], "0.00000000") << "Ds starts at 0";
  EXPECT_EQ(head[2], "50.000E+00");
  EXPECT_CELL(head[4], e11);
  EXPECT_CELL(head[5], e22);
  EXPECT_NEAR(Number(head[6]), 0.0, 1e-9);
  EXPECT_NEAR(Number(tail[1]), Number(tail[2]) - 50, 1e-3) << "Ds along the line";
  EXPECT_EQ(w.PicAna->point(95, 60), QColor(255, 0, 0)) << "the profile is drawn in light red";

  // A second profile joins the first one's rows.
  Drag(120, 40, 120, 120);
  for (const std::string& row : ProfileRows(s, extras, 120, 40, 120, 120, ResultSampler())) expected += row;
  EXPECT_EQ(CollectorText(), expected);
  ReadWorkingSelection();
  EXPECT_EQ(s.NboxAOS, 2);
  EXPECT_EQ(s.AosX[1], 120);
  EXPECT_EQ(s.AosY[1], 40);
  EXPECT_EQ(s.AosY[2], 120);
}

// While the profile is drawn its rubber band shows over the field, on
// screen and not in the picture; the release leaves the profile drawn in
// light red in the picture and the band gone.
TEST_F(SelectionPicking, ProfileBeingDrawnShowsItsRubberBand) {
  NewAnalyse& w = OpenPicking(Result("band.res", kA, kD));
  State().ViewZoom *= 3;  // three screen pixels per picture pixel
  w.PicAnaRefresh();
  UseTool(PickTrait);
  Press(50, 60);
  Move(140, 100);
  const QColor band(255, 192, 192);
  const QPointF middle = w.PicAna->toPixel(95, 80);
  EXPECT_EQ(w.PicAna->grabImage(true).pixelColor(middle.toPoint()), band);
  EXPECT_NE(w.PicAna->grabImage(false).pixelColor(middle.toPoint()), band) << "an overlay, not in the picture";
  Screenshot("profile_drawn");
  Release(140, 100);
  EXPECT_FALSE(tools_->Line1->isVisible());
  EXPECT_EQ(w.PicAna->grabImage(true).pixelColor(middle.toPoint()), QColor(255, 0, 0));
  Screenshot("profile_done");
}

TEST_F(SelectionPicking, RectangleGridGoesToTheClipboardFromEitherCorner) {
  OpenPicking(Result("rect.res", kA, kD));
  WorkbenchState& s = State();
  s.DisplayCode = CodeV;
  s.UnitPX = 0.5;
  s.UnitPY = 0.25;
  UseTool(PickRectangle);
  const std::string progress =
      TableStart() + "Please wait, the Data will be sent to the clipboard\r\nTransfert complete\r\n";

  QApplication::clipboard()->setText(QStringLiteral("before"));
  Drag(100, 100, 120, 110);  // a diagonal of 22 pixels: no grid
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_EQ(s.NboxAOS, 0);

  // From the lower right corner to the upper left one.
  Drag(130, 110, 70, 60);
  const RectangleGrid grid = RectangleGridOf(70, 60, 130, 110);
  EXPECT_EQ(grid.countX, 31);
  EXPECT_EQ(grid.countY, 51);
  const std::string text = RectangleGridText(s, grid, ResultSampler());
  EXPECT_EQ(ClipboardText(), text);
  EXPECT_EQ(CollectorText(), progress);
  EXPECT_EQ(s.NboxAOS, 5);
  EXPECT_EQ(s.AosX[1], 130) << "the selection starts at the press corner";
  EXPECT_EQ(s.AosY[1], 110);
  EXPECT_EQ(s.AosX[3], 70);
  EXPECT_EQ(s.AosY[3], 60);
  EXPECT_EQ(s.AosX[5], 130);
  // Line 2: the y positions from the lower edge up; line 3: x = 70 and its values.
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end + 2 - at));
  ASSERT_EQ(lines.size(), 33u);
  const std::vector<std::string> ys = Fields(lines[1]), row = Fields(lines[2]);
  EXPECT_EQ(ys[0], "");
  EXPECT_NEAR(Number(ys[1]), 110 * 0.25, 1e-9);
  EXPECT_NEAR(Number(row[0]), 70 * 0.5, 1e-9);
  EXPECT_CELL(row[1], ShownV(110) * 0.25);
  EXPECT_CELL(row[51], ShownV(60) * 0.25);

  // The same rectangle from its upper left corner gives the same grid.
  QApplication::clipboard()->clear();
  Drag(70, 60, 130, 110);
  EXPECT_EQ(ClipboardText(), text);
  ReadWorkingSelection();
  EXPECT_EQ(s.NboxAOS, 5);
  EXPECT_EQ(s.AosX[1], 70);
  EXPECT_EQ(s.AosY[3], 110);
}

// The grid's sample positions of a clipboard text: the y positions (line 2)
// and the x position at the head of every further line.
std::vector<std::string> GridPositions(const std::string& text) {
  std::vector<std::string> positions;
  std::size_t line = 0;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2, ++line) {
    const std::vector<std::string> cells = Fields(text.substr(at, end + 2 - at));
    if (line == 1) positions.insert(positions.end(), cells.begin(), cells.end());
    if (line >= 2 && !cells.empty()) positions.push_back(cells[0]);
  }
  return positions;
}

// The working selection keeps the rectangle's real corners from file to
// file: the grid of every file of a sequence samples the points of the
// first. The view shows 2.5 screen pixels per picture pixel, so the release
// lands between whole picture pixels: 59.6 pixels across give steps of 1
// (60 columns), where the whole pixels of the file, 60 across, would give
// steps of 2 (31 columns).
TEST_F(SelectionPicking, ARectangleGridSamplesTheSamePointsOnEveryFileOfASequence) {
  Result("a.res", 0.01, kD);
  Result("b.res", 0.02, kD);
  Result("c.res", 0.03, kD);
  NewAnalyse& w = OpenPicking(Sequence("s.seq", {"a.don", "b.don", "c.don"}));
  WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 3);
  s.ViewZoom *= 2.5;
  w.PicAna->setScaleLeft(-10);
  w.PicAna->setScaleTop(-10);
  w.PicAnaRefresh();
  ClickTool(analysis_key::kRectangle);
  ASSERT_EQ(s.PickMode, PickRectangle);
  QApplication::clipboard()->clear();
  Drag(20, 20, 79.6, 70.4);
  ASSERT_EQ(s.NboxAOS, 5);
  const double x1 = s.AosX[3], y1 = s.AosY[3];
  ASSERT_NE(x1, std::round(x1)) << "the release lies between whole pixels";
  const RectangleGrid grid = RectangleGridOf(20, 20, x1, y1);
  ASSERT_NE(grid.countX, RectangleGridOf(20, 20, std::round(x1), std::round(y1)).countX)
      << "whole pixels would give another grid";
  const std::vector<std::string> first = GridPositions(ClipboardText());
  ASSERT_EQ(first.size(), static_cast<std::size_t>(1 + grid.countY + grid.countX));
  for (const char* key : {analysis_key::kNextFile, analysis_key::kNextFile, analysis_key::kInitial}) {
    SCOPED_TRACE(key);
    QApplication::clipboard()->clear();
    ClickTool(key);
    EXPECT_EQ(GridPositions(ClipboardText()), first);
  }
  EXPECT_EQ(s.StepIndex, 1);
  EXPECT_EQ(s.AosX[3], x1);
  EXPECT_EQ(s.AosY[3], y1);
}

}  // namespace
}  // namespace tools_test
