// The incremental pass over a previous result, with a stand-in solver: the
// header, the composition of the fields, bad records, sizes, and the
// previous results it refuses; its rules of where a record starts and when
// a waiting one is let go, read off tables; and, on speckle pictures, a
// record solved good after its wait in a pass that ends for too many bad
// patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

#include "batch_driver.h"
#include "example_set.h"
#include "test_files.h"
#include "calculation.h"
#include "engine_threads_setting.h"
#include "incremental_pass.h"
#include "recording_host.h"
#include "job_data.h"
#include "pattern_grid.h"
#include "result_records.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& name) { return vq::test::FreshDir("engine_incremental", name); }

std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> l;
  vq::ReadTextLines(p.string(), l);
  return l;
}

dz::PatternRecord Rec(int16_t flag, int x, int y, double d1, double d2, double au, double du, int k = 1) {
  dz::PatternRecord r;
  r.flag = flag;
  r.x = x;
  r.y = y;
  r.d1 = d1;
  r.d2 = d2;
  r.field.au = au;
  r.field.du = du;
  r.startPoint = k;
  r.size = 16;
  return r;
}

// A previous result: a head of its own, [MODULE], [RESULTS] and the records.
std::vector<std::string> PreviousResult(const std::vector<dz::PatternRecord>& recs, int extraHeadLines = 0) {
  std::vector<std::string> l = {"; Velquin RESULTS", "[PICTURES]", "  PicRef=p0.bmp", "  PicDef=p1.bmp",
                                "[PARAMETERS]", "  LpatMin=10  "};
  for (int i = 0; i < extraHeadLines; ++i) l.push_back("; comment " + std::to_string(i));
  l.insert(l.end(), {"[MODULE]", dz::kModuleBanner, "[RESULTS]"});
  for (const auto& r : recs)
    for (auto& line : dz::PatternRecordLines(r)) l.push_back(line);
  return l;
}

struct IncJob {
  dz::EngineJob job;
  dz::PatternGrid grid;
  dz::test::RecordingHost host;
  fs::path dir;
  IncJob(const std::string& name, int lpatMin, int lpatMax) : dir(FreshDir(name)) {
    job.W = 100;
    job.H = 100;
    job.settings.params.Lgrid = 10;
    job.settings.params.LpatMin = lpatMin;
    job.settings.params.LpatMax = lpatMax;
    dz::NormaliseParams(job.settings.params);
    // Ten grid nodes: the denominator of the progress and of the bad share.
    job.settings.outlines = {dz::Outline{{{15, 5}, {25, 5}, {25, 105}, {15, 105}, {15, 5}}}};
    job.settings.IncrementalJob = 1;
    job.settings.PicRef = "p1.bmp";
    job.settings.PicDef = "p2.bmp";
    job.settings.PicRefini = "p0.bmp";
    job.settings.ResultFrom = "prev.res";
    job.settings.ResultFromPath = (dir / "prev.res").string();
    EXPECT_EQ(dz::BuildPatternGrid(job, grid, host), -1);
    EXPECT_EQ(grid.N(), 10);
  }
  fs::path result() const { return dir / "next.res"; }
};

struct Call {
  double x, y;
  int L;
  int16_t scan;
  dz::BilinearField in;
};

dz::PatternSolver Stub(std::vector<Call>& calls, std::function<int16_t(const Call&, dz::BilinearField&)> answer) {
  return [&calls, answer](const dz::EngineJob&, dz::SolverScratch&, double x, double y, const dz::BilinearField& in, int& L,
                          dz::BilinearField& out, int16_t scan) -> int16_t {
    calls.push_back({x, y, L, scan, in});
    out = in;
    return answer(calls.back(), out);
  };
}

std::vector<dz::PatternRecord> RecordsOf(const fs::path& p) {
  std::vector<dz::PatternRecord> out;
  std::string why;
  // A result that is there reads whole: a record without its fields is an error.
  if (!vqtest::ReadResultRecords(p.string(), out, &why) && fs::exists(p)) ADD_FAILURE() << p << ": " << why;
  return out;
}

// A solver that answers by position: a du of 0 fails, any other is solved
// good to the constant field of that du.
struct Answer {
  double x, y, du;
};
dz::PatternSolver AnswerByPosition(std::vector<Call>& calls, std::vector<Answer> answers) {
  return Stub(calls, [answers = std::move(answers)](const Call& c, dz::BilinearField& out) -> int16_t {
    out = dz::BilinearField{};
    for (const Answer& a : answers)
      if (c.x == a.x && c.y == a.y) {
        out.du = a.du;
        return a.du != 0 ? int16_t{-1} : int16_t{0};
      }
    return 0;
  });
}

// A solve expected: where, scan or not, and the du handed on (a constant
// field keeps its du over any distance). The records are written in the
// order of the solves.
struct Solve {
  double x, y;
  int16_t scan;
  double du;
};
void ExpectSolvesInOrder(const std::vector<Call>& calls, const std::vector<dz::PatternRecord>& written,
                         const std::vector<Solve>& expected) {
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    EXPECT_EQ(calls[k].x, expected[k].x);
    EXPECT_EQ(calls[k].y, expected[k].y);
    EXPECT_EQ(calls[k].scan, expected[k].scan);
    EXPECT_DOUBLE_EQ(calls[k].in.du, expected[k].du);
  }
  ASSERT_EQ(written.size(), expected.size());
  for (std::size_t k = 0; k < written.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    EXPECT_EQ(written[k].x, expected[k].x);
    EXPECT_EQ(written[k].y, expected[k].y);
  }
}

}  // namespace

