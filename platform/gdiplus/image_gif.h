#pragma once
// GIFs as pictures (picture elements, backgrounds, pasted pictures, the player): read and composed
// by the program's own GIF reader, so that every place shows the frames the GIF import shows.

#include "platform/gdiplus/image_decode.h"
#include "platform/gif/gif_layout.h"

#include <QString>

#include <string_view>

namespace platform {

// The limits a picture decodes a GIF within: the pixel limits of every picture, and its first
// kDecodeMaxFrames frames (those past them are left out).
GifReadLimits PictureGifLimits();

// Every frame composed onto the logical screen (see-through pixels hold the transparent index's
// colour with alpha 0), the delays in hundredths of a second, and the loop count (0 for an
// endless loop or none). False with the reader's reason when the bytes give no frame.
bool DecodeGifPicture(std::string_view bytes, DecodedPicture& picture, QString* why);

} // namespace platform
