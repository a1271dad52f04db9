#pragma once
// How long work tells its caller how far it got and learns whether to go on: the routine calls
// the callback now and then with the share done (0 to 1, or kWorkShareUnknown while it cannot
// tell); a false answer means the user cancelled, and the routine stops and leaves everything as
// it found it. An empty callback never cancels.

#include "platform/progress/work_wait.h"

#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

using WorkProgress = std::function<bool(double done)>;

inline constexpr double kWorkShareUnknown = -1.0;

// Reports `done` when there is someone to tell; false when the work is to stop.
inline bool ReportWork(const WorkProgress& progress, double done) {
    return !progress || progress(done);
}

namespace work_aside {
// Counts and lists the work run aside that has not ended yet, a cancelled one included: `stop`
// is what asks it to stop. Started gives the ticket Ended takes.
std::uint64_t Started(std::stop_source stop);
void Ended(std::uint64_t ticket);
} // namespace work_aside

// Waits until every piece of work run aside has ended, a cancelled one still stopping included,
// but no longer than `bound`; true when none is left.
bool WaitForWorkAside(std::chrono::milliseconds bound);

// Asks every piece of work run aside that has not ended to stop, then waits for them as
// WaitForWorkAside does. Work started later is not asked.
bool StopWorkAside(std::chrono::milliseconds bound);

// How long a program waits so at its end: work looks at its stop token between blocks, rows and
// frames and ends within milliseconds once asked; what still runs past it is cut off rather than
// holding the exit.
inline constexpr std::chrono::milliseconds kWorkAsideExitBound{3000};

// A program declares one right after its application object: when main leaves, its windows are
// gone and the application still stands, and every piece of work aside still running is asked to
// stop and waited for (kWorkAsideExitBound), so that none is cut off half-way by the program's
// end.
class WorkAsideAtExit {
public:
    WorkAsideAtExit() = default;
    ~WorkAsideAtExit() { StopWorkAside(kWorkAsideExitBound); }
    WorkAsideAtExit(const WorkAsideAtExit&) = delete;
    WorkAsideAtExit& operator=(const WorkAsideAtExit&) = delete;
};

// How often work run aside is reported on while it runs, at most: a bar moves at a human rate,
// and the waiting thread sleeps in between (WaitForWorkEnd) rather than being woken by a clock.
inline constexpr std::chrono::milliseconds kWorkReportEvery{100};

// Work that looks at a stop token now and then; work that also tells how far it got through the
// WorkProgress it is handed (which answers false once it is asked to stop). There is no form for
// work that cannot be stopped.
template <class Work>
concept StoppableWork = std::invocable<Work&, std::stop_token>;
template <class Work>
concept ReportingWork = std::invocable<Work&, std::stop_token, const WorkProgress&>;

// Runs `work` on a thread of its own, reporting to `progress` every kWorkReportEvery the share
// the work last told (unknown until it tells one) until it ends and once as it ends, and gives
// its result. Nothing when the user cancelled: this returns at once and gives the window back, the stop token
// handed to the work is asked to stop, and the work ends by itself as soon as it looks at the token (between
// blocks of a read, rows of a decoding, frames of an animation), its result dropped. The work therefore owns
// everything it uses (capture by value, or share ownership): nothing of the caller's may be referred to, and
// nothing it touches may be used by the calling thread meanwhile. Without `progress` the work runs here,
// never stopped.
template <ReportingWork Work>
std::optional<std::invoke_result_t<Work&, std::stop_token, const WorkProgress&>>
RunWorkAside(Work work, const WorkProgress& progress) {
    using Result = std::invoke_result_t<Work&, std::stop_token, const WorkProgress&>;
    if (!progress)
        return work(std::stop_token(), WorkProgress());
    if (!progress(kWorkShareUnknown))
        return std::nullopt; // cancelled before it began
    std::stop_source stop;
    // Shared: the work may tell its share after the caller has gone.
    const auto share = std::make_shared<std::atomic<double>>(kWorkShareUnknown);
    const auto end = std::make_shared<WorkEnd>();
    std::packaged_task<Result(std::stop_token, const WorkProgress&)> task(std::move(work));
    std::future<Result> result = task.get_future();
    const std::uint64_t ticket = work_aside::Started(stop);
    std::thread thread;
    try {
        // The thread holds the task, and with it the work and the state the result goes to; both
        // are let go before the work counts as ended.
        thread =
            std::thread([task = std::move(task), token = stop.get_token(), share, end, ticket]() mutable {
                const WorkProgress aside = [share, token](double done) {
                    share->store(done);
                    return !token.stop_requested();
                };
                task(token, aside);
                task = {};
                end->Finish();
                work_aside::Ended(ticket);
            });
    } catch (...) {
        work_aside::Ended(ticket);
        throw;
    }
    for (;;) {
        WaitForWorkEnd(*end, kWorkReportEvery);
        if (end->Finished())
            break;
        if (!progress(share->load())) {
            stop.request_stop();
            thread.detach();
            return std::nullopt;
        }
    }
    thread.join();
    // The share it ended on is shown; a cancel that came as it ended still keeps nothing.
    if (!progress(share->load()))
        return std::nullopt;
    return result.get();
}

// The same for work that borrows what the caller holds (refers to it rather than owning it): a
// cancel asks the work to stop and waits for it to end before giving the window back, so that
// nothing it refers to goes while it runs. Work so run looks at its stop token often (between
// rows of a decoding), so that the wait lasts no longer than a step.
template <StoppableWork Work>
std::optional<std::invoke_result_t<Work&, std::stop_token>>
RunBorrowingWorkAside(Work work, const WorkProgress& progress) {
    using Result = std::invoke_result_t<Work&, std::stop_token>;
    if (!progress)
        return work(std::stop_token());
    if (!progress(kWorkShareUnknown))
        return std::nullopt;
    std::stop_source stop;
    // The task refers to the work: both stay here until the thread has been joined.
    std::packaged_task<Result(std::stop_token)> task([&work](std::stop_token token) { return work(token); });
    std::future<Result> result = task.get_future();
    WorkEnd end;
    const std::uint64_t ticket = work_aside::Started(stop);
    std::thread thread;
    try {
        thread = std::thread(
            [&task, &end](std::stop_token token) {
                task(std::move(token));
                end.Finish();
            },
            stop.get_token());
    } catch (...) {
        work_aside::Ended(ticket);
        throw;
    }
    bool cancelled = false;
    for (;;) {
        WaitForWorkEnd(end, kWorkReportEvery);
        if (end.Finished())
            break;
        if (!cancelled && !progress(kWorkShareUnknown)) {
            cancelled = true;
            stop.request_stop();
        }
    }
    thread.join();
    work_aside::Ended(ticket);
    if (cancelled || !progress(kWorkShareUnknown))
        return std::nullopt;
    return result.get();
}

// The same for work that only looks at its stop token: the share stays unknown.
template <StoppableWork Work>
requires(!ReportingWork<Work>) std::optional<std::invoke_result_t<Work&, std::stop_token>> RunWorkAside(
    Work work, const WorkProgress& progress) {
    return RunWorkAside(
        [work = std::move(work)](std::stop_token stop, const WorkProgress&) mutable {
            return work(std::move(stop));
        },
        progress);
}

} // namespace platform
