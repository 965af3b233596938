// The propagation preview: visiting order, colours, completion over one or
// several outlines, the start points it takes, and its resets.
#include <set>

#include "core/shared_routines.h"
#include "editor_fixture.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

// Records every call the preview makes through its hooks, so tests can check what was drawn, shown
// and reported.
class PreviewTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    preview_.hooks.drawPattern = [this](int32_t n, int32_t rgb) { drawn.emplace_back(n, rgb); };
    preview_.hooks.status = [this](const std::string& t) { statuses.push_back(t); };
    preview_.hooks.message = [this](const std::string& t) { messages.push_back(t); };
    // Each yield is counted and answers true.
    preview_.hooks.yield = [this] {
      ++yields;
      return true;
    };
    preview_.hooks.completed = [this](bool c) { completions.push_back(c); };
  }
  // Two areas side by side on a 200 x 100 picture, grid step 10.
  void TwoAreas() {
    Picture(200, 100, 10);
    // Nodes run over x 10..190 and y 10..90; the column x = 100 falls between the rectangles, so
    // each outline holds 9 × 9 = 81 patterns and that column holds none.
    AddRectangle(5, 5, 95, 95);
    AddRectangle(105, 5, 195, 95);
    ASSERT_TRUE(BuildGrid(preview_).built);
  }
  int CountIn(int outline) const {
    int n = 0;
    // Adds one for each pattern whose outline matches.
    for (int p = 1; p <= State().NbPat; ++p) n += State().PatOutline[static_cast<std::size_t>(p)] == outline;
    return n;
  }

  std::vector<std::pair<int32_t, int32_t>> drawn;
  std::vector<std::string> statuses, messages;
  std::vector<bool> completions;
  int yields = 0;
};

}  // namespace

// Nodes x 10..110 and y 10..90 form one outline of 99 patterns, and each must be drawn exactly
// once.
TEST_F(PreviewTest, ConnectedGridIsVisitedWholeFromOneStartPoint) {
  Picture(120, 100, 10);
  AddRectangle(5, 5, 115, 95);
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  AddStart(60, 50);
  preview_.PropagArea();
  EXPECT_TRUE(preview_.PropagationComplete);
  EXPECT_EQ(s.ReachedCount, s.NbPat);
  ASSERT_EQ(static_cast<int>(drawn.size()), s.NbPat);
  std::set<int32_t> distinct;
  for (auto& d : drawn) distinct.insert(d.first);
  EXPECT_EQ(static_cast<int>(distinct.size()), s.NbPat);
  // The first pattern is the start point's, light red; the first neighbour
  // examined is the pattern one step below it.
  const int32_t p0 = s.CellPattern[static_cast<std::size_t>(DonIRec(60, 50))];
  EXPECT_EQ(drawn[0], std::make_pair(p0, Rgb(255, 0, 0)));
  // The queue is 1-based: entry 1 is the start pattern and entry 2 its first neighbour.
  const int32_t second = s.PropagationQueue[2];
  EXPECT_EQ(s.PatX[static_cast<std::size_t>(second)], 60);
  EXPECT_EQ(s.PatY[static_cast<std::size_t>(second)], 60);
  EXPECT_EQ(s.PatternParent[static_cast<std::size_t>(second)], p0);
  // Then from dark to light grey.
  int previous = -1;
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    // Only the low byte is read; the greys have all three channels equal.
    const int red = drawn[i].second & 0xff;
    EXPECT_EQ(drawn[i].second, Rgb(red, red, red));
    EXPECT_GE(red, previous);
    previous = red;
  }
  // The grey climbs from below 30 at the first neighbour to above 200 at the end.
  EXPECT_GT(previous, 200);
  EXPECT_LT(drawn[1].second & 0xff, 30);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(statuses.front(), "Propagation in progress, please wait ...");
  EXPECT_EQ(statuses.back(), "Now, you can give a extra initial solution or save tha data file :  " +
                                 std::to_string(s.NbPat) + " found patterns /  " + std::to_string(s.NbPat) +
                                 " patterns,  0 are marked as bad");
  EXPECT_EQ(completions, std::vector<bool>{true});
  // Over 99 patterns, the visit passes through yield at least five times.
  EXPECT_GE(yields, 5);
  // Complete: a further call does nothing.
  drawn.clear();
  preview_.PropagArea();
  EXPECT_TRUE(drawn.empty());
}

