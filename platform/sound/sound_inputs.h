#pragma once
// The sound server's inputs as a recording sees them: every source, monitors of an output
// included (the usual way to record what is playing), and the one the server names its default
// at the moment it is asked. A recording opens a capture stream on one of them. Programs use the
// PulseAudio forms (pulse_sound_inputs.h); tests give a list of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct SoundInput {
    std::string name; // the server's name of the source
    std::string description;
    bool monitor = false; // the monitor of an output
};

struct SoundInputList {
    std::vector<SoundInput> inputs;
    std::string defaultName; // empty when the server names none (or there is no server)
    bool noServer = false;   // no sound server answered: there is nothing to ask for inputs
};

class SoundInputs {
public:
    virtual ~SoundInputs() = default;
    // Asks the server anew on every call: the user may change the default at any time.
    virtual SoundInputList Query() = 0;
};

// Samples as the stream handed them over, with the time they arrived. A source may deliver
// nothing for a while (the monitor of an output that plays nothing); the arrival times tell where
// such a gap was.
struct SoundChunk {
    int64_t arrivedMs = 0; // by the clock the capture was opened with
    std::string samples;   // 16-bit mono, little-endian
};

// An open recording stream: it gathers chunks of 16-bit mono samples until it is taken.
class SoundCapture {
public:
    virtual ~SoundCapture() = default;
    // Ends the stream and hands over every chunk it gathered, in order.
    virtual std::vector<SoundChunk> Finish() = 0;
};

// Opens a capture on the named source at the rate, stamping chunks with `clockMs`; null when it
// cannot.
using OpenSoundCapture = std::function<std::unique_ptr<SoundCapture>(
    const std::string& source, int sampleRate, const std::function<int64_t()>& clockMs)>;

} // namespace platform
