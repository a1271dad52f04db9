#include "platform/gdiplus/synthetic_bold.h"

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {
namespace {

int BigEndian16(const QByteArray& table, int offset) {
    return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

// The weight of the face itself (OS/2 usWeightClass), whatever weight the font asked for; a face
// without the table counts as bold when its header says so.
int FaceWeight(const QRawFont& raw) {
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 64) {
        const bool boldFlag = (BigEndian16(os2, 62) & 0x20) != 0; // fsSelection BOLD
        return boldFlag ? std::max(BigEndian16(os2, 4), int(QFont::Bold)) : BigEndian16(os2, 4);
    }
    const QByteArray head = raw.fontTable("head");
    if (head.size() >= 46) {
        return (BigEndian16(head, 44) & 1) != 0 ? QFont::Bold : QFont::Normal; // macStyle bold
    }
    return raw.styleName().contains(QLatin1String("bold"), Qt::CaseInsensitive) ? QFont::Bold : QFont::Normal;
}

bool Synthesized(const QRawFont& raw) {
    return raw.isValid() && raw.weight() >= QFont::Bold && FaceWeight(raw) < QFont::DemiBold;
}

// The same face at the same size and slant without Qt's thickening: asked for at the face's own
// weight; nothing when Qt picks another file for it.
std::optional<QRawFont> PlainFace(const QRawFont& raw) {
    QFont font;
    font.setFamilies({raw.familyName()});
    font.setStyle(raw.style());
    font.setWeight(static_cast<QFont::Weight>(std::clamp(FaceWeight(raw), 1, 1000)));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(raw.pixelSize()))));
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont plain = QRawFont::fromFont(font);
    if (!plain.isValid() || plain.fontTable("head") != raw.fontTable("head") ||
        plain.fontTable("name") != raw.fontTable("name")) {
        return std::nullopt;
    }
    plain.setPixelSize(raw.pixelSize());
    return plain;
}

QPainterPath Glyphs(const QRawFont& raw, const QGlyphRun& run, const QPointF& origin) {
    QPainterPath path;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
        path.addPath(raw.pathForGlyph(glyphs[g]).translated(positions[g] + origin));
    }
    return path;
}

// The run's underline, overline and strikeout bars, as Qt places them.
QPainterPath Decorations(const QRawFont& raw, const QGlyphRun& run, const QPointF& origin) {
    QPainterPath bars;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() < glyphs.size() ||
        !(run.underline() || run.overline() || run.strikeOut())) {
        return bars;
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyphs.back()});
    const double left = positions.front().x() + origin.x();
    const double right =
        positions.back().x() + origin.x() + (advances.isEmpty() ? 0.0 : advances.front().x());
    const double baseline = positions.front().y() + origin.y();
    const double thickness = std::max(raw.lineThickness(), 1.0);
    const auto bar = [&](double y) {
        bars.addRect(QRectF(left, y, right - left, thickness));
    };
    if (run.underline()) {
        bar(baseline + raw.underlinePosition());
    }
    if (run.overline()) {
        bar(baseline - raw.ascent());
    }
    if (run.strikeOut()) {
        bar(baseline - raw.ascent() / 3.0);
    }
    return bars;
}

// The bold's extra width: Qt's strength, an em/24, but sideways only.
double ExtraWidth(const QRawFont& plain) {
    return plain.pixelSize() / 24.0;
}

// Copies of `outline` laid side by side across the extra width: filled together (winding) they
// are the face's strokes widened to the right, the heights of its strokes kept.
QPainterPath Widened(const QPainterPath& outline, double extra) {
    const int steps = std::clamp(static_cast<int>(std::ceil(extra / 0.25)), 1, 64);
    QPainterPath wide;
    wide.setFillRule(Qt::WindingFill);
    for (int i = 0; i <= steps; ++i) {
        wide.addPath(outline.translated(extra * i / steps, 0));
    }
    return wide;
}

} // namespace

bool NeedsSyntheticBold(const QGlyphRun& run) {
    return Synthesized(run.rawFont());
}

void DrawGlyphRun(QPainter& painter, const QGlyphRun& run, const QPointF& origin) {
    const std::optional<QRawFont> plain = NeedsSyntheticBold(run) ? PlainFace(run.rawFont()) : std::nullopt;
    if (!plain) {
        painter.drawGlyphRun(origin, run);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::TextAntialiasing));
    QPainterPath ink = Widened(Glyphs(*plain, run, origin), ExtraWidth(*plain));
    ink.addPath(Decorations(*plain, run, origin));
    painter.fillPath(ink, painter.pen().brush());
    painter.restore();
}

QPainterPath GlyphRunOutline(const QGlyphRun& run) {
    const std::optional<QRawFont> plain = NeedsSyntheticBold(run) ? PlainFace(run.rawFont()) : std::nullopt;
    if (!plain) {
        return Glyphs(run.rawFont(), run, QPointF());
    }
    // One outline per glyph: merging the copies glyph by glyph keeps long texts cheap.
    QPainterPath outline;
    const double extra = ExtraWidth(*plain);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
        // Merged at 16 times the size, so that flattening the curves moves no edge visibly.
        const QTransform up = QTransform::fromScale(16, 16);
        const QPainterPath merged = Widened(up.map(plain->pathForGlyph(glyphs[g])), 16 * extra).simplified();
        outline.addPath(up.inverted().map(merged).translated(positions[g]));
    }
    return outline;
}

} // namespace platform
