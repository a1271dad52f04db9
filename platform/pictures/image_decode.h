#pragma once
// Decoding of picture file bytes (BMP, JPEG, GIF, PNG, TIFF, ICO) into frames, with what the
// image functions report about them: file format, pixel format, resolution, palette and the
// frame delays of animations. Every size is checked before anything is allocated.

#include "platform/gif/gif_layout.h"
#include "platform/pictures/picture_bounds.h"
#include "platform/pictures/tiff_directories.h"

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>
#include <vector>

class QImageReader;

namespace platform {

class GifFramesOnDemand;

enum class PictureFormat { Unknown, MemoryBmp, Bmp, Jpeg, Gif, Png, Tiff, Icon };

// GDI+ pixel formats.
constexpr int kPixelFormat1bppIndexed = 0x30101;
constexpr int kPixelFormat4bppIndexed = 0x30402;
constexpr int kPixelFormat8bppIndexed = 0x30803;
constexpr int kPixelFormat16bppGrayScale = 0x101004;
constexpr int kPixelFormat16bppRGB555 = 0x21005;
constexpr int kPixelFormat16bppRGB565 = 0x21006;
constexpr int kPixelFormat16bppARGB1555 = 0x61007;
constexpr int kPixelFormat24bppRGB = 0x21808;
constexpr int kPixelFormat32bppRGB = 0x22009;
constexpr int kPixelFormat32bppARGB = 0x26200A;
constexpr int kPixelFormat32bppPARGB = 0xE200B;
constexpr int kPixelFormat48bppRGB = 0x10300C;
constexpr int kPixelFormat64bppARGB = 0x34400D;
constexpr int kPixelFormat64bppPARGB = 0x1A400E;

// Bits per pixel of a GDI+ pixel format (its second byte); 0 for an unknown format.
int PixelFormatBits(int pixelFormat);
bool IsKnownPixelFormat(int pixelFormat);

struct DecodedPicture {
    PictureFormat format = PictureFormat::Unknown;
    std::vector<QImage> frames; // ARGB32 or RGB32, each the full picture
    std::vector<int> delays;    // per frame, hundredths of a second (animations only)
    int loopCount = -1;         // -1: not an animation
    bool pages = false;         // frames are pages (TIFF) rather than times (GIF)
    int pixelFormat = kPixelFormat32bppARGB;
    double dpiX = 96;
    double dpiY = 96;
    bool dpiDeclared = false; // the file states its resolution (else 96 stands in)
    QList<QRgb> palette;      // indexed pictures
    // A GIF whose composed frames would not fit the cache: `frames` holds the first one, and
    // this composes every frame when asked for (it shows the first now).
    std::shared_ptr<GifFramesOnDemand> framesOnDemand;
};

// The largest picture DecodePicture takes: pixels of one frame, of all frames together, and
// frames (those past it are left out).
constexpr int64_t kDecodeMaxFramePixels = int64_t{1} << 28;
constexpr int64_t kDecodeMaxTotalPixels = int64_t{1} << 29;
constexpr int kDecodeMaxFrames = 5000;

// The largest picture file read whole by its name (the image functions' file loads, a bitmap
// file): every pixel the decoder takes at 32 bits, and room for the headers. A larger file holds
// more than any picture decoded from it could use.
constexpr uint64_t kPictureFileMaxBytes =
    static_cast<uint64_t>(kDecodeMaxTotalPixels) * 4 + (uint64_t{1} << 20);

PictureFormat DetectPictureFormat(std::string_view bytes);
// The name Qt's image readers know the format by (BMP for a memory bitmap and for Unknown).
const char* QtFormatName(PictureFormat format);
// Makes the reader read the bytes as this format and nothing else. Naming the format alone is not
// enough: a reader left to detect formats asks every image plugin about any format without a
// plugin of its own (PNG, BMP), loading them all, some twenty libraries, on its first picture.
void ReadAsFormat(QImageReader& reader, PictureFormat format);

// Which frames DecodePicture decodes: every one, or the first alone (of a TIFF, its first page;
// of a GIF see DecodeFirstFrame).
enum class DecodeFrames { Every, First };

// A picture measured once: what its bytes declare and what decoding them costs, with what the
// decoder takes from the measuring (the part of a JPEG it reads, a GIF's plan, a TIFF's pages). It
// holds nothing of the bytes, so it may outlive them: whoever decodes hands them over again.
struct MeasuredPicture {
    PictureFormat Format = PictureFormat::Unknown;
    PictureBounds Bounds;
    size_t Length = 0; // of the bytes measured
    // The bytes the decoder reads: a JPEG that ends inside a table or scan header up to its last
    // whole segment, any other picture whole.
    size_t DecodedLength = 0;
    GifDecodePlan Gif; // a GIF's frames and screen, as its blocks were walked
    TiffLayout Tiff;   // a TIFF's pages, as its chain of directories was walked
};

// Detects the format and measures the bytes (MeasurePicture), once.
MeasuredPicture Measure(std::string_view bytes);

// True when `bytes` can be what `measured` was measured from: the decoders read them where the
// measure says, so bytes of another length are refused rather than read past their end.
bool MeasuredFrom(const MeasuredPicture& measured, std::string_view bytes);

// Decodes `bytes` as they were measured, without measuring them again: false with a short reason
// when the measuring found the bytes no whole picture, when they are not the bytes measured (of
// another length) or the decoding fails. A TIFF's pages are those its chain of directories holds,
// up to the first that cannot be decoded. A stop asked of `stop` ends the decoding between rows,
// strips, frames and pages: false, with `picture` left empty.
bool Decode(const MeasuredPicture& measured, std::string_view bytes, DecodedPicture& picture,
            QString* why = nullptr, DecodeFrames frames = DecodeFrames::Every,
            const std::stop_token& stop = {});

// Decode(Measure(bytes), ...), for bytes no one measured before.
bool DecodePicture(std::string_view bytes, DecodedPicture& picture, QString* why = nullptr,
                   DecodeFrames frames = DecodeFrames::Every);

// How often pictures were measured and decoded (first frames and previews included) in this
// process: a picture should be measured once and decoded once on its way in, which tests read
// here rather than from the clock.
struct PictureDecodeCounts {
    uint64_t Measures = 0;
    uint64_t Decodes = 0;
};
PictureDecodeCounts DecodeCounts();
// Counted by the measuring and decoding entry points.
void CountMeasure();
void CountDecode();

} // namespace platform
