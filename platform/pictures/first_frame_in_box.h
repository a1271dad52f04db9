#pragma once
// A picture's first frame fitted into a box, for previews: what follows the decoding costs the
// box, not the picture, and a JPEG is not even decoded at its full size.

#include "platform/pictures/image_decode.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <stop_token>
#include <string_view>

namespace platform {

// The size a picture of `picture` takes fitted into `box`, its aspect kept (a smaller picture is
// enlarged); at least 1 x 1.
QSize FittedSize(QSize picture, QSize box);

// `image` fitted into `box` (see FittedSize), smoothed. A picture more than twice the box either
// way is first reduced to twice the box by taking pixels, so that the smoothing costs the box.
QImage FitIntoBox(QImage image, QSize box);

// The first frame of a picture (of a GIF, reading no frame after it) fitted into `box`, ARGB32 or
// RGB32. A JPEG more than twice the box either way is decoded by the JPEG library at the
// smallest of its scales (1/2, 1/4, 1/8) that still covers the box; any other picture is decoded
// at its size and then fitted (FitIntoBox). False with a short reason when the bytes are not a
// whole picture.
bool DecodeFirstFrameInBox(std::string_view bytes, QSize box, QImage& image, QString* why = nullptr);
// The same for bytes already measured, without measuring them again. A stop asked of `stop` ends
// the decoding between rows, strips and frames: false, with `image` null.
bool DecodeFirstFrameInBox(const MeasuredPicture& measured, std::string_view bytes, QSize box, QImage& image,
                           QString* why = nullptr, const std::stop_token& stop = {});

} // namespace platform
