// The inside test of the outlines, the pattern grid, and the walk of a direct
// job: its order, sizes, estimates and endings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_files.h"
#include "calculation.h"
#include "recording_host.h"
#include "example_set.h"
#include "inside_outlines.h"
#include "job_data.h"
#include "pattern_grid.h"
#include "picture_store.h"
#include "result_records.h"
#include "spline_table.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

vq::OutlinePolygon Poly(std::initializer_list<std::pair<int, int>> pts) {
  vq::OutlinePolygon p;
  for (auto [x, y] : pts) p.push_back({x, y});
  return p;
}

dz::Outline JobOutline(const std::vector<std::pair<int, int>>& pts) {
  dz::Outline o;
  for (auto [x, y] : pts) o.points.push_back({x, y});
  return o;
}

fs::path FreshDir(const std::string& name) { return vq::test::FreshDir("engine_grid", name); }

// A job without pictures: the size, step, pattern sizes, outlines and start points.
void SetUpJob(dz::EngineJob& job, int W, int H, int lgrid, int lpatMin, int lpatMax,
              std::vector<std::vector<std::pair<int, int>>> outlines, std::vector<dz::StartPoint> starts) {
  job.W = W;
  job.H = H;
  job.settings.params.Lgrid = lgrid;
  job.settings.params.LpatMin = lpatMin;
  job.settings.params.LpatMax = lpatMax;
  dz::NormaliseParams(job.settings.params);
  job.settings.outlines.clear();
  for (auto& o : outlines) job.settings.outlines.push_back(JobOutline(o));
  job.settings.startPoints = std::move(starts);
  job.settings.DataLines = {"[PICTURES]", "  PicRef=a.bmp", "  PicDef=b.bmp"};
}

dz::StartPoint SP(int x, int y, int du = 0, int dv = 0) { return dz::StartPoint{x, y, du, dv}; }

std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> l;
  vq::ReadTextLines(p.string(), l);
  return l;
}

// Records after [RESULTS]: (x, y, start point) of each.
std::vector<dz::PatternRecord> Records(const fs::path& p) {
  std::vector<dz::PatternRecord> out;
  std::string why;
  // A result that is there reads whole: a record without its fields is an error.
  if (!vqtest::ReadResultRecords(p.string(), out, &why) && fs::exists(p)) ADD_FAILURE() << p << ": " << why;
  return out;
}

}  // namespace

TEST(InsideOutlines, CrossingRules) {
  // The outline of the mended vertical-edge fault: points level with the
  // vertex (10, 10) and left of the outline are outside.
  const std::vector<vq::OutlinePolygon> kite = {Poly({{10, 10}, {30, 0}, {30, 40}, {10, 40}, {10, 10}})};
  for (int x = 0; x <= 8; ++x) EXPECT_EQ(vq::InsideOutlines(kite, x, 10, 100, 100), 0) << x;
  EXPECT_EQ(vq::InsideOutlines(kite, 20, 20, 100, 100), 1);
  EXPECT_EQ(vq::InsideOutlines(kite, 31, 20, 100, 100), 0);
  EXPECT_EQ(vq::InsideOutlines(kite, 20, 10, 100, 100), 1);

  // Axis-aligned rectangle (10, 20)-(50, 60): the left side is outside and
  // the right side inside; a crossing on a vertex is taken half a pixel
  // lower, so the top side is inside and the bottom side outside.
  const std::vector<vq::OutlinePolygon> rect = {Poly({{10, 20}, {50, 20}, {50, 60}, {10, 60}, {10, 20}})};
  struct P {
    int x, y, inside;
  };
  const P points[] = {{30, 40, 1}, {10, 40, 0}, {50, 40, 1}, {51, 40, 0}, {9, 40, 0},  {30, 20, 1},
                      {30, 60, 0}, {30, 19, 0}, {30, 61, 0}, {10, 20, 0}, {50, 59, 1}, {50, 20, 1}};
  for (const P& p : points) EXPECT_EQ(vq::InsideOutlines(rect, p.x, p.y, 100, 100), p.inside) << p.x << "," << p.y;

  // Parity over all outlines: inside two overlapping outlines is outside,
  // inside three is inside.
  const auto r1 = Poly({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}});
  const auto r2 = Poly({{20, 5}, {60, 5}, {60, 45}, {20, 45}, {20, 5}});
  const auto r3 = Poly({{25, 10}, {35, 10}, {35, 30}, {25, 30}, {25, 10}});
  EXPECT_EQ(vq::InsideOutlines({r1, r2}, 10, 20, 100, 100), 1);
  EXPECT_EQ(vq::InsideOutlines({r1, r2}, 30, 20, 100, 100), 0);
  EXPECT_EQ(vq::InsideOutlines({r1, r2, r3}, 30, 20, 100, 100), 1);
  EXPECT_EQ(vq::InsideOutlines({}, 30, 20, 100, 100), 0);
}