TEST(RunIncremental, ComposesFieldsAndKeepsTheFirstPicturesCentres) {
  IncJob t("compose", 10, 12);
  // Record 1 bad (copied), record 2 good: P = (au 1, du 2), d1 = 2.5, solved
  // to O = (au 0.5, du 1); record 3 good, rejected at every size.
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(),
                           PreviousResult({Rec(0, 30, 40, 9.5, 8.5, 7, 6, 2), Rec(-1, 20, 50, 2.5, 0, 1, 2),
                                           Rec(-1, 20, 60, 1.0, 0.5, 0, 1)}));
  std::vector<Call> calls;
  auto solver = Stub(calls, [](const Call& c, dz::BilinearField& out) -> int16_t {
    if (c.y == 50) {
      out = dz::BilinearField{};
      out.au = 0.5;
      out.du = 1;
      return -1;
    }
    return 0;
  });
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(), solver), -1);

  // The solves: from the record's displaced position; sizes 10 and 12.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_DOUBLE_EQ(calls[0].x, 22.5);
  EXPECT_DOUBLE_EQ(calls[0].y, 50);
  EXPECT_EQ(calls[0].L, 10);
  EXPECT_EQ(calls[0].scan, -1);
  EXPECT_EQ(calls[1].L, 10);
  EXPECT_EQ(calls[1].scan, 0);           // after a good pattern
  EXPECT_DOUBLE_EQ(calls[1].in.au, 0.5);  // its field is the next estimate
  EXPECT_EQ(calls[2].L, 12);

  std::vector<dz::PatternRecord> r = RecordsOf(t.result());
  ASSERT_EQ(r.size(), 3u);
  // The bad record, copied with flag 0; no size yet in this pass.
  EXPECT_EQ(r[0].flag, 0);
  EXPECT_DOUBLE_EQ(r[0].d1, 9.5);
  EXPECT_DOUBLE_EQ(r[0].field.au, 7);
  EXPECT_EQ(r[0].startPoint, 2);
  EXPECT_EQ(r[0].size, 0);
  EXPECT_EQ(r[0].badCount, 1);
  // The good record, d1 = 2.5 + 0.25 + 1. Its field is written over the
  // square of size 10 about (20, 50): P (over its record's size, 16) has
  // u = 2 + 3/16 and 2 + 13/16 at its left and right corners, which puts
  // them 2.8125 px left of and 7.8125 px right of (20, 50) in the reference
  // picture; there O (over the square of size 10 about 22.5) adds
  // 1 - 0.015625 and 1.5 + 0.015625: u = 3.171875 and 4.328125, a gradient
  // of 1.0625 x 1.05 - 1, 0.115625 per pixel.
  EXPECT_EQ(r[1].flag, -1);
  EXPECT_EQ(r[1].x, 20);
  EXPECT_EQ(r[1].y, 50);
  EXPECT_DOUBLE_EQ(r[1].field.au, 1.15625);
  EXPECT_DOUBLE_EQ(r[1].field.du, 3.171875);
  EXPECT_DOUBLE_EQ(r[1].field.bu, 0);
  EXPECT_DOUBLE_EQ(r[1].field.cu, 0);
  EXPECT_DOUBLE_EQ(r[1].field.av, 0);
  EXPECT_DOUBLE_EQ(r[1].field.dv, 0);
  EXPECT_DOUBLE_EQ(r[1].d1, 3.75);
  EXPECT_EQ(r[1].size, 10);
  // Rejected at every size: flag 0, the previous field (u = 1) followed by
  // the field out (here the estimate, u = 0.5 X + 1) over the last
  // attempt's square (size 12, about 21): the corners of the square of
  // size 10, carried to 16 and 26 in the reference picture, get 1 + 1/24
  // and 1 + 11/24; size field LpatMin.
  EXPECT_EQ(r[2].flag, 0);
  EXPECT_EQ(r[2].size, 10);
  EXPECT_EQ(r[2].badCount, 2);
  EXPECT_NEAR(r[2].field.au, 10.0 / 24, 1e-12);
  EXPECT_NEAR(r[2].field.du, 2 + 1.0 / 24, 1e-12);
  EXPECT_DOUBLE_EQ(r[2].d1, 1.0 + 0.25 + 1);
  EXPECT_EQ(t.host.log.back(), "Number of bad pattern : 2");
  EXPECT_EQ(t.host.log[t.host.log.size() - 2], "Number of pattern :  10");
  // Marks at the first picture's centres; the last attempt's size.
  ASSERT_EQ(t.host.marks.size(), 3u);
  EXPECT_EQ(t.host.marks[0].size, 0);
  EXPECT_EQ(t.host.marks[2].size, 12);
  EXPECT_FALSE(t.host.marks[2].good);
}

