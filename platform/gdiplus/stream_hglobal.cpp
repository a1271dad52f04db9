/*
 * Emulates Windows global memory blocks and a stream over them. HGLOBAL handles point to
 * GlobalBlock objects. Every block and stream is recorded in mutex-guarded sets, so each function
 * checks that a handle is live before it uses it, and freeing a handle removes it from its set.
 * Each IStream keeps its own position and logical size, which are separate from the block's byte
 * count. Writes and SetSize grow the block, and reads stop at whichever of the two ends comes
 * first. The platform functions at the end give a live stream's bytes as a view or a copy.
 */
#include "platform/gdiplus/stream_hglobal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

struct GlobalBlock {
    std::vector<char> bytes;
    int locks = 0;
};

namespace {

// Blocks are capped at 1 GiB.
constexpr size_t kMaxBlock = size_t{1} << 30;

// Every block and stream made here, so that handles can be checked. Pictures are decoded on
// several threads at once, each with blocks and streams of its own: only these tables are shared,
// and they are guarded.
std::mutex& TablesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<const GlobalBlock*>& LiveBlocks() {
    static std::set<const GlobalBlock*> blocks;
    return blocks;
}
std::set<const IStream*>& LiveStreams() {
    static std::set<const IStream*> streams;
    return streams;
}

bool IsLive(HGLOBAL block) {
    if (block == nullptr) {
        return false;
    }
    std::lock_guard lock(TablesMutex());
    return LiveBlocks().count(block) != 0;
}

bool Grow(HGLOBAL block, uint64_t size) {
    if (size > kMaxBlock) {
        return false;
    }
    // Blocks only grow, and any new bytes are zero.
    if (block->bytes.size() < size) {
        block->bytes.resize(static_cast<size_t>(size), 0);
    }
    return true;
}

} // namespace

// Flags are ignored, and a zero-size block is allowed.
HGLOBAL GlobalAlloc(unsigned /*flags*/, size_t bytes) {
    if (bytes > kMaxBlock) {
        return nullptr;
    }
    auto block = std::make_unique<GlobalBlock>();
    block->bytes.assign(bytes, 0);
    std::lock_guard lock(TablesMutex());
    LiveBlocks().insert(block.get());
    // The released pointer is the handle. The block is owned through its table entry until
    // GlobalFree deletes it.
    return block.release();
}

HGLOBAL GlobalFree(HGLOBAL block) {
    {
        std::lock_guard lock(TablesMutex());
        // A null or unknown handle is returned unchanged, and success returns null. The entry is
        // erased under the lock before the delete, so other threads no longer see the block as
        // live.
        if (block == nullptr || LiveBlocks().erase(block) == 0) {
            return block;
        }
    }
    delete block;
    return nullptr;
}

size_t GlobalSize(HGLOBAL block) {
    return IsLive(block) ? block->bytes.size() : 0;
}

void* GlobalLock(HGLOBAL block) {
    if (!IsLive(block)) {
        return nullptr;
    }
    ++block->locks;
    // A zero-size block still gives a non-null address, as a lock of a live block does.
    static char empty = 0;
    return block->bytes.empty() ? &empty : block->bytes.data();
}

bool GlobalUnlock(HGLOBAL block) {
    if (!IsLive(block) || block->locks == 0) {
        return false;
    }
    // True while locks remain; false when the last lock goes or the block was never locked.
    return --block->locks > 0;
}

IStream::IStream(HGLOBAL block, bool deleteOnRelease, uint64_t size)
    : block_(block), deleteOnRelease_(deleteOnRelease), size_(size) {}

unsigned long IStream::AddRef() {
    return ++references_;
}

unsigned long IStream::Release() {
    const unsigned long left = --references_;
    // On the last release the stream leaves the table, frees its block if it owns it, and deletes
    // itself.
    if (left == 0) {
        {
            std::lock_guard lock(TablesMutex());
            LiveStreams().erase(this);
        }
        if (deleteOnRelease_) {
            GlobalFree(block_);
        }
        delete this;
    }
    return left;
}

