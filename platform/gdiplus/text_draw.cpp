// Drawing and measuring text on a surface, and text outlines added to paths.
#include "platform/gdiplus/flat_font.h"
#include "platform/gdiplus/flat_text.h"

#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/surface_painter.h"
#include "platform/gdiplus/synthetic_bold.h"
#include "platform/gdiplus/text_layout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <string>

using platform::gdiplus::Find;
using platform::gdiplus::SurfacePainter;

namespace {

// The text of a (string, length) pair; a length of -1 runs to the terminating 0. Any length is
// taken: drawing lays out only the lines that can be seen (text_layout.h), so a long text costs
// what it shows.
bool TextOf(const char16_t* string, int length, QString& text) {
    // Rejects a null string and any length below -1, so a failed call leaves `text` as it was. A
    // length of 0 still succeeds, with empty text.
    if (string == nullptr || length < -1) {
        return false;
    }
    // For -1, counts the char16_t units before the first 0. For example, "ab" followed by 0 gives
    // a length of 2.
    if (length == -1) {
        length = static_cast<int>(std::char_traits<char16_t>::length(string));
    }
    // The length is in UTF-16 code units, so a surrogate pair counts as two.
    text = QString::fromUtf16(string, length);
    return true;
}

// Fails for a null rectangle or any NaN or infinite field. A negative width or height is clamped
// to 0: {10, 10, -5, 20} becomes (10, 10, 0, 20).
bool RectOf(const GpRectF* rect, QRectF& out) {
    if (rect == nullptr || !std::isfinite(rect->X) || !std::isfinite(rect->Y) ||
        !std::isfinite(rect->Width) || !std::isfinite(rect->Height)) {
        return false;
    }
    // GDI+ treats negative layout sizes as empty (no wrapping, no clipping).
    out = QRectF(rect->X, rect->Y, std::max<REAL>(rect->Width, 0), std::max<REAL>(rect->Height, 0));
    return true;
}

// The format's options (a null format is GDI+'s generic default); false for a dead handle.
bool OptionsOf(const GpStringFormat* format, platform::TextFormatOptions& options) {
    // A null format is accepted and gives default-constructed options. A non-null handle the
    // registry does not know returns false, which every caller turns into InvalidParameter.
    if (format == nullptr) {
        options = platform::TextFormatOptions{};
        return true;
    }
    const GpStringFormat* f = Find<GpStringFormat>(format);
    if (f == nullptr) {
        return false;
    }
    options = f->options;
    return true;
}

// The resolved handles and parsed arguments shared by string drawing, measuring and range
// measuring. Prepare fills it.
struct TextCall {
    GpGraphics* graphics = nullptr;
    const GpFont* font = nullptr;
    QString text;
    QRectF layout;
    platform::TextFormatOptions options;
};

// Resolves both handles through the registry and parses the rest. The checks short-circuit in
// order, so after the first failure the later fields stay unset and the call answers
// InvalidParameter.
GpStatus Prepare(GpGraphics* graphics, const char16_t* string, int length, const GpFont* font,
                 const GpRectF* layoutRect, const GpStringFormat* format, TextCall& call) {
    call.graphics = Find<GpGraphics>(graphics);
    call.font = Find<GpFont>(font);
    if (call.graphics == nullptr || call.font == nullptr || !TextOf(string, length, call.text) ||
        !RectOf(layoutRect, call.layout) || !OptionsOf(format, call.options)) {
        return InvalidParameter;
    }
    // Reached only when every argument is valid, so a failing call leaves the family untouched.
    call.font->family.KeepFaceLines(call.options);
    return Ok;
}

// One origin per character to draw, taken from the caller's positions or built from the first one
// and the advances.
struct DriverCall {
    GpGraphics* graphics = nullptr;
    const GpMatrix* matrix = nullptr; // null when none was given
    std::vector<QPointF> origins;
    QString string;
    QFont font;
};

// A null matrix is allowed and means no extra transform. A non-null matrix the registry does not
// know is rejected, as are null text or positions and a negative length.
GpStatus PrepareDriver(GpGraphics* graphics, const std::uint16_t* text, int length, const GpFont* font,
                       const GpPointF* positions, int flags, const GpMatrix* matrix, DriverCall& call) {
    call.graphics = Find<GpGraphics>(graphics);
    call.matrix = matrix != nullptr ? Find<GpMatrix>(matrix) : nullptr;
    const GpFont* f = Find<GpFont>(font);
    if (call.graphics == nullptr || (matrix != nullptr && call.matrix == nullptr) || f == nullptr ||
        text == nullptr || positions == nullptr || length < 0) {
        return InvalidParameter;
    }
    call.string = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
    // The font is realised at the surface's vertical dpi, the same resolution GdipDrawString uses.
    call.font = f->ToQFont(call.graphics->dpiY);
    // With realized advances, there are as many origins as CharacterAdvances returns. For example,
    // positions[0] = (5, 20) with advances 7 and 8 gives origins (5, 20) and (12, 20). Otherwise
    // `positions` must hold `length` entries.
    if ((flags & DriverStringOptionsRealizedAdvance) != 0) {
        // Only the first origin is given; the others follow the advances.
        const std::vector<double> advances = platform::CharacterAdvances(call.string, call.font);
        QPointF at(positions[0].X, positions[0].Y);
        for (double advance : advances) {
            call.origins.push_back(at);
            at.rx() += advance;
        }
    } else {
        for (int i = 0; i < length; ++i) {
            call.origins.emplace_back(positions[i].X, positions[i].Y);
        }
    }
    return Ok;
}

} // namespace

