/*
 * Implements WorkEnd as a finished flag guarded by one mutex that wakes both sleepers on its
 * condition variable and an optional wake callback, and routes WaitForWorkEnd through a per-thread
 * waiter that WorkWaiterScope installs and restores in nested order.
 */
#include "platform/progress/work_wait.h"

#include <utility>

namespace platform {
namespace {

// Thread-local, so one window thread's waiter never changes how other threads wait; null means
// sleeping on the condition variable.
thread_local WorkWaiter* threadWaiter = nullptr;

} // namespace

void WorkEnd::Finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    ended_.notify_all();
    if (wake_)
        wake_();
}

bool WorkEnd::Finished() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

void WorkEnd::WaitFor(std::chrono::milliseconds upTo) {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait_for(lock, upTo, [this] { return finished_; });
}

void WorkEnd::SetWake(std::function<void()> wake) {
    const std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(wake);
    // Covers a wake set after Finish already ran, which would otherwise never be called.
    if (finished_ && wake_)
        wake_();
}

void WaitForWorkEnd(WorkEnd& end, std::chrono::milliseconds upTo) {
    if (threadWaiter != nullptr)
        threadWaiter->Wait(end, upTo);
    else
        end.WaitFor(upTo);
}

WorkWaiterScope::WorkWaiterScope(WorkWaiter& waiter) : previous_(threadWaiter) {
    threadWaiter = &waiter;
}

WorkWaiterScope::~WorkWaiterScope() {
    threadWaiter = previous_;
}

} // namespace platform
