#pragma once
// "保存至文件": one picture file per cache entry. The chosen name gives the folder, the title and
// the format: walk.PNG becomes walk1-200.png, walk2-200.png, ... (entry number, "-", its delay in
// ms, the extension in lower case), each a PNG picture.

#include "tools/export/export_writer.h"

#include <string>

// The file of entry `number` for the chosen `path`.
QString PictureFileName(const QString& path, int number, int delay);

// The picture bytes a file of `extension` (lower case) holds for the cached BMP bytes: JPEG,
// GIF, PNG or TIFF for "jpg", "gif", "png", "tiff"; the BMP bytes unchanged for anything else.
// False when the picture cannot be converted.
bool PictureFileBytesFor(const std::string& bmp, const QString& extension, std::string& out);

// "保存完毕！" with the information icon and the default title: what the picture files and the
// picture group say when they are written.
ExportResult SavedWithMessage(const QString& path);

class PictureFilesWriter : public ExportWriter {
public:
    QString Name() const override { return QStringLiteral("图片文件"); }
    QString DialogFilter() const override {
        return QStringLiteral(
            "位图文件(*.bmp)|*.bmp|gif文件(*.gif)|*.gif|jpg文件(*.jpg)|*.jpg|png文件(*.png)|"
            "*.png|所有图片(gif,jpg,png,bmp)|*.gif;*.jpg;*.png;*.bmp");
    }
    QString DefaultExtension() const override { return QStringLiteral("bmp"); }
    // Each file replaces one of its name atomically. The first file that cannot be converted or
    // written stops the run with "保存失败" (error icon); the files before it stay.
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;
};
