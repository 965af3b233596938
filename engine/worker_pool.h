// A fixed set of threads that share out the items of one batch of work: the
// calling thread takes part, every item is done exactly once, and Run
// returns when all are done. Items are handed out one at a time in index
// order, so a slow item does not hold up the others.
#pragma once

#include <condition_variable>
#include <exception>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dz {

// The number of threads the engine solves patterns on: DAZEVE_THREADS when it
// holds a whole number from 1 up, otherwise the machine's hardware threads
// (1 when unknown). 1 is the plain sequential run.
int EngineThreads();

class WorkerPool {
 public:
  // `threads` in all, the caller included (at least 1).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls work(item, worker) for item = 0..count - 1, worker the number of
  // the thread doing it (0 the caller, up to Threads() - 1), and returns
  // when every item is done. An exception thrown by an item is rethrown
  // here after the batch has ended.
  void Run(std::size_t count, const std::function<void(std::size_t item, int worker)>& work);

  // Calls work(worker) on each thread of the pool but the caller's (worker
  // 1 .. Threads() - 1) and returns at once, while they run; Wait returns
  // when every call has returned and rethrows the first exception one of
  // them threw. `work` must outlive the batch, and neither Run nor Start
  // is called before Wait. With a pool of one thread nothing is called.
  void Start(const std::function<void(int worker)>& work);
  void Wait();

 private:
  // Hands a batch of `count` items out to the threads and gives its number;
  // Finish waits for every item to be done and gives the batch's first
  // exception back.
  unsigned long Begin(const std::function<void(std::size_t, int)>& work, std::size_t count, bool oneEach);
  std::exception_ptr Finish();
  void WorkerLoop(int worker);
  // Takes items of batch number `batch` while it is the current batch.
  void TakeItems(int worker, unsigned long batch);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t, int)>* work_ = nullptr;
  std::function<void(std::size_t, int)> started_;  // Start's work, one item a worker
  // Items of the current batch: count_ in all, next_ handed out, finished_
  // done. The batch is over when every item is done: a thread that wakes
  // late finds nothing left, or another batch, and waits for the next
  // batch (or takes the new one from the start), so that no batch waits
  // for a thread that the system has not run yet and no thread takes a
  // second item of a Start batch.
  std::size_t count_ = 0, next_ = 0, finished_ = 0;
  bool oneEach_ = false;  // a thread takes one item of the batch (Start)
  unsigned long batch_ = 0;  // number of the current batch
  bool quit_ = false;
  std::exception_ptr error_;
};

}  // namespace dz
