#include "platform/gdiplus/image_gif.h"

#include "platform/gif/gif_reader.h"

namespace platform {

GifReadLimits PictureGifLimits() {
    GifReadLimits limits;
    limits.maxScreenPixels = kDecodeMaxFramePixels;
    limits.maxTotalPixels = kDecodeMaxTotalPixels;
    limits.maxComposedPixels = kDecodeMaxTotalPixels;
    limits.maxFrames = kDecodeMaxFrames;
    limits.leaveOutFramesPastMax = true;
    return limits;
}

bool DecodeGifPicture(std::string_view bytes, DecodedPicture& picture, QString* why) {
    picture = DecodedPicture{};
    picture.format = PictureFormat::Gif;
    const GifReadResult read = ReadGifAnimation(bytes, PictureGifLimits());
    if (!read.ok) {
        if (why != nullptr)
            *why = QString::fromStdString(read.error);
        return false;
    }
    const GifAnimation& gif = read.animation;
    picture.frames.reserve(gif.frames.size());
    picture.delays.reserve(gif.frames.size());
    GifCompositor compositor(gif, GifClearColour(gif));
    for (const GifFrame& frame : gif.frames) {
        // Each frame keeps its own pixels: the compositor's canvas goes on to the next.
        picture.frames.push_back(compositor.Next().copy());
        picture.delays.push_back(frame.delay);
    }
    picture.loopCount = gif.looping ? gif.loopCount : 0;
    // GIF pixels are palette indices, whatever the file's colour depth.
    picture.pixelFormat = kPixelFormat8bppIndexed;
    return true;
}

} // namespace platform
