#pragma once
// How long work tells its caller how far it got and learns whether to go on: the routine calls
// the callback now and then with the share done (0 to 1, or kWorkShareUnknown while it cannot
// tell); a false answer means the user cancelled, and the routine stops and leaves everything as
// it found it. An empty callback never cancels.

#include <chrono>
#include <concepts>
#include <functional>
#include <future>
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
// Counts the work run aside that has not ended yet, a cancelled one included.
void Started();
void Ended();
} // namespace work_aside

// Waits until every piece of work run aside has ended, a cancelled one still stopping included,
// but no longer than `bound`; true when none is left. A program calls it before it ends, so that
// no work is cut off half-way while the program's objects go.
bool WaitForWorkAside(std::chrono::milliseconds bound);

// How long a program waits so at its end: work that looks at its stop token ends within
// milliseconds; what cannot (a long text being read) is cut off rather than holding the exit.
inline constexpr std::chrono::milliseconds kWorkAsideExitBound{3000};

// Work that looks at a stop token now and then, and work that cannot.
template <class Work>
concept StoppableWork = std::invocable<Work&, std::stop_token>;
template <class Work>
concept UnstoppableWork = std::invocable<Work&> && !StoppableWork<Work>;

// Runs `work` on a thread of its own, reporting an unknown share to `progress` every few
// milliseconds until it ends, and gives its result. Nothing when the user cancelled: this returns
// at once and gives the window back, the stop token handed to the work is asked to stop, and the
// work ends by itself as soon as it looks at the token (between blocks of a read, of unpacking,
// of packing), its result dropped. The work therefore owns everything it uses (capture by value,
// or share ownership): nothing of the caller's may be referred to, and nothing it touches may be
// used by the calling thread meanwhile.
template <StoppableWork Work>
std::optional<std::invoke_result_t<Work&, std::stop_token>> RunWorkAside(Work work,
                                                                         const WorkProgress& progress) {
    using Result = std::invoke_result_t<Work&, std::stop_token>;
    if (!progress)
        return work(std::stop_token());
    if (!progress(kWorkShareUnknown))
        return std::nullopt; // cancelled before it began
    std::stop_source stop;
    std::packaged_task<Result(std::stop_token)> task(std::move(work));
    std::future<Result> result = task.get_future();
    work_aside::Started();
    std::thread thread;
    try {
        // The thread holds the task, and with it the work and the state the result goes to; both
        // are let go before the work counts as ended.
        thread = std::thread([task = std::move(task), token = stop.get_token()]() mutable {
            task(std::move(token));
            task = std::packaged_task<Result(std::stop_token)>();
            work_aside::Ended();
        });
    } catch (...) {
        work_aside::Ended();
        throw;
    }
    while (result.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
        if (!progress(kWorkShareUnknown)) {
            stop.request_stop();
            thread.detach();
            return std::nullopt;
        }
    }
    thread.join();
    return result.get();
}

// The same for work that cannot look at a stop token: a cancel gives the window back at once and
// the work runs to its end by itself.
template <UnstoppableWork Work>
std::optional<std::invoke_result_t<Work&>> RunWorkAside(Work work, const WorkProgress& progress) {
    return RunWorkAside([work = std::move(work)](std::stop_token) mutable { return work(); }, progress);
}

} // namespace platform
