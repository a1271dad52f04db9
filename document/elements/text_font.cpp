/*
 * Builds the GDI+ family and font for a text from its stored face name, size in pixels and style,
 * falling back to the closest installed family.
 */
#include "document/elements/text_font.h"

bool CreateTextFontFamily(GdiplusFontFamily& family, const std::string& gbkName) {
    family.DeleteFontFamily();
    return family.CreateFontFamilyFromName(gbkName) || family.CreateMatchedFontFamily(gbkName);
}

void CreateTextFont(TextStyle& text) {
    text.Font.DeleteFont();
    CreateTextFontFamily(text.FontFamily, text.FontName);
    text.Font.CreateFont(text.FontFamily, static_cast<float>(text.FontSize), text.FontStyle, UnitPixel);
}
