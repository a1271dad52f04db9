// The effect text: its picture size rule, what each effect draws (pixel facts) and the picture
// element the window makes, updates, withdraws and leaves to a draft.
#include "document/doc_fixture.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/elements/element_slots.h"
#include "platform/ui/fake_ui_services.h"
#include "support/long_paste.h"
#include "support/message_box_while.h"
#include "tools/effect_text/effect_text_picture.h"
#include "tools/effect_text/effect_text_window.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace effect_text;

constexpr int kRed = 0x0000FF; // stored colours, red in the low byte
constexpr int kBlue = 0xFF0000;

QImage Decode(const EffectTextPicture& picture) {
    return QImage::fromData(reinterpret_cast<const uchar*>(picture.Png.data()),
                            static_cast<int>(picture.Png.size()), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

// The box of the pixels `keep` accepts.
template <typename Keep> QRect BoxOf(const QImage& image, Keep keep) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (keep(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

bool Reddish(QRgb p) {
    return qAlpha(p) > 200 && qRed(p) > 200 && qBlue(p) < 60;
}
bool Bluish(QRgb p) {
    return qAlpha(p) > 200 && qBlue(p) > 200 && qRed(p) < 60;
}
bool Opaque(QRgb p) {
    return qAlpha(p) > 200;
}

// The first opaque pixel of row y from the left.
int RowLeft(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x) {
        if (Opaque(image.pixel(x, y))) {
            return x;
        }
    }
    return -1;
}

EffectTextSettings Solid(const std::string& text, TextEffect effect, int size = 60) {
    EffectTextSettings s;
    s.Text = text;
    s.Effect = effect;
    s.FontName = "黑体";
    s.Size = size;
    s.TextColour = kRed;
    s.EffectColour = kBlue;
    s.EffectAlpha = 255;
    s.TextAlpha = 255;
    return s;
}

TEST(EffectTextPicture, SizeFollowsTheTextNotTheFont) {
    struct Case {
        std::string text;
        int size;
        int width;
        int height;
    };
    const Case cases[] = {
        {"AB", 36, 40, 54},         {"AB\nABCD", 30, 66, 90},
        {"AB\r\nABCD", 30, 66, 90}, {"中文", 36, 80, 54}, // two bytes a character in GBK
        {"中A\n文", 20, 33, 60},
    };
    for (const Case& c : cases) {
        int w = 0;
        int h = 0;
        EffectTextSize(c.text, c.size, w, h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
        for (const char* font : {"宋体", "黑体", "隶书"}) {
            EffectTextSettings s = Solid(c.text, TextEffect::Shadow, c.size);
            s.FontName = font;
            const EffectTextPicture picture = DrawEffectText(s);
            ASSERT_FALSE(picture.Png.empty()) << c.text << " " << font;
            const QImage image = Decode(picture);
            EXPECT_EQ(image.width(), c.width) << c.text << " " << font;
            EXPECT_EQ(image.height(), c.height) << c.text << " " << font;
        }
    }
    EXPECT_TRUE(DrawEffectText(Solid("", TextEffect::Shadow)).Png.empty());
    EXPECT_TRUE(DrawEffectText(Solid("AB", TextEffect::Shadow, 0)).Png.empty());
}

TEST(EffectTextPicture, ChineseGlyphsAreDrawnInEveryListedFace) {
    for (const char* font :
         {"方正姚休", "仿宋_GB2312", "黑体", "华文新魏", "华文行楷", "楷体_GB2312", "隶书", "宋体"}) {
        EffectTextSettings s = Solid("中文", TextEffect::Shadow);
        s.ShadowOffset = 0;
        s.FontName = font;
        const QImage image = Decode(DrawEffectText(s));
        const QRect box = BoxOf(image, Reddish);
        // Real glyphs fill a good part of their cells; a missing glyph's box or nothing does not.
        EXPECT_GT(box.width(), 30) << font;
        EXPECT_GT(box.height(), 30) << font;
    }
}

TEST(EffectTextPicture, ShadowLiesOffsetBelowAndRightOfTheText) {
    EffectTextSettings s = Solid("I   ", TextEffect::Shadow);
    s.ShadowOffset = 3;
    s.HorizontalAlign = 0; // room right of and below the text for the shadow
    s.VerticalAlign = 0;
    const QImage image = Decode(DrawEffectText(s));
    const QRect text = BoxOf(image, Reddish);
    const QRect shadow = BoxOf(image, Bluish);
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(shadow.isEmpty());
    EXPECT_NEAR(shadow.right() - text.right(), 3, 1);
    EXPECT_NEAR(shadow.bottom() - text.bottom(), 3, 1);
    // Left of and above the text, nothing of the shadow shows.
    EXPECT_GE(shadow.left(), text.left());
    EXPECT_GE(shadow.top(), text.top());

    // Shifted the other way the shadow leaves the bitmap at its left edge.
    s.ShadowOffset = -3;
    s.HorizontalAlign = 0;
    const QImage left = Decode(DrawEffectText(s));
    EXPECT_EQ(left.width(), image.width());
    EXPECT_LE(BoxOf(left, Bluish).left(), BoxOf(left, Reddish).left());
}

TEST(EffectTextPicture, OutlinesLieOutsideTheGlyphAndHollowLeavesItEmpty) {
    EffectTextSettings plain = Solid("I", TextEffect::Shadow, 120);
    plain.ShadowOffset = 0;
    plain.EffectAlpha = 0;
    const QImage fill = Decode(DrawEffectText(plain));
    const QRect glyph = BoxOf(fill, Opaque);
    ASSERT_GT(glyph.width(), 8);
    const int cy = glyph.center().y();
    const int stem = RowLeft(fill, cy); // the stem's left edge (serifs may reach further)
    ASSERT_GE(stem, 4);

    EffectTextSettings outer = Solid("I", TextEffect::OuterOutline, 120);
    outer.EffectWidth = 6;
    const QImage outlined = Decode(DrawEffectText(outer));
    const QRect withOutline = BoxOf(outlined, Opaque);
    EXPECT_LE(withOutline.left(), glyph.left() - 2);
    EXPECT_GE(withOutline.right(), glyph.right() + 2);
    // Just outside the glyph: the fixed outline colour (blue 0xFF, green 0x88, red 0).
    const QRgb beside = outlined.pixel(stem - 2, cy);
    EXPECT_GT(qAlpha(beside), 200);
    EXPECT_GT(qBlue(beside), 200);
    EXPECT_NEAR(qGreen(beside), 0x88, 12);
    EXPECT_LT(qRed(beside), 40);
    // Inside, the text colour covers the inner half of the pen.
    EXPECT_TRUE(Reddish(outlined.pixel(glyph.center())));

    // The inner outline is drawn over the fill: the glyph's edge shows the outline colour.
    EffectTextSettings inner = Solid("I", TextEffect::InnerOutline, 120);
    inner.EffectWidth = 6;
    const QImage innerImage = Decode(DrawEffectText(inner));
    EXPECT_GT(qBlue(innerImage.pixel(stem + 1, cy)), 200);

    EffectTextSettings hollow = Solid("I", TextEffect::Hollow, 120);
    hollow.EffectWidth = 1;
    const QImage hollowImage = Decode(DrawEffectText(hollow));
    const QPoint inside(stem + 6, cy);
    EXPECT_TRUE(Opaque(fill.pixel(inside)));
    EXPECT_EQ(qAlpha(hollowImage.pixel(inside)), 0) << "a hollow glyph is empty inside";
    const QRgb edge = std::max(hollowImage.pixel(stem - 1, cy), hollowImage.pixel(stem, cy),
                               [](QRgb a, QRgb b) { return qAlpha(a) < qAlpha(b); });
    EXPECT_GT(qAlpha(edge), 60) << "but has its edge";
    EXPECT_GT(qRed(edge), 150) << "in the text colour";
}

TEST(EffectTextPicture, GlowGradientAndSplash) {
    EffectTextSettings plain = Solid("I", TextEffect::Shadow, 120);
    plain.ShadowOffset = 0;
    plain.EffectAlpha = 0;
    const QImage fill = Decode(DrawEffectText(plain));
    const QRect glyph = BoxOf(fill, Opaque);
    const int cy = glyph.center().y();
    const int stem = RowLeft(fill, cy);
    ASSERT_GE(stem, 4);

    EffectTextSettings glow = Solid("I", TextEffect::Glow, 120);
    glow.EffectWidth = 8;
    glow.StyleIndex = 1; // the glow ignores the style: the same glyph box as the regular face
    const QImage glowImage = Decode(DrawEffectText(glow));
    const QRect glowText = BoxOf(glowImage, Reddish);
    EXPECT_NEAR(glowText.left(), glyph.left(), 1);
    EXPECT_NEAR(glowText.right(), glyph.right(), 1);
    const QRgb halo = glowImage.pixel(stem - 3, cy);
    EXPECT_GT(qAlpha(halo), 10);
    EXPECT_LT(qAlpha(halo), 255);
    EXPECT_GT(qBlue(halo), qRed(halo));

    // 90 degrees: from the text colour at the top to the effect colour at the bottom.
    const QImage gradient = Decode(DrawEffectText(Solid("I", TextEffect::Gradient, 120)));
    const QRgb top = gradient.pixel(glyph.center().x(), glyph.top() + 2);
    const QRgb bottom = gradient.pixel(glyph.center().x(), glyph.bottom() - 2);
    EXPECT_GT(qRed(top), qRed(bottom));
    EXPECT_GT(qBlue(bottom), qBlue(top));

    const QImage splash = Decode(DrawEffectText(Solid("I", TextEffect::Splash, 120)));
    EXPECT_TRUE(Reddish(splash.pixel(glyph.center())));
    const QRgb rim = splash.pixel(stem - 2, cy);
    EXPECT_GT(qAlpha(rim), 60);
    EXPECT_GT(qBlue(rim), qRed(rim)) << "the widened outline in the effect colour";
}

TEST(EffectTextPicture, StyleIndexFiveIsStrikeout) {
    EXPECT_EQ(FontStyleOfIndex(0), 0);
    EXPECT_EQ(FontStyleOfIndex(4), 4);
    EXPECT_EQ(FontStyleOfIndex(5), 8);
}

struct WindowFixture : DocFixture {
    WindowFixture() : DocFixture(3) {
        state.CanvasSettings.OriginX = 12;
        state.CanvasSettings.OriginY = 7;
        state.CanvasSettings.Width = 140;
        state.CanvasSettings.Height = 100;
    }
    std::unique_ptr<EffectTextWindow> Open(platform::UiServices* ui = nullptr) {
        EffectTextServices services;
        services.Ui = ui;
        services.ShowToLastFrame = [this] {
            return toLastFrame;
        };
        auto window = std::make_unique<EffectTextWindow>(state, services);
        window->TextBox()->setPlainText(QStringLiteral("AB"));
        return window;
    }
    bool toLastFrame = false;
};

// Its text box lays a long paste out once or twice (and once more for a scroll bar), not once for
// every line it fills.
TEST(EffectTextWindow, ALongPasteIsLaidOutOnceOrTwice) {
    WindowFixture f;
    const auto window = f.Open();
    window->show();
    const QString text(1 << 18, QLatin1Char('x'));
    const PasteWork work = PasteCounted(window->TextBox(), text);
    EXPECT_EQ(work.held, text.size());
    EXPECT_GE(work.layouts, 1);
    EXPECT_LE(work.layouts, 2);
}

TEST(EffectTextWindow, PreviewMakesOnePictureElementAndLaterPreviewsUpdateIt) {
    WindowFixture f;
    auto window = f.Open();
    window->show();
    window->GenerateEffectText(true);
    const int n = window->ElementNumber();
    ASSERT_NE(n, 0);
    EXPECT_TRUE(window->isVisible());
    const ElementRecord& e = f.state.Element(n);
    EXPECT_EQ(e.Kind, KindPicture);
    EXPECT_EQ(e.States.front().Left, 12);
    EXPECT_EQ(e.States.front().Top, 7);
    EXPECT_EQ(e.States.front().Width, 40);
    EXPECT_EQ(e.States.front().Height, 54);
    EXPECT_EQ(e.TransparentColour, -1);
    EXPECT_EQ(e.FirstFrame, 1);
    EXPECT_EQ(e.LastFrame, 1);
    EXPECT_EQ(e.PictureBytes.substr(1, 3), "PNG");

    window->TextBox()->setPlainText(QStringLiteral("ABCD"));
    window->GenerateEffectText(true);
    EXPECT_EQ(window->ElementNumber(), n);
    EXPECT_EQ(f.state.Element(n).States.front().Width, 80);
    EXPECT_EQ(f.state.ElementList.size(), static_cast<size_t>(n));

    // 确定 updates it once more, extends it when asked and closes.
    f.toLastFrame = true;
    window->GenerateEffectText(false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(f.state.Element(n).LastFrame, 3);
}

TEST(EffectTextWindow, EmptyTextDoesNothingAndDoesNotClose) {
    WindowFixture f;
    auto window = f.Open();
    window->TextBox()->clear();
    window->show();
    window->GenerateEffectText(false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(f.state.ElementList.empty());
}

// A text too long for its picture (a line wider than a picture may be) is said so when 确定 is
// clicked; the window stays open with the text, and no element is made. It once closed without
// a word, the text gone.
TEST(EffectTextWindow, ATextTooLongForAPictureIsSaidSoAndKept) {
    WindowFixture f;
    platform::FakeUiServices ui;
    auto window = f.Open(&ui);
    window->show();
    const QString text(1 << 16, QLatin1Char('x'));
    PasteCounted(window->TextBox(), text);
    QPushButton* ok = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("确定")) {
            ok = button;
        }
    }
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("文本太长或字太大，特效文本的图片无法生成"));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("提示信息"));
    // A refusal, over this window rather than over the main window the services belong to.
    EXPECT_EQ(ui.messages[0].flags & 0xF0, platform::MbIconWarning);
    EXPECT_EQ(ui.messages[0].owner, window.get());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->TextBox()->toPlainText(), text);
    EXPECT_TRUE(f.state.ElementList.empty());
}

// Opened without the program's services, the window still says why, in a box of its own over it.
TEST(EffectTextWindow, WithoutServicesATextTooLongIsStillSaidOverTheWindow) {
    WindowFixture f;
    auto window = f.Open();
    window->show();
    PasteCounted(window->TextBox(), QString(1 << 16, QLatin1Char('x')));
    const ShownMessageBox box = MessageBoxWhile([&window] { window->GenerateEffectText(false); });
    ASSERT_TRUE(box.Shown);
    EXPECT_EQ(box.Owner.data(), window.get());
    EXPECT_EQ(box.Icon, QMessageBox::Warning);
    EXPECT_TRUE(window->isVisible());
}

TEST(EffectTextWindow, CancelWithdrawsOnlyItsOwnElement) {
    WindowFixture f;
    // More than 255 elements before it: an 8-bit number would name element n & 255.
    for (int i = 0; i < 300; ++i) {
        f.AddShape(1, 1);
    }
    auto first = f.Open();
    first->GenerateEffectText(true);
    const int n = first->ElementNumber();
    ASSERT_EQ(n, 301);
    first->TextBox()->setPlainText(QStringLiteral("中文"));
    first->GenerateEffectText(true);
    EXPECT_EQ(first->ElementNumber(), 301);
    EXPECT_EQ(f.state.Element(301 & 0xFF).Kind, KindRectangle);
    EXPECT_TRUE(f.state.Element(301 & 0xFF).IsLive());
    first->GenerateEffectText(false);

    // A second opening makes its own element; its 取消 leaves the first one alone.
    auto second = f.Open();
    second->GenerateEffectText(true);
    const int m = second->ElementNumber();
    ASSERT_NE(m, 0);
    ASSERT_NE(m, n);
    second->CancelClicked();
    EXPECT_EQ(second->ElementNumber(), 0);
    EXPECT_TRUE(f.state.Element(n).IsLive());
    EXPECT_FALSE(f.state.Element(m).IsLive()) << "taken away, its slot kept in the list";
    EXPECT_EQ(f.state.ElementList.size(), 302u);

    // A window whose element was deleted and its slot reused by another element makes a new
    // one rather than overwriting the newcomer.
    auto third = f.Open();
    third->GenerateEffectText(true);
    const int k = third->ElementNumber();
    ReleaseElementSlot(f.state, k);
    const int newcomer = f.AddShape(1, 1);
    ASSERT_EQ(newcomer, k);
    third->GenerateEffectText(true);
    EXPECT_NE(third->ElementNumber(), k);
    EXPECT_EQ(f.state.Element(k).Kind, KindRectangle);
    third->CancelClicked();
    EXPECT_TRUE(f.state.Element(k).IsLive());
}

TEST(EffectTextWindow, ElementReopensFromADraft) {
    WindowFixture f;
    auto window = f.Open();
    window->TextBox()->setPlainText(QStringLiteral("特效\nAB"));
    window->GenerateEffectText(false);
    const std::string text = DraftWriter(f.state, DraftWindowValues{700, 500, 140, 100, "10"});
    DraftReadResult read = ReadDraftText(text);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    DocFixture reopened;
    ApplyDraftDocument(reopened.state, std::move(read.Document), nullptr);
    ASSERT_EQ(reopened.state.ElementList.size(), 1u);
    ElementRecord& e = reopened.state.Element(1);
    EXPECT_EQ(e.Kind, KindPicture);
    EXPECT_EQ(e.States.front().Width, 80);
    EXPECT_EQ(e.States.front().Height, 108);
    EXPECT_EQ(e.PictureBytes, f.state.Element(1).PictureBytes);
    EXPECT_EQ(e.Bitmap.GetImageWidth(), 80);
}

} // namespace
