#include "platform/progress/work_progress.h"

#include <atomic>

namespace platform {
namespace {

// An atomic count needs no destructor: work still running when the program ends past the wait's
// bound finds it whole.
std::atomic<int> running{0};

} // namespace

namespace work_aside {

void Started() {
    running.fetch_add(1);
}

void Ended() {
    running.fetch_sub(1);
}

} // namespace work_aside

bool WaitForWorkAside(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (running.load() > 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace platform
