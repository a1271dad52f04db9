#include "platform/pictures/image_decode.h"

#include "platform/bytes/saturating.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_bmp.h"
#include "platform/pictures/jpeg_bound.h"
#include "platform/pictures/jpeg_decode.h"
#include "platform/pictures/picture_bounds.h"
#include "platform/pictures/tiff_directories.h"
#include "platform/pictures/tiff_page_device.h"
#include "platform/threads/stop_steps.h"

#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {
namespace {

constexpr int64_t kMaxPixels = kDecodeMaxFramePixels;
constexpr int64_t kMaxTotalPixels = kDecodeMaxTotalPixels;

bool StartsWith(std::string_view bytes, const char* magic, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

void SetWhy(QString* why, const char* text) {
    if (why != nullptr) {
        *why = QString::fromUtf8(text);
    }
}

int PixelFormatOf(PictureFormat format, QImage::Format qtFormat, bool hasAlpha) {
    switch (format) {
    case PictureFormat::Gif:
        return kPixelFormat8bppIndexed;
    case PictureFormat::Icon:
        return kPixelFormat32bppARGB;
    default:
        break;
    }
    switch (qtFormat) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return kPixelFormat1bppIndexed;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return kPixelFormat8bppIndexed;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return kPixelFormat24bppRGB;
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
        return format == PictureFormat::Png ? kPixelFormat24bppRGB : kPixelFormat32bppRGB;
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale16:
        return kPixelFormat48bppRGB;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return kPixelFormat64bppARGB;
    default:
        return hasAlpha ? kPixelFormat32bppARGB : kPixelFormat24bppRGB;
    }
}

uint32_t BigEndian32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// A pHYs chunk in metres before the pixel data.
bool PngDeclaresResolution(std::string_view bytes) {
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = BigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IDAT" || length > bytes.size() - at - 8) {
            return false;
        }
        if (type == "pHYs") {
            return length >= 9 && bytes[at + 8 + 8] == 1;
        }
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// A JFIF header with its density in dots per inch or per centimetre.
bool JpegDeclaresResolution(std::string_view bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        const size_t length = static_cast<size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
                              static_cast<unsigned char>(bytes[at + 3]);
        if (marker == 0xDA || length < 2 || length > bytes.size() - at - 2) {
            return false;
        }
        const std::string_view data = bytes.substr(at + 4, length - 2);
        if (marker == 0xE0 && data.size() >= 12 && data.substr(0, 5) == std::string_view("JFIF\0", 5)) {
            const auto units = static_cast<unsigned char>(data[7]);
            return (units == 1 || units == 2) && (data[8] != 0 || data[9] != 0);
        }
        at += 2 + length;
    }
    return false;
}

// A JPEG through our own decoder, which a stop ends within a row group.
bool DecodeJpegPicture(const MeasuredPicture& measured, std::string_view bytes, DecodedPicture& picture,
                       QString* why, const std::stop_token& stop) {
    if (measured.Bounds.Width * measured.Bounds.Height > static_cast<uint64_t>(kMaxPixels)) {
        SetWhy(why, "picture too large");
        return false;
    }
    JpegDecoded decoded = DecodeJpeg(bytes, {QSize(), measured.Bounds.WorkBytes}, stop);
    if (decoded.image.isNull()) {
        SetWhy(why, "broken picture file");
        return false;
    }
    const QImage& frame = decoded.image;
    picture.pixelFormat = decoded.grey ? kPixelFormat8bppIndexed : kPixelFormat24bppRGB;
    picture.dpiDeclared =
        JpegDeclaresResolution(bytes) && frame.dotsPerMeterX() > 0 && frame.dotsPerMeterY() > 0;
    if (picture.dpiDeclared) {
        picture.dpiX = frame.dotsPerMeterX() * 0.0254;
        picture.dpiY = frame.dotsPerMeterY() * 0.0254;
    }
    picture.frames.push_back(std::move(decoded.image));
    return true;
}

} // namespace

const char* QtFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Tiff:
        return "tiff";
    case PictureFormat::Icon:
        return "ico";
    default:
        return "bmp";
    }
}

void ReadAsFormat(QImageReader& reader, PictureFormat format) {
    reader.setFormat(QtFormatName(format));
    reader.setAutoDetectImageFormat(false);
}

int PixelFormatBits(int pixelFormat) {
    return IsKnownPixelFormat(pixelFormat) ? (pixelFormat >> 8) & 0xFF : 0;
}

