// Bold text typed with the text tool in a family without a bold face: the stage draws it in that
// face, its strokes widened sideways, not in another family's bold.
#include "stage_fixture.h"

#include "mainwindow/stage/text_tool.h"
#include "platform/gdiplus/font_aliases.h"
#include "platform/text/gbk.h"
#include "support/bold_ink.h"
#include "support/test_fonts.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kFontSize = 40;

// The canvas after `typed` was typed in `face` and `style` into a box over the whole canvas,
// committed with Ctrl+Enter and drawn by the renderer.
QImage TypedText(const QString& face, int style, const std::string& typed) {
    StageFixture f;
    TextHost text;
    ChooseTool(f.state, f.edit, text, KindText);
    TextInProgressRecord& t = f.state.TextInProgress;
    t.FontName = platform::QStringToGbk(face);
    t.FontSize = kFontSize;
    t.FontStyle = style;
    t.TextColour = 0;
    t.Brush.CreateSolidFill(MakeArgb(0));
    StageMouseDown(f.state, f.edit, text, f.BoardX(2), f.BoardY(2), 0);
    StageMouseMove(f.state, f.edit, text, f.BoardX(98), f.BoardY(78), 0);
    StageMouseUp(f.state, f.edit, text, f.BoardX(98), f.BoardY(78), 0);
    text.text = typed;
    StageContext c{f.state, f.edit, text};
    TextEntryKeyDown(c, kEnterKey, 1);
    EXPECT_EQ(f.Live().size(), 1u);
    f.state.SelectionList.clear(); // no handles over the glyphs
    f.Render(1);
    const CanvasSettingsRecord& canvas = f.state.CanvasSettings;
    return f.view.BackBuffer()->copy(canvas.OriginX, canvas.OriginY, canvas.Width, canvas.Height);
}

} // namespace

TEST(StageBoldText, BoldInAFamilyWithoutABoldFaceIsThatFaceWidenedSideways) {
    TestFonts installed;
    // Whatever 宋体 resolves to here, and a test family with an upright face only.
    for (const auto& [face, typed] : {std::pair{QStringLiteral("宋体"), platform::Utf8ToGbk("A宋")},
                                      std::pair{TestFonts::Twin(), std::string("IH")}}) {
        SCOPED_TRACE(face.toStdString());
        const std::optional<QString> family = platform::ResolveFontFamily(face);
        if (!family) {
            continue; // no font at all stands in for it on this machine
        }
        const BoldInk ink =
            CompareBoldInk(TypedText(face, 0, typed), TypedText(face, 1, typed), kFontSize / 24 + 1);
        ASSERT_GT(ink.regular, 0.0);
        EXPECT_GT(ink.bold, ink.regular + ink.regular / 20);
        if (!FamilyHasBoldFace(*family)) {
            EXPECT_EQ(ink.regularUncovered, 0);
            EXPECT_EQ(ink.beyondSideways, 0) << "bold ink that is not the regular face widened sideways";
        }
    }
}
