#pragma once
// GDI+ flat functions of font families, fonts, font collections and string formats, and adding
// text outlines to a path. Names are UTF-16 (char16_t) ending in a 0 unit.
// Family names are looked up through the font alias table (font_aliases.h): a Windows face that
// is not installed draws with its installed stand-in; a name neither installed nor aliased gives
// FontFamilyNotFound.

#include "platform/gdiplus/gdiplus_types.h"

using LANGID = std::uint16_t;

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // GBK
};
static_assert(sizeof(LOGFONTA) == 60);

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char16_t lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

enum GpStringAlignment : int { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum GpStringTrimming : int {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};
enum GpStringDigitSubstitute : int {
    StringDigitSubstituteUser = 0,
    StringDigitSubstituteNone = 1,
    StringDigitSubstituteNational = 2,
    StringDigitSubstituteTraditional = 3,
};
enum GpHotkeyPrefix : int { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

// Font families.
GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* fontCollection,
                                      GpFontFamily** fontFamily);
GpStatus GdipDeleteFontFamily(GpFontFamily* fontFamily);

namespace platform::gdiplus {
// Not a GDI+ function. A family for a face this machine lacks: it keeps `name` (GdipGetFamilyName
// returns it) and draws with the installed face fontconfig matches best (font_match.h), so that a
// document's text in that face shows. FontFamilyNotFound only when no font is installed.
GpStatus CreateMatchedFontFamily(const char16_t* name, GpFontFamily** fontFamily);
} // namespace platform::gdiplus
GpStatus GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily);
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily);
GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily);
GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily);
// `name` has room for LF_FACESIZE units; a longer name is cut to 31 units and terminated.
GpStatus GdipGetFamilyName(const GpFontFamily* family, char16_t name[LF_FACESIZE], LANGID language);
GpStatus GdipIsStyleAvailable(const GpFontFamily* family, int style, BOOL* isStyleAvailable);
GpStatus GdipGetEmHeight(const GpFontFamily* family, int style, std::uint16_t* emHeight);
GpStatus GdipGetCellAscent(const GpFontFamily* family, int style, std::uint16_t* cellAscent);
GpStatus GdipGetCellDescent(const GpFontFamily* family, int style, std::uint16_t* cellDescent);
GpStatus GdipGetLineSpacing(const GpFontFamily* family, int style, std::uint16_t* lineSpacing);

// Font collections: the installed fonts.
GpStatus GdipNewInstalledFontCollection(GpFontCollection** fontCollection);
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, int* numFound);
// Each family handed out is a new family the caller deletes.
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, int numSought,
                                         GpFontFamily* gpfamilies[], int* numFound);

// Fonts. Units: world, pixel, point, inch, document, millimetre (display is refused).
GpStatus GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, int style, int unit, GpFont** font);
GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font);
GpStatus GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font);
GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font);
GpStatus GdipCloneFont(GpFont* font, GpFont** cloneFont);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus GdipGetFontStyle(GpFont* font, int* style);
GpStatus GdipGetFontSize(GpFont* font, REAL* size);
GpStatus GdipGetFontUnit(GpFont* font, GpUnit* unit);
GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height);
GpStatus GdipGetFontHeightGivenDPI(const GpFont* font, REAL dpi, REAL* height);
// Writes exactly one LOGFONTA (60 bytes) / LOGFONTW (92 bytes).
GpStatus GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfontA);
GpStatus GdipGetLogFontW(GpFont* font, GpGraphics* graphics, LOGFONTW* logfontW);

// String formats.
GpStatus GdipCreateStringFormat(int formatAttributes, LANGID language, GpStringFormat** format);
GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format);
GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat);
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, int flags);
GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, int* flags);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, GpStringAlignment align);
GpStatus GdipGetStringFormatAlign(const GpStringFormat* format, GpStringAlignment* align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment align);
GpStatus GdipGetStringFormatLineAlign(const GpStringFormat* format, GpStringAlignment* align);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, GpStringTrimming trimming);
GpStatus GdipGetStringFormatTrimming(const GpStringFormat* format, GpStringTrimming* trimming);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix);
GpStatus GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format, int* hotkeyPrefix);
GpStatus GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, int count,
                                     const REAL* tabStops);
GpStatus GdipGetStringFormatTabStops(const GpStringFormat* format, int count, REAL* firstTabOffset,
                                     REAL* tabStops);
GpStatus GdipGetStringFormatTabStopCount(const GpStringFormat* format, int* count);
GpStatus GdipSetStringFormatDigitSubstitution(GpStringFormat* format, LANGID language,
                                              GpStringDigitSubstitute substitute);
GpStatus GdipGetStringFormatDigitSubstitution(const GpStringFormat* format, LANGID* language,
                                              GpStringDigitSubstitute* substitute);
GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, int rangeCount,
                                                      const GpCharacterRange* ranges);
GpStatus GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format, int* count);

// Text outlines added to a path, as new closed figures.
GpStatus GdipAddPathString(GpPath* path, const char16_t* string, int length, const GpFontFamily* family,
                           int style, REAL emSize, const GpRectF* layoutRect, const GpStringFormat* format);
GpStatus GdipAddPathStringI(GpPath* path, const char16_t* string, int length, const GpFontFamily* family,
                            int style, REAL emSize, const GpRect* layoutRect, const GpStringFormat* format);
