#include "platform/sound/server_sound_recorder.h"

#include <algorithm>
#include <chrono>

namespace platform {

std::string ChooseSoundInput(const SoundInputList& list) {
    const auto named = [&](const SoundInput& input) {
        return input.name == list.defaultName;
    };
    if (!list.defaultName.empty() && std::any_of(list.inputs.begin(), list.inputs.end(), named)) {
        return list.defaultName;
    }
    const auto microphone = std::find_if(list.inputs.begin(), list.inputs.end(),
                                         [](const SoundInput& input) { return !input.monitor; });
    if (microphone != list.inputs.end()) {
        return microphone->name;
    }
    return list.inputs.empty() ? std::string() : list.inputs.front().name;
}

namespace {

// 16-bit mono samples under construction, remembering the silence put in last so that a stream
// that catches up after an uneven delivery takes it back before anything heard is dropped.
class SoundLine {
public:
    int64_t Samples() const { return static_cast<int64_t>(bytes_.size() / 2); }
    void AppendSilence(int64_t samples) {
        silenceAt_ = bytes_.size();
        silenceBytes_ = static_cast<size_t>(samples) * 2;
        bytes_.append(silenceBytes_, '\0');
    }
    void Append(const std::string& samples) { bytes_.append(samples, 0, samples.size() / 2 * 2); }
    // Cuts the line down to `samples`: out of the silence put in last first, then the oldest.
    void CutTo(int64_t samples) {
        size_t excess = bytes_.size() - static_cast<size_t>(std::max<int64_t>(samples, 0)) * 2;
        const size_t fromSilence = std::min(excess, silenceBytes_);
        bytes_.erase(silenceAt_, fromSilence);
        silenceBytes_ -= fromSilence;
        excess -= fromSilence;
        if (excess > 0) {
            bytes_.erase(0, excess);
            silenceBytes_ = 0;
        }
    }
    std::string Take(int64_t samples) {
        bytes_.resize(std::min(bytes_.size(), static_cast<size_t>(std::max<int64_t>(samples, 0)) * 2));
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    size_t silenceAt_ = 0;
    size_t silenceBytes_ = 0;
};

} // namespace

std::string PlaceSoundChunks(const std::vector<SoundChunk>& chunks, int64_t startMs, int64_t stopMs,
                             int sampleRate) {
    const auto samplesAt = [&](int64_t ms) {
        return std::max<int64_t>(ms - startMs, 0) * sampleRate / 1000;
    };
    const int64_t gap = kSoundGapMs * sampleRate / 1000;
    SoundLine line;
    int64_t behind = 0; // how far the samples so far end before the arrival of the last chunk
    for (const SoundChunk& chunk : chunks) {
        const int64_t arrived = samplesAt(chunk.arrivedMs);
        const int64_t end = line.Samples() + static_cast<int64_t>(chunk.samples.size() / 2);
        const int64_t late = arrived - behind - end;
        if (late > gap) {
            line.AppendSilence(late);
        }
        line.Append(chunk.samples);
        if (line.Samples() > arrived) {
            line.CutTo(arrived); // nothing can have been heard after it arrived
        }
        behind = arrived - line.Samples();
    }
    // Silence for what was not delivered by the stop; what arrived after it is cut off.
    const int64_t wanted = samplesAt(stopMs);
    if (line.Samples() < wanted) {
        line.AppendSilence(wanted - line.Samples());
    }
    return line.Take(wanted);
}

ServerSoundRecorder::ServerSoundRecorder(SoundInputs& inputs, OpenSoundCapture open,
                                         std::function<int64_t()> clockMs)
    : inputs_(inputs), open_(std::move(open)), clockMs_(std::move(clockMs)) {
    if (!clockMs_) {
        clockMs_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
}

ServerSoundRecorder::~ServerSoundRecorder() {
    Stop();
}

SoundInputState ServerSoundRecorder::InputState() const {
    const SoundInputList list = inputs_.Query();
    return list.noServer         ? SoundInputState::NoServer
           : list.inputs.empty() ? SoundInputState::NoInput
                                 : SoundInputState::Ready;
}

bool ServerSoundRecorder::Start(int sampleRate) {
    Stop();
    const std::string source = ChooseSoundInput(inputs_.Query());
    if (source.empty() || sampleRate <= 0 || !open_) {
        return false;
    }
    // Timed from before the stream opens: what it delivers can only have been heard after this.
    startedMs_ = clockMs_();
    capture_ = open_(source, sampleRate, clockMs_);
    if (capture_ == nullptr) {
        return false;
    }
    source_ = source;
    sampleRate_ = sampleRate;
    return true;
}

std::string ServerSoundRecorder::Stop() {
    if (capture_ == nullptr) {
        return {};
    }
    const int64_t stoppedMs = clockMs_();
    const std::vector<SoundChunk> chunks = capture_->Finish();
    capture_.reset();
    return PlaceSoundChunks(chunks, startedMs_, stoppedMs, sampleRate_);
}

} // namespace platform
