#include "calculation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "corner_solver.h"
#include "field_estimate.h"
#include "incremental_pass.h"
#include "job_data.h"
#include "line_values.h"
#include "number_format.h"
#include "pattern_solver.h"
#include "queue_solvers.h"
#include "profile.h"
#include "result_text.h"
#include "text_file.h"
#include "text_routines.h"
#include "worker_pool.h"

namespace dz {

PatternSolver DefaultPatternSolver() {
  return [](const EngineJob& job, SolverScratch& scratch, double x, double y, const BilinearField& in, int& L,
            BilinearField& out, int16_t scanFirst) -> int16_t {
    const int16_t r = SolvePattern(job, scratch, x, y, in, L, out, scanFirst);
    // A field that is not finite is no solution: the pattern is bad, its
    // estimate stands, and no such value reaches a result file.
    if (!std::isfinite(out.au + out.bu + out.cu + out.du + out.av + out.bv + out.cv + out.dv)) {
      out = in;
      return 0;
    }
    return r;
  };
}

ProgressStep::Outcome ProgressStep::Step(EngineHost& host, long long done, long long total, double ratio) {
  const double denominator = static_cast<double>(std::max<long long>(total, 1));
  const long long percentage =
      static_cast<long long>(vq::RoundHalfEven(static_cast<double>(done) / denominator * 100.0));
  if (std::llabs(percentage - last_) <= 4) return Outcome::Go;
  host.SetProgress(static_cast<int>(std::min<long long>(percentage, 100)));
  last_ = percentage;
  if (host.StopFlag()) return Outcome::Stopped;
  if (ratio < 0.33) {
    host.SetSmiley(2);
    if (ratio < 0.1) host.SetSmiley(1);
  } else if (ratio > 0.33 && ratio < 0.66) {
    host.SetSmiley(3);
  }
  if (ratio > 0.66) return Outcome::TooManyBad;
  host.YieldToEvents();
  return Outcome::Go;
}

namespace {

using Clock = std::chrono::steady_clock;

// The result file being formed: its head lines and the records so far.
// The records become text only when the file is written, on the engine's
// threads, a run of records to an item: the lines of a record depend on
// that record alone. Every line ends in CR LF, as WriteTextLinesAtomic
// writes them.
struct ResultSoFar {
  std::vector<std::string> head;
  std::vector<PatternRecord> records;

