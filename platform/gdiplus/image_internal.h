#pragma once
// Shared by the image flat functions: making image objects from decoded pictures and reading
// their pixels in the image's own terms.

#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/objects.h"
#include "platform/pictures/image_decode.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::gdiplus {

// A bitmap object holding the decoded picture (all frames, first one active), or null with the
// status to return.
std::unique_ptr<GpBitmap> BitmapFromBytes(std::string_view bytes, GpStatus& status);
// The same for a picture decoded already (at least one frame), its pixels moved in.
std::unique_ptr<GpBitmap> BitmapFromDecoded(platform::DecodedPicture&& picture);

// The active frame's pixels, unpremultiplied ARGB32 (for encoding and pixel reads).
QImage ActivePixels(const GpImage& image);

// True when the pixel format has an alpha channel.
bool FormatHasAlpha(int pixelFormat);

// The GUID of a picture format number (platform::PictureFormat).
GUID RawFormatGuid(int rawFormat);

} // namespace platform::gdiplus
