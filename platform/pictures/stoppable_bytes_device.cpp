/*
 * Hands the held bytes to Qt's image readers through readData, which returns -1 once the stop
 * token reports a stop at the read step. The constructor opens the device unbuffered; seek refuses
 * positions outside the bytes.
 */
#include "platform/pictures/stoppable_bytes_device.h"

#include "platform/threads/stop_steps.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

StoppableBytesDevice::StoppableBytesDevice(QByteArray bytes, std::stop_token stop)
    : bytes_(std::move(bytes)), stop_(std::move(stop)) {
    Reopen();
}

void StoppableBytesDevice::Reopen() {
    // Closing first makes Reopen start again at position 0 even while the device is open.
    close();
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool StoppableBytesDevice::seek(qint64 pos) {
    if (pos < 0 || pos > size())
        return false;
    return QIODevice::seek(pos);
}

qint64 StoppableBytesDevice::readData(char* out, qint64 most) {
    if (StopAsked(stop_, StopStep::Read))
        return -1;
    const qint64 at = pos();
    // The bytes left after the position, at most `most` and never negative: with 10 bytes,
    // position 8 and `most` 4, two bytes are read.
    const qint64 read = std::clamp<qint64>(size() - at, 0, std::max<qint64>(most, 0));
    if (read > 0)
        std::memcpy(out, bytes_.constData() + at, static_cast<size_t>(read));
    return read;
}

} // namespace platform
