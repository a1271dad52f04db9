/*
 * Feeds an audio sink from memory: readData hands out the lead-in once, then the samples, starting
 * over within the same read at the end of each play and counting plays down; bytesAvailable
 * estimates what is left so the sink keeps pulling.
 */
#include "platform/sound/looping_pcm_device.h"

#include <algorithm>
#include <cstring>

namespace platform {

// A frame size below 1 becomes 1, so the modulo never divides by zero; empty samples force 0
// plays, and any count below -1 becomes -1, e.g. -5 plays without end.
LoopingPcmDevice::LoopingPcmDevice(std::string samples, int frameBytes, int times, std::string leadIn)
    : samples_(std::move(samples)), frameBytes_(static_cast<size_t>(std::max(frameBytes, 1))),
      timesLeft_(samples_.empty() ? 0 : std::max(times, -1)) {
    if (timesLeft_ != 0) {
        leadIn_ = std::move(leadIn);
        // Cut to whole frames: 10 bytes with 4-byte frames keep 8.
        leadIn_.resize(leadIn_.size() - leadIn_.size() % frameBytes_);
    }
}

qint64 LoopingPcmDevice::bytesAvailable() const {
    if (timesLeft_ == 0) {
        return QIODevice::bytesAvailable();
    }
    // A loop never runs out; report a generous amount so the sink keeps pulling.
    const size_t inThisPlay = samples_.size() - position_;
    // E.g. 1000 sample bytes, position 400, 3 plays left: 600 + 2 × 1000 = 2600 bytes; without end
    // it reports four plays' worth.
    const size_t left = timesLeft_ < 0 ? samples_.size() * 4
                                       : inThisPlay + samples_.size() * static_cast<size_t>(timesLeft_ - 1);
    return static_cast<qint64>(leadIn_.size() + left) + QIODevice::bytesAvailable();
}

qint64 LoopingPcmDevice::readData(char* data, qint64 maxSize) {
    if (timesLeft_ == 0 || maxSize <= 0) {
        return 0;
    }
    // Whole frames only, so the channels of a frame never split across two reads.
    size_t wanted = static_cast<size_t>(maxSize);
    // E.g. maxSize 1023 with 4-byte frames asks for 1020 bytes.
    wanted -= wanted % frameBytes_;
    size_t written = std::min(wanted, leadIn_.size());
    std::memcpy(data, leadIn_.data(), written);
    leadIn_.erase(0, written);
    // Samples are never empty while timesLeft_ is nonzero, so each chunk moves on; the loop ends
    // at `wanted` or after the last counted play.
    while (written < wanted && timesLeft_ != 0) {
        const size_t chunk = std::min(wanted - written, samples_.size() - position_);
        std::memcpy(data + written, samples_.data() + position_, chunk);
        written += chunk;
        position_ += chunk;
        if (position_ >= samples_.size()) {
            // The end of one play: the next starts in this same read.
            position_ = 0;
            if (timesLeft_ > 0) {
                --timesLeft_;
            }
        }
    }
    return static_cast<qint64>(written);
}

std::string SilentFrames(const QAudioFormat& format, int milliseconds) {
    // E.g. 44100 Hz and 250 ms give 11025 frames; negative milliseconds count as 0.
    const auto frames = static_cast<qint32>(qint64{format.sampleRate()} * std::max(milliseconds, 0) / 1000);
    const char silence = format.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0';
    return std::string(static_cast<size_t>(std::max(format.bytesForFrames(frames), 0)), silence);
}

// Writing is refused; -1 is QIODevice's error value.
qint64 LoopingPcmDevice::writeData(const char*, qint64) {
    return -1;
}

} // namespace platform
