#include "tools/export/gif_animation_writer.h"

#include "platform/files/whole_file.h"
#include "platform/gif/colour_quantiser.h"
#include "platform/pictures/image_bmp.h"
#include "platform/pictures/image_decode.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QImage>

#include <algorithm>
#include <cerrno>

namespace {

ExportResult SaveFailed(std::string detail) {
    ExportResult result;
    result.status = ExportResult::Status::Failed;
    result.message = QStringLiteral("保存失败");
    result.messageFlags = 0;
    result.messageTitle = QStringLiteral("提示信息");
    result.detail = std::move(detail);
    return result;
}

// The picture with the transparent colour left out (alpha 0), as the coder expects it.
QImage KeyOutColour(const QImage& picture, int colour) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    const QRgb key = colour >= 0 ? QRgb(colour) & 0xFFFFFFu : out.pixel(0, 0) & 0xFFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) == key)
                line[x] = 0;
        }
    }
    return out;
}

} // namespace

int GifDepthBits(int depthIndex) {
    static constexpr int bits[] = {0, 1, 4, 8, 16, 24, 32};
    return depthIndex >= 0 && depthIndex < 7 ? bits[depthIndex] : 0;
}

platform::GifAnimationSettings GifSettingsFromOptions(const ExportOptions& options, int frameCount) {
    platform::GifAnimationSettings s;
    s.width = static_cast<uint16_t>(options.StageWidth);
    s.height = static_cast<uint16_t>(options.StageHeight);
    s.frameCount = frameCount;
    s.interlaced = options.Interlace;
    if (options.LoopText == QStringLiteral("无限次")) {
        s.looping = 1;
        s.loopCount = 0; // endless
    } else {
        // The leading number of the text, as the profile functions read numbers; "禁止循环",
        // "abc" and 0 give no loop block. The block holds 16 bits, so larger counts are capped.
        const int count = platform::IniTextToInt(platform::QStringToGbk(options.LoopText));
        if (count > 0) {
            s.looping = 1;
            s.loopCount = static_cast<uint16_t>(std::min(count, 65535));
        }
    }
    return s;
}

platform::GifFrameSettings GifFrameFromEntry(const RenderedFrame& entry, const ExportOptions& options) {
    platform::GifFrameSettings f;
    // Hundredths, truncated; the field holds 16 bits.
    f.delay = static_cast<uint16_t>(std::clamp(entry.Delay / 10, 0, 65535));
    f.xOffset = static_cast<uint16_t>(entry.OffsetX);
    f.yOffset = static_cast<uint16_t>(entry.OffsetY);
    f.disposal = static_cast<uint8_t>(std::clamp(options.DisposalIndex, 0, 3));
    f.transparent = options.Transparent;
    f.dither = options.Dither;
    return f;
}

namespace {

// The cache's entries as the coder's frames, decoded only while the coder works on them.
class CachedFrames : public platform::GifFrameSource {
public:
    CachedFrames(const FrameCache& frames, const ExportOptions& options)
        : frames_(frames), options_(options), bits_(GifDepthBits(options.DepthIndex)) {}
    int Count() const override { return frames_.Count(); }
    bool Frame(int index, platform::GifFrameSettings& settings, QImage& picture,
               std::string& error) const override {
        const RenderedFrame& entry = frames_.Entry(index + 1);
        if (!ReadCachedPicture(entry.Picture, picture)) {
            error = "frame " + std::to_string(index + 1) + " holds no readable picture";
            return false;
        }
        QImage keyed = options_.Transparent ? KeyOutColour(picture, options_.TransparentColour) : QImage();
        if (bits_ == 16) {
            // Five bits per channel is a fixed rounding of every pixel, so it cannot make still
            // areas flicker; what was left out stays out.
            picture = platform::ReduceColourDepth(picture, 16, options_.Dither)
                          .convertToFormat(QImage::Format_ARGB32);
            if (!keyed.isNull()) {
                for (int y = 0; y < picture.height(); ++y) {
                    const auto* mask = reinterpret_cast<const QRgb*>(keyed.constScanLine(y));
                    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                    for (int x = 0; x < picture.width(); ++x) {
                        if (qAlpha(mask[x]) == 0)
                            line[x] = 0;
                    }
                }
            }
        } else if (!keyed.isNull()) {
            picture = std::move(keyed);
        }
        settings = GifFrameFromEntry(entry, options_);
        return true;
    }
    bool Stopped() const override { return options_.StopRequested(); }

private:
    const FrameCache& frames_;
    const ExportOptions& options_;
    int bits_;
};

} // namespace

bool ReadCachedPicture(std::string_view bytes, QImage& picture) {
    // The cache's BMPs go through the BMP reader that reads every BMP picture, which checks each
    // size against the bytes and the pixel limits; anything else through the checked decoder.
    if (platform::LooksLikeBmp(bytes))
        return platform::DecodeBmpInto(bytes, picture);
    platform::DecodedPicture decoded;
    if (!platform::DecodePicture(bytes, decoded))
        return false;
    picture = std::move(decoded.frames.front());
    return true;
}

platform::GifEncodeResult EncodeGifFromCache(const FrameCache& frames, const ExportOptions& options,
                                             const std::function<void(int percent)>& progress) {
    platform::GifAnimationSettings settings = GifSettingsFromOptions(options, frames.Count());
    // 1, 4 and 8 bits are one table for the whole animation; 16 bits is a rounding of each frame;
    // 24 and 32 are what the pictures already are.
    const int bits = GifDepthBits(options.DepthIndex);
    settings.colourBits = bits == 1 || bits == 4 || bits == 8 ? bits : 0;
    return platform::EncodeGifAnimation(settings, CachedFrames(frames, options), [&](int done, int total) {
        if (progress)
            progress(total > 0 ? done * 100 / total : 100);
    });
}

ExportResult GifAnimationWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                       const QString& path, const ExportProgress& progress) {
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    report(0);
    platform::GifEncodeResult encoded = EncodeGifFromCache(frames, options, report);
    if (encoded.cancelled || options.StopRequested()) {
        report(0);
        return ExportCancelled();
    }
    if (!encoded.ok) {
        report(0);
        return SaveFailed(encoded.error);
    }
    if (std::string reason; !platform::WriteWholeFile(path, encoded.bytes, reason)) {
        const int error = errno;
        report(0);
        ExportResult failed =
            SaveFailed("the file cannot be written: " + path.toStdString() + " (" + reason + ")");
        failed.systemError = error;
        return failed;
    }
    report(0);
    ExportResult result;
    result.status = ExportResult::Status::Saved;
    result.path = path;
    return result;
}
