/*
 * Wraps GDI+ font families, font collections and fonts, each holding one native handle through
 * GdiplusBase. Creation methods pass a local handle to GDI+ and hand it to Adopt, which releases
 * the handle held before. Clones and GetFamily do this on the target, and only on success. Each
 * GDI+ status passes through Record into LastGdiplusStatus, so getters that return only a value
 * still leave the status for the caller. Names go to GDI+ through graphics_detail::WideText and
 * come back as GBK text. Fonts made from a family name build and release a temporary family.
 */
#include "graphics/font.h"

#include "platform/text/gbk.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

GpStatus Record(GpStatus status) {
    LastGdiplusStatus = status;
    return status;
}

GpFontCollection* CollectionHandle(const GdiplusFontCollection* collection) {
    // A null collection passes null, which GDI+ takes as the installed fonts.
    return collection != nullptr ? graphics_detail::Handle<GpFontCollection>(collection) : nullptr;
}

} // namespace

// ---- GdiplusFontFamily ----

GdiplusFontFamily::~GdiplusFontFamily() {
    // Families are released with their object: nothing else can reach them once
    // it is gone.
    DeleteFontFamily();
}

GdiplusFontFamily::GdiplusFontFamily(GdiplusFontFamily&& other) noexcept : GdiplusBase(std::move(other)) {}

GdiplusFontFamily& GdiplusFontFamily::operator=(GdiplusFontFamily&& other) noexcept {
    if (this != &other) {
        DeleteFontFamily();
        // The current family is released first, so the handle it held is not left behind when the
        // other's is taken.
        TakeFrom(other);
    }
    return *this;
}

bool GdiplusFontFamily::DeleteFontFamily() {
    if (H() == nullptr) {
        return false;
    }
    const GpStatus status = Record(GdipDeleteFontFamily(H()));
    // The handle is cleared even when deletion fails, so later calls see an empty object.
    SetNativeHandle(nullptr);
    return status == Ok;
}

bool GdiplusFontFamily::CreateFontFamilyFromName(const std::string& name,
                                                 const GdiplusFontCollection* collection) {
    return CreateFamily(graphics_detail::WideText(name), collection);
}

bool GdiplusFontFamily::CreateFontFamilyFromName2(const std::string& utf16Name,
                                                  const GdiplusFontCollection* collection) {
    return CreateFamily(graphics_detail::WideText::FromUtf16Bytes(utf16Name), collection);
}

bool GdiplusFontFamily::CreateFamily(const graphics_detail::WideText& name,
                                     const GdiplusFontCollection* collection) {
    GpFontFamily* made = nullptr;
    const GpStatus status =
        Record(GdipCreateFontFamilyFromName(name.data(), CollectionHandle(collection), &made));
    // made starts as nullptr, so a failed call that writes nothing leaves the object empty once
    // Adopt has released its previous family.
    Adopt(made);
    return status == Ok;
}

