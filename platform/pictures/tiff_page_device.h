#pragma once
// A TIFF's bytes as a device whose header points at the directory of a later page, so that the
// page is read as the first of the file: the TIFF library, asked for page n, walks the chain from
// its start again, and all the pages would cost the square of their number. Each byte of the
// header's directory offset is served as the page's until the library has read it, however its
// reads divide the header; later reads (a strip over the header) get the bytes as they are. Its
// reads fail once a stop is asked (see StoppableBytesDevice).

#include "platform/pictures/stoppable_bytes_device.h"

#include <cstdint>
#include <stop_token>
#include <utility>

class QImageReader;

namespace platform {

class TiffPageDevice : public StoppableBytesDevice {
public:
    explicit TiffPageDevice(const QByteArray* bytes, std::stop_token stop = {})
        : StoppableBytesDevice(*bytes, std::move(stop)) {}

    // Serves the bytes from their start with the header pointing at the directory at `at`.
    void ServePage(uint64_t at);
    // Reads from `reader` the page whose directory is at `at`.
    void ReadPage(QImageReader& reader, uint64_t at);

protected:
    qint64 readData(char* out, qint64 most) override;

private:
    char offset_[4] = {};
    bool served_[4] = {true, true, true, true}; // each byte of the offset, once read
};

} // namespace platform
