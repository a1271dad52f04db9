#pragma once
// Global memory blocks and memory streams on them: the stand-ins for GlobalAlloc and
// CreateStreamOnHGlobal through which pictures travel to and from the image functions.
// A block handle is checked against the live blocks, so a stale or made-up handle gives 0 or
// false, never a crash. A stream keeps its own size (the bytes written), which may be smaller
// than its block.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Blocks are always zero-filled; null when the size is above the cap (1 GiB).
HGLOBAL GlobalAlloc(unsigned flags, size_t bytes);
// Returns null on success, the handle when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);

// A byte stream over a global block, reference counted like a COM stream. Writing past the end
// grows the block.
class IStream {
public:
    enum SeekOrigin : int { SeekSet = 0, SeekCur = 1, SeekEnd = 2 };

    unsigned long AddRef();
    unsigned long Release();
    // Reads up to `count` bytes at the position; `done` receives the count read. True unless
    // the stream is broken.
    bool Read(void* buffer, size_t count, size_t* done);
    bool Write(const void* buffer, size_t count, size_t* done);
    bool Seek(int64_t offset, int origin, uint64_t* newPosition);
    bool SetSize(uint64_t size);
    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    HGLOBAL Block() const { return block_; }

    // The stream's bytes from its start to its size.
    std::string Contents() const;

private:
    friend bool CreateStreamOnHGlobal(HGLOBAL, bool, IStream**);
    IStream(HGLOBAL block, bool deleteOnRelease, uint64_t size);
    ~IStream() = default;

    HGLOBAL block_;
    bool deleteOnRelease_;
    uint64_t size_;
    uint64_t position_ = 0;
    unsigned long references_ = 1;
};

// Opens a stream on a block (a null block makes a new zero-size one, freed with the stream).
// The stream's size starts as the block's size. With `deleteOnRelease` the block is freed when
// the last reference goes. False (and a null stream) for a handle that is not a live block.
bool CreateStreamOnHGlobal(HGLOBAL block, bool deleteOnRelease, IStream** stream);
// The block behind a stream made by CreateStreamOnHGlobal; false for anything else.
bool GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

namespace platform {
// True when `stream` is a live stream made by CreateStreamOnHGlobal.
bool IsLiveStream(const IStream* stream);
// Every byte of a live stream (from its start), or empty bytes.
std::string StreamBytes(IStream* stream);
// The bytes of a live stream from its position to its end, read in place: valid until the stream
// is written to, resized or released. Empty for anything else.
std::string_view StreamRemainder(const IStream* stream);
} // namespace platform
