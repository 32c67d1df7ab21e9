// The in-process lock of the loaded model list: the loader takes it again
// inside the compile, so it is re-entrant on one thread, and another thread
// waits until the last of those holds is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "common/model/loaded.h"

namespace {

TEST(ModelListLock, ReentrantOnOneThreadExclusiveAcrossThreads) {
    core::LockModelList();
    core::LockModelList();
    // The holds this thread still has, as the other thread finds them when
    // it gets the lock: only 0 is right.
    std::atomic<int> holds{2};
    std::atomic<int> seen{-1};
    std::promise<void> atTheLock;
    std::future<void> otherAtTheLock = atTheLock.get_future();
    std::thread other([&] {
        atTheLock.set_value();
        core::LockModelList();
        seen = holds.load();
        core::UnlockModelList();
    });
    // The other thread asks for the lock while both holds are kept; the
    // holds are then let go one by one.
    otherAtTheLock.wait();
    holds = 1;
    core::UnlockModelList();
    holds = 0;
    core::UnlockModelList();
    other.join();
    EXPECT_EQ(seen.load(), 0);
}

}  // namespace