TEST(PatternGrid, NodesColumnByColumnAndStartPoints) {
  dz::EngineJob job;
  dz::PatternGrid grid;
  dz::test::RecordingHost host;
  // W = 100, g = 10: columns x = 10 .. 100; the column x = 100 has nodes
  // only where an outline reaches it.
  SetUpJob(job, 100, 60, 10, 16, 16, {{{5, 5}, {100, 5}, {100, 25}, {5, 25}, {5, 5}}}, {SP(24, 16), SP(55, 15)});
  ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
  EXPECT_EQ(grid.xmax, 100);
  EXPECT_EQ(grid.ymax, 60);
  ASSERT_EQ(grid.N(), 20);  // 10 columns of rows y = 10, 20
  EXPECT_EQ(grid.nodes[1].x, 10);
  EXPECT_EQ(grid.nodes[1].y, 10);
  EXPECT_EQ(grid.nodes[2].y, 20);
  EXPECT_EQ(grid.nodes[3].x, 20);
  EXPECT_EQ(grid.nodes[20].x, 100);
  EXPECT_EQ(grid.M, 2 - 1 + 10);
  EXPECT_EQ(grid.StartNode[1], 4);  // (20, 20) nearest to (24, 16)
  EXPECT_EQ(grid.StartNode[2], 9);  // (50, 10) and (60, 10) tie at 5.6 .. (50,20) too: lowest number wins
  EXPECT_LE(grid.N(), grid.capacity);

  // A start point exactly g away from its nearest node fails.
  SetUpJob(job, 100, 60, 10, 16, 16, {{{5, 5}, {100, 5}, {100, 25}, {5, 25}, {5, 5}}}, {SP(50, 30)});
  ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), 0);
  EXPECT_EQ(host.log, std::vector<std::string>{"* Error during initial solution research"});
}

TEST(PatternGrid, NodeTablesAreSizedFromTheGridReallyBuilt) {
  // Pictures narrower than the grid step still have one column and row;
  // the node table holds every node the grid can give.
  struct Case {
    int W, H, lgrid;
  };
  for (const Case& c : {Case{5, 5, 8}, Case{17, 9, 8}, Case{100, 60, 10}, Case{33, 47, 2}, Case{15, 15, 8}}) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " g" << c.lgrid);
    dz::EngineJob job;
    dz::PatternGrid grid;
    job.AllocNodeTables = [&grid](dz::EngineJob& j) { grid.Allocate(j); };
    dz::test::RecordingHost host;
    SetUpJob(job, c.W, c.H, c.lgrid, 16, 16, {{{-100, -100}, {1000, -100}, {1000, 1000}, {-100, 1000}, {-100, -100}}},
             {});
    dz::AllocJobArrays(job);
    EXPECT_EQ(job.NodeCapacity, grid.capacity);
    ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
    EXPECT_EQ(grid.N(), grid.capacity);  // every grid point is inside
  }
}

