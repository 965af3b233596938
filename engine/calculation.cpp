#include "calculation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "corner_solver.h"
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

// The field u = au X + bu Y + cu X Y + du at (X, Y), summed in this order.
double FieldU(const BilinearField& f, double X, double Y) { return ((X * f.au + f.du) + Y * f.bu) + (X * f.cu) * Y; }
double FieldV(const BilinearField& f, double X, double Y) { return ((X * f.av + f.dv) + Y * f.bv) + (X * f.cv) * Y; }

// The field of a pattern re-expressed over the square of the pattern
// (dx, dy) grid steps away from it, for pattern size L; EstimateFrom: the
// parent's field over the pattern one grid step away in direction d.
BilinearField EstimateOver(const BilinearField& p, int dx, int dy, int g, int L) {
  const double X0 = -static_cast<double>(dx) * g / L;
  const double Y0 = -static_cast<double>(dy) * g / L;
  const CornerValues u{FieldU(p, X0, Y0), FieldU(p, X0 + 1, Y0), FieldU(p, X0 + 1, Y0 + 1), FieldU(p, X0, Y0 + 1)};
  const CornerValues v{FieldV(p, X0, Y0), FieldV(p, X0 + 1, Y0), FieldV(p, X0 + 1, Y0 + 1), FieldV(p, X0, Y0 + 1)};
  return FieldFromCorners(u, v);
}
BilinearField EstimateFrom(const BilinearField& p, int d, int g, int L) {
  return EstimateOver(p, kNeighbourDX[static_cast<std::size_t>(d)], kNeighbourDY[static_cast<std::size_t>(d)], g, L);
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

// The records of an incremental pass by their positions (x, y): the
// incremental fields solved good so far (at a position held twice, the last
// one solved good), the positions of the records met so far (solved, copied
// bad from the previous result, or waiting), and the records waiting for a
// neighbour solved good. A record's neighbour in direction d is the record
// at exactly (x + DX[d] g, y + DY[d] g), from which the direct walk reaches
// (x, y) by direction d: positions are whole numbers, so a neighbour is the
// record exactly there or none, found by look-ups in constant time (the
// tables are never gone through, so the order of their hashing plays no
// part), and the field it hands on is re-expressed over a square exactly
// one grid step away, as the walk does. An engine's result has its records
// on the lattice of the grid step that the incremental job reads from that
// result's head; a record off it has as neighbours only records exactly a
// step away, and without one starts as a record with no neighbour does.
class PassPositions {
 public:
  // `reach`: how many grid steps away Nearest looks.
  PassPositions(int g, int reach, std::size_t records) : g_(g) {
    fields_.reserve(records);
    met_.reserve(records);
    for (int oy = -reach; oy <= reach; ++oy)
      for (int ox = -reach; ox <= reach; ++ox)
        if (std::max(std::abs(ox), std::abs(oy)) >= 2) farther_.push_back({ox, oy});
    std::stable_sort(farther_.begin(), farther_.end(), [](const auto& a, const auto& b) {
      return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
  }

  void Keep(int x, int y, const BilinearField& field) { fields_.insert_or_assign(Key(x, y), field); }
  void Met(int x, int y) { met_.insert(Key(x, y)); }

  // The direction d (1..8) by which the walk reaches (x, y) from
  // (nx, ny), or 0 when (nx, ny) is no neighbour of (x, y).
  int DirectionFrom(int nx, int ny, int x, int y) const {
    if (g_ <= 0) return 0;
    const long long dx = static_cast<long long>(nx) - x, dy = static_cast<long long>(ny) - y;
    for (int d = 1; d <= 8; ++d)
      if (dx == static_cast<long long>(kNeighbourDX[static_cast<std::size_t>(d)]) * g_ &&
          dy == static_cast<long long>(kNeighbourDY[static_cast<std::size_t>(d)]) * g_)
        return d;
    return 0;
  }

  // The field solved good at the neighbour of (x, y) in direction
  // `first` (0: none preferred), else in the first of the directions 1..8
  // (the four straight ones first) that has one, with that direction.
  std::optional<std::pair<BilinearField, int>> Neighbour(int x, int y, int first) const {
    if (g_ <= 0 || fields_.empty()) return std::nullopt;
    if (first != 0)
      if (const BilinearField* f = At(x, y, first)) return std::pair{*f, first};
    for (int d = 1; d <= 8; ++d)
      if (const BilinearField* f = At(x, y, d)) return std::pair{*f, d};
    return std::nullopt;
  }

  // The field solved good nearest to (x, y) beyond its neighbours, at most
  // `reach` grid steps away along x and along y (the nearest first, then
  // by rows and columns), with its offset (dx, dy) in grid steps from
  // (x, y), as kNeighbourDX and kNeighbourDY give a neighbour's.
  struct Farther {
    BilinearField field;
    int dx, dy;
  };
  std::optional<Farther> Nearest(int x, int y) const {
    if (g_ <= 0 || fields_.empty()) return std::nullopt;
    for (const auto& [ox, oy] : farther_) {
      const auto k = KeyAt(x + static_cast<long long>(ox) * g_, y + static_cast<long long>(oy) * g_);
      if (!k) continue;
      if (const auto found = fields_.find(*k); found != fields_.end()) return Farther{found->second, ox, oy};
    }
    return std::nullopt;
  }

  // Whether a record next to (x, y) has been met.
  bool NeighbourMet(int x, int y) const {
    if (g_ <= 0) return false;
    for (int d = 1; d <= 8; ++d)
      if (const auto k = NeighbourKey(x, y, d); k && met_.count(*k) != 0) return true;
    return false;
  }

  // Record `entry` at (x, y) waits for a neighbour solved good.
  void Wait(int x, int y, std::size_t entry) { waiting_[Key(x, y)].push_back(entry); }

  // The records waiting next to (x, y), which now has a field solved good,
  // in the order of their entries; they wait no longer.
  std::vector<std::size_t> Release(int x, int y) {
    std::vector<std::size_t> out;
    if (g_ <= 0 || waiting_.empty()) return out;
    for (int d = 1; d <= 8; ++d) {
      const auto k = NeighbourKey(x, y, d);
      if (!k) continue;
      const auto found = waiting_.find(*k);
      if (found == waiting_.end()) continue;
      out.insert(out.end(), found->second.begin(), found->second.end());
      waiting_.erase(found);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Whether a field has been solved good next to (x, y).
  bool HasNeighbour(int x, int y) const {
    if (g_ <= 0) return false;
    for (int d = 1; d <= 8; ++d)
      if (At(x, y, d) != nullptr) return true;
    return false;
  }

  // Whether record `entry` at (x, y) still waits; if so it waits no longer.
  bool StopWaiting(int x, int y, std::size_t entry) {
    const auto found = waiting_.find(Key(x, y));
    if (found == waiting_.end()) return false;
    std::vector<std::size_t>& entries = found->second;
    const auto at = std::find(entries.begin(), entries.end(), entry);
    if (at == entries.end()) return false;
    entries.erase(at);
    if (entries.empty()) waiting_.erase(found);
    return true;
  }

 private:
  // The field solved good at the neighbour of (x, y) in direction d.
  const BilinearField* At(int x, int y, int d) const {
    const auto k = NeighbourKey(x, y, d);
    if (!k) return nullptr;
    const auto found = fields_.find(*k);
    return found != fields_.end() ? &found->second : nullptr;
  }

  // The key of the neighbour of (x, y) in direction d; none beyond the
  // 32-bit range of positions.
  std::optional<std::uint64_t> NeighbourKey(int x, int y, int d) const {
    return KeyAt(x + static_cast<long long>(kNeighbourDX[static_cast<std::size_t>(d)]) * g_,
                 y + static_cast<long long>(kNeighbourDY[static_cast<std::size_t>(d)]) * g_);
  }
  static std::optional<std::uint64_t> KeyAt(long long x, long long y) {
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (x < lo || x > hi || y < lo || y > hi) return std::nullopt;
    return Key(static_cast<int>(x), static_cast<int>(y));
  }

  static std::uint64_t Key(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  }
  int g_;
  std::unordered_map<std::uint64_t, BilinearField> fields_;
  std::unordered_set<std::uint64_t> met_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> waiting_;
  std::vector<std::pair<int, int>> farther_;  // the offsets Nearest looks at, in its order
};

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
  const int LpatMin = s.params.LpatMin, LpatMax = s.params.LpatMax;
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
  struct Entry {
    bool record = false;
    PatternRecord prev;
  };
  std::vector<Entry> entries;
  entries.reserve(previous.size() / 4 + 1);
  long long records = 0;
  for (std::size_t i = 0; i < previous.size();) {
    const std::string t = LeftTrimmedUpper(previous[i]);
    Entry e;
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

  // Each record starts from the incremental field solved good in this pass
  // at a neighbour (a record exactly one grid step away), handed on as the
  // direct walk hands a parent's field on (EstimateFrom, no scan). The
  // neighbour preferred is the record solved just before, when it was solved
  // good and is a neighbour. After a record that was solved and failed, none
  // is preferred; a record copied bad from the previous result is not
  // solved and leaves the preference as it was. Without a preferred
  // neighbour, the first neighbour solved good in the directions 1..8 (the
  // four straight ones first) is taken. With no neighbour solved good, the
  // record starts from zero with a scan of whole-pixel positions, as the
  // pass's first record does, while no record of the pass is solved good
  // or when none of its neighbours has been met yet (it begins a walk of
  // its own).
  // A record whose neighbours met so far all failed (a spot, a hole) waits
  // instead, as if it had failed, for the end of the previous result: a
  // scan searches whole-pixel positions at every sweep of every corner, the
  // work of some hundred solves from a neighbour, and would be made next to
  // every spot, for records that mostly fail there too. The waiting records
  // are then solved, in their order, first those next to a record solved
  // good, each from a neighbour as above (and, when solved good, it lets
  // its waiting neighbours follow); then each one left from the field
  // solved good nearest to it, else from zero without a scan: between two
  // pictures of a sequence a record moves little, and a scan for each
  // record of a failing area (a noisy, faint speckle) would cost the work
  // of some hundred solves there, for records that mostly fail. Nearest looks
  // as far as a spot's failures reach: a spot fails the records whose
  // corner windows touch it, up to about a pattern size away, so it looks
  // the pattern size in grid steps and one more. Their records follow
  // those of the pass.
  bool lastSolvedGood = false;  // the record solved just before, at (lastX, lastY), was solved good
  int lastX = 0, lastY = 0;
  bool anySolvedGood = false;
  const int reach = grid.g > 0 ? (LpatMin + grid.g - 1) / grid.g + 1 : 0;
  PassPositions positions(grid.g, reach, static_cast<std::size_t>(records));
  int bad = 0;
  long long count = 0;
  int Lrec = 0;
  int lastSize = 0;
  const int N = grid.N();
  ProgressStep progress;
  std::vector<std::size_t> waiting;     // the records that waited, in their order
  std::vector<std::size_t> letGo;       // waiting records let go, solved in this order
  std::vector<bool> written(entries.size(), false);
  std::size_t nextLetGo = 0;

  // Appends the record of entry `e` as the pass writes it.
  auto writeRecord = [&](std::size_t e, int16_t r, double d1, double d2, const BilinearField& field) {
    const PatternRecord& prev = entries[e].prev;
    written[e] = true;
    result.records.push_back({.flag = r == -1 ? int16_t{-1} : int16_t{0},
                              .x = prev.x,
                              .y = prev.y,
                              .d1 = d1,
                              .d2 = d2,
                              .field = field,
                              .startPoint = prev.startPoint,
                              .size = Lrec,
                              .badCount = bad});
  };
  // When the job ends for too many bad patterns, the records still waiting
  // are written bad with the others (they were met, and failed to find a
  // start), and counted.
  auto writeWaitingBad = [&]() {
    for (std::size_t e : waiting) {
      if (written[e]) continue;
      const PatternRecord& prev = entries[e].prev;
      ++bad;
      host.MarkPattern(prev.x, prev.y, lastSize, false);
      writeRecord(e, 0, prev.d1, prev.d2, prev.field);
    }
  };

  enum class Start { NeighbourOrScan, MayWait, FartherOrScan };
  // Copies record `e` bad, lets it wait, or solves it. False when the job
  // ends at its progress step.
  auto passRecord = [&](std::size_t e, Start how) -> bool {
    const PatternRecord& prev = entries[e].prev;
    BilinearField P = prev.field;
    double d1 = prev.d1, d2 = prev.d2;
    int16_t r = 0;
    if (prev.flag == -1) {
      const int fromLast = lastSolvedGood ? positions.DirectionFrom(lastX, lastY, prev.x, prev.y) : 0;
      const auto neighbour = positions.Neighbour(prev.x, prev.y, fromLast);
      if (!neighbour && how == Start::MayWait && anySolvedGood && positions.NeighbourMet(prev.x, prev.y)) {
        positions.Met(prev.x, prev.y);
        positions.Wait(prev.x, prev.y, e);
        waiting.push_back(e);
        lastSolvedGood = false;
        return true;
      }
      // The neighbour's field; for a record let go after its wait with no
      // neighbour solved good, the field solved good nearest to it; else
      // zero with a scan.
      BilinearField start;
      int16_t startScan = -1;
      if (neighbour) {
        start = EstimateFrom(neighbour->first, neighbour->second, grid.g, LpatMin);
        startScan = 0;
      } else if (how == Start::FartherOrScan) {
        if (const auto farther = positions.Nearest(prev.x, prev.y)) {
          start = EstimateOver(farther->field, farther->dx, farther->dy, grid.g, LpatMin);
        }
        startScan = 0;
      }
      int L = LpatMin;
      Lrec = LpatMin;
      BilinearField O = start;
      for (;;) {
        lastSize = L;
        r = solve(job, job.scratch, prev.x + d1, prev.y + d2, start, L, O, startScan);
        if (r != 0) break;
        if (LpatMin >= LpatMax) break;
        L += 2;
        if (L > LpatMax) break;
        startScan = 0;
      }
      lastSolvedGood = r == -1;
      if (r == -1) {
        anySolvedGood = true;
        lastX = prev.x;
        lastY = prev.y;
        positions.Keep(prev.x, prev.y, O);
        if (how != Start::MayWait)
          for (std::size_t w : positions.Release(prev.x, prev.y)) letGo.push_back(w);
      } else {
        ++bad;
      }
      host.MarkPattern(prev.x, prev.y, lastSize, r == -1);
      d1 = O.au * 0.5 + d1 + O.bu * 0.5 + O.cu * 0.25 + O.du;
      d2 = O.av * 0.5 + d2 + O.bv * 0.5 + O.cv * 0.25 + O.dv;
      // The displacements at the pattern's corners add up across the
      // pictures: the previous result's and this one's.
      const CornerValues u{P.du + O.du, P.du + P.au + O.du + O.au,
                           P.du + P.au + P.bu + P.cu + O.du + O.au + O.bu + O.cu, P.du + P.bu + O.du + O.bu};
      const CornerValues v{P.dv + O.dv, P.dv + P.av + O.dv + O.av,
                           P.dv + P.av + P.bv + P.cv + O.dv + O.av + O.bv + O.cv, P.dv + P.bv + O.dv + O.bv};
      P = FieldFromCorners(u, v);
    } else {
      r = 0;
      ++bad;
      host.MarkPattern(prev.x, prev.y, lastSize, false);
    }
    positions.Met(prev.x, prev.y);
    ++count;
    writeRecord(e, r, d1, d2, P);
    const ProgressStep::Outcome outcome = progress.Step(host, count, N, static_cast<double>(bad) / std::max(N, 1));
    if (outcome == ProgressStep::Outcome::TooManyBad) writeWaitingBad();
    return GoOnAfter(outcome, host, resultPath, result, pool);
  };

  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (!entries[e].record) {
      ++count;
      continue;
    }
    if (!passRecord(e, Start::MayWait)) return 0;
  }
  // The waiting records: those next to a record solved good, and those
  // their solves let go, then each one left.
  for (std::size_t e : waiting) {
    const PatternRecord& w = entries[e].prev;
    if (positions.HasNeighbour(w.x, w.y) && positions.StopWaiting(w.x, w.y, e)) letGo.push_back(e);
  }
  auto passLetGo = [&]() -> bool {
    for (; nextLetGo < letGo.size(); ++nextLetGo)
      if (!passRecord(letGo[nextLetGo], Start::NeighbourOrScan)) return false;
    return true;
  };
  if (!passLetGo()) return 0;
  for (std::size_t e : waiting) {
    if (!positions.StopWaiting(entries[e].prev.x, entries[e].prev.y, e)) continue;
    if (!passRecord(e, Start::FartherOrScan) || !passLetGo()) return 0;
  }
  if (!WriteResult(host, resultPath, result, pool)) return 0;
  EndLines(host, start, N, bad);
  return -1;
}

}  // namespace dz
