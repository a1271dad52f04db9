#pragma once
// A sound input for tests: recording "hears" the samples the test gives.

#include "platform/sound/sound_recorder.h"

namespace platform {

class FakeSoundRecorder : public SoundRecorder {
public:
    explicit FakeSoundRecorder(bool available = true, std::string samples = {})
        : available_(available), samples_(std::move(samples)) {}
    bool Available() const override { return available_; }
    bool Start(int sampleRate) override {
        recording_ = available_;
        startedRate = sampleRate;
        return recording_;
    }
    std::string Stop() override {
        const bool was = recording_;
        recording_ = false;
        return was ? samples_ : std::string();
    }
    bool Recording() const override { return recording_; }
    int startedRate = 0;

private:
    bool available_ = true;
    bool recording_ = false;
    std::string samples_;
};

} // namespace platform