TEST(PropagateGrid, WalkOrderOnASpecklePicture) {
  // Grid step 10, one outline holding the 4 x 3 nodes x = 40..70, y = 40..60,
  // numbered column by column:
  //   x=40: 1 (y40)  2 (y50)  3 (y60)     x=50: 4  5  6
  //   x=60: 7  8  9                       x=70: 10 11 12
  // Start point at (51, 49): node 5. Every pattern is good. The walk:
  //   5  (cycle 1: below, above, right, left) queues 6, 4, 8, 2
  //   6  (cycle 2: the eight directions 8..1) queues 3 (to the left), 9 (right)
  //   4  (cycle 3: left, right, above, below) queues 1, 7
  //   8  (cycle 4: below, above, right, left) queues 11; the cycle restarts
  //   2  (cycle 1) nothing new; 3 (cycle 2) nothing new
  //   9  (cycle 3) queues 12; 1 (cycle 4) nothing; 7 (cycle 1) queues 10
  //   11, 12, 10 nothing new.
  // A second start point near node 9 solves it again, alone.
  dz::EngineJob job;
  dz::PatternGrid grid;
  job.AllocNodeTables = [&grid](dz::EngineJob& j) { grid.Allocate(j); };
  dz::test::RecordingHost host;
  fs::path dir = FreshDir("walk_order");
  const auto pair = vqtest::MakeSpecklePair(110, 100, 7, vqtest::Translation(0.3, -0.2));
  vqtest::WriteSpeckleBmp((dir / "r.bmp").string(), pair.reference);
  vqtest::WriteSpeckleBmp((dir / "d.bmp").string(), pair.deformed);
  SetUpJob(job, 0, 0, 10, 16, 16, {{{35, 35}, {75, 35}, {75, 65}, {35, 65}, {35, 35}}}, {SP(51, 49), SP(62, 61)});
  ASSERT_EQ(dz::LoadRefPicture(job, host, (dir / "r.bmp").string()), -1);
  ASSERT_EQ(dz::LoadDefPicture(job, host, (dir / "d.bmp").string()), -1);
  ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
  ASSERT_EQ(grid.N(), 12);
  ASSERT_EQ(dz::PropagateGrid(job, grid, host, (dir / "walk.res").string()), -1);

  const int expected[] = {5, 6, 4, 8, 2, 3, 9, 1, 7, 11, 12, 10, 9};
  std::vector<dz::PatternRecord> recs = Records(dir / "walk.res");
  ASSERT_EQ(recs.size(), std::size(expected));
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const dz::GridNode& n = grid.nodes[expected[i]];
    EXPECT_EQ(recs[i].x, n.x) << i;
    EXPECT_EQ(recs[i].y, n.y) << i;
    EXPECT_EQ(recs[i].flag, -1) << i;
    EXPECT_EQ(recs[i].startPoint, i < 12 ? 1 : 2);
    EXPECT_EQ(recs[i].size, 16);
    EXPECT_NEAR(recs[i].d1, 0.3, 0.05);
    EXPECT_NEAR(recs[i].d2, -0.2, 0.05);
  }
  ASSERT_EQ(host.marks.size(), 13u);
  EXPECT_EQ(host.marks[0].x, 50);
  EXPECT_EQ(host.marks[0].size, 16);
  EXPECT_TRUE(host.marks[0].good);
  ASSERT_GE(host.log.size(), 3u);
  EXPECT_EQ(host.log[host.log.size() - 2], "Number of pattern :  12");
  EXPECT_EQ(host.log.back(), "Number of bad pattern : 0");
  EXPECT_EQ(host.log[host.log.size() - 3].rfind("End of jobs Elapsed time : ", 0), 0u);
  EXPECT_EQ(host.progress.back(), 100);
}

