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

// Runs `work` (which must touch nothing the calling thread uses meanwhile) on a thread of its
// own, reporting an unknown share to `progress` every few milliseconds until it ends. Nothing
// when the user cancelled: the work cannot be stopped half-way, so its result is dropped, but
// this still waits for it (reporting on, so the windows keep repainting), so that nothing it
// uses goes away under it.
template <class Work>
std::optional<std::invoke_result_t<Work&>> RunWorkAside(Work work, const WorkProgress& progress) {
    using Result = std::invoke_result_t<Work&>;
    if (!progress)
        return work();
    if (!progress(kWorkShareUnknown))
        return std::nullopt; // cancelled before it began
    std::packaged_task<Result()> task(std::move(work));
    std::future<Result> result = task.get_future();
    std::thread thread(std::move(task));
    bool cancelled = false;
    while (result.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
        if (!progress(kWorkShareUnknown))
            cancelled = true;
    }
    thread.join();
    if (cancelled)
        return std::nullopt;
    return result.get();
}

} // namespace platform
