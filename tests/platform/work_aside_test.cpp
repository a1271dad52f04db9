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
#include <vector>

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
        [text = std::string("packed")](std::stop_token) {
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
        // Work that does not look at its token runs on to its end.
        [gate, owned = std::string(4096, 'x')](std::stop_token) {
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

// The share the work tells reaches the caller's progress; before it tells one, it is unknown.
TEST(WorkAside, TheCallerHearsTheShareTheWorkTells) {
    const auto gate = std::make_shared<Gate>();
    std::vector<double> heard;
    const std::optional<int> result = RunWorkAside(
        [gate](std::stop_token, const WorkProgress& progress) {
            ReportWork(progress, 0.5);
            gate->Pass();
            return 7;
        },
        [&heard, &gate](double done) {
            heard.push_back(done);
            if (done == 0.5)
                gate->Open();
            return true;
        });
    EXPECT_EQ(result, std::optional<int>(7));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), kWorkShareUnknown);
    EXPECT_EQ(heard.back(), 0.5);
}

// At a program's end, work aside still running is asked to stop, and the wait ends as soon as it
// has; work started later is not asked.
TEST(WorkAside, TheEndOfTheProgramStopsWorkStillRunning) {
    std::atomic<bool> started{false};
    std::optional<bool> stopped;
    // A caller still waiting, never cancelling (as on a thread of its own).
    std::thread caller([&started, &stopped] {
        stopped = RunWorkAside(
            [&started](std::stop_token stop) {
                started = true;
                // Gives up after a minute, so that a lost stop fails the test rather than hangs it.
                for (int i = 0; i < 6000 && !stop.stop_requested(); ++i)
                    std::this_thread::sleep_for(10ms);
                return stop.stop_requested();
            },
            [](double) { return true; });
    });
    while (!started)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(WaitForWorkAside(50ms)); // it does not end by itself
    EXPECT_TRUE(StopWorkAside(5s));
    caller.join();
    EXPECT_EQ(stopped, std::optional<bool>(true));

    // Nothing left to ask: later work runs to its end.
    const std::optional<int> later = RunWorkAside(
        [](std::stop_token stop) { return stop.stop_requested() ? 0 : 2; }, [](double) { return true; });
    EXPECT_EQ(later, std::optional<int>(2));
}