namespace {

struct SolveCall {
  double x, y;
  dz::BilinearField in;
  int L;
  int16_t scanFirst;
};

// A stand-in solver: `accept` decides from the call; an accepted pattern gets
// `field` (or its estimate when none is given). It records its calls, so the
// walks that use it run on one thread.
dz::PatternSolver StubSolver(std::vector<SolveCall>& calls, std::function<bool(const SolveCall&)> accept,
                             std::optional<dz::BilinearField> field = std::nullopt) {
  return [&calls, accept, field](const dz::EngineJob&, dz::SolverScratch&, double x, double y, const dz::BilinearField& in, int& L,
                                 dz::BilinearField& out, int16_t scanFirst) -> int16_t {
    SolveCall c{x, y, in, L, scanFirst};
    calls.push_back(c);
    out = field ? *field : in;
    return accept(c) ? int16_t{-1} : int16_t{0};
  };
}

// One column of ten nodes (x = 20, y = 10 .. 100).
void ColumnJob(dz::EngineJob& job, int lpatMin, int lpatMax, std::vector<dz::StartPoint> starts) {
  SetUpJob(job, 30, 100, 10, lpatMin, lpatMax, {{{15, 5}, {25, 5}, {25, 105}, {15, 105}, {15, 5}}}, std::move(starts));
}

}  // namespace

TEST(PropagateGrid, SizesTriedAndABadStartPattern) {
  struct Case {
    int lpatMin, lpatMax;
    std::vector<int> sizes;
  };
  const Case cases[] = {{10, 16, {10, 12, 14}}, {12, 12, {12}}, {10, 12, {10}}};
  fs::path dir = FreshDir("sizes");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lpatMin << ".." << c.lpatMax);
    dz::EngineJob job;
    dz::PatternGrid grid;
    dz::test::RecordingHost host;
    ColumnJob(job, c.lpatMin, c.lpatMax, {SP(20, 50, 3, -2)});
    ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
    std::vector<SolveCall> calls;
    ASSERT_EQ(dz::PropagateGrid(job, grid, host, (dir / "a.res").string(),
                                StubSolver(calls, [](const SolveCall&) { return false; }), 1),
              -1);
    std::vector<int> sizes;
    for (const SolveCall& sc : calls) sizes.push_back(sc.L);
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(calls[0].scanFirst, -1);
    EXPECT_EQ(calls[0].in.du, 3);  // the start field
    EXPECT_EQ(calls[0].in.dv, -2);
    // The bad start pattern is written with its estimate and ends the walk.
    std::vector<dz::PatternRecord> recs = Records(dir / "a.res");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].flag, 0);
    EXPECT_EQ(recs[0].size, c.sizes.back());
    EXPECT_EQ(recs[0].badCount, 1);
    EXPECT_DOUBLE_EQ(recs[0].d1, 3);
    EXPECT_EQ(host.log.back(), "Number of bad pattern : 1");
  }
}

TEST(PropagateGrid, EstimateComesFromTheParentField) {
  dz::EngineJob job;
  dz::PatternGrid grid;
  dz::test::RecordingHost host;
  ColumnJob(job, 16, 16, {SP(20, 50)});
  ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
  // Every pattern solves to u = 1.6 X + 0.8 Y + 2 (gradients 0.1 and 0.05
  // per pixel at L = 16), v = 0.
  dz::BilinearField f;
  f.au = 1.6;
  f.bu = 0.8;
  f.du = 2;
  std::vector<SolveCall> calls;
  fs::path dir = FreshDir("estimate");
  ASSERT_EQ(dz::PropagateGrid(job, grid, host, (dir / "e.res").string(),
                              StubSolver(calls, [](const SolveCall&) { return true; }, f), 1),
            -1);
  ASSERT_GE(calls.size(), 3u);
  // Second pattern: the node below (y = 60), one grid step further down:
  // its top-left corner lies at Y = 10/16 of the parent's square.
  EXPECT_EQ(calls[1].y, 60);
  EXPECT_DOUBLE_EQ(calls[1].in.du, 2 + 0.8 * 10.0 / 16);
  EXPECT_DOUBLE_EQ(calls[1].in.au, 1.6);
  EXPECT_DOUBLE_EQ(calls[1].in.bu, 0.8);
  EXPECT_EQ(calls[1].scanFirst, 0);
  // Third: the node above (y = 40).
  EXPECT_EQ(calls[2].y, 40);
  EXPECT_DOUBLE_EQ(calls[2].in.du, 2 - 0.8 * 10.0 / 16);
  EXPECT_EQ(Records(dir / "e.res").size(), 10u);
}

