#pragma once
// The PulseAudio (or PipeWire's PulseAudio service) forms of the sound inputs and of a capture
// stream. Qt's own list of inputs leaves monitors out and does not follow the server's default
// (it marks none as default and keeps the list it read first), so recording asks the server
// itself. Without a server there are no inputs, and the list says that no server answered.

#include "platform/sound/sound_inputs.h"

namespace platform {

class PulseSoundInputs : public SoundInputs {
public:
    SoundInputList Query() override;
};

// A capture of 16-bit mono samples from the named source, read on a thread of its own; each
// chunk is stamped with `clockMs` as it arrives.
std::unique_ptr<SoundCapture> OpenPulseCapture(const std::string& source, int sampleRate,
                                               const std::function<int64_t()>& clockMs);

} // namespace platform
