// Font families, fonts and font collections.
#include "platform/gdiplus/flat_font.h"

#include "platform/gdiplus/font_aliases.h"
#include "platform/gdiplus/font_match.h"
#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/text/gbk.h"

#include <QFontDatabase>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::gdiplus::Find;
using platform::gdiplus::Register;
using platform::gdiplus::Unregister;

namespace {

// Counts UTF-16 units up to the first NUL, or up to `maxUnits` when that is not negative, so a
// face name that fills its whole fixed buffer with no terminator still stops at the buffer's end;
// a null pointer gives an empty string.
QString FromUtf16(const char16_t* text, int maxUnits = -1) {
    if (text == nullptr) {
        return {};
    }
    int n = 0;
    while ((maxUnits < 0 || n < maxUnits) && text[n] != 0) {
        ++n;
    }
    return QString::fromUtf16(text, n);
}

// On failure `*out` stays null and the status is FontFamilyNotFound when neither the name nor an
// alias of it is installed. The trimmed name is kept as what GdipGetFamilyName reports, and
// `installed` as the family that actually draws.
GpStatus MakeFamily(const QString& name, GpFontFamily** out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    *out = nullptr;
    const std::optional<QString> installed = platform::ResolveFontFamily(name);
    if (!installed) {
        return FontFamilyNotFound;
    }
    auto family = std::make_unique<GpFontFamily>();
    family->name = name.trimmed();
    family->installed = *installed;
    *out = Register(std::move(family));
    return Ok;
}

// Never reports a missing family: `name` is the Windows generic face reported back to callers,
// while GenericFontFamily picks the installed family that draws it.
GpStatus MakeGeneric(int which, const char* name, GpFontFamily** out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    auto family = std::make_unique<GpFontFamily>();
    family->name = QString::fromLatin1(name);
    family->installed = platform::GenericFontFamily(which);
    *out = Register(std::move(family));
    return Ok;
}

// Design-unit metrics of a family, read from the font at a size of one em per design unit.
struct DesignMetrics {
    // Stays at 2048 with zero ascent, descent and spacing when the probe font cannot be read.
    int em = 2048;
    int ascent = 0;
    int descent = 0;
    int lineSpacing = 0;
};

// Prefers the Windows face's own metrics when another family draws it; otherwise probes the
// installed family for units per em, then reloads it at a pixel size equal to that number so that
// pixel metrics are design units. For example, with 1000 units per em the font is loaded at 1000
// px, and an ascent of 880 px is 880 units.
DesignMetrics MetricsOf(const GpFontFamily& family, int style) {
    DesignMetrics m;
    if (const auto face = platform::SubstitutedFaceMetrics(family.name, family.installed)) {
        // What GDI+ reports of the face the document names, not of the font that stands in.
        return DesignMetrics{face->em, face->ascent, face->descent, face->lineSpacing};
    }
    QFont font = platform::MakeFont(family.installed, 100, style);
    // The family list holds only the installed family, so the probe measures that family.
    font.setFamilies({family.installed});
    const QRawFont probe = QRawFont::fromFont(font);
    if (probe.isValid() && probe.unitsPerEm() > 0) {
        m.em = static_cast<int>(std::lround(probe.unitsPerEm()));
        const QRawFont raw = QRawFont::fromFont([&] {
            QFont f = font;
            f.setPixelSize(m.em);
            return f;
        }());
        m.ascent = static_cast<int>(std::lround(raw.ascent()));
        m.descent = static_cast<int>(std::lround(raw.descent()));
        m.lineSpacing = static_cast<int>(std::lround(raw.ascent() + raw.descent() + raw.leading()));
    }
    // The getters hand these values out as 16-bit unsigned integers, so clamping keeps the cast
    // from wrapping: 70000 becomes 65535 and a negative value becomes 0.
    const auto clamp16 = [](int v) {
        return std::clamp(v, 0, 65535);
    };
    m.em = clamp16(m.em);
    m.ascent = clamp16(m.ascent);
    m.descent = clamp16(m.descent);
    m.lineSpacing = clamp16(m.lineSpacing);
    return m;
}

// Whether the family has a face for `style`: bold and italic are synthesised where the family
// lacks them, as GDI+ does for outline fonts; only the upright styles of a family without an
// upright face (Z003, a script face) are missing.
bool StyleAvailable(const GpFontFamily& family, int style) {
    // Italic requests always succeed, and a family the database lists no styles for counts as
    // available. Otherwise the family needs at least one non-italic style, which is also what bold
    // alone asks for.
    if ((style & FontStyleItalic) != 0) {
        return true;
    }
    const QStringList styles = QFontDatabase::styles(family.installed);
    if (styles.isEmpty()) {
        return true;
    }
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString& s) { return !QFontDatabase::italic(family.installed, s); });
}

