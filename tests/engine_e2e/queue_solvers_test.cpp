// The engine's pool and the solvers that work through a growing queue ahead
// of its owner: every entry solved once, from what the owner settled before
// queuing it, taken back in order, through a ring smaller than the queue;
// an early stop and a failing solve.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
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
