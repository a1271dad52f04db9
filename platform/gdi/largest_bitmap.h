#pragma once
// The most pixels CreateCompatibleBitmap gives one bitmap (2^28 unless lowered); past it, as when
// the memory for it cannot be had, it gives none.

#include <QtGlobal>

namespace platform::gdi {

// Sets the limit and returns the one before: a test lowers it to see what a caller does without
// the memory for a large bitmap.
qint64 SetLargestBitmapPixels(qint64 pixels);

} // namespace platform::gdi
