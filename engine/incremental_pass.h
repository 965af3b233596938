// The pass of an incremental job over the previous result's records, one
// after the other, and the two rules that steer it: where a record starts,
// and when a record that waits is let go. Both rules are functions of what
// the pass knows at that moment and nothing else.
//
// Each record starts from the incremental field solved good in this pass at
// a neighbour (a record exactly one grid step away), handed on as the direct
// walk hands a parent's field on (EstimateFrom, no scan). The neighbour
// preferred is the record solved just before, when it was solved good and
// is a neighbour. After a record that was solved and failed, none is
// preferred; a record copied bad from the previous result is not solved and
// leaves the preference as it was. Without a preferred neighbour, the first
// neighbour solved good in the directions 1..8 (the four straight ones
// first) is taken. With no neighbour solved good, the record starts from
// zero with a scan of whole-pixel positions, as the pass's first record
// does, while no record of the pass is solved good or when none of its
// neighbours has been met yet (it begins a walk of its own).
//
// A record whose neighbours met so far all failed (a spot, a hole) waits
// instead, as if it had failed, for the end of the previous result: a scan
// searches whole-pixel positions at every sweep of every corner, the work
// of some hundred solves from a neighbour, and would be made next to every
// spot, for records that mostly fail there too. The waiting records are
// then solved, in their order, first those next to a record solved good,
// each from a neighbour as above (and, when solved good, it lets its
// waiting neighbours follow); then each one left from the field solved good
// nearest to it, else from zero without a scan: between two pictures of a
// sequence a record moves little, and a scan for each record of a failing
// area (a noisy, faint speckle) would cost the work of some hundred solves
// there, for records that mostly fail. Nearest looks as far as a spot's
// failures reach: a spot fails the records whose corner windows touch it,
// up to about a pattern size away, so it looks the pattern size in grid
// steps and one more. Their records follow those of the pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "calculation.h"
#include "engine_host.h"
#include "engine_job.h"
#include "job_data.h"
#include "pass_positions.h"
#include "pattern_grid.h"

namespace dz {

// Whose turn it is in the pass: the stage the pass is in, and the stage in
// which a record comes to be solved.
enum class Turn {
  InOrder,     // the previous result's records, in their order
  NextToGood,  // after the pass, a waiting record next to one solved good
  LeftOver,    // then each waiting record left with no neighbour solved good, in its order
};

// Where a record starts.
enum class RecordStart {
  PreferredNeighbour,  // from the field of the record solved just before, a neighbour solved good
  FirstGoodNeighbour,  // from the field of its first neighbour solved good in the directions 1..8
  Waits,               // not yet: it waits for a neighbour solved good
  NearestGood,         // from the field of the record solved good nearest to it, without a scan
  ZeroWithScan,        // from zero, with a scan of whole-pixel positions
  ZeroWithoutScan,     // from zero, without a scan
};

// What the pass knows of a record's surroundings when it comes to it.
struct Surroundings {
  bool preferredNeighbourGood = false;  // the record solved just before is a neighbour, solved good
  bool neighbourGood = false;           // a neighbour has a field solved good (the preferred one too)
  bool neighbourMet = false;            // a neighbour has been met: solved, copied bad or waiting
  bool anySolvedGood = false;           // a record of the pass has been solved good
  bool goodWithinReach = false;         // a record within the reach of Nearest (or a neighbour) is solved good
};

// Where a record solved in turn `turn` starts: from a neighbour solved good
// whenever there is one, the preferred one first; else, in the order of
// the previous result, it waits once a record of the pass is solved good
// and a neighbour of it has been met, and starts from zero with a scan
// before that (it begins a walk of its own); let go as a record left over,
// it starts from the nearest record solved good, else from zero without a
// scan. A record let go next to one solved good has a neighbour solved
// good; without one it would start from zero with a scan.
RecordStart StartOf(Turn turn, const Surroundings& around);

// Whether a waiting record goes at the turn `now`, and in which turn it is
// solved: in the order of the previous result none goes; after it, a
// record goes as soon as a neighbour of it has a field solved good
// (NextToGood), and, once the turn of those left has come, without one
// (LeftOver).
std::optional<Turn> LetGo(Turn now, bool neighbourGood);

// An entry of the previous result's lines after [RESULTS]: a record, or a
// line beginning with "[", which is skipped but counts as processed.
struct PassEntry {
  bool record = false;
  PatternRecord prev;
};

// The pass over the entries of the previous result: it solves their
// records one at a time in the job's own scratch (a solve's scans share out
// their positions over the pool lent to that scratch), appends the records
// it writes to `records`, marks each pattern on the host and takes a
// progress step after each record written.
class IncrementalPass {
 public:
  IncrementalPass(EngineJob& job, const PatternGrid& grid, EngineHost& host, const PatternSolver& solve,
                  const std::vector<PassEntry>& entries, std::vector<PatternRecord>& records);

