#pragma once
// Bitmaps past a number of pixels cannot be had while a LargestBitmap lives, as when the memory
// for them is short; the limit before comes back when it goes.

#include "platform/gdi/largest_bitmap.h"

class LargestBitmap {
public:
    explicit LargestBitmap(qint64 pixels) : before_(platform::gdi::SetLargestBitmapPixels(pixels)) {}
    ~LargestBitmap() { platform::gdi::SetLargestBitmapPixels(before_); }
    LargestBitmap(const LargestBitmap&) = delete;
    LargestBitmap& operator=(const LargestBitmap&) = delete;

private:
    qint64 before_;
};
