// The engine's pool (one call of each thread per Start, round after round,
// on more threads than processors) and the solvers that work through a
// growing queue ahead of its owner: every entry solved once, from what the owner settled before
// queuing it, taken back in order, through a ring smaller than the queue;
// an early stop and a failing solve.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "queue_solvers.h"
#include "worker_pool.h"

namespace {

TEST(WorkerPool, StartCallsEachOtherThreadOnceWhileTheCallerGoesOn) {
  for (int threads : {1, 2, 5}) {
    dz::WorkerPool pool(threads);
    std::vector<std::atomic<int>> calls(static_cast<std::size_t>(threads));
    std::atomic<bool> callerDone{false};
    std::atomic<int> sawCallerDone{0};
    const std::function<void(int)> work = [&](int worker) {
      ++calls[static_cast<std::size_t>(worker)];
      while (!callerDone) {
      }
      ++sawCallerDone;
    };
    pool.Start(work);
    callerDone = true;  // the threads wait for this: Start did not
    pool.Wait();
    EXPECT_EQ(calls[0], 0);
    for (int w = 1; w < threads; ++w) EXPECT_EQ(calls[static_cast<std::size_t>(w)], 1) << w;
    EXPECT_EQ(sawCallerDone, threads - 1);
    // The pool runs batches as before afterwards.
    std::atomic<int> items{0};
    pool.Run(100, [&](std::size_t, int) { ++items; });
    EXPECT_EQ(items, 100);
  }
}

// The threads of the calling thread kept to at most two processors for the
// life of the object (threads made meanwhile inherit it): more threads than
// processors, so that some of them wake late for a batch.
class TwoProcessors {
 public:
  TwoProcessors() {
    if (sched_getaffinity(0, sizeof old_, &old_) != 0) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int kept = 0;
    for (int c = 0; c < CPU_SETSIZE && kept < 2; ++c)
      if (CPU_ISSET(c, &old_)) {
        CPU_SET(c, &two);
        ++kept;
      }
    restore_ = sched_setaffinity(0, sizeof two, &two) == 0;
  }
  ~TwoProcessors() {
    if (restore_) sched_setaffinity(0, sizeof old_, &old_);
  }
  TwoProcessors(const TwoProcessors&) = delete;
  TwoProcessors& operator=(const TwoProcessors&) = delete;