TEST(RunIncremental, StartsEachRecordFromTheFieldOfASolvedNeighbour) {
  // Grid step 10, pattern size 10. A record's neighbours are the records
  // exactly one step away along x, y or both; the field solved good at one
  // is re-expressed over the record's square as the walk hands a parent's
  // field on, with no scan: the record solved just before first, when it is
  // a neighbour, else the first found in the directions 1..8 (up, down,
  // left, right, then the diagonals). Without a neighbour met, zero with a
  // scan, as the first record; a record that waited and finds no record
  // solved good within reach starts from zero without one.
  IncJob t("neighbours", 10, 10);
  const std::vector<dz::PatternRecord> recs = {
      Rec(-1, 20, 50, 0, 0, 0, 0),   // 0: the first, zero with a scan; u = Y + 0.5
      Rec(-1, 80, 80, 0, 0, 0, 0),   // 1: no neighbour: zero with a scan; u = 7
      Rec(-1, 20, 60, 0, 0, 0, 0),   // 2: below record 0 (direction 1); u = 3
      Rec(-1, 30, 60, 0, 0, 0, 0),   // 3: right of record 2, the one before it; fails
      Rec(-1, 30, 50, 0, 0, 0, 0),   // 4: right of record 0 (direction 3), before record 2 (6); fails
      Rec(0, 40, 50, 0, 0, 0, 0),    // 5: bad before, not solved
      Rec(-1, 80, 20, 0, 0, 0, 0),   // 6: no neighbour after a failure: zero with a scan; u = 4
      Rec(-1, 95, 25, 0, 0, 0, 0),   // 7: off the lattice, no record a step away: zero with a scan
      Rec(-1, 85, 35, 0, 0, 0, 0),   // 8: a diagonal step from record 7 (direction 7)
      Rec(-1, 50, 40, 0, 0, 0, 0)};  // 9: record 5 was not solved, none good within reach: waits, then zero
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  auto solver = Stub(calls, [](const Call& c, dz::BilinearField& out) -> int16_t {
    out = dz::BilinearField{};
    if (c.x == 20 && c.y == 50) {
      out.bu = 1;
      out.du = 0.5;
    } else if (c.x == 80 && c.y == 80) {
      out.du = 7;
    } else if (c.x == 20 && c.y == 60) {
      out.du = 3;
    } else if (c.x == 80 && c.y == 20) {
      out.du = 4;
    } else if (c.x == 95 || c.x == 85) {
      out.du = c.in.du + 1;
    } else if (c.x == 50) {
      out.du = 9;
    } else {
      return 0;
    }
    return -1;
  });
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(), solver), -1);
  ASSERT_EQ(calls.size(), 9u);
  auto expectStart = [&](std::size_t k, int16_t scan, double du, double bu) {
    SCOPED_TRACE("call " + std::to_string(k));
    EXPECT_EQ(calls[k].scan, scan);
    EXPECT_DOUBLE_EQ(calls[k].in.du, du);
    EXPECT_DOUBLE_EQ(calls[k].in.bu, bu);
    EXPECT_DOUBLE_EQ(calls[k].in.au, 0);
    EXPECT_DOUBLE_EQ(calls[k].in.cu, 0);
  };
  expectStart(0, -1, 0, 0);
  expectStart(1, -1, 0, 0);     // record 0's field is not this record's
  expectStart(2, 0, 1.5, 1);    // record 0's u = Y + 0.5 one step further down
  expectStart(3, 0, 3, 0);      // record 2's (record 0's would give 1.5)
  expectStart(4, 0, 0.5, 1);    // record 0's from the left (record 2's would give 3)
  expectStart(5, -1, 0, 0);     // record 5 is not solved
  expectStart(6, -1, 0, 0);     // (95, 25): record 6 is no neighbour
  expectStart(7, 0, 1, 0);      // (85, 35): record 7's field (0 + 1) handed on
  expectStart(8, 0, 0, 0);      // (50, 40): waited, none solved good within reach: zero, no scan
  std::vector<dz::PatternRecord> r = RecordsOf(t.result());
  ASSERT_EQ(r.size(), recs.size());
  EXPECT_EQ(r[3].flag, 0);
  EXPECT_EQ(r[4].flag, 0);
  EXPECT_EQ(r[5].flag, 0);
  EXPECT_EQ(r[9].flag, -1);
}

