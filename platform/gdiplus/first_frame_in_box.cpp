#include "platform/gdiplus/first_frame_in_box.h"

#include "platform/gdiplus/image_decode.h"
#include "platform/gdiplus/image_gif.h"
#include "platform/gdiplus/jpeg_bound.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace platform {

namespace {

bool MoreThanTwiceTheBox(QSize picture, QSize fitted) {
    return picture.width() > 2 * fitted.width() && picture.height() > 2 * fitted.height();
}

// A JPEG decoded by its library toward `box`; false when it is not to be (no larger than twice
// the box) or did not decode, `tried` then saying whether it was.
bool DecodeJpegInBox(std::string_view bytes, QSize box, QImage& image, bool& tried, QString* why) {
    tried = false;
    // The JPEG library believes the sizes a file declares: refuse what the bytes cannot hold.
    JpegLayout jpeg;
    const std::string problem = JpegBoundProblem(bytes, &jpeg);
    if (!problem.empty()) {
        tried = true;
        if (why != nullptr)
            *why = QString::fromStdString(problem);
        return false;
    }
    if (jpeg.width == 0 || jpeg.height == 0 ||
        uint64_t{jpeg.width} * jpeg.height > static_cast<uint64_t>(kDecodeMaxFramePixels))
        return false;
    // A file cut inside a table shows the scans before it, as the whole picture would.
    bytes = bytes.substr(0, jpeg.wholeSegmentBytes);
    const QSize picture(static_cast<int>(jpeg.width), static_cast<int>(jpeg.height));
    const QSize fitted = FittedSize(picture, box);
    if (!MoreThanTwiceTheBox(picture, fitted))
        return false;
    tried = true;
    // Read where the bytes lie: the reader copies nothing.
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    ReadAsFormat(reader, PictureFormat::Jpeg);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(static_cast<int>(kDecodeMaxFramePixels * 4 >> 20) + 1);
    reader.setScaledSize(fitted);
    if (!reader.read(&image) || image.isNull()) {
        image = QImage();
        if (why != nullptr)
            *why = QStringLiteral("broken picture file");
        return false;
    }
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return true;
}

} // namespace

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
    if (image.size() == fitted)
        return image;
    if (MoreThanTwiceTheBox(image.size(), fitted))
        image = image.scaled(fitted * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool DecodeFirstFrameInBox(std::string_view bytes, QSize box, QImage& image, QString* why) {
    image = QImage();
    if (DetectPictureFormat(bytes) == PictureFormat::Jpeg) {
        bool tried = false;
        if (DecodeJpegInBox(bytes, box, image, tried, why))
            return true;
        if (tried)
            return false;
    }
    QImage whole;
    if (!DecodeFirstFrame(bytes, whole, why))
        return false;
    image = FitIntoBox(std::move(whole), box);
    return !image.isNull();
}

} // namespace platform