bool IStream::Read(void* buffer, size_t count, size_t* done) {
    size_t n = 0;
    if (IsLive(block_) && position_ < size_) {
        // n is bounded by the request, the logical size left and the bytes held. Example: with
        // size 10, position 8 and count 5, n is 2.
        n = static_cast<size_t>(std::min<uint64_t>(count, size_ - position_));
        n = std::min(n, block_->bytes.size() -
                            static_cast<size_t>(std::min<uint64_t>(position_, block_->bytes.size())));
        if (n > 0) {
            std::memcpy(buffer, block_->bytes.data() + position_, n);
        }
        position_ += n;
    }
    if (done != nullptr) {
        *done = n;
    }
    // The read succeeds whenever the block is live, even when no bytes are read.
    return IsLive(block_);
}

bool IStream::Write(const void* buffer, size_t count, size_t* done) {
    if (done != nullptr) {
        *done = 0;
    }
    // The block grows to cover position + count, and a write that would pass the 1 GiB cap fails.
    // After a seek past the end, the gap is zero-filled.
    if (!IsLive(block_) || !Grow(block_, position_ + count)) {
        return false;
    }
    if (count > 0) {
        std::memcpy(block_->bytes.data() + position_, buffer, count);
    }
    position_ += count;
    size_ = std::max(size_, position_);
    if (done != nullptr) {
        *done = count;
    }
    return true;
}

bool IStream::Seek(int64_t offset, int origin, uint64_t* newPosition) {
    int64_t base = 0;
    if (origin == SeekCur) {
        base = static_cast<int64_t>(position_);
    } else if (origin == SeekEnd) {
        base = static_cast<int64_t>(size_);
    } else if (origin != SeekSet) {
        return false;
    }
    // Seeking past the end is allowed, and a negative target is refused. Example: SeekEnd with
    // offset −4 on size 10 gives position 6.
    const int64_t target = base + offset;
    if (target < 0) {
        return false;
    }
    position_ = static_cast<uint64_t>(target);
    if (newPosition != nullptr) {
        *newPosition = position_;
    }
    return true;
}

bool IStream::SetSize(uint64_t size) {
    if (!IsLive(block_) || !Grow(block_, size)) {
        return false;
    }
    // Shrinking sets only the logical size. The block keeps its bytes, but reads and Contents stop
    // at size_.
    size_ = size;
    return true;
}

std::string IStream::Contents() const {
    if (!IsLive(block_)) {
        return {};
    }
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size_, block_->bytes.size()));
    return std::string(block_->bytes.data(), n);
}

bool CreateStreamOnHGlobal(HGLOBAL block, bool deleteOnRelease, IStream** stream) {
    if (stream == nullptr) {
        return false;
    }
    *stream = nullptr;
    // With no block given, a new empty block is made, and the stream owns it whatever flag was
    // passed.
    if (block == nullptr) {
        block = GlobalAlloc(GHND, 0);
        deleteOnRelease = true;
    } else if (!IsLive(block)) {
        return false;
    }
    auto* made = new IStream(block, deleteOnRelease, block->bytes.size());
    {
        std::lock_guard lock(TablesMutex());
        LiveStreams().insert(made);
    }
    *stream = made;
    return true;
}

bool GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
    if (block == nullptr) {
        return false;
    }
    *block = nullptr;
    // Both the stream and its block must still be live.
    if (!platform::IsLiveStream(stream) || !IsLive(stream->Block())) {
        return false;
    }
    *block = stream->Block();
    return true;
}

namespace platform {

bool IsLiveStream(const IStream* stream) {
    if (stream == nullptr) {
        return false;
    }
    std::lock_guard lock(TablesMutex());
    return LiveStreams().count(stream) != 0;
}

std::string_view StreamRemainder(const IStream* stream) {
    if (!IsLiveStream(stream) || !IsLive(stream->Block())) {
        return {};
    }
    const std::vector<char>& bytes = stream->Block()->bytes;
    // The view points into the block's vector, so growing the block or freeing it invalidates the
    // view.
    const uint64_t end = std::min<uint64_t>(stream->Size(), bytes.size());
    if (stream->Position() >= end) {
        return {};
    }
    return std::string_view(bytes.data() + stream->Position(), static_cast<size_t>(end - stream->Position()));
}

std::string StreamBytes(IStream* stream) {
    return IsLiveStream(stream) ? stream->Contents() : std::string();
}

} // namespace platform
