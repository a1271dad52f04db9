#pragma once
// The GIF animation export: the frame cache as one animated GIF through platform/gif.

#include "platform/gif/gif_writer.h"
#include "tools/export/export_writer.h"

// The coder's records as this writer fills them from the window's options.
platform::GifAnimationSettings GifSettingsFromOptions(const ExportOptions& options, int frameCount);
platform::GifFrameSettings GifFrameFromEntry(const RenderedFrame& entry, const ExportOptions& options);

// A cache entry's picture bytes read into `picture`, as the coder takes each frame: a BMP (as the
// renderer grabs the frames) is drawn into the picture's own memory when it has the frame's size
// and nothing else holds it, so the coder's frames cost no new memory each. False, `picture`
// unchanged, when the bytes are no whole picture or declare more than they hold.
bool ReadCachedPicture(std::string_view bytes, QImage& picture);

// The cache coded as the writer codes it, with the percentage done (optional).
platform::GifEncodeResult EncodeGifFromCache(const FrameCache& frames, const ExportOptions& options,
                                             const std::function<void(int percent)>& progress = {});

// Bits per pixel of an index of 组合框_位深: 0 "默认" (unchanged), then 1, 4, 8, 16, 24, 32.
int GifDepthBits(int depthIndex);

class GifAnimationWriter : public ExportWriter {
public:
    QString Name() const override { return QStringLiteral("GIF动画"); }
    QString DialogFilter() const override { return QStringLiteral("GIF动画(*.gif)|*.gif"); }
    QString DefaultExtension() const override { return QStringLiteral("gif"); }
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;
};