GpStatus GdipDrawString(GpGraphics* graphics, const char16_t* string, int length, const GpFont* font,
                        const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush) {
    // The busy check comes before any argument is validated, so an out device context reports
    // ObjectBusy even when the other arguments are bad.
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    TextCall call;
    // The brush is looked up even when Prepare fails, and either failure gives InvalidParameter.
    GpStatus status = Prepare(graphics, string, length, font, layoutRect, format, call);
    const GpBrush* b = Find<GpBrush>(brush);
    if (status != Ok || b == nullptr) {
        return InvalidParameter;
    }
    // Fails with ObjectBusy or InvalidParameter when the surface cannot be painted, before
    // anything is drawn.
    SurfacePainter sp(*call.graphics);
    if (sp.status() != Ok) {
        return sp.status();
    }
    QPainter& painter = sp.painter();
    // Glyphs are filled with the pen's brush (DrawGlyphRun uses painter.pen().brush()), so the
    // GDI+ brush goes into a zero-width pen. Converting it through the SurfacePainter matches
    // gradients to the current transform.
    painter.setPen(QPen(sp.Brush(*b), 0));
    platform::DrawLaidOutText(painter, call.text, call.font->ToQFont(call.graphics->dpiY), call.layout,
                              call.options);
    return Ok;
}

GpStatus GdipMeasureString(GpGraphics* graphics, const char16_t* string, int length, const GpFont* font,
                           const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                           int* codepointsFitted, int* linesFilled) {
    // Measuring opens no painter and makes no busy check; the surface is only needed for its dpi.
    TextCall call;
    if (Prepare(graphics, string, length, font, layoutRect, format, call) != Ok || boundingBox == nullptr) {
        return InvalidParameter;
    }
    const platform::TextMeasure m = platform::MeasureLaidOutText(
        call.text, call.font->ToQFont(call.graphics->dpiY), call.layout, call.options);
    *boundingBox = GpRectF{static_cast<REAL>(m.bounds.x()), static_cast<REAL>(m.bounds.y()),
                           static_cast<REAL>(m.bounds.width()), static_cast<REAL>(m.bounds.height())};
    // Both counts are optional: a null pointer means the caller does not want that value.
    if (codepointsFitted != nullptr) {
        *codepointsFitted = m.codepointsFitted;
    }
    if (linesFilled != nullptr) {
        *linesFilled = m.linesFilled;
    }
    return Ok;
}

