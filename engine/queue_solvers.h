// Entries of a queue that grows while it is worked through, solved ahead on
// the engine's threads and taken back one at a time, in queue order, by the
// thread that owns the queue. Everything an entry's solve reads must be
// settled before the entry is published. Its outcome goes to slot
// position % capacity of a ring the owner keeps; an entry is started only
// once the entry `capacity` places before it has been taken back and
// released, so that the ring never grows with the queue.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace dz {

class WorkerPool;

class QueueSolvers {
 public:
  // solve(position, worker) solves entry `position` on thread `worker` (0
  // the owner, the others those of `pool`) and keeps its outcome in slot
  // position % capacity. Entries before `first` are none of this object's.
  // The pool's other threads start at once and wait for entries; the pool
  // runs nothing else until Stop.
  QueueSolvers(WorkerPool& pool, std::size_t capacity, std::size_t first,
               std::function<void(std::size_t position, int worker)> solve);
  ~QueueSolvers();  // Stop, with any exception dropped
  QueueSolvers(const QueueSolvers&) = delete;
  QueueSolvers& operator=(const QueueSolvers&) = delete;

  // Entries before `queued` may be solved; those before `released` have
  // been taken back and their slots may be used again.
  void Advance(std::size_t released, std::size_t queued);
  // Returns once entry `position` (queued, and the first not released) is
  // solved; until then the owner solves entries itself when there are any
  // to start, and otherwise sleeps.
  void Take(std::size_t position);
  // No entry is started any more: returns when the threads have finished
  // the solves they are in, and rethrows the first exception a solve threw
  // on one of them.
  void Stop();

 private:
  bool CanStart() const { return next_ < queued_ && next_ < released_ + capacity_; }
  void SolveLoop(int worker);

  WorkerPool& pool_;
  const std::size_t capacity_;
  const std::function<void(std::size_t, int)> solve_;
  std::function<void(int)> loop_;
  bool running_ = false;  // the pool's threads are in SolveLoop

  std::mutex mutex_;
  std::condition_variable entries_;  // the threads wait here for entries
  std::condition_variable solved_;   // the owner waits here for its entry
  std::size_t queued_ = 0, released_ = 0, next_ = 0;
  std::vector<char> ready_;  // by slot: solved, not yet taken back
  int idleThreads_ = 0;
  bool ownerWaiting_ = false;
  bool stopping_ = false;
  bool failed_ = false;  // a solve threw on one of the threads
};

}  // namespace dz