 private:
  cpu_set_t old_{};
  bool restore_ = false;
};

TEST(WorkerPool, StartCallsEachOtherThreadOnceRoundAfterRound) {
  // Rounds of a short Run batch followed by a Start batch, on more threads
  // than processors: a thread that wakes late for the Run batch must not
  // take a second call of the Start batch from a thread that has yet to
  // wake. Each round counts the calls of every thread.
  const TwoProcessors two;
  constexpr int kThreads = 8, kRounds = 8000;
  dz::WorkerPool pool(kThreads);
  std::vector<std::atomic<int>> calls(kThreads);
  const std::function<void(int)> work = [&](int worker) { ++calls[static_cast<std::size_t>(worker)]; };
  std::atomic<long> items{0};
  int wrongRounds = 0;
  std::vector<int> firstWrong;
  for (int round = 0; round < kRounds; ++round) {
    pool.Run(2, [&](std::size_t, int) { ++items; });  // wakes every thread for little work
    pool.Start(work);
    pool.Wait();
    bool right = calls[0] == 0;
    for (int w = 1; w < kThreads; ++w) right = right && calls[static_cast<std::size_t>(w)] == 1;
    if (!right) {
      if (wrongRounds++ == 0)
        for (auto& c : calls) firstWrong.push_back(c);
    }
    for (auto& c : calls) c = 0;
  }
  EXPECT_EQ(wrongRounds, 0) << "calls per thread in the first wrong round: "
                            << ::testing::PrintToString(firstWrong);
  EXPECT_EQ(items, 2L * kRounds);
}

// A queue whose entry p, once taken back, queues entries while the queue
// is below `total`: each entry's input is its parent's outcome plus one,
// written by the owner before the entry is queued, so an entry solved too
// early or from a stale slot gives a wrong depth.
struct GrowingQueue {
  std::vector<int> parent, depth, outcomeRing;
  std::vector<std::atomic<int>> solvedTimes;
  explicit GrowingQueue(std::size_t total, std::size_t capacity)
      : parent(total, -1), depth(total, 0), outcomeRing(capacity, -1), solvedTimes(total) {}
};

TEST(QueueSolvers, EveryEntrySolvedOnceAndTakenBackInOrderThroughASmallRing) {
  constexpr std::size_t kTotal = 600;
  for (int threads : {1, 2, 3, 8}) {
    for (std::size_t capacity : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, ring of " << capacity);
      dz::WorkerPool pool(threads);
      GrowingQueue q(kTotal, capacity);
      std::size_t queued = 1;
      q.depth[0] = 0;
      dz::QueueSolvers solvers(pool, capacity, 0, [&](std::size_t p, int) {
        ++q.solvedTimes[p];
        const int from = q.parent[p] < 0 ? 0 : q.depth[static_cast<std::size_t>(q.parent[p])];
        q.outcomeRing[p % capacity] = from + 1;
      });
      solvers.Advance(0, queued);
      for (std::size_t taken = 0; taken < queued; ++taken) {
        solvers.Take(taken);
        const int outcome = q.outcomeRing[taken % capacity];
        const int expected = q.parent[taken] < 0 ? 1 : q.depth[static_cast<std::size_t>(q.parent[taken])] + 1;
        ASSERT_EQ(outcome, expected) << "entry " << taken;
        q.depth[taken] = outcome;
        for (int child = 0; child < 3 && queued < kTotal; ++child) q.parent[queued++] = static_cast<int>(taken);
        solvers.Advance(taken + 1, queued);
      }
      solvers.Stop();
      EXPECT_EQ(queued, kTotal);
      for (std::size_t p = 0; p < kTotal; ++p) ASSERT_EQ(q.solvedTimes[p], 1) << "entry " << p;
    }
  }
}

// Entries queued one at a time with pauses longer than the threads look
// around for work, and solves longer than the owner looks around for its
// entry: the threads fall asleep between entries and the owner while it
// waits, and each must be woken, or the walk never ends.
TEST(QueueSolvers, SleepingThreadsAndASleepingOwnerAreWokenForTheirWork) {
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    dz::WorkerPool pool(threads);
    constexpr std::size_t kEntries = 40;
    std::vector<std::atomic<int>> solved(kEntries);
    std::vector<int> ring(4, -1);
    dz::QueueSolvers solvers(pool, ring.size(), 0, [&](std::size_t p, int) {
      if (p % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++solved[p];
      ring[p % ring.size()] = static_cast<int>(p);
    });
    std::size_t queued = 0;
    for (std::size_t p = 0; p < kEntries; ++p) {
      if (p % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (queued == p) solvers.Advance(p, ++queued);
      solvers.Take(p);
      ASSERT_EQ(ring[p % ring.size()], static_cast<int>(p));
      // Two entries queued at once now and then: two sleepers to wake.
      const std::size_t more = p % 5 == 0 ? 2 : 0;
      queued = std::min(kEntries, std::max(queued, p + 1 + more));
      solvers.Advance(p + 1, queued);
    }
    solvers.Stop();
    for (std::size_t p = 0; p < kEntries; ++p) EXPECT_EQ(solved[p], 1) << p;
  }
}

// Entries queued in bursts after the threads have fallen asleep: a burst's
// first entry, when the owner solves it, waits until one of the pool's
// threads has solved another entry of the burst, which only a woken thread
// can do. (The wait gives up after a minute, once, so that a thread never
// woken fails the test instead of hanging it.)
TEST(QueueSolvers, SleepingThreadsAreWokenForABurstOfEntries) {
  constexpr std::size_t kBurst = 4, kBursts = 10;
  dz::WorkerPool pool(3);
  std::mutex mutex;
  std::condition_variable helped;
  std::vector<int> solvedBy(kBurst * kBursts, -1);
  bool gaveUp = false;
  std::vector<int> ring(kBurst, -1);
  dz::QueueSolvers solvers(pool, ring.size(), 0, [&](std::size_t p, int worker) {
    std::unique_lock<std::mutex> lock(mutex);
    solvedBy[p] = worker;
    helped.notify_all();
    const std::size_t first = p - p % kBurst;
    const auto helperDone = [&] {
      for (std::size_t q = first + 1; q < first + kBurst; ++q)
        if (solvedBy[q] > 0) return true;
      return false;
    };
    if (!gaveUp && p == first && worker == 0)
      gaveUp = !helped.wait_for(lock, std::chrono::minutes(1), helperDone);
    ring[p % ring.size()] = static_cast<int>(p);
  });
  for (std::size_t b = 0; b < kBursts; ++b) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the threads fall asleep
    solvers.Advance(b * kBurst, (b + 1) * kBurst);
    for (std::size_t p = b * kBurst; p < (b + 1) * kBurst; ++p) {
      solvers.Take(p);
      ASSERT_EQ(ring[p % ring.size()], static_cast<int>(p));
    }
  }
  solvers.Stop();
  EXPECT_FALSE(gaveUp);
  for (std::size_t p = 0; p < solvedBy.size(); ++p) EXPECT_GE(solvedBy[p], 0) << p;
}

TEST(QueueSolvers, EntriesBeforeTheFirstAreLeftAlone) {
  dz::WorkerPool pool(4);
  std::vector<std::atomic<int>> solved(50);
  std::vector<int> ring(8, -1);
  dz::QueueSolvers solvers(pool, ring.size(), 10, [&](std::size_t p, int) {
    ++solved[p];
    ring[p % ring.size()] = static_cast<int>(p);
  });
  solvers.Advance(10, 50);
  for (std::size_t p = 10; p < 50; ++p) {
    solvers.Take(p);
    ASSERT_EQ(ring[p % ring.size()], static_cast<int>(p));
    solvers.Advance(p + 1, 50);
  }
  solvers.Stop();
  for (std::size_t p = 0; p < 50; ++p) EXPECT_EQ(solved[p], p < 10 ? 0 : 1) << p;
}

TEST(QueueSolvers, AStopEndsTheSolvesAndNoneStartsAfterIt) {
  dz::WorkerPool pool(4);
  std::atomic<int> solves{0};
  std::vector<int> ring(16);
  dz::QueueSolvers solvers(pool, ring.size(), 0, [&](std::size_t p, int) {
    ++solves;
    ring[p % ring.size()] = static_cast<int>(p);
  });
  solvers.Advance(0, 1000);
  for (std::size_t p = 0; p < 5; ++p) {
    solvers.Take(p);
    solvers.Advance(p + 1, 1000);
  }
  solvers.Stop();
  const int atStop = solves;
  EXPECT_LE(atStop, 5 + 16);  // the ring bounds the work done ahead
  solvers.Stop();             // a second stop changes nothing
  EXPECT_EQ(solves, atStop);
}

TEST(QueueSolvers, AFailedSolveReachesTheOwner) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    dz::WorkerPool pool(threads);
    std::vector<int> ring(8);
    auto solvers = std::make_unique<dz::QueueSolvers>(pool, ring.size(), 0, [&](std::size_t p, int) {
      if (p == 6) throw std::runtime_error("no memory for entry 6");
      ring[p % ring.size()] = static_cast<int>(p);
    });
    solvers->Advance(0, 40);
    bool thrown = false;
    try {
      for (std::size_t p = 0; p < 40; ++p) {
        solvers->Take(p);
        solvers->Advance(p + 1, 40);
      }
    } catch (const std::runtime_error& e) {
      thrown = true;
      EXPECT_STREQ(e.what(), "no memory for entry 6");
    }
    EXPECT_TRUE(thrown);
    solvers.reset();  // ends without waiting for anything
    std::atomic<int> items{0};
    pool.Run(10, [&](std::size_t, int) { ++items; });
    EXPECT_EQ(items, 10);
  }
}

}  // namespace
