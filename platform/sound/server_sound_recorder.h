#pragma once
// SoundRecorder over the sound server's inputs: a recording is taken from the input the server
// names its default at the moment recording starts (so a default changed while the program runs is
// followed), monitors of outputs included. Recording is possible whenever the server has any input.
// The sound handed over lasts as long as the recording did, and each chunk the source delivered
// sits where it was heard: a source that delivered nothing for a while (a late start, or the
// monitor of an output that plays nothing) gets silence in that place, one that delivers a burst
// of what it held before the start loses those oldest samples, so the sound keeps step with the
// pictures taken at the same time.

#include "platform/sound/sound_inputs.h"
#include "platform/sound/sound_recorder.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class ServerSoundRecorder : public SoundRecorder {
public:
    // `clockMs` tells the time in milliseconds (default: a steady clock).
    ServerSoundRecorder(SoundInputs& inputs, OpenSoundCapture open, std::function<int64_t()> clockMs = {});
    ~ServerSoundRecorder() override;
    ServerSoundRecorder(const ServerSoundRecorder&) = delete;
    ServerSoundRecorder& operator=(const ServerSoundRecorder&) = delete;

    SoundInputState InputState() const override;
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

// A delivery later than this after the time its samples reach is taken as a gap in the stream
// and filled with silence; anything shorter is the stream's ordinary unevenness.
inline constexpr int64_t kSoundGapMs = 100;

// Lays the chunks a capture delivered out on the recording's time line, from `startMs` to
// `stopMs` (by the clock that stamped them), as 16-bit mono samples at `sampleRate`: a chunk that
// arrives more than kSoundGapMs later than the samples before it reach gets silence before it, so
// that it keeps the delay behind its arrival that the stream had before the gap; samples older
// than the start are dropped; the time after the last chunk is silence, and samples that arrived
// after the stop are cut off.
std::string PlaceSoundChunks(const std::vector<SoundChunk>& chunks, int64_t startMs, int64_t stopMs,
                             int sampleRate);

} // namespace platform