// A record whose neighbours met so far all failed (next to a spot) does not
// scan: it waits, as if it had failed, and is solved after the records of
// the previous result, from a neighbour solved good by then; one with none
// starts from the nearest record solved good, and a record
// solved good there lets its waiting neighbours follow. A record that meets
// no neighbour at all still begins with a scan. The waiting records are
// written after the others, in the order they are solved.
TEST(RunIncremental, ARecordNextToFailedOnesWaitsForAGoodNeighbour) {
  IncJob t("waiting", 10, 10);
  const std::vector<dz::PatternRecord> recs = {
      Rec(-1, 20, 20, 0, 0, 0, 0),   // 0: the first: scan; du 1
      Rec(-1, 30, 20, 0, 0, 0, 0),   // 1: from record 0; fails
      Rec(-1, 40, 20, 0, 0, 0, 0),   // 2: next to record 1 only: waits
      Rec(-1, 20, 30, 0, 0, 0, 0),   // 3: from record 0; du 2
      Rec(-1, 30, 30, 0, 0, 0, 0),   // 4: from record 3; fails
      Rec(-1, 40, 30, 0, 0, 0, 0),   // 5: next to records 1, 2 and 4: waits
      Rec(-1, 50, 20, 0, 0, 0, 0),   // 6: next to the waiting records 2 and 5: waits
      Rec(-1, 80, 80, 0, 0, 0, 0),   // 7: no neighbour met: scan; du 7
      Rec(-1, 90, 90, 0, 0, 0, 0)};  // 8: from record 7; du 8
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  auto solver = Stub(calls, [](const Call& c, dz::BilinearField& out) -> int16_t {
    out = dz::BilinearField{};
    const struct {
      double x, y, du;  // du 0: fails
    } answers[] = {{20, 20, 1}, {20, 30, 2}, {40, 20, 5}, {40, 30, 6}, {50, 20, 0}, {80, 80, 7}, {90, 90, 8}};
    for (const auto& a : answers)
      if (c.x == a.x && c.y == a.y) {
        out.du = a.du;
        return a.du != 0 ? int16_t{-1} : int16_t{0};
      }
    return 0;
  });
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(), solver), -1);
  // The solves in order: where, scan or not, and the du handed on (a
  // constant field keeps its du over any distance).
  const struct {
    double x, y;
    int16_t scan;
    double du;
  } expected[] = {{20, 20, -1, 0}, {30, 20, 0, 1}, {20, 30, 0, 1}, {30, 30, 0, 2}, {80, 80, -1, 0},
                  {90, 90, 0, 7},
                  // The waiting ones: record 2 from record 0, the nearest;
                  // record 5 from record 2, which let it go; record 6 from
                  // record 5, solved just before.
                  {40, 20, 0, 1}, {40, 30, 0, 5}, {50, 20, 0, 6}};
  ASSERT_EQ(calls.size(), std::size(expected));
  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    EXPECT_EQ(calls[k].x, expected[k].x);
    EXPECT_EQ(calls[k].y, expected[k].y);
    EXPECT_EQ(calls[k].scan, expected[k].scan);
    EXPECT_DOUBLE_EQ(calls[k].in.du, expected[k].du);
  }
  const std::vector<dz::PatternRecord> r = RecordsOf(t.result());
  ASSERT_EQ(r.size(), recs.size());
  for (std::size_t k = 0; k < r.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    EXPECT_EQ(r[k].x, expected[k].x);
    EXPECT_EQ(r[k].y, expected[k].y);
  }
  EXPECT_EQ(r[6].flag, -1);
  EXPECT_EQ(r[8].flag, 0);
}

// A waiting record with no neighbour solved good at the end starts from
// the record solved good nearest to it, not from one farther within the
// reach (two grid steps here), whatever their order in the pass: the
// farthest first, the nearest second, one between them third.
TEST(RunIncremental, AWaitingRecordStartsFromTheNearestRecordSolvedGood) {
  IncJob t("waiting_nearest", 10, 10);
  const std::vector<dz::PatternRecord> recs = {
      Rec(-1, 30, 30, 0, 0, 0, 0),   // 0: two steps left and up of record 4: scan; du 3
      Rec(-1, 70, 50, 0, 0, 0, 0),   // 1: two steps right of record 4: scan; du 1
      Rec(-1, 70, 40, 0, 0, 0, 0),   // 2: two right and one up of record 4, from record 1; du 2
      Rec(-1, 40, 50, 0, 0, 0, 0),   // 3: no neighbour met: scan; fails
      Rec(-1, 50, 50, 0, 0, 0, 0)};  // 4: next to record 3 only: waits, no neighbour good at the end
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(),
                               AnswerByPosition(calls, {{30, 30, 3}, {70, 50, 1}, {70, 40, 2}, {50, 50, 4}})),
            -1);
  ExpectSolvesInOrder(calls, RecordsOf(t.result()),
                      {{30, 30, -1, 0}, {70, 50, -1, 0}, {70, 40, 0, 1}, {40, 50, -1, 0},
                       // The waiting one, from record 1, the nearest.
                       {50, 50, 0, 1}});
}

// While no record of the pass is solved good, a record whose neighbours met
// so far all failed does not wait: there is no field to start it from, so
// it is solved at once with a scan, in its place, as any record before the
// first solved good.
TEST(RunIncremental, BeforeAnyGoodRecordARecordNextToFailedOnesIsScannedInItsPlace) {
  IncJob t("no_wait_before_good", 10, 10);
  const std::vector<dz::PatternRecord> recs = {
      Rec(-1, 20, 20, 0, 0, 0, 0),   // 0: the first: scan; fails
      Rec(-1, 30, 20, 0, 0, 0, 0),   // 1: next to record 0 only: scan; fails
      Rec(-1, 40, 20, 0, 0, 0, 0),   // 2: next to record 1 only: scan; du 1
      Rec(-1, 50, 20, 0, 0, 0, 0),   // 3: from record 2; du 2
      Rec(-1, 80, 80, 0, 0, 0, 0)};  // 4: no neighbour met: scan; du 7
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(),
                               AnswerByPosition(calls, {{40, 20, 1}, {50, 20, 2}, {80, 80, 7}})),
            -1);
  ExpectSolvesInOrder(calls, RecordsOf(t.result()),
                      {{20, 20, -1, 0}, {30, 20, -1, 0}, {40, 20, -1, 0}, {50, 20, 0, 1}, {80, 80, -1, 0}});
}

