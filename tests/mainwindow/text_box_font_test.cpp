// The in-place text box shows typed text in the face, weight and slant the renderer then draws
// it with.
#include "mainwindow/stage/text_box_font.h"

#include "document/elements/text_font.h"
#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/text/gbk.h"
#include "support/drawn_face.h"
#include "support/test_fonts.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// The font the renderer draws a text element of `face` and `style` with.
QFont RendererFont(const QString& face, int style) {
    TextStyle text;
    text.FontName = platform::QStringToGbk(face);
    text.FontSize = 16;
    text.FontStyle = style;
    CreateTextFont(text);
    const GpFont* font = platform::gdiplus::Find<GpFont>(static_cast<GpFont*>(text.Font.GetNativeHandle()));
    return font != nullptr ? font->ToQFont(96) : QFont();
}

} // namespace

TEST(TextBoxFont, ShowsTheFaceWeightAndSlantTheRendererDraws) {
    TestFonts installed;
    // An aliased Windows face, a face installed nowhere, and a family without bold or italic faces.
    for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("NoSuchFont"), TestFonts::Twin()}) {
        for (int style : {0, 1, 2, 3}) {
            SCOPED_TRACE(face.toStdString() + " style " + std::to_string(style));
            const QFont drawn = RendererFont(face, style);
            const QFont shown = TextBoxFont(face, (style & 1) != 0, (style & 2) != 0, 12);
            for (const QString& text : {QStringLiteral("A"), QStringLiteral("汉")}) {
                EXPECT_EQ(DrawnFace(shown, text), DrawnFace(drawn, text));
            }
            const QFontInfo shownInfo(shown);
            const QFontInfo drawnInfo(drawn);
            EXPECT_EQ(shownInfo.family().toStdString(), drawnInfo.family().toStdString());
            EXPECT_EQ(shownInfo.bold(), (style & 1) != 0);
            EXPECT_EQ(drawnInfo.bold(), (style & 1) != 0);
            EXPECT_EQ(shownInfo.italic(), (style & 2) != 0);
            EXPECT_EQ(drawnInfo.italic(), (style & 2) != 0);
            EXPECT_EQ(shownInfo.pointSize(), 12);
        }
    }
}