bool GdiplusFontFamily::CreateMatchedFontFamily(const std::string& name) {
    GpFontFamily* made = nullptr;
    const GpStatus status =
        Record(platform::gdiplus::CreateMatchedFontFamily(graphics_detail::WideText(name).data(), &made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFontFamily::GetGenericFontFamilySansSerif() {
    GpFontFamily* made = nullptr;
    const GpStatus status = Record(GdipGetGenericFontFamilySansSerif(&made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFontFamily::GetGenericFontFamilySerif() {
    GpFontFamily* made = nullptr;
    const GpStatus status = Record(GdipGetGenericFontFamilySerif(&made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFontFamily::GetGenericFontFamilyMonospace() {
    GpFontFamily* made = nullptr;
    const GpStatus status = Record(GdipGetGenericFontFamilyMonospace(&made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFontFamily::CloneFontFamily(GdiplusFontFamily& target) {
    GpFontFamily* made = nullptr;
    const GpStatus status = Record(GdipCloneFontFamily(H(), &made));
    if (status == Ok) {
        // Only a successful clone replaces the target's family; on failure the target keeps what
        // it held.
        target.Adopt(made);
    }
    return status == Ok;
}

std::string GdiplusFontFamily::GetFamilyName() {
    char16_t name[LF_FACESIZE] = {};
    // The zero-initialised LF_FACESIZE buffer receives the name with its terminating unit; on
    // failure the result is "".
    if (Record(GdipGetFamilyName(H(), name, 0)) != Ok) {
        return {};
    }
    return platform::Utf16ToGbk(name);
}

std::string GdiplusFontFamily::GetFamilyName2() {
    char16_t name[LF_FACESIZE] = {};
    Record(GdipGetFamilyName(H(), name, 0));
    // Returns the whole buffer as raw bytes, 2 * LF_FACESIZE = 64, so "Arial" comes back as its 10
    // UTF-16 bytes followed by 54 zero bytes; a failed call gives 64 zero bytes.
    return std::string(reinterpret_cast<const char*>(name), sizeof name);
}

bool GdiplusFontFamily::IsStyleAvailable(int style) {
    BOOL available = 0;
    Record(GdipIsStyleAvailable(H(), style, &available));
    // A failed call leaves available at 0, so the style then reads as unavailable.
    return available != 0;
}

int GdiplusFontFamily::GetEmHeight(int style) {
    std::uint16_t value = 0;
    // Metrics are in font design units; a failed call returns 0, with the status left in
    // LastGdiplusStatus.
    Record(GdipGetEmHeight(H(), style, &value));
    return value;
}

int GdiplusFontFamily::GetCellAscent(int style) {
    std::uint16_t value = 0;
    Record(GdipGetCellAscent(H(), style, &value));
    return value;
}

int GdiplusFontFamily::GetCellDescent(int style) {
    std::uint16_t value = 0;
    Record(GdipGetCellDescent(H(), style, &value));
    return value;
}

int GdiplusFontFamily::GetLineSpacing(int style) {
    std::uint16_t value = 0;
    Record(GdipGetLineSpacing(H(), style, &value));
    return value;
}

// ---- GdiplusFontCollection ----

GdiplusFontCollection::GdiplusFontCollection(GdiplusFontCollection&& other) noexcept
    : GdiplusBase(std::move(other)) {}

GdiplusFontCollection& GdiplusFontCollection::operator=(GdiplusFontCollection&& other) noexcept {
    if (this != &other) {
        TakeFrom(other);
    }
    return *this;
}

int GdiplusFontCollection::GetFontCollectionFamilyCount() {
    int count = 0;
    Record(GdipGetFontCollectionFamilyCount(H(), &count));
    return count;
}

int GdiplusFontCollection::GetFontCollectionFamilyList(int numSought,
                                                       std::vector<GdiplusFontFamily>& families) {
    // A non-positive count sets InvalidParameter and returns 0, leaving families untouched.
    if (numSought <= 0) {
        LastGdiplusStatus = InvalidParameter;
        return 0;
    }
    // Clearing first destroys the families held before, and their destructors release their
    // handles.
    families.clear();
    families.resize(static_cast<size_t>(numSought));
    std::vector<GpFontFamily*> handles(static_cast<size_t>(numSought), nullptr);
    int found = 0;
    if (Record(GdipGetFontCollectionFamilyList(H(), numSought, handles.data(), &found)) != Ok) {
        return 0;
    }
    // Every requested slot is given whatever the handle array holds, so families.size() is
    // numSought; the returned found, not the vector's size, tells how many families were obtained.
    for (int i = 0; i < numSought; ++i) {
        families[static_cast<size_t>(i)].SetNativeHandle(handles[static_cast<size_t>(i)]);
    }
    return found;
}

// ---- GdiplusFont ----

GdiplusFont::~GdiplusFont() {
    DeleteFont();
}

GdiplusFont::GdiplusFont(GdiplusFont&& other) noexcept : GdiplusBase(std::move(other)) {}

GdiplusFont& GdiplusFont::operator=(GdiplusFont&& other) noexcept {
    if (this != &other) {
        DeleteFont();
        TakeFrom(other);
    }
    return *this;
}

bool GdiplusFont::DeleteFont() {
    if (H() == nullptr) {
        return false;
    }
    const GpStatus status = Record(GdipDeleteFont(H()));
    SetNativeHandle(nullptr);
    return status == Ok;
}

bool GdiplusFont::CreateFont(const GdiplusFontFamily& family, float emSize, int style, int unit) {
    GpFont* made = nullptr;
    const GpStatus status =
        Record(GdipCreateFont(graphics_detail::Handle<GpFontFamily>(family), emSize, style, unit, &made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFont::GetStockObject() {
    LOGFONTA logfont{};
    // A negative lfHeight asks for a character height of 12 rather than a cell height; weight 400
    // is normal and charset 1 is DEFAULT_CHARSET.
    logfont.lfHeight = -12;
    logfont.lfWeight = 400;
    logfont.lfCharSet = 1;
    const std::string face = platform::Utf8ToGbk("宋体");
    // At most LF_FACESIZE - 1 bytes are copied, so the zero-initialised last byte stays a
    // terminator.
    std::memcpy(logfont.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
    GpFont* made = nullptr;
    // A null device context is passed, so no context's settings take part in the conversion.
    const GpStatus status = Record(GdipCreateFontFromLogfontA(nullptr, &logfont, &made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFont::CreateFont2(const std::string& familyName, float emSize, int style, int unit) {
    GdiplusFontFamily family;
    family.CreateFontFamilyFromName(familyName);
    // The result comes from CreateFont. When the family was made, DeleteFontFamily records its own
    // status afterwards, so LastGdiplusStatus then reflects the release, not the font creation.
    const bool ok = CreateFont(family, emSize, style, unit);
    family.DeleteFontFamily();
    return ok;
}

bool GdiplusFont::CreateFont3(const std::string& utf16FamilyName, float emSize, int style, int unit) {
    GdiplusFontFamily family;
    family.CreateFontFamilyFromName2(utf16FamilyName);
    const bool ok = CreateFont(family, emSize, style, unit);
    family.DeleteFontFamily();
    return ok;
}

bool GdiplusFont::CreateFontFromDC(HDC hdc) {
    GpFont* made = nullptr;
    const GpStatus status = Record(GdipCreateFontFromDC(hdc, &made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFont::GetObject(HDC hdc, HFONT) {
    return CreateFontFromDC(hdc);
}

bool GdiplusFont::CreateFontFromLogfont(HDC hdc, const LOGFONTA* logfont) {
    if (logfont == nullptr) {
        // A null LOGFONT falls back to the font selected into the device context.
        return CreateFontFromDC(hdc);
    }
    GpFont* made = nullptr;
    const GpStatus status = Record(GdipCreateFontFromLogfontA(hdc, logfont, &made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFont::CreateFontFromLogfont2(HDC hdc, const LOGFONTW* logfont) {
    if (logfont == nullptr) {
        return CreateFontFromDC(hdc);
    }
    GpFont* made = nullptr;
    const GpStatus status = Record(GdipCreateFontFromLogfontW(hdc, logfont, &made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusFont::CloneFont(GdiplusFont& target) {
    GpFont* made = nullptr;
    const GpStatus status = Record(GdipCloneFont(H(), &made));
    if (status == Ok) {
        target.Adopt(made);
    }
    return status == Ok;
}

bool GdiplusFont::GetLogFont(const GdiplusBase& graphics, std::string& buffer) {
    LOGFONTA logfont{};
    const GpStatus status =
        Record(GdipGetLogFontA(H(), static_cast<GpGraphics*>(graphics.GetNativeHandle()), &logfont));
    if (status == Ok) {
        // At most buffer.size() bytes are copied, so the caller sizes the string beforehand; an
        // empty string receives nothing and a shorter one a truncated LOGFONTA.
        std::memcpy(buffer.data(), &logfont, std::min(buffer.size(), sizeof logfont));
    }
    return status == Ok;
}

bool GdiplusFont::GetLogFont2(const GdiplusBase* graphics, LOGFONTW* logfont) {
    GpGraphics* handle =
        graphics != nullptr ? static_cast<GpGraphics*>(graphics->GetNativeHandle()) : nullptr;
    return Record(GdipGetLogFontW(H(), handle, logfont)) == Ok;
}

bool GdiplusFont::GetFamily(GdiplusFontFamily& target) {
    GpFontFamily* made = nullptr;
    const GpStatus status = Record(GdipGetFamily(H(), &made));
    if (status == Ok) {
        target.Adopt(made);
    }
    return status == Ok;
}

int GdiplusFont::GetFontStyle() {
    int style = 0;
    Record(GdipGetFontStyle(H(), &style));
    return style;
}

float GdiplusFont::GetFontSize() {
    REAL size = 0;
    Record(GdipGetFontSize(H(), &size));
    return size;
}

int GdiplusFont::GetFontUnit() {
    // UnitWorld is what a failed call returns.
    GpUnit unit = UnitWorld;
    Record(GdipGetFontUnit(H(), &unit));
    return unit;
}

float GdiplusFont::GetFontHeight(const GdiplusBase* graphics) {
    REAL height = 0;
    const GpGraphics* handle =
        graphics != nullptr ? static_cast<GpGraphics*>(graphics->GetNativeHandle()) : nullptr;
    Record(GdipGetFontHeight(H(), handle, &height));
    return height;
}

float GdiplusFont::GetFontHeightGivenDPI(float dpi) {
    REAL height = 0;
    Record(GdipGetFontHeightGivenDPI(H(), dpi, &height));
    return height;
}

void GdiplusFontFamily::Adopt(GpFontFamily* handle) {
    // The equality test keeps a handle that is adopted again from being deleted while it is stored
    // once more.
    if (H() != nullptr && H() != handle) {
        GdipDeleteFontFamily(H());
    }
    // The new handle is stored even when it is null, which leaves the object empty.
    SetNativeHandle(handle);
}

void GdiplusFont::Adopt(GpFont* handle) {
    if (H() != nullptr && H() != handle) {
        GdipDeleteFont(H());
    }
    SetNativeHandle(handle);
}
