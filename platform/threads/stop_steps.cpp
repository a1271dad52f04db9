/*
 * Each thread points at its innermost watch, which StopAsked calls before reading the token; a new
 * watch saves and later restores the one it replaced.
 */
#include "platform/threads/stop_steps.h"

#include <utility>

namespace platform {
namespace {

thread_local StopStepWatch* watch = nullptr;

} // namespace

bool StopAsked(const std::stop_token& stop, StopStep kind) {
    if (watch != nullptr)
        watch->onStep_(kind);
    return stop.stop_requested();
}

StopStepWatch::StopStepWatch(std::function<void(StopStep)> onStep)
    : onStep_(std::move(onStep)), previous_(watch) {
    watch = this;
}

StopStepWatch::~StopStepWatch() {
    // This assumes watches on a thread end in the reverse order of their making.
    watch = previous_;
}

StopStepWatchLent::StopStepWatchLent() : watch_(watch) {}

void StopStepWatchLent::Take() const {
    watch = watch_;
}

} // namespace platform
