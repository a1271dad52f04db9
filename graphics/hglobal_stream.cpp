/*
 * Keeps a global memory block and a stream opened on it together, so a picture's bytes can be
 * handed to the imaging calls and read back afterwards. CreateFromBytes and AttachStream both
 * start by calling Release, then fill the handles again. The move operations hand the handles over
 * and leave the source holding nulls, so a moved-from object frees nothing. Release drops the
 * stream's reference before freeing the block and clears both fields, so a second call returns at
 * once.
 */
#include "graphics/hglobal_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

HGlobalStream::~HGlobalStream() {
    Release();
}

HGlobalStream::HGlobalStream(HGlobalStream&& other) noexcept
    : MemoryHandle(std::exchange(other.MemoryHandle, nullptr)),
      DataAddress(std::exchange(other.DataAddress, nullptr)), Stream(std::exchange(other.Stream, nullptr)) {}

// The self check matters: without it, Release would free the block before it was taken back from
// the same object.
HGlobalStream& HGlobalStream::operator=(HGlobalStream&& other) noexcept {
    if (this != &other) {
        Release();
        MemoryHandle = std::exchange(other.MemoryHandle, nullptr);
        DataAddress = std::exchange(other.DataAddress, nullptr);
        Stream = std::exchange(other.Stream, nullptr);
    }
    return *this;
}

IStream* HGlobalStream::CreateFromBytes(const std::string& bytes, std::optional<size_t> size) {
    Release();
    // A size beyond the bytes given is filled with zeros rather than read past them.
    const size_t n = size.value_or(bytes.size());
    // GHND asks for movable memory, so the block has no fixed address until it is locked below.
    MemoryHandle = GlobalAlloc(GHND, n);
    if (MemoryHandle == nullptr) {
        return nullptr;
    }
    // Passing false keeps the stream from freeing the block on its last release; Release frees it
    // instead.
    if (!CreateStreamOnHGlobal(MemoryHandle, false, &Stream)) {
        GlobalFree(MemoryHandle);
        MemoryHandle = nullptr;
        Stream = nullptr;
        return nullptr;
    }
    // At most bytes.size() bytes are copied: for a size of 10 and 4 given bytes, 4 are copied and
    // 6 stay zero.
    DataAddress = GlobalLock(MemoryHandle);
    if (DataAddress != nullptr && n > 0) {
        std::memcpy(DataAddress, bytes.data(), std::min(n, bytes.size()));
    }
    GlobalUnlock(MemoryHandle);
    return Stream;
}

void HGlobalStream::Release() {
    if (Stream == nullptr) {
        return;
    }
    HGLOBAL block = nullptr;
    // The block is looked up before the stream is released, because the stream can't be asked once
    // its reference is gone.
    const bool ownBlock = GetHGlobalFromStream(Stream, &block) && block == MemoryHandle;
    Stream->Release();
    if (ownBlock || MemoryHandle != nullptr) {
        GlobalFree(MemoryHandle); // a block the stream already freed is simply not live any more
    }
    MemoryHandle = nullptr;
    Stream = nullptr;
}

size_t HGlobalStream::GetSize() const {
    return GlobalSize(MemoryHandle);
}

// On failure the object stays empty, since Release has already run. AddRef balances the Release
// call that later drops this reference.
bool HGlobalStream::AttachStream(IStream* stream) {
    Release();
    HGLOBAL block = nullptr;
    if (!GetHGlobalFromStream(stream, &block)) {
        return false;
    }
    stream->AddRef();
    Stream = stream;
    MemoryHandle = block;
    return true;
}

std::string HGlobalStream::GetBytes() const {
    return platform::StreamBytes(Stream);
}
