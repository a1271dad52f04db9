#pragma once
// GIFs as pictures (picture elements, backgrounds, pasted pictures, the player): read and composed
// by the program's own GIF reader, so that every place shows the frames the GIF import shows.

#include "platform/gif/gif_layout.h"
#include "platform/pictures/image_decode.h"

#include <QImage>
#include <QString>

#include <stop_token>
#include <string_view>

namespace platform {

// The limits a picture decodes a GIF within: the pixel limits of every picture, and its first
// kDecodeMaxFrames frames (those past them are left out). Frames are composed when shown, so the
// screen times the frames is no limit.
GifReadLimits PictureGifLimits();

// Every frame onto the logical screen (see-through pixels hold the transparent index's colour
// with alpha 0), the delays in hundredths of a second, and the loop count (0 for an endless loop
// or none). Each frame is composed as it is read; when the composed frames would not fit the
// cache (see gif_frames_on_demand.h) only the first is, and the others are composed on demand.
// False with the reader's reason when the bytes give no frame. The GIF comes measured (its plan
// made): its blocks are not walked again. A stop asked of `stop` ends the decoding between frames
// and rows: false, with nothing kept.
bool DecodeGifPicture(const MeasuredPicture& measured, std::string_view bytes, DecodedPicture& picture,
                      QString* why, const std::stop_token& stop = {});

// The first frame of a picture of any format; of a GIF, reading no frame after it.
bool DecodeFirstFrame(std::string_view bytes, QImage& image, QString* why = nullptr);
// The same for bytes already measured, without measuring them again. A stop asked of `stop` ends
// the decoding as it ends Decode's: false, with `image` null.
bool DecodeFirstFrame(const MeasuredPicture& measured, std::string_view bytes, QImage& image,
                      QString* why = nullptr, const std::stop_token& stop = {});

} // namespace platform
