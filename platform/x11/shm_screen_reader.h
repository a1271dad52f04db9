#pragma once
// Reads the screen through the X server's shared-memory extension (MIT-SHM): the server writes the
// pixels straight into a segment this program maps, which costs far less than sending them over
// the connection. Only where the server offers it (a local server, 24-bit colour); callers fall
// back to plain image reads otherwise.

#include <QImage>
#include <QRect>

#include <cstdint>

namespace platform {

class ShmScreenReader {
public:
    ShmScreenReader();
    ~ShmScreenReader();
    ShmScreenReader(const ShmScreenReader&) = delete;
    ShmScreenReader& operator=(const ShmScreenReader&) = delete;

    // Whether the server offers shared memory for a screen this reader can decode.
    bool Available();
    // The area of the screen (RGB32); null when it cannot be read this way.
    QImage Read(const QRect& area);

private:
    bool Attach(size_t bytes);
    void Detach();

    int checked_ = 0; // 0 not yet asked, 1 offered, -1 not offered
    int shmId_ = -1;
    void* address_ = nullptr;
    size_t size_ = 0;
    uint32_t segment_ = 0;
};

} // namespace platform
