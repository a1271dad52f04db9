#include "platform/sound/server_sound_recorder.h"

#include <algorithm>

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

ServerSoundRecorder::ServerSoundRecorder(SoundInputs& inputs, OpenSoundCapture open)
    : inputs_(inputs), open_(std::move(open)) {}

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
    return true;
}

std::string ServerSoundRecorder::Stop() {
    if (capture_ == nullptr) {
        return {};
    }
    std::string samples = capture_->Finish();
    capture_.reset();
    // Whole 16-bit samples only, so the WAV file's header counts exactly what it holds.
    samples.resize(samples.size() / 2 * 2);
    return samples;
}

} // namespace platform
