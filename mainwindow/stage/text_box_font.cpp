#include "mainwindow/stage/text_box_font.h"

#include "platform/gdiplus/font_match.h"

#include <algorithm>

QFont TextBoxFont(const QString& face, bool bold, bool italic, int pixels) {
    // Underline and strikeout are not shown while typing.
    const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
    QFont font = platform::MakeFont(platform::DrawingFontFamily(face), std::max(pixels, 1), style);
    // Points would follow the screen's resolution; the stage draws the text in pixels.
    font.setPixelSize(std::max(pixels, 1));
    return font;
}

platform::TextFormatOptions TextBoxFormat(const QString& face) {
    platform::TextFormatOptions format; // the default string format the renderer draws with
    platform::KeepFaceLines(face, platform::DrawingFontFamily(face), format);
    return format;
}
