// The engine's pool (one call of each thread per Start, round after round,
// on more threads than processors) and the solvers that work through a
// growing queue ahead of its owner: every entry solved once, from what the owner settled before
// queuing it, taken back in order, through a ring smaller than the queue;
// an early stop and a failing solve; a queue that cannot grow past its
// capacity.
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

// Solvers whose entries are their own queue positions and whose outcome is
// what `solve` gives.
using Solvers = dz::QueueSolvers<std::size_t, int>;

// A queue of `count` entries 0, 1, ... (each its own position).
std::unique_ptr<dz::FixedQueue<std::size_t>> Positions(std::size_t count, std::size_t capacity) {
  auto queue = std::make_unique<dz::FixedQueue<std::size_t>>(capacity);
  for (std::size_t p = 0; p < count; ++p) queue->push_back(p);
  return queue;
}

TEST(FixedQueue, HoldsWhatItIsMadeForAndNoMore) {
  dz::FixedQueue<int> queue(3);
  for (int v : {7, 8, 9}) queue.push_back(v);
  const int* first = &queue[0];
  EXPECT_THROW(queue.push_back(10), std::length_error);
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(&queue[0], first);  // the entries never move
  EXPECT_EQ(queue[2], 9);
  queue.clear();
  queue.push_back(4);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0], 4);
}

// A queue whose entry p, once taken back, queues entries while the queue
// is below `total`: each entry (its parent) is queued after the owner has
// written the parent's depth, and its outcome is that depth plus one, so an
// entry solved too early or an outcome from a stale slot gives a wrong depth.
TEST(QueueSolvers, EveryEntrySolvedOnceAndTakenBackInOrderThroughASmallRing) {
  constexpr std::size_t kTotal = 600;
  for (int threads : {1, 2, 3, 8}) {
    for (std::size_t ring : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, ring of " << ring);
      dz::WorkerPool pool(threads);
      struct Entry {
        std::size_t position;
        int parent;
      };
      dz::FixedQueue<Entry> queue(kTotal);
      std::vector<int> depth(kTotal, 0);
      std::vector<std::atomic<int>> solvedTimes(kTotal);
      queue.push_back({0, -1});
      dz::QueueSolvers<Entry, int> solvers(pool, queue, ring, 0, [&](const Entry& e, int) {
        ++solvedTimes[e.position];
        return (e.parent < 0 ? 0 : depth[static_cast<std::size_t>(e.parent)]) + 1;
      });
      solvers.Advance(0);
      for (std::size_t taken = 0; taken < queue.size(); ++taken) {
        const int outcome = solvers.Take(taken);
        const int parent = queue[taken].parent;
        const int expected = parent < 0 ? 1 : depth[static_cast<std::size_t>(parent)] + 1;
        ASSERT_EQ(outcome, expected) << "entry " << taken;
        depth[taken] = outcome;
        for (int child = 0; child < 3 && queue.size() < kTotal; ++child)
          queue.push_back({queue.size(), static_cast<int>(taken)});
        solvers.Advance(taken + 1);
      }
      solvers.Stop();
      EXPECT_EQ(queue.size(), kTotal);
      for (std::size_t p = 0; p < kTotal; ++p) ASSERT_EQ(solvedTimes[p], 1) << "entry " << p;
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
    dz::FixedQueue<std::size_t> queue(kEntries);
    Solvers solvers(pool, queue, 4, 0, [&](std::size_t p, int) {
      if (p % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++solved[p];
      return static_cast<int>(p);
    });
    for (std::size_t p = 0; p < kEntries; ++p) {
      if (p % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (queue.size() == p) {
        queue.push_back(p);
        solvers.Advance(p);
      }
      ASSERT_EQ(solvers.Take(p), static_cast<int>(p));
      // Two entries queued at once now and then: two sleepers to wake.
      const std::size_t more = p % 5 == 0 ? 2 : 0;
      while (queue.size() < std::min(kEntries, p + 1 + more)) queue.push_back(queue.size());
      solvers.Advance(p + 1);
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
  dz::FixedQueue<std::size_t> queue(kBurst * kBursts);
  Solvers solvers(pool, queue, kBurst, 0, [&](std::size_t p, int worker) {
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
    return static_cast<int>(p);
  });
  for (std::size_t b = 0; b < kBursts; ++b) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the threads fall asleep
    while (queue.size() < (b + 1) * kBurst) queue.push_back(queue.size());
    solvers.Advance(b * kBurst);
    for (std::size_t p = b * kBurst; p < (b + 1) * kBurst; ++p) ASSERT_EQ(solvers.Take(p), static_cast<int>(p));
  }
  solvers.Stop();
  EXPECT_FALSE(gaveUp);
  for (std::size_t p = 0; p < solvedBy.size(); ++p) EXPECT_GE(solvedBy[p], 0) << p;
}

TEST(QueueSolvers, EntriesBeforeTheFirstAreLeftAlone) {
  dz::WorkerPool pool(4);
  std::vector<std::atomic<int>> solved(50);
  const auto queue = Positions(50, 50);
  Solvers solvers(pool, *queue, 8, 10, [&](std::size_t p, int) {
    ++solved[p];
    return static_cast<int>(p);
  });
  solvers.Advance(10);
  for (std::size_t p = 10; p < 50; ++p) {
    ASSERT_EQ(solvers.Take(p), static_cast<int>(p));
    solvers.Advance(p + 1);
  }
  solvers.Stop();
  for (std::size_t p = 0; p < 50; ++p) EXPECT_EQ(solved[p], p < 10 ? 0 : 1) << p;
}

TEST(QueueSolvers, AStopEndsTheSolvesAndNoneStartsAfterIt) {
  dz::WorkerPool pool(4);
  std::atomic<int> solves{0};
  const auto queue = Positions(1000, 1000);
  Solvers solvers(pool, *queue, 16, 0, [&](std::size_t p, int) {
    ++solves;
    return static_cast<int>(p);
  });
  solvers.Advance(0);
  for (std::size_t p = 0; p < 5; ++p) {
    solvers.Take(p);
    solvers.Advance(p + 1);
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
    const auto queue = Positions(40, 40);
    auto solvers = std::make_unique<Solvers>(pool, *queue, 8, 0, [&](std::size_t p, int) {
      if (p == 6) throw std::runtime_error("no memory for entry 6");
      return static_cast<int>(p);
    });
    solvers->Advance(0);
    bool thrown = false;
    try {
      for (std::size_t p = 0; p < 40; ++p) {
        solvers->Take(p);
        solvers->Advance(p + 1);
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
