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
#include <ostream>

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

struct BoldRow {
    const char* face; // UTF-8
    const char* text; // UTF-8
};

std::ostream& operator<<(std::ostream& out, const BoldRow& row) {
    return out << row.face;
}

class StageBoldText : public testing::TestWithParam<BoldRow> {};

} // namespace

TEST_P(StageBoldText, BoldInAFamilyWithoutABoldFaceIsThatFaceWidenedSideways) {
    TestFonts installed;
    const QString face = QString::fromUtf8(GetParam().face);
    const std::string typed = platform::Utf8ToGbk(GetParam().text);
    const std::optional<QString> family = platform::ResolveFontFamily(face);
    if (!family) {
        ASSERT_FALSE(face.startsWith(QStringLiteral("Ombrix"))) << "the test font did not install";
        GTEST_SKIP() << "no installed font stands in for " << GetParam().face << " on this machine";
    }
    const BoldInk ink =
        CompareBoldInk(TypedText(face, 0, typed), TypedText(face, 1, typed), kFontSize / 24 + 1);
    ASSERT_GT(ink.regular, 0.0);
    EXPECT_GT(ink.bold, ink.regular + ink.regular / 20);
    if (FamilyHasBoldFace(*family)) {
        GTEST_SKIP() << family->toStdString() << " has a bold face of its own: no widening to check";
    }
    EXPECT_EQ(ink.regularUncovered, 0);
    EXPECT_EQ(ink.beyondSideways, 0) << "bold ink that is not the regular face widened sideways";
}

// A shipped family with an upright face only, and whatever stands in for the start-up face 宋体.
INSTANTIATE_TEST_SUITE_P(Faces, StageBoldText,
                         testing::Values(BoldRow{"Ombrix Twin", "IH"}, BoldRow{"宋体", "A宋"}));