TEST(PropagateGrid, TooManyBadPatternsWritesTheResultSoFar) {
  // Ten nodes: every pattern is a progress step. Three start patterns, all
  // bad: at the third the bad share 2/3 exceeds 0.66.
  dz::EngineJob job;
  dz::PatternGrid grid;
  dz::test::RecordingHost host;
  ColumnJob(job, 16, 16, {SP(20, 20), SP(20, 50), SP(20, 80)});
  ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
  fs::path dir = FreshDir("too_many_bad");
  std::vector<SolveCall> calls;
  EXPECT_EQ(dz::PropagateGrid(job, grid, host, (dir / "b.res").string(),
                              StubSolver(calls, [](const SolveCall&) { return false; }), 1),
            0);
  EXPECT_EQ(host.log, std::vector<std::string>{"* Too many bad patterns"});
  EXPECT_EQ(Records(dir / "b.res").size(), 2u);
  EXPECT_EQ(host.progress.back(), 100);
  // Faces: none bad at the first step, half bad at the second.
  EXPECT_EQ(host.faces, (std::vector<int>{2, 1, 3}));
}

// The result writer holds to the rule of every line written: a head line
// (from the data file) that holds a NUL or a line end is never written,
// and the result file stays as it was, with a line that names the line.
TEST(PropagateGrid, AHeadLineThatCannotBeAWholeLineWritesNoResult) {
  const struct {
    const char* name;
    std::string line;
    const char* holds;
  } cases[] = {
      {"NUL", std::string("  PicRef=a.bmp\0b.bmp", 20), "(\"  PicRef=a.bmp\\0b.bmp\") holds a NUL character"},
      {"CR", "  PicRef=a.bmp\rb.bmp", "(\"  PicRef=a.bmp\\rb.bmp\") holds a line end (CR)"},
  };
  const fs::path dir = FreshDir("head_line");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dz::EngineJob job;
    dz::PatternGrid grid;
    dz::test::RecordingHost host;
    ColumnJob(job, 16, 16, {SP(20, 50)});
    job.settings.DataLines[1] = c.line;
    ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
    vq::WriteTextLinesAtomic((dir / "h.res").string(), {"old result"});
    std::vector<SolveCall> calls;
    EXPECT_EQ(dz::PropagateGrid(job, grid, host, (dir / "h.res").string(),
                                StubSolver(calls, [](const SolveCall&) { return true; }), 1),
              0);
    EXPECT_EQ(host.log, std::vector<std::string>{"* Can't write " + (dir / "h.res").string() + ": its line 2 " +
                                                 c.holds + " and cannot be written"});
    EXPECT_EQ(ReadLines(dir / "h.res"), std::vector<std::string>{"old result"});
  }
}

TEST(PropagateGrid, StopLeavesAnExistingResultUntouched) {
  dz::EngineJob job;
  dz::PatternGrid grid;
  dz::test::RecordingHost host;
  ColumnJob(job, 16, 16, {SP(20, 50)});
  ASSERT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
  fs::path dir = FreshDir("stop");
  vq::WriteTextLinesAtomic((dir / "s.res").string(), {"old result"});
  host.stop = true;
  std::vector<SolveCall> calls;
  EXPECT_EQ(dz::PropagateGrid(job, grid, host, (dir / "s.res").string(),
                              StubSolver(calls, [](const SolveCall&) { return true; }), 1),
            0);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "Calculus stopped by user");
  EXPECT_NE(host.log[1].find("discarded"), std::string::npos);
  EXPECT_EQ(ReadLines(dir / "s.res"), std::vector<std::string>{"old result"});
  EXPECT_TRUE(calls.empty());
}
