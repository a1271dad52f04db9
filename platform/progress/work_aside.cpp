#include "platform/progress/work_progress.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

// The work run aside that has not ended, by ticket, with what asks it to stop. Made once and
// never destroyed: work still running when the program ends past the wait's bound finds it whole.
struct Running {
    std::mutex Mutex;
    std::map<std::uint64_t, std::stop_source> Works;
    std::uint64_t NextTicket = 0;
};

Running& TheRunning() {
    static Running& running = *new Running;
    return running;
}

bool NoneRunning() {
    Running& running = TheRunning();
    const std::lock_guard<std::mutex> lock(running.Mutex);
    return running.Works.empty();
}

} // namespace

namespace work_aside {

std::uint64_t Started(std::stop_source stop) {
    Running& running = TheRunning();
    const std::lock_guard<std::mutex> lock(running.Mutex);
    const std::uint64_t ticket = running.NextTicket++;
    running.Works.emplace(ticket, std::move(stop));
    return ticket;
}

void Ended(std::uint64_t ticket) {
    Running& running = TheRunning();
    const std::lock_guard<std::mutex> lock(running.Mutex);
    running.Works.erase(ticket);
}

} // namespace work_aside

bool WaitForWorkAside(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!NoneRunning()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool StopWorkAside(std::chrono::milliseconds bound) {
    {
        Running& running = TheRunning();
        const std::lock_guard<std::mutex> lock(running.Mutex);
        for (auto& [ticket, stop] : running.Works)
            stop.request_stop();
    }
    return WaitForWorkAside(bound);
}

} // namespace platform