// Accepts UnitWorld and UnitPixel through UnitMillimeter, which leaves out UnitDisplay.
bool ValidFontUnit(int unit) {
    return unit == UnitWorld || (unit >= UnitPixel && unit <= UnitMillimeter);
}

// `!(emSize > 0)` also rejects NaN. The family's names are copied into the font, so the font does
// not depend on the family handle, and the caller may delete that handle at once, as
// FontFromLogfont does.
GpStatus MakeFont(const GpFontFamily& family, REAL emSize, int style, int unit, GpFont** out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    *out = nullptr;
    if (!(emSize > 0) || !std::isfinite(emSize) || !ValidFontUnit(unit)) {
        return InvalidParameter;
    }
    // GDI+ refuses an upright font of a family without an upright face, and its text then
    // vanishes; here the family's own slanted face draws it, as the font lists offer the family.
    auto font = std::make_unique<GpFont>();
    font->family.name = family.name;
    font->family.installed = family.installed;
    font->emSize = emSize;
    // Keeps only the bold, italic, underline and strikeout bits.
    font->style = style & 0xF;
    font->unit = static_cast<GpUnit>(unit);
    *out = Register(std::move(font));
    return Ok;
}

// The device context is not read. An unknown face falls back to the generic sans serif, style bits
// come from the logfont fields, and the em size in pixels is derived from lfHeight. For example,
// with lfHeight 16 and metrics em 2048, ascent 1854 and descent 434, the size is 16 × 2048 / 2288
// ≈ 14.32 px.
template <class LogFont>
GpStatus FontFromLogfont(HDC, const LogFont* logfont, const QString& face, GpFont** font) {
    if (logfont == nullptr || font == nullptr) {
        return InvalidParameter;
    }
    *font = nullptr;
    GpFontFamily* handle = nullptr;
    GpStatus status = MakeFamily(face, &handle);
    if (status != Ok) {
        // GDI gives a font for any face; GDI+ then falls back to the default sans serif.
        status = MakeGeneric(0, "Microsoft Sans Serif", &handle);
        if (status != Ok) {
            return status;
        }
    }
    // The handle was registered just above, so the lookup finds the family; MakeFont copies from
    // it before the handle is released.
    const GpFontFamily* family = Find<GpFontFamily>(handle);
    int style = 0;
    if (logfont->lfWeight >= 600) {
        style |= FontStyleBold;
    }
    if (logfont->lfItalic != 0) {
        style |= FontStyleItalic;
    }
    if (logfont->lfUnderline != 0) {
        style |= FontStyleUnderline;
    }
    if (logfont->lfStrikeOut != 0) {
        style |= FontStyleStrikeout;
    }
    // A negative height is the em height in pixels; a positive one the cell height, of which
    // the em is the part without the internal leading.
    double size = std::abs(static_cast<double>(logfont->lfHeight));
    if (logfont->lfHeight > 0) {
        const DesignMetrics m = MetricsOf(*family, style);
        if (m.ascent + m.descent > 0) {
            size = size * m.em / (m.ascent + m.descent);
        }
    }
    // An lfHeight of zero reaches this point as 0.
    if (size <= 0) {
        size = 12; // GDI's default height
    }
    status = MakeFont(*family, static_cast<REAL>(size), style, UnitPixel, font);
    // The temporary family handle is released whether or not the font was made, because the font
    // holds its own copy of the names.
    Unregister<GpFontFamily>(handle);
    return status;
}

// The whole struct is zeroed first, so the face name is NUL-filled and every field not set here is
// zero. The height is written negative, as the em height in pixels, which FontFromLogfont reads
// back as the same em. For example, 12 pt at 96 dpi gives 16 px and lfHeight −16.
template <class LogFont> void FillLogFont(const GpFont& font, double dpi, LogFont* out) {
    std::memset(out, 0, sizeof(LogFont));
    out->lfHeight = -static_cast<LONG>(std::lround(font.PixelSize(dpi)));
    out->lfWeight = (font.style & FontStyleBold) != 0 ? 700 : 400;
    out->lfItalic = (font.style & FontStyleItalic) != 0 ? 1 : 0;
    out->lfUnderline = (font.style & FontStyleUnderline) != 0 ? 1 : 0;
    out->lfStrikeOut = (font.style & FontStyleStrikeout) != 0 ? 1 : 0;
    out->lfCharSet = 1; // DEFAULT_CHARSET
    out->lfQuality = 0;
}

} // namespace

