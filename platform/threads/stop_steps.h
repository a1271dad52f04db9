#pragma once
// Long work looks at its stop token between steps: the rows, reads, frames and pages of a
// decoding. Each look is a step that a test may watch on the thread making it, and ask the stop
// from there, so that a stop asked part-way through is tested without a clock.

#include <functional>
#include <stop_token>

namespace platform {

enum class StopStep { Row, Read, Frame, Page };

// True when a stop was asked of `stop`; the look is a step of `kind` to a watch on this thread.
bool StopAsked(const std::stop_token& stop, StopStep kind);

// Sees every step taken on the thread that made it, while it lives (the last one made, where
// several are), and on the helpers that thread's work shares out (RunInParallel): a watch seen
// from several threads is called from each of them.
class StopStepWatch {
public:
    explicit StopStepWatch(std::function<void(StopStep)> onStep);
    ~StopStepWatch();
    StopStepWatch(const StopStepWatch&) = delete;
    StopStepWatch& operator=(const StopStepWatch&) = delete;

private:
    friend bool StopAsked(const std::stop_token& stop, StopStep kind);
    friend class StopStepWatchLent;
    std::function<void(StopStep)> onStep_;
    StopStepWatch* previous_;
};

// The watch of the calling thread (or none), lent to a helper thread doing part of its work: while
// it lives the helper's steps go to that watch too.
class StopStepWatchLent {
public:
    StopStepWatchLent(); // the calling thread's, to be Taken on the helper
    void Take() const;   // on the helper, for the rest of its life
    StopStepWatchLent(const StopStepWatchLent&) = default;
    StopStepWatchLent& operator=(const StopStepWatchLent&) = default;

private:
    StopStepWatch* watch_;
};

} // namespace platform