  // The file's text in pieces: the head lines, then runs of records.
  std::vector<std::string> Pieces(WorkerPool& pool) const {
    constexpr std::size_t kRecordsAnItem = 64;
    const std::size_t items = (records.size() + kRecordsAnItem - 1) / kRecordsAnItem;
    std::vector<std::string> pieces(items + 1);
    pieces[0] = vq::JoinLinesCrLf(head);
    pool.Run(items, [&](std::size_t item, int) {
      const std::size_t end = std::min(records.size(), (item + 1) * kRecordsAnItem);
      std::vector<std::string> lines;
      lines.reserve(4 * (end - item * kRecordsAnItem));
      for (std::size_t i = item * kRecordsAnItem; i < end; ++i)
        for (std::string& l : PatternRecordLines(records[i])) lines.push_back(std::move(l));
      pieces[item + 1] = vq::JoinLinesCrLf(lines);
    });
    return pieces;
  }
};

// Writes the result whole, or nothing. The head's lines come from files
// (the data file, the previous result) and obey the rule of every line
// written (vq::UnwritableLines); the records' lines hold numbers only.
bool WriteResult(EngineHost& host, const std::string& path, const ResultSoFar& result, WorkerPool& pool) {
  if (const std::string unwritable = vq::UnwritableLines(result.head); !unwritable.empty()) {
    host.AppendLog("* Can't write " + path + ": its " + unwritable);
    return false;
  }
  std::string error;
  if (vq::WriteFileAtomic(path, result.Pieces(pool), &error)) return true;
  const std::string why = vq::WriteFailureReason(error, path);
  host.AppendLog("* Can't write " + path + (why.empty() ? std::string() : ": " + why));
  return false;
}

void EndLines(EngineHost& host, Clock::time_point start, int nodes, int bad) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  host.AppendLog("End of jobs Elapsed time : " + vq::FormatPattern(seconds, "0.00") + " secondes");
  host.AppendLog("Number of pattern : " + vq::Str(nodes));
  host.AppendLog("Number of bad pattern :" + vq::Str(bad));
  host.SetProgress(100);
}

void StoppedByUser(EngineHost& host, const std::string& resultPath) {
  host.SetProgress(100);
  host.AppendLog("Calculus stopped by user");
  host.AppendLog("* Partial result discarded: " + resultPath + " was not written");
}

// What a progress step means for the job: true to go on; false when the job
// ends here (stopped: nothing written; too many bad patterns: the records so
// far are written as the job's result).
bool GoOnAfter(ProgressStep::Outcome outcome, EngineHost& host, const std::string& resultPath,
               const ResultSoFar& result, WorkerPool& pool) {
  switch (outcome) {
    case ProgressStep::Outcome::Go:
      return true;
    case ProgressStep::Outcome::Stopped:
      StoppedByUser(host, resultPath);
      return false;
    case ProgressStep::Outcome::TooManyBad:
      host.AppendLog("* Too many bad patterns");
      host.SetProgress(100);
      WriteResult(host, resultPath, result, pool);
      return false;
  }
  return true;
}

// Directions examined around a good pattern, by the job's cycle counter.
const std::vector<int>& DirectionsFor(int cycle) {
  static const std::vector<int> straight = {1, 2, 3, 4};
  static const std::vector<int> all = {8, 7, 6, 5, 4, 3, 2, 1};
  static const std::vector<int> reversed = {4, 3, 2, 1};
  if (cycle == 2) return all;
  if (cycle == 3) return reversed;
  return straight;
}

}  // namespace

namespace {

// What the solve of one pattern of the walk gives the bookkeeping.
struct PatternOutcome {
  bool good = false;
  int S = 0;  // size of the last attempt
  BilinearField estimate, result;
  std::array<int, 9> neighbour{};  // nearest node in direction d, 0 none
};

// For each direction d = 1..8, the node nearest to one grid step from node
// n in direction d, among the nodes n - M .. n + M, when its squared
// distance is below g; 0 when there is none. It depends on the grid's
// positions alone. Positions are whole numbers, so the squared distances
// are whole numbers as well, the same in any arithmetic; the directions
// are examined side by side in one pass over the nodes, each keeping the
// first node of the pass with its smallest distance. A node more than 2 g
// from n along x or y is at least g + 1 from every target, whose square
// exceeds g: it can be passed over.
std::array<int, 9> NearestNeighbours(const PatternGrid& grid, int n) {
  const long long g = grid.g;
  const GridNode& node = grid.nodes[n];
  const int lo = std::max(1, n - grid.M), hi = std::min(grid.N(), n + grid.M);
  std::array<int, 9> found{};
  std::array<long long, 9> best;
  best.fill(g);
  for (int m = lo; m <= hi; ++m) {
    if (m == n) continue;
    const long long dx = static_cast<long long>(grid.nodes[m].x) - node.x;
    const long long dy = static_cast<long long>(grid.nodes[m].y) - node.y;
    if (dx > 2 * g || dx < -2 * g || dy > 2 * g || dy < -2 * g) continue;
    for (int d = 1; d <= 8; ++d) {
      const long long ex = kNeighbourDX[static_cast<std::size_t>(d)] * g + dx;
      const long long ey = kNeighbourDY[static_cast<std::size_t>(d)] * g + dy;
      const long long e = ex * ex + ey * ey;
      if (e < best[static_cast<std::size_t>(d)]) {
        best[static_cast<std::size_t>(d)] = e;
        found[static_cast<std::size_t>(d)] = m;
      }
    }
  }
  return found;
}

// Solves pattern n from its parent's field at the sizes the walk tries:
// LpatMin, LpatMin + 2, ... while below LpatMax (LpatMax alone when they are
// equal), until one is accepted or the solver rules out larger sizes.
PatternOutcome SolveWalkPattern(const EngineJob& job, SolverScratch& scratch, const PatternGrid& grid, int n,
                                int16_t scanFirst, const PatternSolver& solve) {
  const int LpatMin = job.settings.params.LpatMin, LpatMax = job.settings.params.LpatMax;
  const GridNode& node = grid.nodes[n];
  PatternOutcome o;
  o.estimate = EstimateFrom(grid.nodes[node.parent].field, node.direction, grid.g, LpatMin);
  o.result = o.estimate;
  int L = LpatMin;
  o.S = LpatMin;
  for (;;) {
    o.S = L;
    const int16_t r = solve(job, scratch, node.x, node.y, o.estimate, L, o.result, scanFirst);
    if (LpatMin < LpatMax) {
      L += 2;
    } else {
      L = LpatMax + 1;
    }
    if (r != 0) {
      o.good = true;
      break;
    }
    if (L >= LpatMax) break;
  }
  // The neighbours a good pattern may queue, whichever directions the
  // bookkeeping examines.
  if (o.good)
    o.neighbour = NearestNeighbours(grid, n);
  return o;
}

}  // namespace