  // Passes every entry and then the records that waited. Go when the pass
  // reached its end; else the outcome of the progress step that ended it
  // (when too many patterns are bad, the records still waiting have been
  // written bad and counted first, as met and failed to find a start).
  ProgressStep::Outcome Run();
  // The bad patterns so far.
  int Bad() const { return bad_; }

 private:
  // The record's surroundings as the start rule reads them, with the
  // fields they give: `neighbour` holds the one to start from whenever
  // around.neighbourGood holds, `nearest` the nearest beyond the neighbours
  // whenever around.goodWithinReach holds without a neighbour solved good.
  struct Looked {
    Surroundings around;
    std::optional<PassPositions::GoodNeighbour> neighbour;
    std::optional<PassPositions::Farther> nearest;
  };
  Looked LookAround(const PatternRecord& prev) const;
  // The estimate and the scan a record starts from (not for Waits).
  struct Estimate {
    BilinearField field;
    int16_t scan = 0;
  };
  Estimate EstimateOf(RecordStart start, const Looked& looked) const;

  // Copies entry e's record bad, lets it wait, or solves it in turn `turn`.
  ProgressStep::Outcome PassRecord(std::size_t e, Turn turn);
  // Solves entry e's record from `estimate` at the sizes LpatMin,
  // LpatMin + 2, ... up to LpatMax until one is solved good; its field out.
  int16_t Solve(const PatternRecord& prev, const Estimate& estimate, BilinearField& out);
  // The waiting records let go so far, solved in their order.
  ProgressStep::Outcome PassLetGo();
  // Appends the record of entry e as the pass writes it.
  void Write(std::size_t e, int16_t r, double d1, double d2, const BilinearField& field);
  // Writes the records still waiting bad, and counts them.
  void WriteWaitingBad();

  EngineJob& job_;
  const PatternGrid& grid_;
  EngineHost& host_;
  const PatternSolver& solve_;
  const std::vector<PassEntry>& entries_;
  std::vector<PatternRecord>& records_;
  const int LpatMin_, LpatMax_;
  PassPositions positions_;
  ProgressStep progress_;
  Turn now_ = Turn::InOrder;
  bool lastSolvedGood_ = false;  // the record solved just before, at (lastX_, lastY_), was solved good
  int lastX_ = 0, lastY_ = 0;
  int bad_ = 0;
  long long count_ = 0;           // entries processed: the progress step's count
  int sizeWritten_ = 0;           // the size a record is written with: LpatMin once a record is solved
  int lastSize_ = 0;              // the size of the last attempt, for the marks
  std::vector<std::size_t> waiting_;  // the records that waited, in their order
  std::vector<std::size_t> letGo_;    // waiting records let go, solved in this order
  std::size_t nextLetGo_ = 0;
  std::vector<bool> written_;         // by entry: its record has been written
};

}  // namespace dz
