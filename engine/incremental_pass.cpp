#include "incremental_pass.h"

#include <algorithm>

#include "field_composition.h"
#include "field_estimate.h"

namespace dz {

RecordStart StartOf(Turn turn, const Surroundings& around) {
  if (around.preferredNeighbourGood) return RecordStart::PreferredNeighbour;
  if (around.neighbourGood) return RecordStart::FirstGoodNeighbour;
  switch (turn) {
    case Turn::InOrder:
      return around.anySolvedGood && around.neighbourMet ? RecordStart::Waits : RecordStart::ZeroWithScan;
    case Turn::NextToGood:
      return RecordStart::ZeroWithScan;
    case Turn::LeftOver:
      return around.goodWithinReach ? RecordStart::NearestGood : RecordStart::ZeroWithoutScan;
  }
  return RecordStart::ZeroWithScan;
}

std::optional<Turn> LetGo(Turn now, bool neighbourGood) {
  if (now == Turn::InOrder) return std::nullopt;
  if (neighbourGood) return Turn::NextToGood;
  if (now == Turn::LeftOver) return Turn::LeftOver;
  return std::nullopt;
}

namespace {

std::size_t RecordsOf(const std::vector<PassEntry>& entries) {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const PassEntry& e) { return e.record; }));
}

}  // namespace

IncrementalPass::IncrementalPass(EngineJob& job, const PatternGrid& grid, EngineHost& host,
                                 const PatternSolver& solve, const std::vector<PassEntry>& entries,
                                 std::vector<PatternRecord>& records)
    : job_(job),
      grid_(grid),
      host_(host),
      solve_(solve),
      entries_(entries),
      records_(records),
      LpatMin_(job.settings.params.LpatMin),
      LpatMax_(job.settings.params.LpatMax),
      positions_(grid.g, grid.g > 0 ? (LpatMin_ + grid.g - 1) / grid.g + 1 : 0, RecordsOf(entries)),
      written_(entries.size(), false) {}

ProgressStep::Outcome IncrementalPass::Run() {
  using Outcome = ProgressStep::Outcome;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    if (!entries_[e].record) {
      ++count_;
      continue;
    }
    if (const Outcome o = PassRecord(e, Turn::InOrder); o != Outcome::Go) return o;
  }
  // The waiting records: those next to a record solved good, and those
  // their solves let go, then each one left.
  now_ = Turn::NextToGood;
  for (std::size_t e : waiting_) {
    const PatternRecord& w = entries_[e].prev;
    if (LetGo(now_, positions_.HasNeighbour(w.x, w.y)) && positions_.StopWaiting(w.x, w.y, e)) letGo_.push_back(e);
  }
  if (const Outcome o = PassLetGo(); o != Outcome::Go) return o;
  now_ = Turn::LeftOver;
  for (std::size_t e : waiting_) {
    const PatternRecord& w = entries_[e].prev;
    const std::optional<Turn> turn = LetGo(now_, positions_.HasNeighbour(w.x, w.y));
    if (!turn || !positions_.StopWaiting(w.x, w.y, e)) continue;
    if (const Outcome o = PassRecord(e, *turn); o != Outcome::Go) return o;
    if (const Outcome o = PassLetGo(); o != Outcome::Go) return o;
  }
  return Outcome::Go;
}

ProgressStep::Outcome IncrementalPass::PassLetGo() {
  for (; nextLetGo_ < letGo_.size(); ++nextLetGo_)
    if (const ProgressStep::Outcome o = PassRecord(letGo_[nextLetGo_], Turn::NextToGood);
        o != ProgressStep::Outcome::Go)
      return o;
  return ProgressStep::Outcome::Go;
}

IncrementalPass::Looked IncrementalPass::LookAround(const PatternRecord& prev) const {
  Looked l;
  const int preferred = lastSolvedGood_ ? positions_.DirectionFrom(lastX_, lastY_, prev.x, prev.y) : 0;
  if (preferred != 0) l.neighbour = positions_.NeighbourIn(prev.x, prev.y, preferred);
  l.around.preferredNeighbourGood = l.neighbour.has_value();
  if (!l.neighbour) l.neighbour = positions_.FirstGoodNeighbour(prev.x, prev.y);
  l.around.neighbourGood = l.neighbour.has_value();
  // A neighbour solved good has been met, and lies within reach: the
  // look-ups beyond it are spared.
  l.around.neighbourMet = l.around.neighbourGood || positions_.NeighbourMet(prev.x, prev.y);
  l.around.anySolvedGood = positions_.AnySolvedGood();
  if (!l.neighbour) l.nearest = positions_.Nearest(prev.x, prev.y);
  l.around.goodWithinReach = l.around.neighbourGood || l.nearest.has_value();
  return l;
}

