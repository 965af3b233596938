#include "queue_solvers.h"

#include <algorithm>
#include <stdexcept>

#include "worker_pool.h"

namespace dz {

QueueSolvers::QueueSolvers(WorkerPool& pool, std::size_t capacity, std::size_t first,
                           std::function<void(std::size_t, int)> solve)
    : pool_(pool),
      capacity_(std::max<std::size_t>(capacity, 1)),
      solve_(std::move(solve)),
      queued_(first),
      released_(first),
      next_(first),
      ready_(capacity_, 0) {
  if (pool_.Threads() < 2) return;
  loop_ = [this](int worker) { SolveLoop(worker); };
  pool_.Start(loop_);
  running_ = true;
}

QueueSolvers::~QueueSolvers() {
  try {
    Stop();
  } catch (...) {
  }
}

void QueueSolvers::SolveLoop(int worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (!CanStart()) {
      ++idleThreads_;
      entries_.wait(lock);
      --idleThreads_;
      continue;
    }
    const std::size_t position = next_++;
    lock.unlock();
    try {
      solve_(position, worker);
    } catch (...) {
      lock.lock();
      failed_ = true;
      if (ownerWaiting_) solved_.notify_one();
      throw;
    }
    lock.lock();
    ready_[position % capacity_] = 1;
    if (ownerWaiting_) solved_.notify_one();
  }
}

void QueueSolvers::Advance(std::size_t released, std::size_t queued) {
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = released;
    queued_ = queued;
    wake = idleThreads_ > 0 && CanStart();
  }
  if (wake) entries_.notify_all();
}

void QueueSolvers::Take(std::size_t position) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t slot = position % capacity_;
  while (ready_[slot] == 0) {
    if (failed_) {
      lock.unlock();
      Stop();  // rethrows the thread's exception
      throw std::logic_error("a solve failed on one of the engine's threads");
    }
    if (CanStart()) {
      const std::size_t own = next_++;
      lock.unlock();
      solve_(own, 0);
      lock.lock();
      ready_[own % capacity_] = 1;
      continue;
    }
    ownerWaiting_ = true;
    solved_.wait(lock);
    ownerWaiting_ = false;
  }
  ready_[slot] = 0;
}

void QueueSolvers::Stop() {
  if (!running_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  entries_.notify_all();
  running_ = false;
  pool_.Wait();
}

}  // namespace dz
