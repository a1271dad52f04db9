#include "tools/export/gif_animation_writer.h"

#include "platform/files/whole_file.h"
#include "platform/gif/colour_quantiser.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QImage>

#include <algorithm>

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

ExportResult GifAnimationWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                       const QString& path, const ExportProgress& progress) {
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    platform::GifEncoder encoder(GifSettingsFromOptions(options, frames.Count()));
    report(0);
    const int bits = GifDepthBits(options.DepthIndex);
    for (int i = 1; i <= frames.Count(); ++i) {
        if (options.StopRequested()) {
            report(0);
            return ExportCancelled();
        }
        const RenderedFrame& entry = frames.Entry(i);
        QImage picture;
        if (!picture.loadFromData(reinterpret_cast<const uchar*>(entry.Picture.data()),
                                  static_cast<int>(entry.Picture.size()))) {
            report(0);
            return SaveFailed("frame " + std::to_string(i) + " holds no readable picture");
        }
        if (options.Transparent)
            picture = KeyOutColour(picture, options.TransparentColour);
        // 24 and 32 bits are what the picture already is; other depths are reduced first.
        if (bits == 1 || bits == 4 || bits == 8 || bits == 16)
            picture = platform::ReduceColourDepth(picture, bits, options.Dither);
        encoder.AddFrame(GifFrameFromEntry(entry, options), picture);
        // Taking the pictures in is the first half of the work, coding them the second.
        report(i * 50 / frames.Count());
    }
    platform::GifEncodeResult encoded =
        encoder.Encode([&](int done, int total) { report(total > 0 ? 50 + done * 50 / total : 100); });
    if (!encoded.ok) {
        report(0);
        return SaveFailed(encoded.error);
    }
    if (options.StopRequested()) {
        report(0);
        return ExportCancelled();
    }
    if (!platform::WriteWholeFile(path, encoded.bytes)) {
        report(0);
        return SaveFailed("the file cannot be written: " + path.toStdString());
    }
    report(0);
    ExportResult result;
    result.status = ExportResult::Status::Saved;
    result.path = path;
    return result;
}
