#pragma once
// "保存图片(&T)": the rendered canvas of the current frame saved as a picture file in the format
// its name asks for.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <QString>

#include <string>

inline constexpr const char* kSavePictureFilter =
    "图片文件(gif,jpg,png,bmp)|*.gif;*.jpg;*.png;*.bmp|位图文件(*.bmp)|*.bmp|gif文件(*.gif)|*.gif|"
    "jpg文件(*.jpg)|*.jpg|png文件(*.png)|*.png";
inline constexpr const char* kSavePictureExtension = "bmp";

struct SavePictureResult {
    enum class Status { Saved, Cancelled, Failed };
    Status status = Status::Failed;
    QString path;
    QString message; // what the user was told on failure
    std::string detail;
};

// The format code (PictureFormatCode) of a file name's extension, compared in lower case: bmp,
// jpg/jpeg, gif, png, tif/tiff; 0 for any other.
int PictureFormatOfName(const QString& path);

// Asks for a file (save dialog, the filter above, default extension "bmp"), renders the canvas
// and writes it in the format of the name's extension. The old file survives a failed write.
// An extension of no known format, a canvas that cannot be drawn whole for want of memory
// ("保存图片失败！" and why) and a failed write are reported and write nothing.
SavePictureResult SavePicture(DesignerState& state, platform::UiServices& ui);
