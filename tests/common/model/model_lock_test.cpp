// The in-process lock of the loaded model list: the loader takes it again
// inside the compile, so it is re-entrant on one thread, and another thread
// waits until the last of those holds is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/model/loaded.h"

namespace {

TEST(ModelListLock, ReentrantOnOneThreadExclusiveAcrossThreads) {
    core::LockModelList();
    core::LockModelList();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        core::LockModelList();
        entered = true;
        core::UnlockModelList();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
    core::UnlockModelList();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);  // still held once
    core::UnlockModelList();
    other.join();
    EXPECT_TRUE(entered);
}

}  // namespace
