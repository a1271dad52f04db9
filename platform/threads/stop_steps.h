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
// several are).
class StopStepWatch {
public:
    explicit StopStepWatch(std::function<void(StopStep)> onStep);
    ~StopStepWatch();
    StopStepWatch(const StopStepWatch&) = delete;
    StopStepWatch& operator=(const StopStepWatch&) = delete;

private:
    friend bool StopAsked(const std::stop_token& stop, StopStep kind);
    std::function<void(StopStep)> onStep_;
    StopStepWatch* previous_;
};

} // namespace platform
