#pragma once
// Fonts and font families (GdiplusFontFamily, GdiplusFont,
// GdiplusFontCollection). Texts are GBK; the methods whose names end in "2" or
// "3" take UTF-16 bytes instead. Family names go through the font alias table,
// so Windows faces ("宋体", "Arial") draw with installed stand-ins.

#include "graphics/gdiplus_base.h"
#include "platform/gdiplus/flat_font.h"

#include <string>
#include <vector>

class GdiplusFontCollection;

class GdiplusFontFamily : public GdiplusBase {
public:
    GdiplusFontFamily() = default;
    ~GdiplusFontFamily() override;
    GdiplusFontFamily(GdiplusFontFamily&& other) noexcept;
    GdiplusFontFamily& operator=(GdiplusFontFamily&& other) noexcept;

    bool DeleteFontFamily();
    // A left-out or empty collection means the installed fonts. False
    // (FontFamilyNotFound) for a name neither installed nor aliased.
    bool CreateFontFamilyFromName(const std::string& name, const GdiplusFontCollection* collection = nullptr);
    bool CreateFontFamilyFromName2(const std::string& utf16Name,
                                   const GdiplusFontCollection* collection = nullptr);
    // For a face this machine lacks: the family keeps `name` (GBK) and draws with the installed
    // face fontconfig matches best for it. False only when no font is installed.
    bool CreateMatchedFontFamily(const std::string& name);
    bool GetGenericFontFamilySansSerif();
    bool GetGenericFontFamilySerif();
    bool GetGenericFontFamilyMonospace();
    bool CloneFontFamily(GdiplusFontFamily& target);
    // The name that was asked for, as GBK text; empty for an empty family.
    std::string GetFamilyName();
    // The 64-byte UTF-16 buffer GDI+ fills (the name padded with zeros).
    std::string GetFamilyName2();
    bool IsStyleAvailable(int style);
    int GetEmHeight(int style);
    int GetCellAscent(int style);
    int GetCellDescent(int style);
    int GetLineSpacing(int style);

    // Takes a new native object, releasing the one held before (no status is
    // recorded).
    void Adopt(GpFontFamily* handle);

private:
    GpFontFamily* H() const { return static_cast<GpFontFamily*>(TypedHandle); }
    bool CreateFamily(const graphics_detail::WideText& name, const GdiplusFontCollection* collection);
};

// Stands for the installed fonts: it never holds a native collection (the flat
// functions treat a null collection as the installed fonts).
class GdiplusFontCollection : public GdiplusBase {
public:
    GdiplusFontCollection() = default;
    GdiplusFontCollection(GdiplusFontCollection&& other) noexcept;
    GdiplusFontCollection& operator=(GdiplusFontCollection&& other) noexcept;

    void SetDerivedHandle(void*) {}
    int GetFontCollectionFamilyCount();
    // Replaces `families` by numSought families and returns the number found (0
    // and status 2 when numSought is not above 0, leaving the array alone).
    int GetFontCollectionFamilyList(int numSought, std::vector<GdiplusFontFamily>& families);

    void SetTypedHandle(void* handle) override {
        GdiplusBase::SetTypedHandle(handle);
        SetDerivedHandle(handle);
    }

private:
    GpFontCollection* H() const { return static_cast<GpFontCollection*>(TypedHandle); }
};

class GdiplusFont : public GdiplusBase {
public:
    GdiplusFont() = default;
    ~GdiplusFont() override;
    GdiplusFont(GdiplusFont&& other) noexcept;
    GdiplusFont& operator=(GdiplusFont&& other) noexcept;

    bool DeleteFont();
    // Style 0 (regular) and unit 0 (world) when left out.
    bool CreateFont(const GdiplusFontFamily& family, float emSize, int style = 0, int unit = 0);
    // The system's default GUI font (宋体, 12 pixels).
    bool GetStockObject();
    bool CreateFont2(const std::string& familyName, float emSize, int style = 0, int unit = 0);
    bool CreateFont3(const std::string& utf16FamilyName, float emSize, int style = 0, int unit = 0);
    bool CreateFontFromDC(HDC hdc);
    // Our GDI has no fonts of its own: a font handle gives the device context's
    // font.
    bool GetObject(HDC hdc, HFONT hfont);
    bool CreateFontFromLogfont(HDC hdc, const LOGFONTA* logfont);
    bool CreateFontFromLogfont2(HDC hdc, const LOGFONTW* logfont);
    bool CloneFont(GdiplusFont& target);
    // Fills the caller's bytes with the 60-byte LOGFONTA, never writing past
    // their size.
    bool GetLogFont(const GdiplusBase& graphics, std::string& buffer);
    bool GetLogFont2(const GdiplusBase* graphics, LOGFONTW* logfont);
    bool GetFamily(GdiplusFontFamily& target);
    int GetFontStyle();
    float GetFontSize();
    int GetFontUnit();
    float GetFontHeight(const GdiplusBase* graphics);
    float GetFontHeightGivenDPI(float dpi);

    // Takes a new native object, releasing the one held before (no status is
    // recorded).
    void Adopt(GpFont* handle);

private:
    GpFont* H() const { return static_cast<GpFont*>(TypedHandle); }
};
