#include "document/pictures/gif_frame_packing.h"

#include "platform/pictures/image_decode.h"

#include <QIODevice>
#include <QImageWriter>

#include <utility>

namespace {

// A middle deflate level: a composed screen is mostly runs of few colours, which it packs almost
// as small as the default level does, in a fraction of the time. (Above 90 Qt stores the rows
// uncompressed.)
constexpr int kPngQuality = 50;

// Appends what the writer hands over to a string, and fails a write once the work is not to go
// on: Qt's PNG writer gives up at its next block rather than packing the rest of the frame.
class StoppableStringSink : public QIODevice {
public:
    StoppableStringSink(std::string& out, const std::function<bool()>& goOn) : out_(out), goOn_(goOn) {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (goOn_ && !goOn_())
            return -1;
        out_.append(data, static_cast<size_t>(length));
        return length;
    }

private:
    std::string& out_;
    const std::function<bool()>& goOn_;
};

} // namespace

std::string PackedFrameBytes(const QImage& composed, const std::function<bool()>& goOn) {
    std::string bytes;
    {
        StoppableStringSink sink(bytes, goOn);
        QImageWriter writer(&sink, "PNG");
        writer.setQuality(kPngQuality);
        if (!writer.write(composed))
            return {};
    }
    // The element keeps the bytes for as long as it lives: not the room the string grew into.
    bytes.shrink_to_fit();
    return bytes;
}

ElementPicture PackComposedFrame(QImage composed, const std::function<bool()>& goOn) {
    ElementPicture picture;
    picture.Bytes = PackedFrameBytes(composed, goOn);
    if (picture.Bytes.empty())
        return picture;
    // What decoding the bytes would give: Qt writes an ARGB32 screen as 8-bit RGBA with the
    // screen's resolution, which reads back as the same ARGB32 pixels and resolution.
    platform::DecodedPicture decoded;
    decoded.format = platform::PictureFormat::Png;
    decoded.pixelFormat = platform::kPixelFormat32bppARGB;
    if (composed.dotsPerMeterX() > 0 && composed.dotsPerMeterY() > 0) {
        decoded.dpiDeclared = true;
        decoded.dpiX = composed.dotsPerMeterX() * 0.0254;
        decoded.dpiY = composed.dotsPerMeterY() * 0.0254;
    }
    composed.convertTo(QImage::Format_ARGB32);
    decoded.frames.push_back(std::move(composed));
    if (!picture.Bitmap.CreateBitmapFromDecoded(std::move(decoded)))
        picture = {};
    return picture;
}