GpStatus GdipMeasureCharacterRanges(GpGraphics* graphics, const char16_t* string, int length,
                                    const GpFont* font, const GpRectF* layoutRect,
                                    const GpStringFormat* format, int regionCount, GpRegion** regions) {
    TextCall call;
    // The format must be non-null here because the ranges come from it. Prepare has already
    // resolved it, so `f` below is not null.
    if (Prepare(graphics, string, length, font, layoutRect, format, call) != Ok || format == nullptr ||
        regions == nullptr) {
        return InvalidParameter;
    }
    const GpStringFormat* f = Find<GpStringFormat>(format);
    // The number of regions must equal the number of ranges set on the format, and there must be
    // at least one.
    if (regionCount != static_cast<int>(f->ranges.size()) || regionCount <= 0) {
        return InvalidParameter;
    }
    // Every region is resolved before any is changed, so one bad handle leaves all the regions
    // unchanged.
    std::vector<GpRegion*> targets;
    for (int i = 0; i < regionCount; ++i) {
        GpRegion* region = Find<GpRegion>(regions[i]);
        if (region == nullptr) {
            return InvalidParameter;
        }
        targets.push_back(region);
    }
    std::vector<std::pair<int, int>> ranges;
    for (const GpCharacterRange& r : f->ranges) {
        // The sum is done in 64 bits so that a huge First plus Length cannot overflow int. For
        // example, First 10 and Length 5 on 12 units gives 15 > 12, which is rejected. A Length of
        // 0 is allowed.
        if (r.First < 0 || r.Length < 0 || r.First + static_cast<int64_t>(r.Length) > call.text.size()) {
            return InvalidParameter;
        }
        ranges.emplace_back(r.First, r.Length);
    }
    // boxes[i] belongs to the i-th range, in the same order as `targets`.
    const auto boxes = platform::MeasureTextRanges(call.text, call.font->ToQFont(call.graphics->dpiY),
                                                   call.layout, call.options, ranges);
    for (size_t i = 0; i < targets.size(); ++i) {
        QPainterPath area;
        // A winding fill makes overlapping boxes read as their union.
        area.setFillRule(Qt::WindingFill);
        for (const QRectF& box : boxes[i]) {
            area.addRect(box);
        }
        // Each region is replaced outright: made finite and set to its boxes. A range with no
        // boxes gives an empty region.
        targets[i]->infinite = false;
        targets[i]->area = area;
    }
    return Ok;
}

GpStatus GdipDrawDriverString(GpGraphics* graphics, const std::uint16_t* text, int length, const GpFont* font,
                              const GpBrush* brush, const GpPointF* positions, int flags,
                              const GpMatrix* matrix) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    DriverCall call;
    const GpBrush* b = Find<GpBrush>(brush);
    if (b == nullptr || PrepareDriver(graphics, text, length, font, positions, flags, matrix, call) != Ok) {
        return InvalidParameter;
    }
    SurfacePainter sp(*call.graphics);
    if (sp.status() != Ok) {
        return sp.status();
    }
    QPainter& painter = sp.painter();
    painter.setPen(QPen(sp.Brush(*b), 0));
    // Combining with `true` puts the driver matrix before the surface's world transform, so it
    // maps the glyph positions in world coordinates.
    if (call.matrix != nullptr) {
        painter.setWorldTransform(call.matrix->m, true);
    }
    // With the lookup flag, `text` holds characters to be mapped through the font's cmap.
    if ((flags & DriverStringOptionsCmapLookup) != 0) {
        platform::DrawCharactersAt(painter, call.string, call.font, call.origins);
        return Ok;
    }
    // Without the character lookup the text holds the font's glyph numbers.
    QRawFont raw = QRawFont::fromFont(call.font);
    QGlyphRun run;
    run.setRawFont(raw);
    QList<quint32> glyphs;
    QList<QPointF> at;
    // The count is the smaller of `length` and the number of origins. With realized advances these
    // can differ.
    for (int i = 0; i < length && static_cast<size_t>(i) < call.origins.size(); ++i) {
        glyphs.push_back(text[i]);
        at.push_back(call.origins[static_cast<size_t>(i)]);
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(at);
    // The positions are already absolute, so the origin is zero. DrawGlyphRun also handles bold in
    // a face that has no bold of its own.
    platform::DrawGlyphRun(painter, run, QPointF(0, 0));
    return Ok;
}

