// Entries of a queue that grows while it is worked through, solved ahead on
// the engine's threads and taken back one at a time, in queue order, by the
// thread that owns the queue. Everything an entry's solve reads must be
// settled before the entry is published. Its outcome goes to a ring of
// slots that the solvers own; an entry is started only once the entry a
// ring's length before it has been taken back and released, so that the
// ring never grows with the queue.
//
// The hand-off costs far less than a solve of the smallest pattern: an entry
// is claimed and reported solved through atomic counters, without a lock. A
// thread that finds nothing to do keeps looking for a short while before it
// sleeps, and a sleeping thread is woken only when there is work for it: the
// owner wakes one solver per entry that can start, the solvers wake the
// owner only for the entry it waits for.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dz {

class WorkerPool;

// A queue that holds at most the number of entries it is made for. Entries
// are appended by its owner and never move, so that the solvers can read
// the entries published to them while the owner appends more; an entry
// beyond the capacity is refused (std::length_error), never stored
// elsewhere.
template <class Entry>
class FixedQueue {
 public:
  explicit FixedQueue(std::size_t capacity)
      : entries_(std::make_unique_for_overwrite<Entry[]>(capacity)), capacity_(capacity) {}
  FixedQueue(const FixedQueue&) = delete;
  FixedQueue& operator=(const FixedQueue&) = delete;

  std::size_t size() const { return size_; }
  const Entry& operator[](std::size_t position) const { return entries_[position]; }
  void push_back(const Entry& entry) {
    if (size_ == capacity_) throw std::length_error("an entry beyond the queue's capacity");
    entries_[size_++] = entry;
  }
  // Empties the queue for another walk; no solver may be reading it.
  void clear() { size_ = 0; }

 private:
  std::unique_ptr<Entry[]> entries_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// The threads and counters of the solvers below, by queue position: the
// slot of entry `position` is position % slots.
class QueueSolverThreads {
 public:
  // solve(position, worker) solves entry `position` on thread `worker` (0
  // the owner, the others those of `pool`) and keeps its outcome in slot
  // position % slots. Entries before `first` are none of this object's.
  // The pool's other threads start at once and wait for entries; the pool
  // runs nothing else until Stop.
  QueueSolverThreads(WorkerPool& pool, std::size_t slots, std::size_t first,
                     std::function<void(std::size_t position, int worker)> solve);
  ~QueueSolverThreads();  // Stop, with any exception dropped
  QueueSolverThreads(const QueueSolverThreads&) = delete;
  QueueSolverThreads& operator=(const QueueSolverThreads&) = delete;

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
  const std::size_t slots_;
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

// The solvers of the entries of `queue`, which they only read, with the
// ring of their outcomes: solve(entry, worker) gives the outcome of an
// entry, on thread `worker` (0 the owner). The ring holds `ring` outcomes
// (at least one); Take hands back an entry's outcome, valid until the entry
// is released.
template <class Entry, class Outcome>
class QueueSolvers {
 public:
  QueueSolvers(WorkerPool& pool, const FixedQueue<Entry>& queue, std::size_t ring, std::size_t first,
               std::function<Outcome(const Entry& entry, int worker)> solve)
      : queue_(queue),
        ring_(std::max<std::size_t>(ring, 1)),
        solve_(std::move(solve)),
        threads_(pool, ring_.size(), first,
                 [this](std::size_t position, int worker) { Slot(position) = solve_(queue_[position], worker); }) {}

  // Entries before `released` have been taken back and their outcomes are
  // no longer read; the queue's entries so far may be solved. Called by
  // the queue's owner, after it has settled what the new entries' solves
  // read. `released` never goes down.
  void Advance(std::size_t released) { threads_.Advance(released, queue_.size()); }
  // The outcome of entry `position` (queued, and the first not released),
  // once solved; see QueueSolverThreads::Take.
  const Outcome& Take(std::size_t position) {
    threads_.Take(position);
    return Slot(position);
  }
  // See QueueSolverThreads::Stop.
  void Stop() { threads_.Stop(); }

 private:
  Outcome& Slot(std::size_t position) { return ring_[position % ring_.size()]; }

  const FixedQueue<Entry>& queue_;
  std::vector<Outcome> ring_;  // never resized: the threads hold its length
  const std::function<Outcome(const Entry&, int)> solve_;
  QueueSolverThreads threads_;  // last: its threads end before the rest goes
};

}  // namespace dz