TEST(RunIncremental, TheRecordSolvedJustBeforeIsPreferredOverTheDirectionOrder) {
  // Grid step 10, pattern size 10. Each target below has two neighbours
  // solved good: one above it (direction 1, the first in direction order)
  // and one to its right (direction 4). The start handed to the solver is
  // the field of the one the pass prefers, re-expressed over the target's
  // square: the record solved just before, when it is one of them; after a
  // record that was solved and failed, none is preferred and the first in
  // direction order is taken; a record copied bad from the previous result
  // is not solved, so the record solved before it stays preferred.
  IncJob t("preferred", 10, 10);
  const std::vector<dz::PatternRecord> recs = {
      Rec(-1, 20, 50, 0, 0, 0, 0),   // 0: above target 2; u = Y + 0.5
      Rec(-1, 30, 60, 0, 0, 0, 0),   // 1: right of target 2; u = X + 3
      Rec(-1, 20, 60, 0, 0, 0, 0),   // 2: target, record 1 just before
      Rec(-1, 70, 20, 0, 0, 0, 0),   // 3: above target 6; u = Y + 0.5
      Rec(-1, 80, 30, 0, 0, 0, 0),   // 4: right of target 6; u = X + 3
      Rec(-1, 90, 80, 0, 0, 0, 0),   // 5: no neighbour; solved, fails
      Rec(-1, 70, 30, 0, 0, 0, 0),   // 6: target after a failure
      Rec(-1, 20, 80, 0, 0, 0, 0),   // 7: above target 10; u = Y + 0.5
      Rec(-1, 30, 90, 0, 0, 0, 0),   // 8: right of target 10; u = X + 3
      Rec(0, 60, 80, 0, 0, 0, 0),    // 9: bad before, copied
      Rec(-1, 20, 90, 0, 0, 0, 0)};  // 10: target after a copied record, record 8 solved before it
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  auto solver = Stub(calls, [](const Call& c, dz::BilinearField& out) -> int16_t {
    out = dz::BilinearField{};
    if (c.x == 90) return 0;
    if ((c.x == 20 && (c.y == 50 || c.y == 80)) || (c.x == 70 && c.y == 20)) {
      out.bu = 1;  // u = Y + 0.5 over the record's square
      out.du = 0.5;
    } else if ((c.x == 30 && (c.y == 60 || c.y == 90)) || (c.x == 80 && c.y == 30)) {
      out.au = 1;  // u = X + 3
      out.du = 3;
    }
    return -1;
  });
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(), solver), -1);
  ASSERT_EQ(calls.size(), 10u);
  // From the right (direction 4), u = X + 3 gives u = X + 2 over the
  // target's square; from above (direction 1), u = Y + 0.5 gives Y + 1.5.
  auto expectStart = [&](std::size_t k, double x, double y, double au, double bu, double du) {
    SCOPED_TRACE("call " + std::to_string(k));
    EXPECT_EQ(calls[k].x, x);
    EXPECT_EQ(calls[k].y, y);
    EXPECT_EQ(calls[k].scan, 0);
    EXPECT_DOUBLE_EQ(calls[k].in.au, au);
    EXPECT_DOUBLE_EQ(calls[k].in.bu, bu);
    EXPECT_DOUBLE_EQ(calls[k].in.cu, 0);
    EXPECT_DOUBLE_EQ(calls[k].in.du, du);
  };
  expectStart(2, 20, 60, 1, 0, 2);    // record 1's, the one just before
  expectStart(6, 70, 30, 0, 1, 1.5);  // record 3's: after the failure, none preferred
  expectStart(9, 20, 90, 1, 0, 2);    // record 8's, solved just before the copied one
}

TEST(RunIncremental, HeaderCarriesThePreviousHeadWithTheCurrentPictures) {
  IncJob t("header", 16, 16);
  std::vector<std::string> prev = PreviousResult({Rec(-1, 20, 50, 0, 0, 0, 0)}, 2500);
  prev.insert(prev.end(), {"[SOMETHING]", "[more]"});  // lines beginning with "[" are skipped
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), prev);
  std::vector<Call> calls;
  ASSERT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(),
                               Stub(calls, [](const Call&, dz::BilinearField&) -> int16_t { return -1; })),
            -1);
  std::vector<std::string> l = ReadLines(t.result());
  ASSERT_EQ(l.size(), 2500u + 9 + 2 + 1 + 4);
  EXPECT_EQ(l[1], "[PICTURES]");
  EXPECT_EQ(l[2], "PicRef=p1.bmp");
  EXPECT_EQ(l[3], "PicDef=p2.bmp");
  EXPECT_EQ(l[4], "PicRefini=p0.bmp");
  EXPECT_EQ(l[5], "[PARAMETERS]");
  EXPECT_EQ(l[2500 + 7], "[MODULE]");
  EXPECT_EQ(l[2500 + 8], dz::kModuleBanner);
  EXPECT_EQ(l[2500 + 9], "[INCREMENTAL]");
  EXPECT_EQ(l[2500 + 10], "ResultFrom=prev.res");
  EXPECT_EQ(l[2500 + 11], "[RESULTS]");
  EXPECT_EQ(RecordsOf(t.result()).size(), 1u);
}

