/*
 * Compares a foreground picture with a background picture pixel by pixel and paints the matching
 * pixels with a fill colour, then encodes the result in the format a file name asks for. Colours
 * cross between two layouts: Qt's QRgb and the stored 0x00BBGGRR int that ColorDistance and the
 * fill take, so StoredColour and PixelOf convert each way. CanvasPicture decodes outside bytes
 * under a memory budget and hands them on in RGB32 through InRgb32, which avoids a second
 * full-size buffer when it can.
 */
#include "tools/background_remover/background_removal.h"

#include "document/helpers.h"
#include "document/pictures/outside_picture.h"
#include "platform/gif/gif_writer.h"

#include <QBuffer>
#include <QFileInfo>

namespace background_remover {

namespace {

// Red goes to the low byte and blue to the third, so qRgb(0x11, 0x22, 0x33) gives 0x332211.
int StoredColour(QRgb pixel) {
    return qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
}

// The inverse of StoredColour, always fully opaque: 0x332211 gives qRgb(0x11, 0x22, 0x33).
QRgb PixelOf(int colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Writes through a QBuffer into memory; a null picture or a failed save gives an empty string
// instead of partial bytes.
std::string Encode(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, format)) {
        return {};
    }
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

bool RemoveBackground(const QImage& background, QImage& foreground, int tolerance, int fill,
                      const std::atomic<bool>* stop) {
    // Converted in place so that each scan line holds one 32-bit QRgb per pixel, as the loop below
    // reads it.
    foreground.convertTo(QImage::Format_RGB32);
    const QImage back = background.convertToFormat(QImage::Format_RGB32);
    // Only the overlap of the two pictures is compared, so foreground pixels outside the
    // background's size keep their colour.
    const int width = std::min(back.width(), foreground.width());
    const int height = std::min(back.height(), foreground.height());
    const QRgb filled = PixelOf(fill);
    for (int y = 0; y < height; ++y) {
        // Checked once per row, so a stop request takes effect within one row; the rows done so
        // far stay painted.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            return false;
        }
        const auto* b = reinterpret_cast<const QRgb*>(back.constScanLine(y));
        auto* f = reinterpret_cast<QRgb*>(foreground.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The match is inclusive: a distance equal to the tolerance still takes the fill.
            if (ColorDistance(StoredColour(b[x]), StoredColour(f[x])) <= tolerance) {
                f[x] = filled;
            }
        }
    }
    return true;
}

std::vector<QString> NumberedPaths(const QString& path, int count) {
    // With no slash, lastIndexOf gives -1, so the folder is empty and the whole path is the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    // The dot is searched for in the name only, so a dot in a folder name is ignored;
    // "/a/x.tar.gz" gives "/a/x.tar1.gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString title = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    std::vector<QString> paths;
    for (int i = 1; i <= count; ++i) {
        QString one = folder + title + QString::number(i);
        // A name without an extension gets no dot: "clip" gives "clip1", "clip2". A count of zero
        // gives an empty list.
        if (dot >= 0) {
            one += QLatin1Char('.') + extension;
        }
        paths.push_back(one);
    }
    return paths;
}

std::string EncodeForName(const QImage& picture, const QString& path) {
    // Lower-cased, so "A.PNG" and "a.png" encode alike.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return Encode(picture, "PNG");
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return Encode(picture, "JPG");
    }
    if (suffix == QLatin1String("gif")) {
        // The GIF encoder is given RGB32, whatever format the picture arrived in.
        return platform::EncodeGifPicture(picture.convertToFormat(QImage::Format_RGB32));
    }
    return BmpBytes(picture);
}

QImage InRgb32(QImage picture) {
    // Qt converts in place only pictures whose buffer it allocated itself; a decoder's own buffer
    // (a GIF's zeroed screen) would be copied. From ARGB32 only the alpha changes: set it here.
    if (picture.format() == QImage::Format_ARGB32 && picture.isDetached()) {
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] |= 0xFF000000u;
        }
        // The alpha is now opaque everywhere, so relabelling the same buffer as RGB32 changes no
        // pixel.
        picture.reinterpretAsFormat(QImage::Format_RGB32);
        return picture;
    }
    // Any other format, or a shared buffer, goes through Qt's conversion.
    picture.convertTo(QImage::Format_RGB32);
    return picture;
}

QImage CanvasPicture(std::string_view bytes, std::uint64_t memoryLimit, const std::string& what,
                     QString* refusal, const std::stop_token& stop) {
    DecodeBudget budget(memoryLimit);
    OutsidePicture picture = DecodeOutsidePicture(bytes, budget, what, QSize(), stop);
    // A refused charge yields a null picture; the reason is written only when the caller passed
    // somewhere to put it.
    if (!picture.Charge.Ok()) {
        if (refusal != nullptr)
            *refusal = QString::fromStdString(picture.Charge.Message);
        return {};
    }
    return InRgb32(std::move(picture.Image));
}

// The picture is converted to RGB32 before encoding, whatever its format.
std::string BmpBytes(const QImage& picture) {
    return Encode(picture.convertToFormat(QImage::Format_RGB32), "BMP");
}

} // namespace background_remover
