// Loads arbitrary bytes as a picture through the image functions and reads it back: sizes,
// frames and their delays, locked pixels, and re-encoding. Nothing may read outside the bytes.
#include "platform/gdiplus/flat_encoder.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/objects.h"
#include "platform/gdiplus/stream_hglobal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Each input runs one fixed sequence: copy the bytes into a global block, open a stream on it,
// decode, query the picture, then save it if it is small.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (block == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    // Passing true ties the block to the stream, so releasing the stream frees it; GlobalFree is
    // only called when no stream was made.
    if (!CreateStreamOnHGlobal(block, true, &stream)) {
        GlobalFree(block);
        return 0;
    }
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromStream(stream, &bitmap) == Ok) {
        UINT width = 0;
        UINT height = 0;
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        UINT frames = 0;
        GUID dimension{};
        if (GdipImageGetFrameDimensionsList(bitmap, &dimension, 1) == Ok &&
            GdipImageGetFrameCount(bitmap, &dimension, &frames) == Ok && frames > 1) {
            // Switching to the last frame makes the later reads and the save work on that frame
            // instead of the first.
            GdipImageSelectActiveFrame(bitmap, &dimension, frames - 1);
        }
        UINT itemSize = 0;
        if (GdipGetPropertyItemSize(bitmap, PropertyTagFrameDelay, &itemSize) == Ok) {
            // Whole 8-byte words plus one spare keep the PropertyItem aligned and at least
            // itemSize long; itemSize 20 gives 3 words, which is 24 bytes.
            std::vector<std::uint64_t> buffer(itemSize / 8 + 1);
            GdipGetPropertyItem(bitmap, PropertyTagFrameDelay, itemSize,
                                reinterpret_cast<PropertyItem*>(buffer.data()));
        }
        BitmapData locked{};
        const GpRect all{0, 0, static_cast<int>(width), static_cast<int>(height)};
        if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat24bppRGB, &locked) == Ok) {
            GdipBitmapUnlockBits(bitmap, &locked);
        }
        // Only small pictures are re-encoded, to keep each run cheap: 64×63 = 4032 is saved, 64×64
        // = 4096 is not.
        if (width * height < 4096) {
            IStream* out = nullptr;
            if (CreateStreamOnHGlobal(nullptr, true, &out)) {
                GdipSaveImageToStream(bitmap, out, &EncoderClsidPNG, nullptr);
                out->Release();
            }
        }
        GdipDisposeImage(bitmap);
    }
    stream->Release();
    return 0;
}
