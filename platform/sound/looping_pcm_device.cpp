#include "platform/sound/looping_pcm_device.h"

#include <algorithm>
#include <cstring>

namespace platform {

LoopingPcmDevice::LoopingPcmDevice(std::string samples, int frameBytes, bool loop)
    : samples_(std::move(samples)), frameBytes_(static_cast<size_t>(std::max(frameBytes, 1))), loop_(loop) {}

qint64 LoopingPcmDevice::bytesAvailable() const {
    if (samples_.empty()) {
        return QIODevice::bytesAvailable();
    }
    // A loop never runs out; report a generous amount so the sink keeps pulling.
    const size_t left = loop_ ? samples_.size() * 4 : samples_.size() - std::min(position_, samples_.size());
    return static_cast<qint64>(left) + QIODevice::bytesAvailable();
}

qint64 LoopingPcmDevice::readData(char* data, qint64 maxSize) {
    if (samples_.empty() || maxSize <= 0) {
        return 0;
    }
    // Whole frames only, so the channels of a frame never split across two reads.
    size_t wanted = static_cast<size_t>(maxSize);
    wanted -= wanted % frameBytes_;
    size_t written = 0;
    while (written < wanted) {
        if (position_ >= samples_.size()) {
            if (!loop_) {
                break;
            }
            position_ = 0;
        }
        const size_t chunk = std::min(wanted - written, samples_.size() - position_);
        std::memcpy(data + written, samples_.data() + position_, chunk);
        written += chunk;
        position_ += chunk;
    }
    return static_cast<qint64>(written);
}

qint64 LoopingPcmDevice::writeData(const char*, qint64) {
    return -1;
}

} // namespace platform
