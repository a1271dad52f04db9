#pragma once
// Sound samples read by an audio sink straight from memory, played a number of times or without
// end, starting over at the end without a pause: a read that reaches the end carries on from the first sample
// in the same call, so the sink never runs dry at the seam (a media player that reopens its source at every
// loop leaves a gap of a tenth of a second).

#include <QAudioFormat>
#include <QIODevice>

#include <string>

namespace platform {

class LoopingPcmDevice : public QIODevice {
public:
    // `samples` holds whole frames of `frameBytes` bytes each, played `times` times (-1: without
    // end; 0 plays nothing), after `leadIn` (whole frames, handed out once before the first play).
    // Open it unbuffered, so every read hands out whole frames.
    LoopingPcmDevice(std::string samples, int frameBytes, int times, std::string leadIn = {});

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Whether a device with a count of plays has handed out every one.
    bool Finished() const { return timesLeft_ == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    std::string samples_;
    std::string leadIn_; // what is left of it
    size_t frameBytes_;
    int timesLeft_; // -1: without end
    size_t position_ = 0;
};

// `milliseconds` of silence in `format`, whole frames (unsigned 8-bit samples rest at 0x80, the
// others at zero).
std::string SilentFrames(const QAudioFormat& format, int milliseconds);

} // namespace platform
