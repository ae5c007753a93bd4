#include "model/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

using namespace corvane;

namespace {

// Every item of every call runs once, and the caller sees what each wrote, for pools of every
// size and calls of every length around the thread count.
TEST(WorkerPool, RunsEveryItemOnceAndTheCallerSeesTheResults) {
    for (int threads : {0, 1, 3, 7}) {
        WorkerPool pool(threads);
        for (int count : {1, 2, 3, 4, 7, 8, 9, 64, 1000}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " items");
            for (int round = 0; round < 20; ++round) {
                std::vector<int> seen(static_cast<std::size_t>(count), 0);
                std::vector<long> value(static_cast<std::size_t>(count), 0);
                pool.run(count, [&](int i) {
                    ++seen[static_cast<std::size_t>(i)];
                    value[static_cast<std::size_t>(i)] = static_cast<long>(i) * i + round;
                });
                for (int i = 0; i < count; ++i) {
                    ASSERT_EQ(seen[static_cast<std::size_t>(i)], 1) << "item " << i;
                    ASSERT_EQ(value[static_cast<std::size_t>(i)], static_cast<long>(i) * i + round) << "item " << i;
                }
            }
        }
    }
}

// A pool ended before its threads have even started, or right after one call, still ends: a
// thread that starts late must see the stop.
TEST(WorkerPool, EndsHoweverSoonItIsStopped) {
    for (int round = 0; round < 200; ++round) {
        { WorkerPool idle(4); }
        WorkerPool used(4);
        std::atomic<int> items{0};
        used.run(3, [&](int) { items.fetch_add(1); });
        EXPECT_EQ(items.load(), 3);
    }
}

// An item that throws (an allocation that fails) does not end the program: the caller gets the
// exception once every other item has run, whichever thread threw it, and the pool goes on.
TEST(WorkerPool, AnItemThatThrowsReachesTheCallerAfterTheOthers) {
    for (int threads : {0, 3, 7}) {
        WorkerPool pool(threads);
        for (int thrower : {0, 5, 63}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, item " << thrower << " throws");
            std::vector<std::atomic<int>> seen(64);
            EXPECT_THROW(pool.run(64,
                                  [&](int i) {
                                      seen[static_cast<std::size_t>(i)].fetch_add(1);
                                      if (i == thrower || (threads > 0 && i == thrower + 1)) throw std::bad_alloc();
                                  }),
                         std::bad_alloc);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
            std::atomic<int> items{0};
            pool.run(10, [&](int) { items.fetch_add(1); });
            EXPECT_EQ(items.load(), 10);
        }
    }
}

TEST(WorkerPool, TheProgramsPoolRunsEveryItem) {
    EXPECT_GE(ParallelThreads(), 1);
    std::vector<int> seen(100, 0);
    RunParallel(100, [&](int i) { ++seen[static_cast<std::size_t>(i)]; });
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << i;
    RunParallel(0, [&](int) { ADD_FAILURE() << "no item to run"; });
}

}  // namespace