// Converts the em size to device pixels by its unit; UnitPixel and UnitWorld fall to the default
// and stay unchanged. UnitDocument is 1/300 inch, so 300 document units at 96 dpi give 96 px.
double GpFont::PixelSize(double dpi) const {
    switch (unit) {
    case UnitPoint:
        return emSize * dpi / 72.0;
    case UnitInch:
        return emSize * dpi;
    case UnitDocument:
        return emSize * dpi / 300.0;
    case UnitMillimeter:
        return emSize * dpi / 25.4;
    default:
        return emSize;
    }
}

// Passes the document's face together with the family that draws it, so text layout uses the
// Windows face's line metrics when those are known.
void GpFontFamily::KeepFaceLines(platform::TextFormatOptions& options) const {
    platform::KeepFaceLines(name, installed, options);
}

// Draws with the installed family, never with the document's face name.
QFont GpFont::ToQFont(double dpi) const {
    return platform::MakeFont(family.installed, PixelSize(dpi), style);
}

// A collection handle is only checked for validity; the lookup always runs against the installed
// fonts. On failure `*fontFamily` is null.
GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* fontCollection,
                                      GpFontFamily** fontFamily) {
    if (name == nullptr || fontFamily == nullptr) {
        return InvalidParameter;
    }
    *fontFamily = nullptr;
    const QString wanted = FromUtf16(name);
    if (fontCollection != nullptr) {
        GpFontCollection* collection = Find<GpFontCollection>(fontCollection);
        if (collection == nullptr) {
            return InvalidParameter;
        }
    }
    return MakeFamily(wanted, fontFamily);
}

// Unlike GdipCreateFontFamilyFromName, falls back to the face fontconfig matches, so it fails only
// when DrawingFontFamily returns an empty name.
GpStatus platform::gdiplus::CreateMatchedFontFamily(const char16_t* name, GpFontFamily** fontFamily) {
    if (name == nullptr || fontFamily == nullptr) {
        return InvalidParameter;
    }
    *fontFamily = nullptr;
    const QString wanted = FromUtf16(name);
    const QString installed = platform::DrawingFontFamily(wanted);
    if (installed.isEmpty()) {
        return FontFamilyNotFound;
    }
    auto family = std::make_unique<GpFontFamily>();
    family->name = wanted.trimmed();
    family->installed = installed;
    *fontFamily = Register(std::move(family));
    return Ok;
}

// Any handle that Unregister does not accept yields InvalidParameter.
GpStatus GdipDeleteFontFamily(GpFontFamily* fontFamily) {
    return Unregister<GpFontFamily>(fontFamily) ? Ok : InvalidParameter;
}

// The clone is a separate handle with the same names and needs its own delete.
GpStatus GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily) {
    GpFontFamily* family = Find<GpFontFamily>(fontFamily);
    if (family == nullptr || clonedFontFamily == nullptr) {
        return InvalidParameter;
    }
    *clonedFontFamily = Register(std::make_unique<GpFontFamily>(*family));
    return Ok;
}

// Index 0 is sans serif; the reported name is the Windows generic face.
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily) {
    return MakeGeneric(0, "Microsoft Sans Serif", nativeFamily);
}

GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily) {
    return MakeGeneric(1, "Times New Roman", nativeFamily);
}

GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily) {
    return MakeGeneric(2, "Courier New", nativeFamily);
}

// Reports the document's name, not the installed family's. It is cut to LF_FACESIZE − 1 units, and
// the buffer is zero-filled first, so the result is always terminated. The language id is ignored.
GpStatus GdipGetFamilyName(const GpFontFamily* fontFamily, char16_t name[LF_FACESIZE], LANGID) {
    const GpFontFamily* family = Find<GpFontFamily>(fontFamily);
    if (family == nullptr || name == nullptr) {
        return InvalidParameter;
    }
    const std::u16string text = family->name.toStdU16String();
    const size_t n = std::min<size_t>(text.size(), LF_FACESIZE - 1);
    std::fill(name, name + LF_FACESIZE, u'\0');
    std::copy_n(text.begin(), n, name);
    return Ok;
}

GpStatus GdipIsStyleAvailable(const GpFontFamily* fontFamily, int style, BOOL* isStyleAvailable) {
    const GpFontFamily* family = Find<GpFontFamily>(fontFamily);
    if (family == nullptr || isStyleAvailable == nullptr) {
        return InvalidParameter;
    }
    *isStyleAvailable = StyleAvailable(*family, style) ? 1 : 0;
    return Ok;
}

