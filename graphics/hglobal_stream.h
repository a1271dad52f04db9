#pragma once
// HGlobalStream: picture bytes in a global memory block with a stream opened on it, through
// which images are loaded from bytes and encoded back to bytes. Move-only; destroying it
// releases the stream and the block.

#include "platform/gdiplus/stream_hglobal.h"

#include <optional>
#include <string>

class HGlobalStream {
public:
    HGlobalStream() = default;
    ~HGlobalStream();
    HGlobalStream(HGlobalStream&& other) noexcept;
    HGlobalStream& operator=(HGlobalStream&& other) noexcept;
    HGlobalStream(const HGlobalStream&) = delete;
    HGlobalStream& operator=(const HGlobalStream&) = delete;

    // Releases what it held, then puts `size` bytes (all of `bytes` when not given) into a new
    // block and opens a stream on it. Empty bytes give an empty stream that grows when written.
    IStream* CreateFromBytes(const std::string& bytes, std::optional<size_t> size = std::nullopt);
    // Releases the stream and frees the block; nothing happens when there is no stream.
    void Release();
    size_t GetSize() const;
    IStream* GetStream() const { return Stream; }
    HGLOBAL GetHGlobal() const { return MemoryHandle; }
    // Takes a stream made elsewhere (and a reference to it) with its block; true when the stream
    // has a block.
    bool AttachStream(IStream* stream);
    // Exactly the bytes the stream holds (what was written, not the block's rounded size).
    std::string GetBytes() const;

    HGLOBAL MemoryHandle = nullptr;
    void* DataAddress = nullptr; // kept after unlocking; never used for access
    IStream* Stream = nullptr;
};
