#pragma once
// Recording sound from the default input as 16-bit mono PCM, and the WAV file that holds it.
// Programs use ServerSoundRecorder; tests use FakeSoundRecorder, which hands back the samples it is
// given.

#include <string>

namespace platform {

// The rate sound is recorded at: one the SWF writer accepts (5512, 11025, 22050 or 44100).
inline constexpr int kRecordSampleRate = 22050;

// Whether sound can be recorded, and if not, why.
enum class SoundInputState {
    Ready,
    NoServer, // no sound server answered
    NoInput,  // the server has no input to record from
};

class SoundRecorder {
public:
    virtual ~SoundRecorder() = default;
    virtual SoundInputState InputState() const = 0;
    // Whether there is an input device to record from.
    bool Available() const { return InputState() == SoundInputState::Ready; }
    // Starts recording at `sampleRate`, 16-bit mono; false when it cannot start.
    virtual bool Start(int sampleRate) = 0;
    // Stops and hands over the samples recorded (little-endian 16-bit); empty when none.
    virtual std::string Stop() = 0;
    virtual bool Recording() const = 0;
};

// A WAV file (RIFF, format 1 PCM) of little-endian samples.
std::string WavFileBytes(const std::string& samples, int sampleRate, int channels = 1,
                         int bitsPerSample = 16);

} // namespace platform