// From (50, 50) only outline 1's 81 patterns are reached; the visit stops, asks for a new start
// point and reports false to completed.
TEST_F(PreviewTest, SecondOutlineNeedsItsOwnStartPoint) {
  TwoAreas();
  const WorkbenchState& s = State();
  AddStart(50, 50);
  preview_.PropagArea();
  EXPECT_FALSE(preview_.PropagationComplete);
  EXPECT_EQ(s.ReachedCount, CountIn(1));
  EXPECT_EQ(messages, std::vector<std::string>{" Give a new initial solution to continue propagation"});
  EXPECT_EQ(statuses.back(), " " + std::to_string(CountIn(1)) + " found patterns /  " + std::to_string(s.NbPat) +
                                 " patterns,  0 are marked as bad");
  EXPECT_EQ(completions, std::vector<bool>{false});
  // A start point in the second area completes the visit without visiting
  // the first again.
  AddStart(150, 50);
  drawn.clear();
  preview_.PropagArea();
  EXPECT_TRUE(preview_.PropagationComplete);
  EXPECT_EQ(s.ReachedCount, s.NbPat);
  EXPECT_EQ(static_cast<int>(drawn.size()), CountIn(2));
  // The whole visiting order is kept for the redraw.
  std::set<int32_t> queued(s.PropagationQueue.begin() + 1, s.PropagationQueue.begin() + 1 + s.ReachedCount);
  // Entries 1..ReachedCount hold every pattern once, over both visits together.
  EXPECT_EQ(static_cast<int>(queued.size()), s.NbPat);
  drawn.clear();
  // AffichePropag redraws the queue in its order, ending on white.
  preview_.AffichePropag();
  ASSERT_EQ(static_cast<int>(drawn.size()), s.NbPat);
  for (int i = 0; i < s.NbPat; ++i) EXPECT_EQ(drawn[static_cast<std::size_t>(i)].first, s.PropagationQueue[static_cast<std::size_t>(i + 1)]);
  EXPECT_EQ(drawn.back().second, Rgb(255, 255, 255));
}

// The start at (30, 30) lies on a pattern already reached from (50, 50), so the count stays at
// outline 1's 81.
TEST_F(PreviewTest, StartPointsInOneAreaDoNotCountItTwice) {
  TwoAreas();
  AddStart(50, 50);
  AddStart(30, 30);  // solved, in the same area
  preview_.PropagArea();
  EXPECT_FALSE(preview_.PropagationComplete);
  EXPECT_EQ(State().ReachedCount, CountIn(1));
}

// The unsolved start and the one on the empty column x = 100 are passed over, so the queue opens
// with the pattern of (50, 50), the third start added.
TEST_F(PreviewTest, OnlySolvedStartPointsOnPatternsSeedTheVisit) {
  TwoAreas();
  AddStart(150, 50, 0, 0, false);  // not solved
  AddStart(100, 50);               // between the areas: on no pattern
  AddStart(50, 50);
  preview_.PropagArea();
  EXPECT_FALSE(preview_.PropagationComplete);
  EXPECT_EQ(State().ReachedCount, CountIn(1));
  EXPECT_EQ(State().PropagationQueue[1], State().CellPattern[static_cast<std::size_t>(DonIRec(50, 50))]);
}

// With NavigationActive set, the incomplete visit shows no message.
TEST_F(PreviewTest, NavigationSilencesTheMessage) {
  TwoAreas();
  AddStart(50, 50);
  preview_.NavigationActive = true;
  preview_.PropagArea();
  EXPECT_FALSE(preview_.PropagationComplete);
  EXPECT_TRUE(messages.empty());
}

// No outline means no pattern, so PropagArea returns before any hook call or count.
TEST_F(PreviewTest, NoPatternReturnsAtOnce) {
  Picture(100, 100, 10);
  ASSERT_TRUE(BuildGrid(preview_).built);
  AddStart(50, 50);
  preview_.PropagArea();
  EXPECT_FALSE(preview_.PropagationComplete);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(State().ReachedCount, 0);
}

// After the incomplete visit, CurStart moves from 1 to 2.
TEST_F(PreviewTest, IncompleteVisitMovesCurStartOn) {
  TwoAreas();
  AddStart(50, 50);
  AddStart(30, 30, 0, 0, false);
  State().CurStart = 1;
  preview_.PropagArea();
  EXPECT_EQ(State().CurStart, 2);
}

// BuildGrid, given the preview, resets its completion flag, the start points, the reached count
// and every pattern's state.
TEST_F(PreviewTest, RebuildingTheGridDiscardsStartPointsAndPreview) {
  TwoAreas();
  AddStart(50, 50);
  AddStart(150, 50);
  preview_.PropagArea();
  ASSERT_TRUE(preview_.PropagationComplete);
  ASSERT_TRUE(BuildGrid(preview_).built);
  const WorkbenchState& s = State();
  EXPECT_FALSE(preview_.PropagationComplete);
  EXPECT_EQ(s.NbStart, 0);
  EXPECT_EQ(s.ReachedCount, 0);
  EXPECT_EQ(s.StartSolved[1], 0);
  for (int p = 0; p <= s.NbPat; ++p) EXPECT_EQ(s.PatternState[static_cast<std::size_t>(p)], 0);
}
