/*
 * Asks a PulseAudio server for its sources and records from one. Query runs a private mainloop: it
 * connects without starting a server, waits for the context to settle, then for the default source
 * name and then for the source list. Each wait is bounded by kServerPatience, and any failure
 * returns a list marked noServer. The callbacks write into `list` through their userdata pointer.
 * OpenPulseCapture opens a simple record stream, and PulseCapture reads it in fixed chunks on its
 * own thread until Finish joins that thread and hands over the chunks.
 */
#include "platform/sound/pulse_sound_inputs.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// A server that does not answer within this is taken as no server.
constexpr auto kServerPatience = std::chrono::seconds(2);

// These deleters let unique_ptr free each PulseAudio object on every early return of Query.
struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextRelease {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct OperationUnref {
    void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};

// Runs the loop until `done` holds or the server has been waited for long enough.
template <typename Done> bool RunUntil(pa_mainloop* loop, Done done) {
    // The deadline is per call. Query makes three such waits, so it can take about three times
    // kServerPatience in all.
    const auto deadline = std::chrono::steady_clock::now() + kServerPatience;
    while (!done()) {
        // The poll timeout is 50000 microseconds, so the deadline is checked at least every 50 ms.
        // A loop error counts as failure, just like a timeout.
        if (std::chrono::steady_clock::now() > deadline || pa_mainloop_prepare(loop, 50000) < 0 ||
            pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
            return false;
        }
    }
    return true;
}

bool Finished(pa_operation* operation) {
    // Done and cancelled both count as finished.
    return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
}

} // namespace

SoundInputList PulseSoundInputs::Query() {
    SoundInputList noServer;
    noServer.noServer = true;
    SoundInputList list;
    const std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
    if (loop == nullptr) {
        return noServer;
    }
    // Declared after the loop, so it is disconnected and released before the loop is freed.
    const std::unique_ptr<pa_context, ContextRelease> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Ombrix"));
    // No server is started for us: without one there is nothing to record.
    if (context == nullptr ||
        pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return noServer;
    }
    // A failed or terminated context also counts as settled, so a refused connection ends the wait
    // at once.
    const auto settled = [&] {
        const pa_context_state_t state = pa_context_get_state(context.get());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    // RunUntil also returns true on failure, so the state is checked again.
    if (!RunUntil(loop.get(), settled) || pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
        return noServer;
    }
    const std::unique_ptr<pa_operation, OperationUnref> server(pa_context_get_server_info(
        context.get(),
        [](pa_context*, const pa_server_info* info, void* into) {
            // A server without a default source leaves defaultName empty.
            if (info != nullptr && info->default_source_name != nullptr) {
                static_cast<SoundInputList*>(into)->defaultName = info->default_source_name;
            }
        },
        &list));
    if (server == nullptr || !RunUntil(loop.get(), [&] { return Finished(server.get()); })) {
        return noServer;
    }
    const std::unique_ptr<pa_operation, OperationUnref> sources(pa_context_get_source_info_list(
        context.get(),
        [](pa_context*, const pa_source_info* info, int last, void* into) {
            // The list ends with one more call that has `last` nonzero and no info; it adds
            // nothing.
            if (last != 0 || info == nullptr || info->name == nullptr) {
                return;
            }
            SoundInput input;
            input.name = info->name;
            input.description = info->description != nullptr ? info->description : info->name;
            // A monitor of a sink has a valid sink index here; a real input has none.
            input.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
            static_cast<SoundInputList*>(into)->inputs.push_back(std::move(input));
        },
        &list));
    if (sources == nullptr || !RunUntil(loop.get(), [&] { return Finished(sources.get()); })) {
        return noServer;
    }
    // A server that answered but has no sources gives an empty list with noServer false.
    return list;
}

namespace {

struct SimpleFree {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

class PulseCapture : public SoundCapture {
public:
    PulseCapture(std::unique_ptr<pa_simple, SimpleFree> stream, size_t chunkBytes,
                 std::function<int64_t()> clockMs)
        : stream_(std::move(stream)), clockMs_(std::move(clockMs)),
          reader_([this, chunkBytes] { Read(chunkBytes); }) {}
    ~PulseCapture() override { Finish(); }
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    // stop_ is seen only between reads, so the join waits for the read in progress, at most one
    // chunk.
    std::vector<SoundChunk> Finish() override {
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
        // The stream is freed only once the thread that reads it has ended.
        stream_.reset();
        const std::lock_guard lock(mutex_);
        return std::move(chunks_);
    }

private:
    // Every chunk the server hands over is kept, no more, stamped with the time it came: the
    // recorder places it on the recording's time line by that.
    void Read(size_t chunkBytes) {
        int error = 0;
        while (!stop_) {
            SoundChunk chunk;
            chunk.samples.assign(chunkBytes, '\0');
            // Blocks until a whole chunk is in. On error the thread ends, and the chunks read so
            // far are kept for Finish.
            if (pa_simple_read(stream_.get(), chunk.samples.data(), chunk.samples.size(), &error) < 0) {
                qWarning("sound recording ended: %s", pa_strerror(error));
                return;
            }
            // The stamp is taken when the read returns, that is, at the end of the chunk.
            chunk.arrivedMs = clockMs_();
            const std::lock_guard lock(mutex_);
            chunks_.push_back(std::move(chunk));
        }
    }

    std::unique_ptr<pa_simple, SimpleFree> stream_;
    std::function<int64_t()> clockMs_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SoundChunk> chunks_;
    std::thread reader_; // last: it starts reading once everything above exists
};

} // namespace

std::unique_ptr<SoundCapture> OpenPulseCapture(const std::string& source, int sampleRate,
                                               const std::function<int64_t()>& clockMs) {
    if (sampleRate <= 0) {
        return nullptr;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(sampleRate), 1};
    // Chunks of a twentieth of a second: stopping waits for one at most.
    const auto chunkBytes = static_cast<uint32_t>(sampleRate / 20 * 2);
    pa_buffer_attr buffer{};
    // (uint32_t)-1 leaves the maximum to the server. fragsize asks the server to deliver pieces of
    // one chunk.
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.fragsize = chunkBytes;
    int error = 0;
    std::unique_ptr<pa_simple, SimpleFree> stream(pa_simple_new(nullptr, "Ombrix", PA_STREAM_RECORD,
                                                                source.empty() ? nullptr : source.c_str(),
                                                                "录制声音", &spec, nullptr, &buffer, &error));
    if (stream == nullptr) {
        qWarning("sound recording from %s cannot start: %s", source.c_str(), pa_strerror(error));
        return nullptr;
    }
    return std::make_unique<PulseCapture>(std::move(stream), chunkBytes, clockMs);
}

} // namespace platform
