/*
 * Overlays bytes 4 to 7 of a TIFF header, the first-directory offset, with a chosen page's offset,
 * serving each patched byte only on its first read after ServePage.
 */
#include "platform/pictures/tiff_page_device.h"

#include <QImageReader>

#include <algorithm>

namespace platform {

void TiffPageDevice::ServePage(uint64_t at) {
    const bool bigEndian = Bytes().startsWith('M');
    for (int i = 0; i < 4; ++i) {
        // Byte order follows the header: at = 0x1234 becomes 00 00 12 34 in a file starting 'M',
        // else 34 12 00 00.
        offset_[i] = static_cast<char>(at >> (bigEndian ? 8 * (3 - i) : 8 * i));
        served_[i] = false;
    }
    Reopen();
}

void TiffPageDevice::ReadPage(QImageReader& reader, uint64_t at) {
    reader.setDevice(nullptr);
    ServePage(at);
    reader.setDevice(this);
}

qint64 TiffPageDevice::readData(char* out, qint64 most) {
    const qint64 from = pos();
    const qint64 read = StoppableBytesDevice::readData(out, most);
    // Only the overlap of this read with bytes 4 to 7 is patched.
    for (qint64 at = std::max<qint64>(from, 4); at < std::min<qint64>(from + read, 8); ++at) {
        const auto i = static_cast<size_t>(at - 4);
        if (!served_[i]) {
            out[at - from] = offset_[i];
            served_[i] = true;
        }
    }
    return read;
}

} // namespace platform
