/*
 * Produces a preview-sized first frame. FittedSize computes the target size, FitIntoBox shrinks an
 * image that is already decoded, and DecodeFirstFrameInBox chooses between two paths. For a
 * measured JPEG whose declared size is more than twice the fitted box on both sides,
 * DecodeJpegInBox asks the JPEG decoder for the fitted size directly, after checking the measured
 * bounds, the pixel limit and that the bytes are the measured ones. Otherwise the whole first
 * frame comes from DecodeFirstFrame and is then fitted. The `tried` flag stops a JPEG that was
 * attempted and failed from being decoded a second time at full size.
 */
#include "platform/pictures/first_frame_in_box.h"

#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/jpeg_decode.h"

namespace platform {

namespace {

// True only when both sides pass twice the fitted size; a picture large along one side only takes
// the full-size path. For example, 1000×300 into a 200×200 box fits to 200×60, and since 1000 >
// 400 and 300 > 120 the result is true.
bool MoreThanTwiceTheBox(QSize picture, QSize fitted) {
    return picture.width() > 2 * fitted.width() && picture.height() > 2 * fitted.height();
}

// A JPEG decoded by its library toward `box`; false when it is not to be (no larger than twice
// the box) or did not decode, `tried` then saying whether it was.
bool DecodeJpegInBox(const MeasuredPicture& measured, std::string_view whole, QSize box, QImage& image,
                     bool& tried, QString* why, const std::stop_token& stop) {
    // Reset first, so that every early false that leaves it unset sends the caller on to the
    // full-size decode.
    tried = false;
    // The JPEG library believes the sizes a file declares: refuse what the bytes cannot hold.
    const PictureBounds& jpeg = measured.Bounds;
    // A problem found while measuring counts as tried, so the caller gives up instead of decoding
    // the same bytes whole.
    if (!jpeg.Problem.empty()) {
        tried = true;
        if (why != nullptr)
            *why = QString::fromStdString(jpeg.Problem);
        return false;
    }
    // An empty or over-limit declared size falls through, with `tried` still false, to the
    // caller's full-size decode.
    if (jpeg.Width == 0 || jpeg.Height == 0 ||
        jpeg.Width * jpeg.Height > static_cast<uint64_t>(kDecodeMaxFramePixels))
        return false;
    if (!MeasuredFrom(measured, whole)) {
        tried = true;
        if (why != nullptr)
            *why = QStringLiteral("not the bytes that were measured");
        return false;
    }
    // A file cut inside a table shows the scans before it, as the whole picture would.
    const std::string_view bytes = whole.substr(0, measured.DecodedLength);
    const QSize picture(static_cast<int>(jpeg.Width), static_cast<int>(jpeg.Height));
    const QSize fitted = FittedSize(picture, box);
    if (!MoreThanTwiceTheBox(picture, fitted))
        return false;
    tried = true;
    JpegDecoded decoded = DecodeJpeg(bytes, {fitted, jpeg.WorkBytes}, stop);
    // The stop is checked after decoding as well, so a picture that finishes just as a stop
    // arrives is thrown away and `image` is left null.
    if (decoded.image.isNull() || stop.stop_requested()) {
        image = QImage();
        if (why != nullptr)
            *why = stop.stop_requested() ? QStringLiteral("the decoding was stopped")
                                         : QStringLiteral("broken picture file");
        return false;
    }
    image = std::move(decoded.image);
    return true;
}

} // namespace

// The box is raised to at least 1×1 so the scaling never aims at zero, and an empty picture takes
// the whole box. For example, 400×300 into 100×100 gives 100×75.
QSize FittedSize(QSize picture, QSize box) {
    const QSize within = box.expandedTo(QSize(1, 1));
    if (picture.isEmpty())
        return within;
    return picture.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage FitIntoBox(QImage image, QSize box) {
    if (image.isNull())
        return image;
    const QSize fitted = FittedSize(image.size(), box);
    // A null image, or one already at the fitted size, is returned untouched.
    if (image.size() == fitted)
        return image;
    // Sampling down to twice the fitted size first means the smooth pass works on at most four
    // times the box's pixels. For example, 4000×3000 into 100×75 first becomes 200×150.
    if (MoreThanTwiceTheBox(image.size(), fitted))
        image = image.scaled(fitted * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool DecodeFirstFrameInBox(std::string_view bytes, QSize box, QImage& image, QString* why) {
    return DecodeFirstFrameInBox(Measure(bytes), bytes, box, image, why);
}

bool DecodeFirstFrameInBox(const MeasuredPicture& measured, std::string_view bytes, QSize box, QImage& image,
                           QString* why, const std::stop_token& stop) {
    // Cleared first, so every false return leaves `image` null.
    image = QImage();
    if (stop.stop_requested())
        return false;
    if (measured.Format == PictureFormat::Jpeg) {
        bool tried = false;
        if (DecodeJpegInBox(measured, bytes, box, image, tried, why, stop)) {
            CountDecode();
            return true;
        }
        // A JPEG that was tried and failed stops here rather than being decoded again whole; one
        // that was not tried goes on to the general path.
        if (tried)
            return false;
    }
    QImage whole;
    // The stop is checked after DecodeFirstFrame as well, so a frame finished just as a stop
    // arrives is discarded.
    if (!DecodeFirstFrame(measured, bytes, whole, why, stop) || stop.stop_requested())
        return false;
    image = FitIntoBox(std::move(whole), box);
    return !image.isNull();
}

} // namespace platform
