#include "queue_solvers.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "worker_pool.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dz {

namespace {

// How long a thread with nothing to do keeps looking before it sleeps: a
// little more than the solve of a small pattern, so that a steady stream of
// entries never puts the threads to sleep, while an idle pool soon gives
// its processors back.
constexpr std::chrono::microseconds kLookAround(60);

// Keeps looking while the time is not up: call with the number of fruitless
// looks so far.
class Patience {
 public:
  bool Wait() {
    if ((++looks_ & 63) == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (looks_ == 64) since_ = now;
      else if (now - since_ >= kLookAround) return false;
    }
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
    return true;
  }
  void Reset() { looks_ = 0; }

 private:
  unsigned looks_ = 0;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace

QueueSolverThreads::QueueSolverThreads(WorkerPool& pool, std::size_t slots, std::size_t first,
                                       std::function<void(std::size_t, int)> solve)
    : pool_(pool),
      slots_(std::max<std::size_t>(slots, 1)),
      solve_(std::move(solve)),
      queued_(first),
      released_(first),
      next_(first),
      solved_(new std::atomic<std::size_t>[slots_]) {
  for (std::size_t s = 0; s < slots_; ++s) solved_[s].store(0, std::memory_order_relaxed);
  if (pool_.Threads() < 2) return;
  loop_ = [this](int worker) { SolveLoop(worker); };
  pool_.Start(loop_);
  running_ = true;
}

QueueSolverThreads::~QueueSolverThreads() {
  try {
    Stop();
  } catch (...) {
  }
}

std::size_t QueueSolverThreads::StartLimit() const {
  // An entry at or past `queued` is not settled yet; one at or past
  // released + slots would write a slot the owner may still read.
  return std::min(queued_.load(), released_.load() + slots_);
}

bool QueueSolverThreads::Claim(std::size_t& position) {
  std::size_t n = next_.load();
  for (;;) {
    if (stopping_.load() || n >= StartLimit()) return false;
    if (next_.compare_exchange_weak(n, n + 1)) {
      position = n;
      return true;
    }
  }
}

void QueueSolverThreads::Solved(std::size_t position) {
  solved_[position % slots_].store(position + 1);
  if (ownerWaitsFor_.load() == position) {
    std::lock_guard<std::mutex> lock(mutex_);
    taken_.notify_one();
  }
}

void QueueSolverThreads::SolveLoop(int worker) {
  Patience patience;
  for (;;) {
    std::size_t position;
    if (Claim(position)) {
      try {
        solve_(position, worker);
      } catch (...) {
        failed_.store(true);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          taken_.notify_one();
        }
        throw;
      }
      Solved(position);
      patience.Reset();
      continue;
    }
    if (stopping_.load()) return;
    if (patience.Wait()) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    sleepers_.fetch_add(1);
    while (!stopping_.load() && next_.load() >= StartLimit()) entries_.wait(lock);
    sleepers_.fetch_sub(1);
    patience.Reset();
  }
}

void QueueSolverThreads::Advance(std::size_t released, std::size_t queued) {
  released_.store(released);
  queued_.store(queued);
  const int sleeping = sleepers_.load();
  if (sleeping == 0) return;
  const std::size_t limit = StartLimit(), next = next_.load();
  if (next >= limit) return;
  const std::size_t wake = std::min<std::size_t>(limit - next, static_cast<std::size_t>(sleeping));
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t w = 0; w < wake; ++w) entries_.notify_one();
}

void QueueSolverThreads::Take(std::size_t position) {
  const std::atomic<std::size_t>& slot = solved_[position % slots_];
  Patience patience;
  for (;;) {
    if (slot.load() == position + 1) return;
    if (failed_.load()) {
      Stop();  // rethrows the thread's exception
      throw std::logic_error("a solve failed on one of the engine's threads");
    }
    std::size_t own;
    if (Claim(own)) {
      solve_(own, 0);
      solved_[own % slots_].store(own + 1);
      patience.Reset();
      continue;
    }
    if (patience.Wait()) continue;
    // Only a solver can change what the owner waits for: its entry solved,
    // or a failure.
    std::unique_lock<std::mutex> lock(mutex_);
    ownerWaitsFor_.store(position);
    while (slot.load() != position + 1 && !failed_.load()) taken_.wait(lock);
    ownerWaitsFor_.store(kNobody);
    patience.Reset();
  }
}

void QueueSolverThreads::Stop() {
  if (!running_) return;
  stopping_.store(true);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.notify_all();
  }
  running_ = false;
  pool_.Wait();
}

}  // namespace dz
