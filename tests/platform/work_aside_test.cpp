// Work run aside while the caller reports progress: its result comes back when it ends, and a
// cancel gives the caller back at once while the work, which owns what it uses, ends by itself.
#include "platform/progress/work_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    const auto started = std::chrono::steady_clock::now();
    const std::optional<size_t> result = RunWorkAside(
        [gate, owned = std::string(4096, 'x')] {
            gate->Pass();
            return owned.size();
        },
        [&reports](double) { return ++reports < 3; });
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(reports, 3); // no report after the cancel
    EXPECT_LT(waited, 1s);
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_FALSE(gate->passed);
    }
    gate->Open();
    EXPECT_TRUE(gate->WaitPassed(5s));
    watchdog.join();
}
