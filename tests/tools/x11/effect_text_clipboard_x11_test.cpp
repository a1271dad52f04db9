// 特效文本's text box on an X server whose clipboard nobody owns: every way of pasting leaves the
// box as it was, and the typed text still becomes a picture.

#include "document/doc_fixture.h"
#include "support/empty_clipboard.h"
#include "tools/effect_text/effect_text_window.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

TEST(EffectTextOnX11, TheTextBoxPastesNothingFromAnEmptyClipboard) {
    DocFixture f;
    effect_text::EffectTextWindow window(f.state, effect_text::EffectTextServices{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(ClipboardOwnedByNobody());

    QTest::keyClicks(window.TextBox(), QStringLiteral("AB"));
    PasteEveryWay(window.TextBox());
    EXPECT_EQ(window.TextBox()->toPlainText(), QStringLiteral("AB"));
    window.GenerateEffectText(true);
    EXPECT_NE(window.ElementNumber(), 0);
}