int16_t PropagateGrid(EngineJob& job, PatternGrid& grid, EngineHost& host, const std::string& resultPath,
                      const PatternSolver& solve, int threads) {
  const JobSettings& s = job.settings;
  const int N = grid.N();
  host.SetProgress(0);
  ResultSoFar result;
  result.head = DirectResultHead(s);
  result.records.reserve(static_cast<std::size_t>(N));

  for (int n = 0; n <= N; ++n) {
    grid.nodes[n].state = 0;
    grid.nodes[n].parent = 0;
  }
  long long processed = 0;
  int bad = 0;
  int cycle = 0;
  ProgressStep progress;
  const Clock::time_point start = Clock::now();
  // A walk queues a node at most once (its state is set as it is queued),
  // and its start node first: the queue of a walk never outgrows this.
  FixedQueue<int> queue(static_cast<std::size_t>(N) + 1);

  // A pattern's solve reads only the job, the grid's coordinates and its
  // parent's field, all settled before the pattern is queued, and writes
  // only its own outcome and its thread's scratch. The crossed criterion's
  // cache of a direct job is keyed by the exact window centre and size, so
  // a hit gives the values a fresh read gives: which thread solved the
  // patterns before does not change a result. Patterns are solved as soon
  // as they are queued; the bookkeeping takes them back in queue order, as
  // the walk one pattern at a time does, and what is solved beyond a stop
  // is never looked at.
  std::unique_ptr<WorkerPool> ownPool;
  if (threads > 0) ownPool = std::make_unique<WorkerPool>(threads);
  WorkerPool& pool = ownPool != nullptr ? *ownPool : job.Pool();
  std::vector<SolverScratch> scratch(static_cast<std::size_t>(pool.Threads()));
  for (SolverScratch& w : scratch) w.TakeSettings(s);
  ScanHelpers scanHelpers{pool, scratch, {}};
  constexpr std::size_t kOutcomeRing = 4096;
  const std::size_t ring = std::min<std::size_t>(kOutcomeRing, static_cast<std::size_t>(N) + 1);
  using WalkSolvers = QueueSolvers<int, PatternOutcome>;
  // Marks are drawn in batches, at most this long apart while the walk runs.
  constexpr auto kMarksInterval = std::chrono::milliseconds(30);

  const int starts = static_cast<int>(std::min<std::size_t>(s.startPoints.size(), kMaxStartPoints));
  for (int k = 1; k <= starts; ++k) {
    const StartPoint& sp = s.startPoints[k - 1];
    queue.clear();
    queue.push_back(grid.StartNode[k]);
    std::size_t head = 0;
    GridNode& first = grid.nodes[grid.StartNode[k]];
    first.parent = 0;
    first.direction = 0;
    grid.nodes[0].field = BilinearField{};
    grid.nodes[0].field.du = sp.du;
    grid.nodes[0].field.dv = sp.dv;

    // The progress step of an entry comes before the entry is taken back.
    // A step that ends the job stops the solvers first: the records so far
    // may then be written on the pool.
    auto progressStep = [&](WalkSolvers* solvers) {
      ++head;
      const long long done = static_cast<long long>(head) + processed;
      const ProgressStep::Outcome outcome =
          progress.Step(host, done, N, static_cast<double>(bad) / static_cast<double>(done));
      if (outcome != ProgressStep::Outcome::Go && solvers != nullptr) solvers->Stop();
      return GoOnAfter(outcome, host, resultPath, result, pool);
    };
    // The bookkeeping of node `n`, solved as `o`.
    auto bookkeep = [&](int n, const PatternOutcome& o) {
      GridNode& node = grid.nodes[n];
      const bool good = o.good;
      if (good) {
        node.field = o.result;
        node.state = -1;
      } else {
        ++bad;
        node.field = o.estimate;
        node.state = -2;
      }
      const BilinearField& f = node.field;
      result.records.push_back({.flag = good ? int16_t{-1} : int16_t{0},
                                .x = node.x,
                                .y = node.y,
                                .d1 = f.CentreU(),
                                .d2 = f.CentreV(),
                                .field = f,
                                .startPoint = k,
                                .size = o.S,
                                .badCount = bad});
      host.MarkPattern(node.x, node.y, o.S, good);
      if (!good) return;
      ++cycle;
      const std::vector<int>& directions = DirectionsFor(cycle);
      if (cycle == 4) cycle = 0;
      for (int d : directions) {
        const int found = o.neighbour[static_cast<std::size_t>(d)];
        if (found != 0 && grid.nodes[found].state == 0) {
          GridNode& child = grid.nodes[found];
          child.state = -1;
          child.parent = n;
          child.direction = d;
          queue.push_back(found);
        }
      }
    };

    // The walk's first pattern scans, alone: the pool's threads share out
    // the positions of its scans. A stop at its progress step solves
    // nothing.
    if (!progressStep(nullptr)) return 0;
    PatternOutcome firstOutcome;
    {
      const LentScanHelpers lent(scratch[0], scanHelpers);
      firstOutcome = SolveWalkPattern(job, scratch[0], grid, queue[0], int16_t{-1}, solve);
    }
    bookkeep(queue[0], firstOutcome);
    host.FlushMarks();
    if (head < queue.size()) {
      WalkSolvers solvers(pool, queue, ring, head, [&](int n, int worker) {
        return SolveWalkPattern(job, scratch[static_cast<std::size_t>(worker)], grid, n, int16_t{0}, solve);
      });
      solvers.Advance(head);
      Clock::time_point marksDrawn = Clock::now();
      while (head < queue.size()) {
        if (!progressStep(&solvers)) return 0;
        const std::size_t position = head - 1;
        bookkeep(queue[position], solvers.Take(position));
        solvers.Advance(head);
        if (Clock::now() - marksDrawn >= kMarksInterval) {
          host.FlushMarks();
          marksDrawn = Clock::now();
        }
      }
      solvers.Stop();
      host.FlushMarks();
    }
    processed += static_cast<long long>(head);
  }

  if (!WriteResult(host, resultPath, result, pool)) return 0;
  EndLines(host, start, N, bad);
  return -1;
}

