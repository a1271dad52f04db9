// The in-place text box shows typed text in the face, weight and slant the renderer then draws
// it with.
#include "mainwindow/stage/text_box_font.h"

#include "document/elements/text_font.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/text_box_layout.h"
#include "platform/gdiplus/font_aliases.h"
#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/text/gbk.h"
#include "support/bold_ink.h"
#include "support/drawn_face.h"
#include "support/test_fonts.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <type_traits>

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
            const QFont shown = TextBoxFont(face, (style & 1) != 0, (style & 2) != 0, 16);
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
            EXPECT_EQ(shownInfo.pixelSize(), 16);
            EXPECT_EQ(drawnInfo.pixelSize(), 16);
        }
    }
}

namespace {

// What a box of `Box` type shows for `text` typed in `face` and `font`, black on white, its lines
// laid out as the stage lays out the placed text.
template <typename Box> QImage BoxShowing(const QString& face, const QFont& font, const QString& text) {
    QWidget stage;
    stage.resize(400, 120);
    auto* box = new Box(&stage);
    box->setFrameShape(QFrame::NoFrame);
    box->setGeometry(0, 0, 400, 120);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    box->setPalette(colours);
    if constexpr (std::is_same_v<Box, TextEntryBox>) {
        box->SetInk(Qt::black);
        box->SetTextLook(font, TextBoxFormat(face), 0);
    } else {
        // Qt's own box drawing over the same lines.
        auto* document = new QTextDocument(box);
        auto* lines = new TextBoxLayout(document, box->viewport());
        document->setDocumentLayout(lines);
        box->setDocument(document);
        box->setFont(font);
        lines->SetRules(font, TextBoxFormat(face), 0);
    }
    box->setPlainText(text);
    stage.show();
    return box->viewport()->grab().toImage();
}

struct BoldRow {
    const char* face; // UTF-8
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const BoldRow& row) {
    return out << row.face;
}

class TextBoxBold : public testing::TestWithParam<BoldRow> {};

} // namespace

TEST_P(TextBoxBold, TheRealBoxDrawsBoldAsTheRendererDoes) {
    TestFonts installed;
    constexpr int kPixels = 40;
    const QString face = QString::fromUtf8(GetParam().face);
    const QString text = QString::fromUtf8(GetParam().text);
    const std::optional<QString> family = platform::ResolveFontFamily(face);
    if (!family) {
        ASSERT_FALSE(face.startsWith(QStringLiteral("Ombrix"))) << "the test font did not install";
        GTEST_SKIP() << "no installed font stands in for " << GetParam().face << " on this machine";
    }
    // Plain text lies where Qt's own box puts it, so the cursor and the selection fit it.
    const QFont regular = TextBoxFont(face, false, false, kPixels);
    const QImage ours = BoxShowing<TextEntryBox>(face, regular, text);
    const QImage qts = BoxShowing<QPlainTextEdit>(face, regular, text);
    ASSERT_EQ(ours.size(), qts.size());
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            differing += std::abs(qGray(ours.pixel(x, y)) - qGray(qts.pixel(x, y))) > 32 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // Bold is the same face widened sideways, as the renderer draws it.
    const QImage bold = BoxShowing<TextEntryBox>(face, TextBoxFont(face, true, false, kPixels), text);
    const BoldInk ink = CompareBoldInk(ours, bold, kPixels / 24 + 1);
    ASSERT_GT(ink.regular, 0.0);
    EXPECT_GT(ink.bold, ink.regular + ink.regular / 20);
    if (FamilyHasBoldFace(*family)) {
        GTEST_SKIP() << family->toStdString() << " has a bold face of its own: no widening to check";
    }
    EXPECT_EQ(ink.regularUncovered, 0);
    EXPECT_EQ(ink.beyondSideways, 0) << "bold ink that is not the regular face widened sideways";
}

// A shipped family with an upright face only, and whatever stands in for the start-up face 宋体.
INSTANTIATE_TEST_SUITE_P(Faces, TextBoxBold,
                         testing::Values(BoldRow{"Ombrix Twin", "IH"}, BoldRow{"宋体", "A宋"}));