TEST(RunIncremental, UnusablePreviousResultsFailWithALine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // empty and !write: no file
    bool write;
    const char* logPart;
  };
  std::vector<std::string> full = PreviousResult({Rec(-1, 20, 50, 0, 0, 0, 0), Rec(-1, 20, 60, 0, 0, 0, 0)});
  std::vector<std::string> cut = full;
  cut.resize(cut.size() - 2);
  std::vector<std::string> blank = full;
  blank.insert(blank.end() - 4, "");
  std::vector<std::string> noRecords = PreviousResult({});
  std::vector<std::string> onlySections = noRecords;
  onlySections.insert(onlySections.end(), {"[END]", "[MORE]"});
  std::vector<std::string> tab = full;
  tab[tab.size() - 4] = "-1\t20 60 0.000000000000 0.000000000000";
  const Case cases[] = {
      {"only section lines after [RESULTS]", onlySections, true, "holds no pattern record"},
      {"a tab in a record line", tab, true, "line 5 after its [RESULTS] line does not begin a record"},
      {"missing", {}, false, "Can't read"},
      {"empty", {}, true, "no [RESULTS]"},
      {"no results section", {"[PICTURES]", "PicRef=a"}, true, "no [RESULTS]"},
      {"no record", noRecords, true, "no pattern record"},
      {"cut inside a record", cut, true, "cut short"},
      {"blank line where a record begins", blank, true, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IncJob t("unusable", 16, 16);
    if (c.write) vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), c.lines);
    vq::WriteTextLinesAtomic(t.result().string(), {"old"});
    std::vector<Call> calls;
    EXPECT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(),
                                 Stub(calls, [](const Call&, dz::BilinearField&) -> int16_t { return -1; })),
              0);
    ASSERT_FALSE(t.host.log.empty());
    EXPECT_NE(t.host.log.back().find(c.logPart), std::string::npos) << t.host.log.back();
    EXPECT_EQ(ReadLines(t.result()), std::vector<std::string>{"old"});
  }
}

TEST(RunIncremental, StopsForTooManyBadOnlyPastTwoThirdsOfTheGrid) {
  // Ten grid nodes; eight previous records, all bad: the share is counted
  // against the grid (bad / 10), so 7 bad (0.7) stop the pass, 6 do not.
  IncJob t("too_many_bad", 16, 16);
  std::vector<dz::PatternRecord> recs;
  for (int i = 0; i < 8; ++i) recs.push_back(Rec(0, 20, 10 + 10 * i, 0, 0, 0, 0));
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  EXPECT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(),
                               Stub(calls, [](const Call&, dz::BilinearField&) -> int16_t { return -1; })),
            0);
  EXPECT_EQ(t.host.log, std::vector<std::string>{"* Too many bad patterns"});
  EXPECT_EQ(RecordsOf(t.result()).size(), 7u);
  EXPECT_TRUE(calls.empty());
}

// A record waiting for a good neighbour when the pass stops for too many
// bad patterns was met like the others: it is written, bad, and counted.
TEST(RunIncremental, TooManyBadWritesTheWaitingRecordsBadAndCountsThem) {
  IncJob t("too_many_bad_waiting", 10, 10);
  std::vector<dz::PatternRecord> recs = {
      Rec(-1, 20, 10, 0, 0, 0, 0),   // the first: scan; good
      Rec(-1, 20, 20, 0, 0, 0, 0),   // from the first; fails
      Rec(-1, 20, 30, 0, 0, 0, 0)};  // next to the failed one only: waits
  // Bad before, copied: the sixth of them makes seven bad of ten nodes.
  for (int y = 40; y <= 100; y += 10) recs.push_back(Rec(0, 20, y, 0, 0, 0, 0));
  vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
  std::vector<Call> calls;
  auto solver = Stub(calls, [](const Call& c, dz::BilinearField&) -> int16_t { return c.y == 10 ? -1 : 0; });
  EXPECT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(), solver), 0);
  EXPECT_EQ(t.host.log, std::vector<std::string>{"* Too many bad patterns"});
  ASSERT_EQ(calls.size(), 2u);
  const std::vector<dz::PatternRecord> r = RecordsOf(t.result());
  // The two solved, six copied (the pass stops at the seventh bad), and the
  // waiting one last.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r.back().y, 30);
  EXPECT_EQ(r.back().flag, 0);
  EXPECT_EQ(r.back().badCount, 8);
  for (std::size_t k = 1; k < r.size(); ++k) EXPECT_EQ(r[k].flag, 0) << k;
}

