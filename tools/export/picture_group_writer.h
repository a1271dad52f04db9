#pragma once
// "生成图片组": the picture group file (".tpz"): per cache entry, in order, the 32-bit picture
// length, the 32-bit delay in ms (both little-endian) and the picture bytes; no header, no count.
// The new-element window reads it back.

#include "tools/export/export_writer.h"

#include <string>

// The file's bytes for the cache.
std::string BuildPictureGroup(const FrameCache& frames);

class PictureGroupWriter : public ExportWriter {
public:
    QString Name() const override { return QStringLiteral("图片组文件"); }
    QString DialogFilter() const override { return QStringLiteral("图片组文件(*.tpz)|*.tpz"); }
    QString DefaultExtension() const override { return QStringLiteral("tpz"); }
    // One atomic write; "保存完毕！" when written, "保存失败" (error icon) when not.
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;
};
