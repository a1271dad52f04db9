#pragma once
// Sound samples read by an audio sink straight from memory, starting over at the end without a
// pause when looping: a read that reaches the end carries on from the first sample in the same
// call, so the sink never runs dry at the seam (a media player that reopens its source at every
// loop leaves a gap of a tenth of a second).

#include <QIODevice>

#include <string>

namespace platform {

class LoopingPcmDevice : public QIODevice {
public:
    // `samples` holds whole frames of `frameBytes` bytes each. Open it unbuffered, so every
    // read hands out whole frames.
    LoopingPcmDevice(std::string samples, int frameBytes, bool loop);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Whether a playing-once device has handed out every sample.
    bool Finished() const { return !loop_ && position_ >= samples_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    std::string samples_;
    size_t frameBytes_;
    bool loop_;
    size_t position_ = 0;
};

} // namespace platform
