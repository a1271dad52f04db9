#pragma once
// The picture of an effect text: the text laid out as a path, drawn with one of seven effects
// onto a transparent 32-bit bitmap and kept as PNG bytes.

#include <string>

namespace effect_text {

// Index of the effect combo box.
enum class TextEffect : int {
    Shadow = 0,
    Glow = 1,
    OuterOutline = 2,
    InnerOutline = 3,
    Hollow = 4,
    Gradient = 5,
    Splash = 6,
};

struct EffectTextSettings {
    std::string Text; // UTF-8; lines end in "\n" (a "\r\n" counts as one break)
    TextEffect Effect = TextEffect::Shadow;
    std::string FontName = "宋体"; // UTF-8 face name, resolved through the font aliases
    int StyleIndex = 0;            // "普通" .. "删除线"
    int Size = 36;
    int HorizontalAlign = 1; // 0 near, 1 centre, 2 far
    int VerticalAlign = 1;
    int TextColour = 0;    // 0x00BBGGRR
    int EffectColour = 0;  // 0x00BBGGRR
    int EffectAlpha = 100; // 0..255
    int TextAlpha = 255;   // 0..255
    float EffectWidth = 1.0f;
    int ShadowOffset = 3;
    float GradientAngle = 90.0f;
};

// The GDI+ font style of a style index: 0..4 as they are, 5 ("删除线") strikeout (8).
int FontStyleOfIndex(int index);

// The bitmap size: the longest line's GBK byte count (a Chinese character counts 2) times
// size / 1.8 wide, lines * size * 1.5 high, each truncated.
void EffectTextSize(const std::string& text, int size, int& width, int& height);

struct EffectTextPicture {
    std::string Png; // empty when nothing could be drawn
    int Width = 0;
    int Height = 0;
};

// Draws the text with its effect. An empty text, a size below 1 or an empty bitmap give an
// empty picture.
EffectTextPicture DrawEffectText(const EffectTextSettings& settings);

} // namespace effect_text
