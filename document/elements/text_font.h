#pragma once
// The font family and font a text is drawn with, made from the face name it carries. A face this
// machine lacks draws with the installed face that matches it best instead of vanishing; the
// family keeps the name, so the document is saved with the face it was given.

#include "document/element_record.h"

#include <string>

// `family` made from `gbkName`: the installed family or its alias, else the best match.
bool CreateTextFontFamily(GdiplusFontFamily& family, const std::string& gbkName);

// FontFamily from FontName, and Font from it at FontSize pixels in FontStyle.
void CreateTextFont(TextStyle& text);