namespace {
// The pointer to member selects which metric to return, so all four getters share one lookup and
// validation path.
GpStatus Metric(const GpFontFamily* fontFamily, int style, std::uint16_t* out, int DesignMetrics::*field) {
    const GpFontFamily* family = Find<GpFontFamily>(fontFamily);
    if (family == nullptr || out == nullptr) {
        return InvalidParameter;
    }
    *out = static_cast<std::uint16_t>(MetricsOf(*family, style).*field);
    return Ok;
}
} // namespace

GpStatus GdipGetEmHeight(const GpFontFamily* family, int style, std::uint16_t* emHeight) {
    return Metric(family, style, emHeight, &DesignMetrics::em);
}
GpStatus GdipGetCellAscent(const GpFontFamily* family, int style, std::uint16_t* cellAscent) {
    return Metric(family, style, cellAscent, &DesignMetrics::ascent);
}
GpStatus GdipGetCellDescent(const GpFontFamily* family, int style, std::uint16_t* cellDescent) {
    return Metric(family, style, cellDescent, &DesignMetrics::descent);
}
GpStatus GdipGetLineSpacing(const GpFontFamily* family, int style, std::uint16_t* lineSpacing) {
    return Metric(family, style, lineSpacing, &DesignMetrics::lineSpacing);
}

// The collection holds names only; family handles are made on demand by
// GdipGetFontCollectionFamilyList.
GpStatus GdipNewInstalledFontCollection(GpFontCollection** fontCollection) {
    if (fontCollection == nullptr) {
        return InvalidParameter;
    }
    auto collection = std::make_unique<GpFontCollection>();
    // By the plain names a family is looked up by, each once whatever foundries list it.
    const QStringList families = platform::PlainInstalledFamilies();
    for (const QString& family : families) {
        collection->families.push_back(family);
    }
    *fontCollection = Register(std::move(collection));
    return Ok;
}

GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, int* numFound) {
    GpFontCollection* collection = Find<GpFontCollection>(fontCollection);
    if (collection == nullptr || numFound == nullptr) {
        return InvalidParameter;
    }
    *numFound = static_cast<int>(collection->families.size());
    return Ok;
}

// Hands out min(numSought, family count) new handles, each of which the caller must delete. A name
// that ResolveFontFamily cannot resolve draws under its own name.
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, int numSought,
                                         GpFontFamily* gpfamilies[], int* numFound) {
    GpFontCollection* collection = Find<GpFontCollection>(fontCollection);
    if (collection == nullptr || numSought <= 0 || gpfamilies == nullptr || numFound == nullptr) {
        return InvalidParameter;
    }
    const int n = std::min(numSought, static_cast<int>(collection->families.size()));
    for (int i = 0; i < n; ++i) {
        auto family = std::make_unique<GpFontFamily>();
        family->name = collection->families[static_cast<size_t>(i)];
        family->installed = platform::ResolveFontFamily(family->name).value_or(family->name);
        gpfamilies[i] = Register(std::move(family));
    }
    *numFound = n;
    return Ok;
}

// An unknown family handle also nulls the output when it is given.
GpStatus GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, int style, int unit, GpFont** font) {
    const GpFontFamily* family = Find<GpFontFamily>(fontFamily);
    if (family == nullptr) {
        if (font != nullptr) {
            *font = nullptr;
        }
        return InvalidParameter;
    }
    return MakeFont(*family, emSize, style, unit, font);
}

// The context is not read. The font is always 宋体 at a 12 px em and regular weight, and it goes
// through the logfont path, so a machine with neither that face nor its alias gets the generic
// sans serif.
GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font) {
    // Our device contexts carry no GDI font: they draw text with the system's default GUI font.
    if (font == nullptr) {
        return InvalidParameter;
    }
    LOGFONTA logfont{};
    logfont.lfHeight = -12;
    logfont.lfWeight = 400;
    return FontFromLogfont(hdc, &logfont, QStringLiteral("宋体"), font);
}

GpStatus GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font) {
    if (logfont == nullptr) {
        return InvalidParameter;
    }
    // The face name runs up to the first NUL within the 32-byte field and is decoded from GBK.
    const std::string face = platform::TextUpToNul(std::string_view(logfont->lfFaceName, LF_FACESIZE));
    return FontFromLogfont(hdc, logfont, platform::GbkToQString(face), font);
}

GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font) {
    if (logfont == nullptr) {
        return InvalidParameter;
    }
    // The wide face field may fill all LF_FACESIZE units without a NUL, so the count is bounded.
    return FontFromLogfont(hdc, logfont, FromUtf16(logfont->lfFaceName, LF_FACESIZE), font);
}

