#pragma once
// How long work tells its caller how far it got and learns whether to go on: the routine calls
// the callback now and then with the share done (0 to 1); a false answer means the user
// cancelled, and the routine stops and leaves everything as it found it. An empty callback
// never cancels.

#include <functional>

namespace platform {

using WorkProgress = std::function<bool(double done)>;

// Reports `done` when there is someone to tell; false when the work is to stop.
inline bool ReportWork(const WorkProgress& progress, double done) {
    return !progress || progress(done);
}

} // namespace platform
