#include "worker_pool.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace dz {

int EngineThreads() {
  if (const char* v = std::getenv("DAZEVE_THREADS"); v != nullptr && *v != '\0') {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && n >= 1) return static_cast<int>(std::min<long>(n, 256));
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : static_cast<int>(std::min<unsigned>(hw, 256));
}

WorkerPool::WorkerPool(int threads) {
  for (int w = 1; w < threads; ++w) workers_.emplace_back([this, w] { WorkerLoop(w); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// Items are taken under the lock: one pattern costs far more than the lock.
// Only items of `batch` are taken: a thread that woke late for a batch that
// has ended meanwhile takes nothing of the next one here, and comes to it
// through WorkerLoop like every other thread, so that each thread takes one
// item of a Start batch.
void WorkerPool::TakeItems(int worker, unsigned long batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (batch_ == batch && next_ < count_) {
    const std::size_t item = next_++;
    const bool oneEach = oneEach_;
    const std::function<void(std::size_t, int)>& work = *work_;
    lock.unlock();
    std::exception_ptr error;
    try {
      work(item, worker);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error) {
      if (!error_) error_ = error;
      count_ = next_;  // the rest of the batch is not started
    }
    if (++finished_ == count_) done_.notify_all();
    if (oneEach) return;
  }
}

void WorkerPool::WorkerLoop(int worker) {
  unsigned long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
      if (quit_) return;
      seen = batch_;
    }
    TakeItems(worker, seen);
  }
}

unsigned long WorkerPool::Begin(const std::function<void(std::size_t, int)>& work, std::size_t count, bool oneEach) {
  unsigned long batch = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &work;
    oneEach_ = oneEach;
    count_ = count;
    next_ = 0;
    finished_ = 0;
    error_ = nullptr;
    batch = ++batch_;
  }
  wake_.notify_all();
  return batch;
}

std::exception_ptr WorkerPool::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return finished_ == count_; });
  work_ = nullptr;
  std::exception_ptr error = error_;
  error_ = nullptr;
  return error;
}

void WorkerPool::Start(const std::function<void(int)>& work) {
  if (workers_.empty()) return;
  started_ = [&work](std::size_t, int worker) { work(worker); };
  Begin(started_, workers_.size(), true);
}

void WorkerPool::Wait() {
  if (workers_.empty()) return;
  const std::exception_ptr error = Finish();
  started_ = nullptr;
  if (error) std::rethrow_exception(error);
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t, int)>& work) {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (std::size_t i = 0; i < count; ++i) work(i, 0);
    return;
  }
  const unsigned long batch = Begin(work, count, false);
  TakeItems(0, batch);
  if (const std::exception_ptr error = Finish()) std::rethrow_exception(error);
}

}  // namespace dz