namespace {

std::string LeftTrimmedUpper(std::string_view line) {
  std::size_t b = line.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : vq::ToUpper(line.substr(b));
}

}  // namespace

bool WriteIncrementalHeader(const JobSettings& settings, EngineHost& host, std::vector<std::string>& head,
                            RecordLines& records) {
  const std::string& path = settings.ResultFromPath;
  ResultText text;
  std::string why;
  switch (ReadResultText(vq::ResolveCaseInsensitive(path), text, &why)) {
    case ResultTextRead::Ok: break;
    case ResultTextRead::Unreadable:
      host.AppendLog("* Can't read the previous result " + path);
      return false;
    case ResultTextRead::Refused:
      host.AppendLog("* The previous result " + path + " " + why);
      return false;
  }
  if (!text.hasResults) {
    host.AppendLog("* The previous result " + path + " has no [RESULTS] section");
    return false;
  }
  records = std::move(text.records);
  vq::Profile profile(std::move(text.head));
  // A name that holds a line end cannot be written as one line.
  std::string refused;
  if (!profile.Set("PICTURES", "PicRef", settings.PicRef, &refused) ||
      !profile.Set("PICTURES", "PicDef", settings.PicDef, &refused) ||
      !profile.Set("PICTURES", "PicRefini", settings.PicRefini, &refused) ||
      !profile.Set("INCREMENTAL", "ResultFrom", settings.ResultFrom, &refused)) {
    host.AppendLog("* The result cannot name its pictures: " + refused);
    return false;
  }
  head = profile.Lines();
  head.push_back("[RESULTS]");
  return true;
}

