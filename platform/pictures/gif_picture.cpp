/*
 * Decodes GIFs into DecodedPicture through the program's GIF reader. For each measured plan it
 * chooses between composing every frame as it is read and storing the frames to be composed on
 * demand. DecodeFirstFrame sends other formats to Decode with DecodeFrames::First; for a GIF it
 * reads only until the first frame is composed, because its callback returns false. Both GIF paths
 * check the plan's refusal first, then hand frames to a GifCompositor sized to the plan's screen.
 * See-through pixels are composed as 0 and recoloured once the clear colour is known. Refused
 * copies the reader's error into `why`.
 */
#include "platform/pictures/gif_picture.h"

#include "platform/gif/gif_frames_on_demand.h"
#include "platform/gif/gif_reader.h"

#include <cstdint>

namespace platform {

// The screen and total pixel limits are the ones every picture decodes within. Frames past
// maxFrames are dropped rather than failing the read.
GifReadLimits PictureGifLimits() {
    GifReadLimits limits;
    limits.maxScreenPixels = kDecodeMaxFramePixels;
    limits.maxTotalPixels = kDecodeMaxTotalPixels;
    limits.maxFrames = kDecodeMaxFrames;
    limits.leaveOutFramesPastMax = true;
    return limits;
}

namespace {

// True exactly when the read failed; the reader's error is then copied into `why` when it is
// given.
bool Refused(const GifReadResult& read, QString* why) {
    if (read.ok)
        return false;
    if (why != nullptr)
        *why = QString::fromStdString(read.error);
    return true;
}

// An animation of no frames on the plan's screen, for composing frames as they are read.
GifAnimation ScreenOf(const GifDecodePlan& plan) {
    GifAnimation screen;
    screen.width = plan.screenWidth;
    screen.height = plan.screenHeight;
    return screen;
}

// Copies one delay per frame. The loop count is taken only when the GIF loops.
void TakeAnimationFacts(const GifAnimation& gif, DecodedPicture& picture) {
    picture.delays.reserve(gif.frames.size());
    for (const GifFrame& frame : gif.frames)
        picture.delays.push_back(frame.delay);
    picture.loopCount = gif.looping ? gif.loopCount : 0;
    // GIF pixels are palette indices, whatever the file's colour depth.
    picture.pixelFormat = kPixelFormat8bppIndexed;
}

} // namespace

bool DecodeGifPicture(const MeasuredPicture& measured, std::string_view bytes, DecodedPicture& picture,
                      QString* why, const std::stop_token& stop) {
    picture = DecodedPicture{};
    picture.format = PictureFormat::Gif;
    const GifReadLimits limits = PictureGifLimits();
    const GifDecodePlan& plan = measured.Gif;
    // A refused plan is read again without a stop only to get the reader's message for `why`;
    // nothing from that read is kept.
    if (plan.refusal != GifRefusal::kNone) {
        Refused(ReadGifAnimation(bytes, limits), why);
        return false;
    }
    // When GifFramesFitCache refuses the screen and frame count, the frames go to a GifFrameStore
    // and only frame 0 is composed now.
    if (!GifFramesFitCache(plan.screenWidth, plan.screenHeight, uint64_t(plan.frames))) {
        // Kept as rectangles; only the first frame is composed now.
        GifReadResult read = ReadGifAnimation(bytes, limits, stop);
        if (Refused(read, why))
            return false;
        TakeAnimationFacts(read.animation, picture);
        auto store = GifFrameStore::Make(std::move(read.animation), read.clearColour, stop);
        if (!store) {
            // The facts already taken from the animation are cleared, so a false return keeps
            // nothing.
            picture = DecodedPicture{};
            return false;
        }
        picture.framesOnDemand = std::make_shared<GifFramesOnDemand>(std::move(store));
        // Frame 0 is pushed so that `frames` is never empty on success.
        picture.frames.push_back(picture.framesOnDemand->Frame(0));
        return true;
    }
    // Each frame is composed as it is read, and its indices freed. See-through pixels hold 0
    // until a frame names its transparent colour; those composed before are then made that.
    const GifAnimation screen = ScreenOf(plan);
    GifCompositor compositor(screen);
    // The first frame that names a transparent index fixes the clear colour for the whole
    // animation; the transparent colours of later frames do not change it.
    bool clearKnown = false;
    const GifReadResult read = ReadGifAnimation(
        bytes, limits,
        [&](GifFrame& frame) {
            if (!clearKnown && frame.transparentIndex >= 0) {
                clearKnown = true;
                const QRgb c = GifPaletteColour(frame.palette, frame.transparentIndex);
                // The palette colour's red, green and blue, with alpha 0.
                const QRgb clear = qRgba(qRed(c), qGreen(c), qBlue(c), 0);
                compositor.SetClear(clear);
                for (QImage& composed : picture.frames)
                    RecolourClear(composed, 0, clear);
            }
            // The image shares the compositor's screen; the next frame copies it before drawing.
            picture.frames.push_back(compositor.Next(frame));
            // Returning true asks the reader for the next frame.
            return true;
        },
        stop);
    if (Refused(read, why)) {
        // Frames composed before a failure are dropped, so a false return keeps nothing.
        picture.frames.clear();
        return false;
    }
    TakeAnimationFacts(read.animation, picture);
    return true;
}

bool DecodeFirstFrame(std::string_view bytes, QImage& image, QString* why) {
    return DecodeFirstFrame(Measure(bytes), bytes, image, why);
}

bool DecodeFirstFrame(const MeasuredPicture& measured, std::string_view bytes, QImage& image, QString* why,
                      const std::stop_token& stop) {
    image = QImage();
    if (measured.Format != PictureFormat::Gif) {
        DecodedPicture picture;
        if (!Decode(measured, bytes, picture, why, DecodeFrames::First, stop))
            return false;
        // On success, the first frame of Decode's picture is moved out.
        image = std::move(picture.frames.front());
        return true;
    }
    CountDecode();
    if (stop.stop_requested())
        return false;
    // A measurement made of other bytes is refused rather than relied on.
    if (!MeasuredFrom(measured, bytes)) {
        if (why != nullptr)
            *why = QStringLiteral("not the bytes that were measured");
        return false;
    }
    const GifReadLimits limits = PictureGifLimits();
    const GifDecodePlan& plan = measured.Gif;
    if (plan.refusal != GifRefusal::kNone) {
        Refused(ReadGifAnimation(bytes, limits), why);
        return false;
    }
    const GifAnimation screen = ScreenOf(plan);
    GifReadResult read;
    {
        GifCompositor compositor(screen);
        read = ReadGifAnimation(
            bytes, limits,
            [&](GifFrame& frame) {
                image = compositor.Next(frame);
                // Returning false stops the reader after the first composed frame.
                return false;
            },
            stop);
    } // the compositor lets go of its screen: recolouring the frame below copies nothing
    if (Refused(read, why)) {
        image = QImage();
        return false;
    }
    // The clear colour is known only once the read returns, so the see-through pixels, composed as
    // 0, take it here.
    RecolourClear(image, 0, read.clearColour);
    // A read that succeeds without ever calling back leaves `image` null, which gives false.
    return !image.isNull();
}

} // namespace platform