TEST(RunIncremental, TooManyBadWritesTheSameBytesOnAnyNumberOfThreads) {
  // Three good records, then bad ones: the seventh bad record (0.7 of the
  // ten grid nodes) ends the pass, and the ten records so far are written,
  // the same whatever the number of threads.
  std::vector<dz::PatternRecord> recs;
  for (int i = 0; i < 3; ++i) recs.push_back(Rec(-1, 20, 10 + 10 * i, 0.125 * i, -0.3, 0.01, 0.2));
  for (int i = 3; i < 11; ++i) recs.push_back(Rec(0, 20, 10 + 10 * i, 0, 0, 0, 0));
  std::vector<std::string> first;
  for (int threads : dz::test::kThreadCounts) {
    SCOPED_TRACE(threads);
    dz::test::EngineThreadsSetting setting(threads);
    IncJob t("too_many_bad_threads", 16, 16);
    vq::WriteTextLinesAtomic((t.dir / "prev.res").string(), PreviousResult(recs));
    std::vector<Call> calls;
    EXPECT_EQ(dz::RunIncremental(t.job, t.grid, t.host, t.result().string(),
                                 Stub(calls, [](const Call& c, dz::BilinearField& out) -> int16_t {
                                   out.du = c.x / 7;
                                   out.av = 1.0 / 3;
                                   return -1;
                                 })),
              0);
    EXPECT_EQ(t.host.log, std::vector<std::string>{"* Too many bad patterns"});
    EXPECT_EQ(RecordsOf(t.result()).size(), 10u);
    if (threads == 1)
      first = ReadLines(t.result());
    else
      EXPECT_EQ(ReadLines(t.result()), first);
  }
}

// Where a record starts, by the turn in which the pass comes to it and what
// it knows of the record's surroundings: every outcome of the rule.
TEST(IncrementalPass, WhereARecordStarts) {
  using dz::RecordStart;
  using dz::Turn;
  // The preferred neighbour (the record solved just before) solved good;
  // another neighbour solved good; neighbours met, all failed, with a record
  // solved good within reach or only farther; no neighbour met yet; and
  // nothing solved good in the pass yet.
  const dz::Surroundings preferred{.preferredNeighbourGood = true, .neighbourGood = true, .neighbourMet = true,
                                   .anySolvedGood = true, .goodWithinReach = true};
  const dz::Surroundings neighbour{.neighbourGood = true, .neighbourMet = true, .anySolvedGood = true,
                                   .goodWithinReach = true};
  const dz::Surroundings failedNextToIt{.neighbourMet = true, .anySolvedGood = true, .goodWithinReach = true};
  const dz::Surroundings failedAllAround{.neighbourMet = true, .anySolvedGood = true};
  const dz::Surroundings noneMet{.anySolvedGood = true, .goodWithinReach = true};
  const dz::Surroundings noneGoodYet{.neighbourMet = true};
  const struct {
    const char* name;
    Turn turn;
    dz::Surroundings around;
    RecordStart start;
  } cases[] = {
      {"in order, the preferred neighbour", Turn::InOrder, preferred, RecordStart::PreferredNeighbour},
      {"in order, another neighbour", Turn::InOrder, neighbour, RecordStart::FirstGoodNeighbour},
      {"in order, next to failed ones", Turn::InOrder, failedNextToIt, RecordStart::Waits},
      {"in order, next to failed ones, none good within reach", Turn::InOrder, failedAllAround, RecordStart::Waits},
      {"in order, no neighbour met: a walk of its own", Turn::InOrder, noneMet, RecordStart::ZeroWithScan},
      {"in order, next to failed ones before any good", Turn::InOrder, noneGoodYet, RecordStart::ZeroWithScan},
      {"in order, the first record", Turn::InOrder, dz::Surroundings{}, RecordStart::ZeroWithScan},
      {"next to good, the preferred neighbour", Turn::NextToGood, preferred, RecordStart::PreferredNeighbour},
      {"next to good, another neighbour", Turn::NextToGood, neighbour, RecordStart::FirstGoodNeighbour},
      {"next to good, without one", Turn::NextToGood, failedNextToIt, RecordStart::ZeroWithScan},
      {"left over, the preferred neighbour", Turn::LeftOver, preferred, RecordStart::PreferredNeighbour},
      {"left over, another neighbour", Turn::LeftOver, neighbour, RecordStart::FirstGoodNeighbour},
      {"left over, a record good within reach", Turn::LeftOver, failedNextToIt, RecordStart::NearestGood},
      {"left over, none good within reach", Turn::LeftOver, failedAllAround, RecordStart::ZeroWithoutScan},
      {"left over, nothing good", Turn::LeftOver, noneGoodYet, RecordStart::ZeroWithoutScan},
  };
  for (const auto& c : cases) EXPECT_EQ(dz::StartOf(c.turn, c.around), c.start) << c.name;
}