IncrementalPass::Estimate IncrementalPass::EstimateOf(RecordStart start, const Looked& looked) const {
  switch (start) {
    case RecordStart::PreferredNeighbour:
    case RecordStart::FirstGoodNeighbour:
      return {EstimateFrom(looked.neighbour->field, looked.neighbour->direction, grid_.g, LpatMin_), 0};
    case RecordStart::NearestGood:
      return {EstimateOver(looked.nearest->field, looked.nearest->dx, looked.nearest->dy, grid_.g, LpatMin_), 0};
    case RecordStart::ZeroWithoutScan:
      return {BilinearField{}, 0};
    case RecordStart::Waits:
    case RecordStart::ZeroWithScan:
      break;
  }
  return {BilinearField{}, -1};
}

int16_t IncrementalPass::Solve(const PatternRecord& prev, const Estimate& estimate, BilinearField& out) {
  int L = LpatMin_;
  sizeWritten_ = LpatMin_;
  int16_t scan = estimate.scan;
  out = estimate.field;
  int16_t r = 0;
  for (;;) {
    lastSize_ = L;
    r = solve_(job_, job_.scratch, prev.x + prev.d1, prev.y + prev.d2, estimate.field, L, out, scan);
    if (r != 0) break;
    if (LpatMin_ >= LpatMax_) break;
    L += 2;
    if (L > LpatMax_) break;
    scan = 0;
  }
  return r;
}

ProgressStep::Outcome IncrementalPass::PassRecord(std::size_t e, Turn turn) {
  const PatternRecord& prev = entries_[e].prev;
  BilinearField P = prev.field;
  double d1 = prev.d1, d2 = prev.d2;
  int16_t r = 0;
  if (prev.flag == -1) {
    const Looked looked = LookAround(prev);
    const RecordStart start = StartOf(turn, looked.around);
    if (start == RecordStart::Waits) {
      positions_.Met(prev.x, prev.y);
      positions_.Wait(prev.x, prev.y, e);
      waiting_.push_back(e);
      lastSolvedGood_ = false;
      return ProgressStep::Outcome::Go;
    }
    BilinearField O;
    r = Solve(prev, EstimateOf(start, looked), O);
    lastSolvedGood_ = r == -1;
    if (r == -1) {
      lastX_ = prev.x;
      lastY_ = prev.y;
      positions_.Keep(prev.x, prev.y, O);
      // The records waiting next to it, which now has a field solved good.
      if (LetGo(now_, true))
        for (std::size_t w : positions_.Release(prev.x, prev.y)) letGo_.push_back(w);
    } else {
      ++bad_;
    }
    host_.MarkPattern(prev.x, prev.y, lastSize_, r == -1);
    d1 = O.au * 0.5 + d1 + O.bu * 0.5 + O.cu * 0.25 + O.du;
    d2 = O.av * 0.5 + d2 + O.bv * 0.5 + O.cv * 0.25 + O.dv;
    // The record's field, over the square of the size it is written with:
    // the previous record's field (over the square of its record's size,
    // about the centre in the first picture) followed by the field O found
    // over the square of the last attempt, about the centre the previous
    // record put in the reference picture. A previous record without a size
    // is taken over the square written.
    const double previousSide = prev.size > 0 ? prev.size : sizeWritten_;
    P = ComposeFields({P, previousSide, 0, 0}, {O, static_cast<double>(lastSize_), prev.d1, prev.d2},
                      sizeWritten_);
  } else {
    ++bad_;
    host_.MarkPattern(prev.x, prev.y, lastSize_, false);
  }
  positions_.Met(prev.x, prev.y);
  ++count_;
  Write(e, r, d1, d2, P);
  const int N = grid_.N();
  const ProgressStep::Outcome outcome =
      progress_.Step(host_, count_, N, static_cast<double>(bad_) / std::max(N, 1));
  if (outcome == ProgressStep::Outcome::TooManyBad) WriteWaitingBad();
  return outcome;
}

void IncrementalPass::Write(std::size_t e, int16_t r, double d1, double d2, const BilinearField& field) {
  const PatternRecord& prev = entries_[e].prev;
  written_[e] = true;
  records_.push_back({.flag = r == -1 ? int16_t{-1} : int16_t{0},
                      .x = prev.x,
                      .y = prev.y,
                      .d1 = d1,
                      .d2 = d2,
                      .field = field,
                      .startPoint = prev.startPoint,
                      .size = sizeWritten_,
                      .badCount = bad_});
}

// The records still waiting when the job ends for too many bad patterns
// were met like the others: they are written bad, having failed to find a
// start, and counted. A record that waited and has been solved since is
// written already.
void IncrementalPass::WriteWaitingBad() {
  for (std::size_t e : waiting_) {
    if (written_[e]) continue;
    const PatternRecord& prev = entries_[e].prev;
    ++bad_;
    host_.MarkPattern(prev.x, prev.y, lastSize_, false);
    Write(e, 0, prev.d1, prev.d2, prev.field);
  }
}

}  // namespace dz
