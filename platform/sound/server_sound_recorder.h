#pragma once
// SoundRecorder over the sound server's inputs: a recording is taken from the input the server
// names its default at the moment recording starts (so a default changed while the program runs is
// followed), monitors of outputs included. Recording is possible whenever the server has any input.

#include "platform/sound/sound_inputs.h"
#include "platform/sound/sound_recorder.h"

namespace platform {

class ServerSoundRecorder : public SoundRecorder {
public:
    ServerSoundRecorder(SoundInputs& inputs, OpenSoundCapture open);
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
    std::unique_ptr<SoundCapture> capture_;
    std::string source_;
};

// The input a recording takes: the server's default when it names one it has, else the first
// input that is no monitor, else the first monitor; empty when there is none.
std::string ChooseSoundInput(const SoundInputList& list);

} // namespace platform