int16_t RunIncremental(EngineJob& job, PatternGrid& grid, EngineHost& host, const std::string& resultPath,
                       const PatternSolver& solve) {
  const JobSettings& s = job.settings;
  host.SetProgress(0);
  const Clock::time_point start = Clock::now();
  ResultSoFar result;
  RecordLines previous;
  if (!WriteIncrementalHeader(s, host, result.head, previous)) return 0;
  // The pass solves one record at a time, in the job's own scratch; the
  // pool's threads share out the positions of its scans.
  WorkerPool& pool = job.Pool();
  std::vector<SolverScratch> helperScratch(static_cast<std::size_t>(pool.Threads()));
  for (SolverScratch& w : helperScratch) w.TakeSettings(s);
  ScanHelpers scanHelpers{pool, helperScratch, {}};
  const LentScanHelpers lent(job.scratch, scanHelpers);

  // Trailing blank lines of the previous result are no records.
  while (!previous.empty() && vq::Trim(previous.back()).empty()) previous.pop_back();
  if (previous.empty()) {
    host.AppendLog("* The previous result " + s.ResultFromPath + " holds no pattern record");
    return 0;
  }

  // The previous result's lines after [RESULTS]: records, and lines
  // beginning with "[", which are skipped.
  std::vector<PassEntry> entries;
  entries.reserve(previous.size() / 4 + 1);
  long long records = 0;
  for (std::size_t i = 0; i < previous.size();) {
    const std::string t = LeftTrimmedUpper(previous[i]);
    PassEntry e;
    if (!t.empty() && t[0] == '[') {
      ++i;
    } else {
      if (t.empty() || !ParsePatternRecord(previous, i, e.prev)) {
        host.AppendLog("* The previous result " + s.ResultFromPath + " is cut short or damaged: line " +
                       std::to_string(i + 1) + " after its [RESULTS] line does not begin a record");
        return 0;
      }
      e.record = true;
      ++records;
      i += 4;
    }
    entries.push_back(e);
  }
  if (records == 0) {
    host.AppendLog("* The previous result " + s.ResultFromPath + " holds no pattern record");
    return 0;
  }

  IncrementalPass pass(job, grid, host, solve, entries, result.records);
  if (!GoOnAfter(pass.Run(), host, resultPath, result, pool)) return 0;
  if (!WriteResult(host, resultPath, result, pool)) return 0;
  EndLines(host, start, grid.N(), pass.Bad());
  return -1;
}

}  // namespace dz