bool IsKnownPixelFormat(int pixelFormat) {
    switch (pixelFormat) {
    case kPixelFormat1bppIndexed:
    case kPixelFormat4bppIndexed:
    case kPixelFormat8bppIndexed:
    case kPixelFormat16bppGrayScale:
    case kPixelFormat16bppRGB555:
    case kPixelFormat16bppRGB565:
    case kPixelFormat16bppARGB1555:
    case kPixelFormat24bppRGB:
    case kPixelFormat32bppRGB:
    case kPixelFormat32bppARGB:
    case kPixelFormat32bppPARGB:
    case kPixelFormat48bppRGB:
    case kPixelFormat64bppARGB:
    case kPixelFormat64bppPARGB:
        return true;
    default:
        return false;
    }
}

PictureFormat DetectPictureFormat(std::string_view bytes) {
    if (StartsWith(bytes, "BM", 2)) {
        return PictureFormat::Bmp;
    }
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
        return PictureFormat::Jpeg;
    }
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) {
        return PictureFormat::Gif;
    }
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) {
        return PictureFormat::Png;
    }
    if (StartsWith(bytes, "II*\0", 4) || StartsWith(bytes, "MM\0*", 4)) {
        return PictureFormat::Tiff;
    }
    if (StartsWith(bytes, "\0\0\1\0", 4) || StartsWith(bytes, "\0\0\2\0", 4)) {
        return PictureFormat::Icon;
    }
    return PictureFormat::Unknown;
}

namespace {

std::atomic<uint64_t> measures{0};
std::atomic<uint64_t> decodes{0};

} // namespace

PictureDecodeCounts DecodeCounts() {
    return {measures.load(std::memory_order_relaxed), decodes.load(std::memory_order_relaxed)};
}

void CountMeasure() {
    measures.fetch_add(1, std::memory_order_relaxed);
}

void CountDecode() {
    decodes.fetch_add(1, std::memory_order_relaxed);
}

bool DecodePicture(std::string_view bytes, DecodedPicture& picture, QString* why, DecodeFrames frames) {
    return Decode(Measure(bytes), bytes, picture, why, frames);
}

bool MeasuredFrom(const MeasuredPicture& measured, std::string_view bytes) {
    return bytes.size() == measured.Length;
}

