// Entries of a queue that grows while it is worked through, solved ahead on
// the engine's threads and taken back one at a time, in queue order, by the
// thread that owns the queue. Everything an entry's solve reads must be
// settled before the entry is published. Its outcome goes to slot
// position % capacity of a ring the owner keeps; an entry is started only
// once the entry `capacity` places before it has been taken back and
// released, so that the ring never grows with the queue.
//
// The hand-off costs far less than a solve of the smallest pattern: an entry
// is claimed and reported solved through atomic counters, without a lock. A
// thread that finds nothing to do keeps looking for a short while before it
// sleeps, and a sleeping thread is woken only when there is work for it: the
// owner wakes one solver per entry that can start, the solvers wake the
// owner only for the entry it waits for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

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
  // been taken back and their slots may be used again. Neither number ever
  // goes down.
  void Advance(std::size_t released, std::size_t queued);
  // Returns once entry `position` (queued, and the first not released) is
  // solved; until then the owner solves entries itself when there are any
  // to start, and otherwise waits.
  void Take(std::size_t position);
  // No entry is started any more: returns when the threads have finished
  // the solves they are in, and rethrows the first exception a solve threw
  // on one of them.
  void Stop();

 private:
  static constexpr std::size_t kNobody = ~std::size_t{0};

  // Entries from next_ up to this one may start now.
  std::size_t StartLimit() const;
  // Claims the next entry that may start; false when there is none.
  bool Claim(std::size_t& position);
  // Marks entry `position` solved and wakes the owner if it waits for it.
  void Solved(std::size_t position);
  void SolveLoop(int worker);

  WorkerPool& pool_;
  const std::size_t capacity_;
  const std::function<void(std::size_t, int)> solve_;
  std::function<void(int)> loop_;
  bool running_ = false;  // the pool's threads are in SolveLoop

  // Each counter on a cache line of its own: the owner writes the first
  // two, every solver the third.
  alignas(64) std::atomic<std::size_t> queued_;
  alignas(64) std::atomic<std::size_t> released_;
  alignas(64) std::atomic<std::size_t> next_;  // the next entry to claim
  alignas(64) std::atomic<bool> stopping_{false};
  std::atomic<bool> failed_{false};  // a solve threw on one of the threads
  // By slot: 1 + the position of the last entry solved in it (0: none).
  std::unique_ptr<std::atomic<std::size_t>[]> solved_;

  // Sleeping. A sleeper is counted (and the owner's entry named) under the
  // mutex before it checks for work a last time, and whoever makes work
  // notifies under the mutex, so that no wake-up is lost.
  std::mutex mutex_;
  std::condition_variable entries_;  // the solvers sleep here
  std::condition_variable taken_;    // the owner sleeps here
  alignas(64) std::atomic<int> sleepers_{0};
  std::atomic<std::size_t> ownerWaitsFor_{kNobody};
};

}  // namespace dz
