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

void FitSoundLength(std::string& recorded, int64_t samples) {
    const auto wanted = static_cast<size_t>(std::max<int64_t>(samples, 0)) * 2;
    recorded.resize(recorded.size() / 2 * 2);
    if (recorded.size() > wanted) {
        recorded.erase(0, recorded.size() - wanted);
    } else if (recorded.size() < wanted) {
        recorded.insert(0, wanted - recorded.size(), '\0');
    }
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

bool ServerSoundRecorder::Available() const {
    return !inputs_.Query().inputs.empty();
}

bool ServerSoundRecorder::Start(int sampleRate) {
    Stop();
    const std::string source = ChooseSoundInput(inputs_.Query());
    if (source.empty() || sampleRate <= 0 || !open_) {
        return false;
    }
    capture_ = open_(source, sampleRate);
    if (capture_ == nullptr) {
        return false;
    }
    source_ = source;
    sampleRate_ = sampleRate;
    startedMs_ = clockMs_();
    return true;
}

std::string ServerSoundRecorder::Stop() {
    if (capture_ == nullptr) {
        return {};
    }
    std::string samples = capture_->Finish();
    capture_.reset();
    const int64_t lasted = std::max<int64_t>(clockMs_() - startedMs_, 0);
    // Whole 16-bit samples, as many as the recording lasted.
    FitSoundLength(samples, lasted * sampleRate_ / 1000);
    return samples;
}

} // namespace platform