GpStatus GdipMeasureDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                                 const GpFont* font, const GpPointF* positions, int flags,
                                 const GpMatrix* matrix, GpRectF* boundingBox) {
    DriverCall call;
    if (boundingBox == nullptr ||
        PrepareDriver(graphics, text, length, font, positions, flags, matrix, call) != Ok) {
        return InvalidParameter;
    }
    const std::vector<double> advances = platform::CharacterAdvances(call.string, call.font);
    const QFontMetricsF metrics(call.font);
    QRectF box;
    // Each cell starts at its origin's x, with its top an ascent above the baseline. For example,
    // origin (10, 30), ascent 12, height 16 and advance 8 give (10, 18, 8, 16).
    for (size_t i = 0; i < call.origins.size() && i < advances.size(); ++i) {
        const QRectF cell(call.origins[i].x(), call.origins[i].y() - metrics.ascent(), advances[i],
                          metrics.height());
        // The first cell replaces the still-null box instead of being united with an empty
        // rectangle at (0, 0).
        box = box.isNull() ? cell : box.united(cell);
    }
    // mapRect gives the axis-aligned bounds of the transformed box, so a rotating matrix enlarges
    // it.
    if (call.matrix != nullptr) {
        box = call.matrix->m.mapRect(box);
    }
    *boundingBox = GpRectF{static_cast<REAL>(box.x()), static_cast<REAL>(box.y()),
                           static_cast<REAL>(box.width()), static_cast<REAL>(box.height())};
    return Ok;
}

namespace {

// Appends Qt's outline to a GDI+ path as closed figures.
void AppendOutline(GpPath& path, const QPainterPath& outline) {
    // figureStart stays -1 until the first MoveTo, so closeFigure marks nothing before any figure
    // exists. After that it flags the last point appended, which belongs to the current figure.
    const int count = outline.elementCount();
    int figureStart = -1;
    auto closeFigure = [&] {
        if (figureStart >= 0 && !path.types.empty()) {
            path.types.back() |= PathPointTypeCloseSubpath;
        }
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        BYTE type = PathPointTypeLine;
        if (e.type == QPainterPath::MoveToElement) {
            closeFigure();
            figureStart = static_cast<int>(path.points.size());
            type = PathPointTypeStart;
        } else if (e.type == QPainterPath::CurveToElement || e.type == QPainterPath::CurveToDataElement) {
            type = PathPointTypeBezier;
        }
        path.points.push_back(GpPointF{static_cast<REAL>(e.x), static_cast<REAL>(e.y)});
        path.types.push_back(type);
    }
    closeFigure();
    // Makes the next point added to the path begin a new figure instead of joining the last text
    // figure.
    path.newFigure = true;
}

} // namespace

GpStatus GdipAddPathString(GpPath* path, const char16_t* string, int length, const GpFontFamily* family,
                           int style, REAL emSize, const GpRectF* layoutRect, const GpStringFormat* format) {
    GpPath* target = Find<GpPath>(path);
    const GpFontFamily* f = Find<GpFontFamily>(family);
    QString text;
    QRectF layout;
    platform::TextFormatOptions options;
    // `!(emSize > 0)` also rejects NaN, and the isfinite check rejects infinity.
    if (target == nullptr || f == nullptr || !TextOf(string, length, text) || !RectOf(layoutRect, layout) ||
        !OptionsOf(format, options) || !(emSize > 0) || !std::isfinite(emSize)) {
        return InvalidParameter;
    }
    f->KeepFaceLines(options);
    const QFont qfont = platform::MakeFont(f->installed, emSize, style);
    // The outline is in layout coordinates and is appended without any transform.
    AppendOutline(*target, platform::TextOutline(text, qfont, layout, options));
    return Ok;
}

GpStatus GdipAddPathStringI(GpPath* path, const char16_t* string, int length, const GpFontFamily* family,
                            int style, REAL emSize, const GpRect* layoutRect, const GpStringFormat* format) {
    // The integer rectangle must be read to convert it, so a null one is rejected here.
    // GdipAddPathString validates every other argument.
    if (layoutRect == nullptr) {
        return InvalidParameter;
    }
    const GpRectF rect{static_cast<REAL>(layoutRect->X), static_cast<REAL>(layoutRect->Y),
                       static_cast<REAL>(layoutRect->Width), static_cast<REAL>(layoutRect->Height)};
    return GdipAddPathString(path, string, length, family, style, emSize, &rect, format);
}