GpStatus GdipCloneFont(GpFont* font, GpFont** cloneFont) {
    GpFont* source = Find<GpFont>(font);
    if (source == nullptr || cloneFont == nullptr) {
        return InvalidParameter;
    }
    *cloneFont = Register(std::make_unique<GpFont>(*source));
    return Ok;
}

GpStatus GdipDeleteFont(GpFont* font) {
    return Unregister<GpFont>(font) ? Ok : InvalidParameter;
}

GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family) {
    GpFont* source = Find<GpFont>(font);
    if (source == nullptr || family == nullptr) {
        return InvalidParameter;
    }
    *family = Register(std::make_unique<GpFontFamily>(source->family));
    return Ok;
}

GpStatus GdipGetFontStyle(GpFont* font, int* style) {
    GpFont* source = Find<GpFont>(font);
    if (source == nullptr || style == nullptr) {
        return InvalidParameter;
    }
    *style = source->style;
    return Ok;
}

// Returns the size in the font's own unit, not in pixels.
GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
    GpFont* source = Find<GpFont>(font);
    if (source == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    *size = source->emSize;
    return Ok;
}

GpStatus GdipGetFontUnit(GpFont* font, GpUnit* unit) {
    GpFont* source = Find<GpFont>(font);
    if (source == nullptr || unit == nullptr) {
        return InvalidParameter;
    }
    *unit = source->unit;
    return Ok;
}

// Scales the pixel em by line spacing over em. For example, 16 px with spacing 2355 and em 2048
// gives about 18.4; the em check guards against division by zero.
GpStatus GdipGetFontHeightGivenDPI(const GpFont* font, REAL dpi, REAL* height) {
    const GpFont* source = Find<GpFont>(font);
    if (source == nullptr || height == nullptr) {
        return InvalidParameter;
    }
    const DesignMetrics m = MetricsOf(source->family, source->style);
    const double pixels = source->PixelSize(dpi);
    *height = static_cast<REAL>(m.em > 0 ? pixels * m.lineSpacing / m.em : pixels);
    return Ok;
}

// A null graphics means 96 dpi, while a non-null handle that is not found fails rather than
// falling back.
GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height) {
    const GpFont* source = Find<GpFont>(font);
    if (source == nullptr || height == nullptr) {
        return InvalidParameter;
    }
    double dpi = 96;
    if (graphics != nullptr) {
        const GpGraphics* surface = Find<GpGraphics>(graphics);
        if (surface == nullptr) {
            return InvalidParameter;
        }
        dpi = surface->dpiY;
    }
    return GdipGetFontHeightGivenDPI(font, static_cast<REAL>(dpi), height);
}

// Unlike GdipGetFontHeight, this needs a valid graphics handle for its dpi.
GpStatus GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfontA) {
    GpFont* source = Find<GpFont>(font);
    const GpGraphics* surface = Find<GpGraphics>(graphics);
    if (source == nullptr || surface == nullptr || logfontA == nullptr) {
        return InvalidParameter;
    }
    FillLogFont(*source, surface->dpiY, logfontA);
    // The face in GBK, cut on a whole character so that it fits with its terminator.
    std::string face = platform::QStringToGbk(source->family.name);
    // Steps over whole GBK characters, two bytes after a lead byte, so that no lead byte is left
    // without its trail. It stops when the next character would pass 31 bytes: sixteen two-byte
    // characters (32 bytes) keep fifteen (30 bytes).
    size_t keep = 0;
    while (keep < face.size()) {
        const size_t step = platform::IsGbkLeadByteAt(face, keep) ? 2 : 1;
        if (keep + step > LF_FACESIZE - 1) {
            break;
        }
        keep += step;
    }
    // FillLogFont has already zeroed the field, so the byte after the copied part terminates the
    // name.
    std::memcpy(logfontA->lfFaceName, face.data(), keep);
    return Ok;
}

GpStatus GdipGetLogFontW(GpFont* font, GpGraphics* graphics, LOGFONTW* logfontW) {
    GpFont* source = Find<GpFont>(font);
    const GpGraphics* surface = Find<GpGraphics>(graphics);
    if (source == nullptr || surface == nullptr || logfontW == nullptr) {
        return InvalidParameter;
    }
    FillLogFont(*source, surface->dpiY, logfontW);
    const std::u16string face = source->family.name.toStdU16String();
    // Cuts the name at LF_FACESIZE − 1 units; the terminator comes from FillLogFont's zeroing.
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), logfontW->lfFaceName);
    return Ok;
}
