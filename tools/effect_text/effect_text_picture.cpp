/*
 * Renders an effect text into PNG bytes. DrawEffectText splits the text into lines to size the
 * bitmap from the longest line's GBK byte count. It then builds one text path from the font, style
 * and alignment, and draws it with the effect the settings choose. The path, brushes and pen share
 * a single graphics context on that bitmap, which is deleted before the bitmap is encoded.
 */
#include "tools/effect_text/effect_text_picture.h"

#include "document/geometry.h"
#include "graphics/brush.h"
#include "graphics/effect.h"
#include "graphics/encoders.h"
#include "graphics/font.h"
#include "graphics/graphics_surface.h"
#include "graphics/image.h"
#include "graphics/path.h"
#include "graphics/pen.h"
#include "graphics/string_format.h"
#include "platform/text/gbk.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace effect_text {

namespace {

// The outlines' fixed colour, stored as 0x00BBGGRR: red 0x00, green 0x88, blue 0xFF.
constexpr int kOutlineColour = 0xFF8800;

// Splits on '\n' after dropping the '\r' of each "\r\n" pair, keeping a lone '\r'. A text ending
// in a break yields a final empty line: "ab\r\ncd\n" gives "ab", "cd", "".
std::vector<std::string> LinesOf(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        plain += text[i];
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = plain.find('\n', start);
        lines.push_back(plain.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// Drops every '\r', lone ones too, unlike LinesOf.
std::string WithoutCarriageReturns(const std::string& text) {
    std::string plain = text;
    std::erase(plain, '\r');
    return plain;
}

} // namespace

int FontStyleOfIndex(int index) {
    // Index 5 maps to the strikeout bit 8; any other index is clamped into 0..4, so a negative
    // index reads as 0 and 6 or more as 4.
    if (index == 5) {
        return 8;
    }
    return std::clamp(index, 0, 4);
}

void EffectTextSize(const std::string& text, int size, int& width, int& height) {
    const std::vector<std::string> lines = LinesOf(text);
    size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, platform::Utf8ToGbk(line).size());
    }
    const double count = static_cast<double>(lines.size());
    // Example: a longest line of 4 GBK bytes at size 36 gives 4*36/1.8 = 80 wide; 2 lines give 72
    // + 36 = 108 high.
    const auto w = static_cast<float>(static_cast<double>(longest) * size / 1.8);
    const auto h = static_cast<float>(size * count + size * count / 2.0);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

EffectTextPicture DrawEffectText(const EffectTextSettings& s) {
    EffectTextPicture picture;
    // A size below 1 would give an empty or negative layout, so it ends early with an empty
    // picture.
    if (s.Text.empty() || s.Size < 1) {
        return picture;
    }
    const std::vector<std::string> lines = LinesOf(s.Text);
    size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, platform::Utf8ToGbk(line).size());
    }
    const double count = static_cast<double>(lines.size());
    // Uses the same formulas as EffectTextSize but untruncated, so the layout box is never smaller
    // than the bitmap.
    const RectF layout{0.0f, 0.0f, static_cast<float>(static_cast<double>(longest) * s.Size / 1.8),
                       static_cast<float>(s.Size * count + s.Size * count / 2.0)};
    EffectTextSize(s.Text, s.Size, picture.Width, picture.Height);
    // A text of only empty lines has longest 0 and so width 0, and ends here empty.
    if (picture.Width < 1 || picture.Height < 1) {
        return {};
    }

    GdiplusBitmap bitmap;
    GdiplusGraphics g;
    if (!bitmap.CreateBitmapFromScan02(picture.Width, picture.Height, PixelFormat32bppARGB) ||
        !g.GetImageGraphicsContext(bitmap)) {
        return {};
    }
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    GdiplusFontFamily family;
    // An unknown face name falls back to the generic serif family; the picture is empty only when
    // both fail.
    if (!family.CreateFontFamilyFromName(platform::Utf8ToGbk(s.FontName)) &&
        !family.GetGenericFontFamilySerif()) {
        return {};
    }
    GdiplusStringFormat format;
    format.CreateStringFormat(0);
    format.SetStringFormatAlign(std::clamp(s.HorizontalAlign, 0, 2));
    format.SetStringFormatLineAlign(std::clamp(s.VerticalAlign, 0, 2));
    GdiplusGraphicsPath path;
    path.CreatePath(FillModeWinding);

    // The path takes UTF-16 text with '\n' as its line breaks, while sizing counts GBK bytes.
    const std::u16string text = QString::fromStdString(WithoutCarriageReturns(s.Text)).toStdU16String();
    const int style = FontStyleOfIndex(s.StyleIndex);
    const std::uint32_t effectArgb = MakeArgb(s.EffectColour, s.EffectAlpha);
    const std::uint32_t textArgb = MakeArgb(s.TextColour, s.TextAlpha);
    // Each effect adds the text to the shared path itself, which lets Glow use a different style.
    auto addText = [&](int withStyle) {
        path.AddPathString2(text, family, s.Size, layout, withStyle, &format);
    };
    GdiplusSolidBrush effectBrush;
    effectBrush.CreateSolidFill(effectArgb);
    GdiplusSolidBrush textBrush;
    textBrush.CreateSolidFill(textArgb);

    switch (s.Effect) {
    case TextEffect::Shadow:
        addText(style);
        // The transform moves by the offset for the shadow fill and back again, so the text fill
        // lands at the origin over it.
        g.TranslateWorldTransform(static_cast<float>(s.ShadowOffset), static_cast<float>(s.ShadowOffset));
        g.FillPath(effectBrush, path);
        g.TranslateWorldTransform(static_cast<float>(-s.ShadowOffset), static_cast<float>(-s.ShadowOffset));
        g.FillPath(textBrush, path);
        break;
    case TextEffect::Glow: {
        // The glow is always drawn from the regular face.
        addText(0);
        g.FillPath(effectBrush, path);
        GdiplusEffect blur;
        // The blur is applied to the whole bitmap after the glow fill and before the text fill, so
        // only the glow is blurred. If the effect can't be made, the glow stays sharp.
        if (blur.CreateBlurEffect() && blur.SetEffectParameters(BlurParams{s.EffectWidth, 0})) {
            bitmap.BitmapApplyEffect(blur);
        }
        g.FillPath(textBrush, path);
        break;
    }
    case TextEffect::OuterOutline:
    case TextEffect::InnerOutline: {
        addText(style);
        GdiplusPen pen;
        // The outline uses kOutlineColour with the effect alpha; EffectColour is not used here.
        pen.CreatePen1(MakeArgb(kOutlineColour, s.EffectAlpha), s.EffectWidth);
        // The outer outline strokes first and fills over the pen's inner half; the inner outline
        // fills first and strokes its full width over the text.
        if (s.Effect == TextEffect::OuterOutline) {
            g.DrawPath(pen, path);
            g.FillPath(textBrush, path);
        } else {
            g.FillPath(textBrush, path);
            g.DrawPath(pen, path);
        }
        break;
    }
    case TextEffect::Hollow: {
        addText(style);
        GdiplusPen pen;
        // Hollow strokes in the text colour with the effect alpha and fills nothing.
        pen.CreatePen1(MakeArgb(s.TextColour, s.EffectAlpha), s.EffectWidth);
        g.DrawPath(pen, path);
        break;
    }
    case TextEffect::Gradient: {
        addText(style);
        GdiplusLinearGradientBrush gradient;
        // The gradient spans the whole layout box, from the text colour to the effect colour at
        // GradientAngle, and tiles beyond it.
        gradient.CreateLineBrushFromRectWithAngle(layout, textArgb, effectArgb, s.GradientAngle, false);
        gradient.SetLineWrapMode(WrapModeTile);
        g.FillPath(gradient, path);
        break;
    }
    case TextEffect::Splash: {
        addText(style);
        GdiplusPen pen;
        pen.CreatePen1(effectArgb, 2.0f);
        // Widening turns the path into the outline of a 2-wide stroke, which is then stroked
        // again. The path is reset and rebuilt so the text fill uses the plain glyphs.
        path.WidenPath(pen);
        g.DrawPath(pen, path);
        path.ResetPath();
        addText(style);
        g.FillPath(textBrush, path);
        break;
    }
    }
    // The graphics context is released before the bitmap is saved.
    g.DeleteGraphics();
    picture.Png = bitmap.SaveToStream(std::string(kImageFormatPng));
    // A failed encode returns a zero-sized picture; callers test only Png.
    if (picture.Png.empty()) {
        return {};
    }
    return picture;
}

} // namespace effect_text
