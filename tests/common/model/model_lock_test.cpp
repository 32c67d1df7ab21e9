// The in-process lock of the loaded model list: the loader takes it again
// inside the compile, so it is re-entrant on one thread, and another thread
// gets it only when the last of those holds is let go.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/model/loaded.h"

namespace {

// Two threads taking turns: each waits until the turn is its own, so every
// step of one happens before the next step of the other, without timing.
class Turns {
public:
    void Pass(int to) {
        {
            std::lock_guard<std::mutex> hold(m_);
            turn_ = to;
        }
        cv_.notify_all();
    }
    void Await(int mine) {
        std::unique_lock<std::mutex> hold(m_);
        cv_.wait(hold, [&] { return turn_ == mine; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int turn_ = 0;
};

TEST(ModelListLock, ReentrantOnOneThreadExclusiveAcrossThreads) {
    constexpr int kOwner = 0, kOther = 1;
    // After each step of the owner the other thread tries the lock: a try
    // must fail while the owner keeps any hold and succeed once it has let
    // go of them all.
    constexpr int kHoldsAtEachTry[] = {2, 1, 0};
    bool taken[3] = {};
    Turns turns;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i) {
            turns.Await(kOther);
            taken[i] = core::TryLockModelList();
            if (taken[i]) core::UnlockModelList();
            turns.Pass(kOwner);
        }
    });
    core::LockModelList();
    core::LockModelList();
    for (int i = 0; i < 3; ++i) {
        turns.Pass(kOther);
        turns.Await(kOwner);
        if (i < 2) core::UnlockModelList();
    }
    other.join();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(taken[i], kHoldsAtEachTry[i] == 0) << "the other thread's try with " << kHoldsAtEachTry[i]
                                                      << " holds kept";
    // The owner's own try while it holds the lock is a further hold.
    core::LockModelList();
    EXPECT_TRUE(core::TryLockModelList());
    core::UnlockModelList();
    core::UnlockModelList();
}

}  // namespace
