#pragma once
// How long work tells its caller how far it got and learns whether to go on: the routine calls
// the callback now and then with the share done (0 to 1, or kWorkShareUnknown while it cannot
// tell); a false answer means the user cancelled, and the routine stops and leaves everything as
// it found it. An empty callback never cancels.

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>

namespace platform {

using WorkProgress = std::function<bool(double done)>;

inline constexpr double kWorkShareUnknown = -1.0;

// Reports `done` when there is someone to tell; false when the work is to stop.
inline bool ReportWork(const WorkProgress& progress, double done) {
    return !progress || progress(done);
}

// Runs `work` on a thread of its own, reporting an unknown share to `progress` every few
// milliseconds until it ends, and gives its result. Nothing when the user cancelled: the work
// cannot be stopped half-way, so this returns at once, gives the window back and leaves the work
// to end by itself, its result dropped. The work therefore owns everything it uses (capture by
// value, or share ownership): nothing of the caller's may be referred to, and nothing it
// touches may be used by the calling thread meanwhile.
template <class Work>
std::optional<std::invoke_result_t<Work&>> RunWorkAside(Work work, const WorkProgress& progress) {
    using Result = std::invoke_result_t<Work&>;
    if (!progress)
        return work();
    if (!progress(kWorkShareUnknown))
        return std::nullopt; // cancelled before it began
    std::packaged_task<Result()> task(std::move(work));
    std::future<Result> result = task.get_future();
    // The thread holds the task, and with it the work and the state the result goes to.
    std::thread thread(std::move(task));
    while (result.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
        if (!progress(kWorkShareUnknown)) {
            thread.detach();
            return std::nullopt;
        }
    }
    thread.join();
    return result.get();
}

} // namespace platform
