#pragma once
// SoundRecorder over the sound server's inputs: a recording is taken from the input the server
// names its default at the moment recording starts (so a default changed while the program runs is
// followed), monitors of outputs included. Recording is possible whenever the server has any input.
// The sound handed over lasts as long as the recording did: a source that delivers more than that
// (a burst of what it held before the start) loses its oldest samples, one that delivers less
// (a late start) gets silence before its first, so the sound keeps step with the pictures taken
// at the same time.

#include "platform/sound/sound_inputs.h"
#include "platform/sound/sound_recorder.h"

#include <cstdint>
#include <functional>

namespace platform {

class ServerSoundRecorder : public SoundRecorder {
public:
    // `clockMs` tells the time in milliseconds (default: a steady clock).
    ServerSoundRecorder(SoundInputs& inputs, OpenSoundCapture open, std::function<int64_t()> clockMs = {});
    ~ServerSoundRecorder() override;
    ServerSoundRecorder(const ServerSoundRecorder&) = delete;
    ServerSoundRecorder& operator=(const ServerSoundRecorder&) = delete;

    bool Available() const override;
    bool Start(int sampleRate) override;
    std::string Stop() override;
    bool Recording() const override { return capture_ != nullptr; }

    // The source the recording under way (or the last one) was taken from.
    const std::string& Source() const { return source_; }

private:
    SoundInputs& inputs_;
    OpenSoundCapture open_;
    std::function<int64_t()> clockMs_;
    std::unique_ptr<SoundCapture> capture_;
    std::string source_;
    int sampleRate_ = 0;
    int64_t startedMs_ = 0;
};

// The input a recording takes: the server's default when it names one it has, else the first
// input that is no monitor, else the first monitor; empty when there is none.
std::string ChooseSoundInput(const SoundInputList& list);

// Fits 16-bit mono samples to `samples` samples: the oldest dropped, or silence put before them.
void FitSoundLength(std::string& recorded, int64_t samples);

} // namespace platform
