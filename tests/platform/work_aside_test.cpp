// Work run aside while the caller reports progress: its result comes back when it ends, and a
// cancel gives the caller back at once while the work, which owns what it uses, is asked to stop
// and ends by itself; the program's end can wait for it.
#include "platform/progress/work_progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A gate the work waits at, and what the work tells when it has passed it.
struct Gate {
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return open; });
        passed = true;
        changed.notify_all();
    }
    bool WaitPassed(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, patience, [this] { return passed; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool passed = false;
};

} // namespace

TEST(WorkAside, GivesTheResultOfWorkThatEnds) {
    int reports = 0;
    const std::optional<std::string> result = RunWorkAside(
        [text = std::string("packed")] {
            std::this_thread::sleep_for(50ms);
            return text + "!";
        },
        [&reports](double done) {
            EXPECT_EQ(done, kWorkShareUnknown);
            ++reports;
            return true;
        });
    EXPECT_EQ(result, std::optional<std::string>("packed!"));
    EXPECT_GE(reports, 2);
}

TEST(WorkAside, ACancelReturnsAtOnceAndTheWorkEndsByItself) {
    const auto gate = std::make_shared<Gate>();
    // Should the wait not end on the cancel, the gate opens after a while and the test fails
    // instead of waiting for good.
    std::thread watchdog([gate] {
        {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->changed.wait_for(lock, 3s, [&gate] { return gate->open; });
        }
        gate->Open();
    });
    int reports = 0;
    const std::optional<size_t> result = RunWorkAside(
        [gate, owned = std::string(4096, 'x')] {
            gate->Pass();
            return owned.size();
        },
        [&reports](double) { return ++reports < 3; });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(reports, 3); // no report after the cancel
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_FALSE(gate->passed);
    }
    // The program's end waits for it, but no longer than it is told to.
    EXPECT_FALSE(WaitForWorkAside(0ms));
    gate->Open();
    EXPECT_TRUE(gate->WaitPassed(5s));
    EXPECT_TRUE(WaitForWorkAside(5s));
    watchdog.join();
}

// Work that looks at its stop token is asked to stop by the cancel, and ends by itself soon after.
TEST(WorkAside, ACancelAsksTheWorkToStop) {
    struct Seen {
        std::atomic<bool> started{false};
        std::atomic<bool> stopped{false};
    };
    const auto seen = std::make_shared<Seen>();
    const std::optional<std::string> result = RunWorkAside(
        [seen](std::stop_token stop) {
            seen->started = true;
            // Waits for the stop, or gives up after a while so that a lost stop fails the test.
            for (int i = 0; i < 500 && !stop.stop_requested(); ++i)
                std::this_thread::sleep_for(10ms);
            seen->stopped = stop.stop_requested();
            return std::string("whole");
        },
        [&seen](double) { return !seen->started; });
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(WaitForWorkAside(10s));
    EXPECT_TRUE(seen->stopped);
}