// When a waiting record goes, and in which turn it is solved.
TEST(IncrementalPass, WhenAWaitingRecordIsLetGo) {
  using dz::Turn;
  const struct {
    Turn now;
    bool neighbourGood;
    std::optional<Turn> goes;
  } cases[] = {
      {Turn::InOrder, false, std::nullopt},          {Turn::InOrder, true, std::nullopt},
      {Turn::NextToGood, false, std::nullopt},       {Turn::NextToGood, true, Turn::NextToGood},
      {Turn::LeftOver, false, Turn::LeftOver},       {Turn::LeftOver, true, Turn::NextToGood},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dz::LetGo(c.now, c.neighbourGood), c.goes)
        << "turn " << static_cast<int>(c.now) << ", neighbour good " << c.neighbourGood;
}

// On speckle pictures with a featureless hole: a record next to the hole
// waits, is solved good from the nearest record solved good once the
// previous result's records are passed, and lets its waiting neighbours go.
// These fail in the hole, and the second of them, the fourteenth bad
// pattern of the twenty grid nodes, ends the job for too many bad patterns.
// The records still waiting are then written bad; the one solved good after
// its wait waits no more and is written once, good, where the known field
// puts it.
TEST(RunIncremental, ARecordSolvedGoodAfterItsWaitIsWrittenOnceWhenTooManyBadEndTheJob) {
  constexpr int kWidth = 240, kHeight = 200;
  constexpr uint32_t kSeed = 7001;
  const fs::path dir = FreshDir("waited_then_too_many_bad");
  // Grid step 20, pattern size 8: a pattern's corner windows cover its
  // centre +-8 px. The hole covers those of the patterns at (100, 100),
  // (100, 140) and (120, 140), and none of the others'.
  struct Hole {
    int x0, y0, x1, y1;
  };
  const Hole holes[] = {{91, 91, 110, 110}, {91, 131, 130, 150}};
  auto picture = [&](double du, double dv) {
    vq::GreyPicture p = vqtest::MakeSpeckle(kWidth, kHeight, kSeed, vqtest::Translation(du, dv));
    for (const Hole& h : holes)
      for (int y = h.y0; y < h.y1; ++y)
        for (int x = h.x0; x < h.x1; ++x) p.pixels[static_cast<std::size_t>(y) * kWidth + x] = 128;
    return p;
  };
  // The previous result's picture moved by (0.2, 0.1), this job's by
  // (0.5, 0.3), from the first picture.
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p0.bmp").string(), picture(0, 0)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p1.bmp").string(), picture(0.2, 0.1)));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp((dir / "p2.bmp").string(), picture(0.5, 0.3)));

  // The outline holds the twenty nodes at x 80..140, y 80..160, the
  // denominator of the share of bad patterns.
  vqtest::DataFileSpec spec;
  spec.picRef = "p0.bmp";
  spec.picDef = "p1.bmp";
  spec.lpatMin = spec.lpatMax = 8;
  spec.lgrid = 20;
  spec.outlines = {vqtest::Rectangle(70, 70, 150, 170)};
  spec.startPoints = {{100, 80, 0, 0}};
  std::vector<std::string> previous = vqtest::DataFileLines(spec);
  previous.insert(previous.end(), {"[MODULE]", dz::kModuleBanner, "[RESULTS]"});
  auto rec = [](int16_t flag, int x, int y) {
    dz::PatternRecord r = Rec(flag, x, y, 0.2, 0.1, 0, 0.2);
    r.field.dv = 0.1;
    return r;
  };
  std::vector<dz::PatternRecord> recs = {
      rec(-1, 100, 80),    // the first, scanned: good
      rec(-1, 100, 100),   // from the first: fails in the hole
      rec(-1, 100, 120),   // next to the failed one only: waits
      rec(-1, 100, 140),   // next to the waiting one: waits
      rec(-1, 120, 140)};  // next to the waiting one: waits
  // Copied bad: twelve bad patterns of twenty after the pass.
  for (int k = 0; k < 11; ++k) recs.push_back(rec(0, 220, 10 + 10 * k));
  for (const auto& r : recs)
    for (auto& line : dz::PatternRecordLines(r)) previous.push_back(line);
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / "prev.res").string(), previous));
  ASSERT_TRUE(vqtest::WriteLaterPairDataFile((dir / "next.don").string(), "p1.bmp", "p2.bmp", "p0.bmp", "prev.res"));
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"next.don"}));

  dz::test::RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "* Too many bad patterns"), host.log.end())
      << ::testing::PrintToString(host.log);

  const std::vector<dz::PatternRecord> r = RecordsOf(dir / "next.res");
  // G, the failed one, the copied ones, W, and its two neighbours, each once.
  ASSERT_EQ(r.size(), recs.size()) << "a record written twice";
  std::set<std::pair<int, int>> places;
  for (const auto& w : r) EXPECT_TRUE(places.insert({w.x, w.y}).second) << w.x << ", " << w.y << " written twice";
  const dz::PatternRecord& waited = r[r.size() - 3];
  EXPECT_EQ(waited.x, 100);
  EXPECT_EQ(waited.y, 120);
  EXPECT_EQ(waited.flag, -1);
  EXPECT_LT(std::hypot(waited.d1 - 0.5, waited.d2 - 0.3), 0.5) << waited.d1 << ", " << waited.d2;
  EXPECT_EQ(r.front().flag, -1);
  EXPECT_EQ(r.back().badCount, 14);
}
