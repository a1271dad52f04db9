#pragma once
// Independent pieces of one job shared out over the machine's cores: the calling thread works
// too and returns once every piece is done.

#include "platform/threads/stop_steps.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// How many threads RunInParallel uses at most for `pieces` pieces: one per core.
inline size_t ParallelWorkers(size_t pieces) {
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    return std::clamp<size_t>(cores, 1, std::max<size_t>(pieces, 1));
}

// Calls piece(i) once for every i in [0, count), in no particular order and on up to
// ParallelWorkers(count) threads. `piece` must not throw, and pieces must touch nothing they
// share without guarding it. When no further thread can be started the calling thread does the
// rest alone.
template <class Piece> void RunInParallel(size_t count, const Piece& piece) {
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            piece(i);
    };
    // A test watching the steps of this work sees those of the helpers too.
    const StopStepWatchLent watch;
    const auto helperWork = [&work, watch] {
        watch.Take();
        work();
    };
    std::vector<std::thread> helpers;
    const size_t workers = ParallelWorkers(count);
    helpers.reserve(workers - 1);
    for (size_t w = 1; w < workers; ++w) {
        try {
            helpers.emplace_back(helperWork);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace platform
