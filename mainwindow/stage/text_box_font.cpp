#include "mainwindow/stage/text_box_font.h"

#include "platform/gdiplus/font_match.h"
#include "platform/gdiplus/text_layout.h"

QFont TextBoxFont(const QString& face, bool bold, bool italic, double pointSize) {
    // Underline and strikeout are not shown while typing.
    const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
    QFont font = platform::MakeFont(platform::DrawingFontFamily(face), 12, style);
    if (pointSize > 0) {
        font.setPointSizeF(pointSize);
    }
    return font;
}
