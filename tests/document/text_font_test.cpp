// Texts in a face this machine lacks: opened from a draft, they draw with the installed face that
// matches the name best, and are saved again with the name they were given.
#include "render_test_fixture.h"

#include "document/commands/paste.h"
#include "document/draft/draft_writer.h"
#include "platform/gdiplus/flat_font.h"

#include <gtest/gtest.h>

namespace {

// A draft holding one black text element "AB" of 20 pixels in `face` and `style`, opened.
int OpenTextDraft(RenderFixture& f, const std::string& face, int style, std::string& draft) {
    const int n = f.AddShape(KindText, 10, 10, 80, 40);
    ElementRecord& e = f.state.Element(n);
    e.Text.Text = "AB";
    e.Text.FontName = face;
    e.Text.FontSize = 20;
    e.Text.FontStyle = style;
    e.States[0].FontSize = 20;
    e.States[0].TextColour = 0;
    draft = DraftWriter(f.state, {});
    DraftReadResult read = ReadDraftText(draft);
    EXPECT_EQ(read.Problem, DraftProblem::None);
    ApplyDraftDocument(f.state, std::move(read.Document), nullptr);
    return n;
}

} // namespace

TEST(TextFont, TextInAFaceThatIsNotInstalledDrawsAndIsSavedWithItsName) {
    // The graphics layer still reports the family as missing.
    GpFontFamily* missing = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"NoSuchFont", nullptr, &missing), FontFamilyNotFound);
    EXPECT_EQ(missing, nullptr);
    for (int style : {FontStyleRegular, FontStyleBold, FontStyleItalic}) {
        SCOPED_TRACE(style);
        RenderFixture f;
        std::string draft;
        const int n = OpenTextDraft(f, "NoSuchFont", style, draft);
        EXPECT_EQ(DraftWriter(f.state, {}), draft);
        EXPECT_EQ(f.state.Element(n).Text.FontFamily.GetFamilyName(), "NoSuchFont");
        f.Render(1);
        EXPECT_GT(f.Ink(10, 10, 90, 50), 20);
    }
}

TEST(TextFont, APastedCopyOfATextInAMissingFaceDrawsToo) {
    RenderFixture f;
    std::string draft;
    const int n = OpenTextDraft(f, "NoSuchFont", FontStyleRegular, draft);
    f.state.InternalClipboard = {n};
    PasteElements(f.state);
    const int copy = f.state.SelectionList[0];
    ASSERT_NE(copy, n);
    ReleaseElementSlot(f.state, n);
    f.Render(1);
    EXPECT_GT(f.Ink(0, 0, 100, 80), 20);
    EXPECT_EQ(f.state.Element(copy).Text.FontName, "NoSuchFont");
}
