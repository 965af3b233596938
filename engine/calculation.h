// The calculation of a job: the walk of a direct job over the pattern grid
// from each start point, and the pass of an incremental job over the records
// of the previous result. Both write the job's result file whole at the end:
// a job stopped by the user leaves an existing result file as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine_host.h"
#include "engine_job.h"
#include "pattern_grid.h"
#include "result_text.h"

namespace dz {

// Solves one pattern (the engine's SolvePattern, or a stand-in in tests) in
// the scratch of the thread that calls it.
using PatternSolver = std::function<int16_t(const EngineJob& job, SolverScratch& scratch, double x, double y,
                                            const BilinearField& in, int& L, BilinearField& out,
                                            int16_t scanFirst)>;
PatternSolver DefaultPatternSolver();

// Window updates of a calculation, made only when the share of patterns
// processed has moved by more than 4 percentage points.
class ProgressStep {
 public:
  enum class Outcome { Go, Stopped, TooManyBad };
  // `done` patterns of `total`; `ratio` the share of bad patterns.
  Outcome Step(EngineHost& host, long long done, long long total, double ratio);

 private:
  long long last_ = 0;
};

// Where a calculation writes and how it ends.
struct CalculationOutput {
  std::string resultPath;
  std::vector<std::string> lines;  // the result file being formed
};

// The walk of a direct job. -1 when every walk ended normally; 0 when the
// user stopped it (the result file is then not written), when too many
// patterns failed (the result so far is written), or when the result file
// cannot be written (after a log line).
// Queued patterns are solved on `threads` threads (0: EngineThreads()),
// each in its own scratch, as soon as they are queued; the records, the
// neighbours, the counters and the window follow in queue order on the
// calling thread, so that the result file is the same byte for byte
// whatever the number of threads. The first pattern of a walk is solved
// alone, the positions of its scans shared out over the threads. A
// stand-in solver is called from several threads at once unless `threads`
// is 1.
int16_t PropagateGrid(EngineJob& job, PatternGrid& grid, EngineHost& host, const std::string& resultPath,
                      const PatternSolver& solve = DefaultPatternSolver(), int threads = 0);

// The head of an incremental job's result: the previous result's lines up
// to its "[RESULTS]" line with the current pictures and predecessor set.
// `records` are its lines after that line as ReadResultText keeps them.
// False (after a log line) when the previous result is missing, empty,
// refused for its size or has no "[RESULTS]" line, or when a name to set
// holds a line end (vq::Profile::Set refuses it).
bool WriteIncrementalHeader(const JobSettings& settings, EngineHost& host, std::vector<std::string>& head,
                            RecordLines& records);

// The pass of an incremental job over the previous result's records, one
// after the other, each started from the field solved good in this pass at
// a neighbour one grid step away (from zero with a scan of whole-pixel
// positions, as the first record, where there is none yet). A record whose
// neighbours met so far all failed waits for the end of the previous
// result, and is then solved from a neighbour solved good by then, else
// from the nearest field solved good (as far as a spot's failures reach),
// else from zero without a scan; such records are written after the
// others (see IncrementalPass). -1 when it reached the end of the previous
// result; 0 when stopped, ended for too many bad patterns, or when the
// previous result cannot be used (after a log line).
int16_t RunIncremental(EngineJob& job, PatternGrid& grid, EngineHost& host, const std::string& resultPath,
                       const PatternSolver& solve = DefaultPatternSolver());

}  // namespace dz
