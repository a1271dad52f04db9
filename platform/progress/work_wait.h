#pragma once
// How the thread that started work aside waits for it between two reports. A plain thread
// sleeps on the work's end. A window's thread must go on answering meanwhile, so the window's
// side sets a waiter for its thread (WorkWaiterScope) that turns its event loop, asleep until an
// event comes, the work ends or the time for the next report has come: the work's end wakes it
// through WorkEnd, so no thread is woken by a clock while the work runs.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

// The end of one piece of work run aside. Shared between the work's thread and its caller,
// since a cancelled work ends after its caller has gone.
class WorkEnd {
public:
    // The work's thread, as the work ends: wakes whoever waits.
    void Finish();
    bool Finished() const;
    // Sleeps until the work ended or `upTo` passed.
    void WaitFor(std::chrono::milliseconds upTo);
    // While set, `wake` is called from the work's thread as it ends (at once when it already
    // has): a waiter sets it for the time it waits and clears it before it stops waiting, so
    // that it is never called once what it wakes has gone.
    void SetWake(std::function<void()> wake);

private:
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::function<void()> wake_;
};

// Waits between two reports of work run aside on the thread that started it.
class WorkWaiter {
public:
    virtual ~WorkWaiter() = default;
    // Returns once `end` finished, `upTo` passed or the waiter has something to report (a 取消).
    virtual void Wait(WorkEnd& end, std::chrono::milliseconds upTo) = 0;
};

// Waits as this thread's waiter says, or sleeps on the end without one.
void WaitForWorkEnd(WorkEnd& end, std::chrono::milliseconds upTo);

// Makes `waiter` this thread's while it lives (the one it replaces comes back after).
class WorkWaiterScope {
public:
    explicit WorkWaiterScope(WorkWaiter& waiter);
    ~WorkWaiterScope();
    WorkWaiterScope(const WorkWaiterScope&) = delete;
    WorkWaiterScope& operator=(const WorkWaiterScope&) = delete;

private:
    WorkWaiter* previous_;
};

} // namespace platform
