/*
 * Stands in for a sound input in tests: Start notes the rate and begins recording only when
 * Available() allows it, and Stop hands back the test's samples for a recording that was started,
 * empty bytes otherwise.
 */
#pragma once
// A sound input for tests: recording "hears" the samples the test gives.

#include "platform/sound/sound_recorder.h"

namespace platform {

class FakeSoundRecorder : public SoundRecorder {
public:
    // A false `available` starts in NoInput; `state` is public so a test can change it afterwards.
    explicit FakeSoundRecorder(bool available = true, std::string samples = {})
        : state(available ? SoundInputState::Ready : SoundInputState::NoInput), samples_(std::move(samples)) {
    }
    SoundInputState InputState() const override { return state; }
    bool Start(int sampleRate) override {
        recording_ = Available();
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
    SoundInputState state;

private:
    bool recording_ = false;
    std::string samples_;
};

} // namespace platform