namespace {

// Decode, the stop looked at between rows, reads, frames and pages; what it gives when stopped
// Decode drops.
bool DecodeAsMeasured(const MeasuredPicture& measured, std::string_view bytes, DecodedPicture& picture,
                      QString* why, DecodeFrames frames, const std::stop_token& stop) {
    if (!MeasuredFrom(measured, bytes)) {
        SetWhy(why, "not the bytes that were measured");
        return false;
    }
    const PictureFormat format = measured.Format;
    if (format == PictureFormat::Unknown) {
        SetWhy(why, "unknown picture format");
        return false;
    }
    picture.format = format;
    if (format == PictureFormat::Bmp) {
        BmpInfo info;
        QImage image = DecodeBmp(bytes, &info, stop);
        if (image.isNull()) {
            SetWhy(why, "broken BMP file");
            return false;
        }
        switch (info.bitsPerPixel) {
        case 1:
            picture.pixelFormat = kPixelFormat1bppIndexed;
            break;
        case 4:
            picture.pixelFormat = kPixelFormat4bppIndexed;
            break;
        case 8:
            picture.pixelFormat = kPixelFormat8bppIndexed;
            break;
        case 16:
            picture.pixelFormat = kPixelFormat16bppRGB555;
            break;
        case 24:
            picture.pixelFormat = kPixelFormat24bppRGB;
            break;
        default:
            picture.pixelFormat = info.hasAlpha ? kPixelFormat32bppARGB : kPixelFormat32bppRGB;
            break;
        }
        if (info.runLength) {
            // As run-length pictures always were: 8 bits a pixel, the resolution of the screen.
            picture.pixelFormat = kPixelFormat8bppIndexed;
        } else {
            picture.dpiX = info.dpiX > 0 ? info.dpiX : 96;
            picture.dpiY = info.dpiY > 0 ? info.dpiY : 96;
            picture.dpiDeclared = info.dpiDeclared;
        }
        picture.frames.push_back(std::move(image));
        return true;
    }

    // The PNG and JPEG libraries believe the sizes and lengths a file declares, and the icon
    // reader hands its entries to them: what the measuring found the bytes cannot hold is refused
    // before they see them.
    if ((format == PictureFormat::Png || format == PictureFormat::Icon || format == PictureFormat::Jpeg) &&
        !measured.Bounds.Problem.empty()) {
        if (why != nullptr)
            *why = QString::fromStdString(measured.Bounds.Problem);
        return false;
    }
    // A JPEG that ends inside a table or scan header shows the scans before it, as other
    // readers do; the JPEG library would refuse the whole picture for the segment cut short.
    bytes = bytes.substr(0, measured.DecodedLength);
    if (format == PictureFormat::Gif) {
        return DecodeGifPicture(measured, bytes, picture, why, stop);
    }
    if (format == PictureFormat::Jpeg) {
        return DecodeJpegPicture(measured, bytes, picture, why, stop);
    }
    // A TIFF's pages are those its chain of directories holds: Qt's reader would go on reading
    // its last page as long as it is asked. And the TIFF library believes what a directory
    // declares: a first page its bytes cannot fill is refused before it sees them.
    std::vector<QSize> pages{QSize()};
    std::vector<uint64_t> tiffDirectories;
    if (format == PictureFormat::Tiff) {
        const TiffLayout& tiff = measured.Tiff;
        if (!measured.Bounds.Problem.empty()) {
            if (why != nullptr)
                *why = QString::fromStdString(measured.Bounds.Problem);
            return false;
        }
        const size_t wanted = frames == DecodeFrames::First ? 1 : tiff.pages.size();
        pages.clear();
        uint64_t totalPixels = 0;
        for (size_t i = 0; i < wanted; ++i) {
            const TiffPage& page = tiff.pages[i];
            totalPixels = SaturatingAdd(totalPixels, page.Pixels());
            if (page.Pixels() > static_cast<uint64_t>(kMaxPixels) ||
                totalPixels > static_cast<uint64_t>(kMaxTotalPixels)) {
                SetWhy(why, "picture too large");
                return false;
            }
            pages.emplace_back(static_cast<int>(page.width), static_cast<int>(page.height));
            tiffDirectories.push_back(page.directoryAt);
        }
    }
    // Read where the bytes lie: the reader copies nothing.
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    StoppableBytesDevice device(data, stop);
    TiffPageDevice tiffPage(&data, stop);
    QImageReader reader(&device);
    ReadAsFormat(reader, format);
    reader.setAutoTransform(false);
    // Our own limits decide (Qt's default allocation limit would refuse smaller pictures).
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 >> 20) + 1);
    for (size_t index = 0; index < pages.size(); ++index) {
        // A later page the TIFF library reads otherwise than its directory declares ends the
        // pages: only what was measured is decoded.
        if (index > 0) {
            if (StopAsked(stop, StopStep::Page))
                break;
            tiffPage.ReadPage(reader, tiffDirectories[index]);
        }
        const QSize size = reader.size();
        if (pages[index].isValid() && size != pages[index]) {
            break;
        }
        if (size.isValid() && static_cast<int64_t>(size.width()) * size.height() > kMaxPixels) {
            SetWhy(why, "picture too large");
            return false;
        }
        QImage frame;
        if (!reader.read(&frame) || frame.isNull() ||
            (pages[index].isValid() && frame.size() != pages[index])) {
            break;
        }
        if (index == 0) {
            picture.pixelFormat = PixelFormatOf(format, frame.format(), frame.hasAlphaChannel());
            if (frame.format() == QImage::Format_Indexed8 || frame.format() == QImage::Format_Mono ||
                frame.format() == QImage::Format_MonoLSB) {
                picture.palette = frame.colorTable();
            }
            // Qt fills in its own default where the file is silent; so do we, with 96.
            switch (format) {
            case PictureFormat::Png:
                picture.dpiDeclared = PngDeclaresResolution(bytes);
                break;
            case PictureFormat::Tiff:
                picture.dpiDeclared = frame.dotsPerMeterX() != QImage().dotsPerMeterX() ||
                                      frame.dotsPerMeterY() != QImage().dotsPerMeterY();
                break;
            default:
                break;
            }
            if (picture.dpiDeclared && frame.dotsPerMeterX() > 0 && frame.dotsPerMeterY() > 0) {
                picture.dpiX = frame.dotsPerMeterX() * 0.0254;
                picture.dpiY = frame.dotsPerMeterY() * 0.0254;
            } else {
                picture.dpiDeclared = false;
            }
        }
        // A reader cut off by the stop may still hand over what it had: no pass over it then.
        if (stop.stop_requested())
            break;
        // In place where the depth stays the same: no second picture beside the first.
        frame.convertTo(frame.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        picture.frames.push_back(std::move(frame));
    }
    if (picture.frames.empty()) {
        SetWhy(why, "broken picture file");
        return false;
    }
    picture.pages = format == PictureFormat::Tiff;
    return true;
}

} // namespace

bool Decode(const MeasuredPicture& measured, std::string_view bytes, DecodedPicture& picture, QString* why,
            DecodeFrames frames, const std::stop_token& stop) {
    CountDecode();
    picture = DecodedPicture{};
    // A reader whose reads failed at the stop may hand over what it had, as it would of a file cut
    // short: a stopped decoding keeps nothing, whatever it gave.
    if (stop.stop_requested() || !DecodeAsMeasured(measured, bytes, picture, why, frames, stop) ||
        stop.stop_requested()) {
        picture = DecodedPicture{};
        if (stop.stop_requested())
            SetWhy(why, "the decoding was stopped");
        return false;
    }
    return true;
}

} // namespace platform
