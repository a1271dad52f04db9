#include "platform/gdiplus/text_layout.h"

#include "platform/gdiplus/line_breaking.h"
#include "platform/gdiplus/synthetic_bold.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Qt's default resolution for fonts laid out without a paint device; our layouts have none, so
// a size in pixels is turned into points with it.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace platform {
namespace {

constexpr double kHuge = 1.0e6;

double EmPixels(const QFont& font) {
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    return font.pointSizeF() * qt_defaultDpiY() / 72.0;
}

struct Laid {
    QString shown;
    std::vector<int> toOriginal; // shown index -> original index (one entry past the end too)
    std::unique_ptr<QTextLayout> layout;
    std::unique_ptr<QTextLayout> elided; // replaces the last visible line when trimmed
    int visible = 0;
    std::vector<double> lineX;
    std::vector<double> lineTop; // of each visible line's box, in the caller's coordinates
    std::vector<double> lineHeight;
    double padding = 0;
    double top = 0;
    double total = 0;
};

// Removes hot-key prefixes and turns line breaks into Qt's line separator, for the first
// `units` characters shown at most (never parting a surrogate pair); whether the whole text was.
bool Prepare(const QString& text, int hotkeyPrefix, qsizetype units, Laid& laid, int& underlineAt) {
    underlineAt = -1;
    laid.shown.clear();
    laid.toOriginal.clear();
    int i = 0;
    for (; i < text.size(); ++i) {
        if (laid.shown.size() >= units && !text[i].isLowSurrogate()) {
            break;
        }
        QChar c = text[i];
        const int original = i;
        if (hotkeyPrefix != 0 && c == u'&' && i + 1 < text.size()) {
            ++i;
            c = text[i];
            if (c != u'&' && hotkeyPrefix == 1 && underlineAt < 0) {
                underlineAt = static_cast<int>(laid.shown.size());
            }
        } else if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            c = QChar::LineSeparator;
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        }
        laid.shown.append(c);
        laid.toOriginal.push_back(original);
    }
    laid.toOriginal.push_back(i);
    return i == text.size();
}

std::unique_ptr<QTextLayout> SingleLine(const QString& text, const QFont& font, const QTextOption& option) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(kHuge);
    }
    layout->endLayout();
    return layout;
}

// The text laid out first when only its first lines can be seen; four times as much each time
// that is not enough to reach past them.
constexpr qsizetype kFirstLaidUnits = 8192;

// Whether the lines made from a leading part of a text are the whole text's as far as `reach`:
// a line after the one that starts at or below it is complete, so every line above is final
// (each line's break depends only on the text up to the next line's end).
bool ReachedPast(const std::vector<double>& tops, double reach) {
    return tops.size() >= 2 && tops[tops.size() - 2] >= reach;
}

// Lays the text out in the rectangle. Lines whose top lies `reach` or more below the
// rectangle's top cannot be seen (a rectangle with a height cuts lines off at it): only as much
// of the text is laid out as makes the lines above that, so that drawing a long text costs what
// is seen of it, not its length.
Laid Layout(const QString& text, const QFont& font, const QRectF& rect, const TextFormatOptions& format,
            double reach = std::numeric_limits<double>::infinity()) {
    Laid laid;
    int underlineAt = -1;
    const LineRules rules = TextLineRules(font, rect.width(), format);
    const QTextOption& option = rules.option;
    laid.padding = rules.padding;
    const bool wrap = option.wrapMode() != QTextOption::NoWrap;
    const double inner = std::max(rect.width() - 2 * laid.padding, 1.0);
    const bool cutAtRect = rect.height() > 0 && reach >= rect.height();
    if (cutAtRect) {
        reach = rect.height();
    }

    auto heightOf = [&](const QTextLine& line) {
        return LineHeight(line, font, format);
    };
    auto place = [&](QTextLine line, double x, double top) {
        PlaceLine(line, x, top, font, format);
    };

    // An ellipsis is made from the whole rest of the text after the last line shown.
    const bool partly = std::isfinite(reach) && format.trimming < 3;
    qsizetype laidUnits = partly ? kFirstLaidUnits : std::numeric_limits<qsizetype>::max();
    std::vector<double> tops;
    bool whole = false;
    for (;;) {
        whole = Prepare(text, format.hotkeyPrefix, laidUnits, laid, underlineAt);
        const QString& laidText = laid.shown;
        laid.layout = std::make_unique<QTextLayout>(laidText, font);
        laid.layout->setTextOption(option);
        if (underlineAt >= 0) {
            QTextLayout::FormatRange range;
            range.start = underlineAt;
            range.length = 1;
            range.format.setFontUnderline(true);
            laid.layout->setFormats({range});
        }
        laid.layout->beginLayout();
        tops.clear();
        double y = 0;
        BreakLines(*laid.layout, laidText, rules.width, [&](QTextLine& line) {
            place(line, 0, y);
            tops.push_back(y);
            y += heightOf(line);
        });
        laid.layout->endLayout();
        if (whole || ReachedPast(tops, reach)) {
            break;
        }
        laidUnits *= 4;
    }

    int count = laid.layout->lineCount();
    if (!whole) {
        // The lines from the first one out of reach on are not drawn, nor counted.
        count = static_cast<int>(
            std::find_if(tops.begin(), tops.end(), [&](double top) { return top >= reach; }) - tops.begin());
    } else if (count > 1 && laid.shown.endsWith(QChar::LineSeparator) &&
               laid.layout->lineAt(count - 1).textLength() == 0) {
        // A line break at the very end starts no line of its own, as GDI+ counts lines.
        --count;
    }
    laid.visible = count;
    if (rect.height() > 0) {
        const bool lineLimit = (format.flags & kFormatLineLimit) != 0;
        laid.visible = 0;
        for (int i = 0; i < count; ++i) {
            const double top = tops[static_cast<size_t>(i)];
            const double bottom = top + heightOf(laid.layout->lineAt(i));
            if (lineLimit ? bottom > rect.height() + 1e-3 : top >= rect.height()) {
                break;
            }
            laid.visible = i + 1;
        }
    }
    // Lines laid out in part run past the rectangle when they were cut at it; cut higher up (where
    // the painter stops), the last line shown is not the rectangle's last.
    bool overflow = whole ? laid.visible < count : cutAtRect;
    if (!wrap && rect.width() > 0) {
        for (int i = 0; i < laid.visible; ++i) {
            overflow = overflow || laid.layout->lineAt(i).naturalTextWidth() > inner;
        }
    }
    if (overflow && format.trimming >= 3 && laid.visible > 0 && rect.width() > 0) {
        const QTextLine last = laid.layout->lineAt(laid.visible - 1);
        QString rest = laid.shown.mid(last.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        const Qt::TextElideMode mode = format.trimming == 5 ? Qt::ElideMiddle : Qt::ElideRight;
        const QString elided = QFontMetricsF(font).elidedText(rest, mode, inner);
        laid.elided = SingleLine(elided, font, option);
    }

    auto lineWidth = [&](int i) {
        if (laid.elided && i == laid.visible - 1) {
            return laid.elided->lineAt(0).naturalTextWidth();
        }
        return laid.layout->lineAt(i).naturalTextWidth();
    };
    int align = format.align;
    if ((format.flags & kFormatDirectionRightToLeft) != 0 && align != 1) {
        align = 2 - align;
    }
    for (int i = 0; i < laid.visible; ++i) {
        const double w = lineWidth(i);
        double x = 0;
        if (rect.width() > 0) {
            x = align == 0   ? rect.x() + laid.padding
                : align == 1 ? rect.x() + laid.padding + (rect.width() - 2 * laid.padding - w) / 2
                             : rect.x() + rect.width() - laid.padding - w;
        } else {
            x = align == 0   ? rect.x() + laid.padding
                : align == 1 ? rect.x() - w / 2
                             : rect.x() - laid.padding - w;
        }
        laid.lineX.push_back(x);
        laid.total += heightOf(laid.layout->lineAt(i));
    }
    if (rect.height() > 0) {
        laid.top = format.lineAlign == 0   ? rect.y()
                   : format.lineAlign == 1 ? rect.y() + (rect.height() - laid.total) / 2
                                           : rect.y() + rect.height() - laid.total;
    } else {
        laid.top = format.lineAlign == 0   ? rect.y()
                   : format.lineAlign == 1 ? rect.y() - laid.total / 2
                                           : rect.y() - laid.total;
    }
    // Final positions, in the caller's coordinates.
    double lineY = laid.top;
    for (int i = 0; i < laid.visible; ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        place(line, laid.lineX[static_cast<size_t>(i)], lineY);
        if (laid.elided && i == laid.visible - 1) {
            place(laid.elided->lineAt(0), laid.lineX[static_cast<size_t>(i)], lineY);
        }
        laid.lineTop.push_back(lineY);
        laid.lineHeight.push_back(heightOf(line));
        lineY += heightOf(line);
    }
    return laid;
}

// Draws a line as QTextLine::draw does, but runs of a face that has no bold of its own widened
// here (see synthetic_bold.h).
void DrawLine(QPainter& painter, const QTextLine& line, const QPointF& at) {
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (std::none_of(runs.begin(), runs.end(), NeedsSyntheticBold)) {
        line.draw(&painter, at);
        return;
    }
    for (const QGlyphRun& run : runs) {
        DrawGlyphRun(painter, run, at);
    }
}

// The lowest y, in the painter's coordinates, that reaches its device through its transform and
// clip; infinity when that cannot be told.
double PainterBottom(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    bool invertible = false;
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    if (device == nullptr || !invertible) {
        return std::numeric_limits<double>::infinity();
    }
    QRectF seen = toLogical.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping()) {
        seen = seen.intersected(painter.clipBoundingRect());
    }
    return seen.bottom();
}

bool Clips(const QRectF& rect, const TextFormatOptions& format) {
    return (format.flags & kFormatNoClip) == 0 && rect.width() > 0 && rect.height() > 0;
}

} // namespace

LineRules TextLineRules(const QFont& font, double layoutWidth, const TextFormatOptions& format) {
    LineRules rules;
    const double em = EmPixels(font);
    rules.padding = format.typographic ? 0.0 : em / 6.0;
    const bool wrap = layoutWidth > 0 && (format.flags & kFormatNoWrap) == 0;
    rules.width = wrap ? std::max(layoutWidth - 2 * rules.padding, 1.0) : kHuge;

    QTextOption& option = rules.option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    QTextOption::Flags optionFlags;
    if ((format.flags & kFormatMeasureTrailingSpaces) != 0) {
        optionFlags |= QTextOption::IncludeTrailingSpaces;
    }
    option.setFlags(optionFlags);
    if ((format.flags & kFormatDirectionRightToLeft) != 0) {
        option.setTextDirection(Qt::RightToLeft);
    }
    if (!format.tabStops.empty()) {
        // Each stop is an offset from the one before; the last interval repeats.
        QList<QTextOption::Tab> tabs;
        double at = format.firstTabOffset;
        for (size_t i = 0; i < 64; ++i) {
            const double step = format.tabStops[std::min(i, format.tabStops.size() - 1)];
            if (!(step > 0)) {
                break;
            }
            at += step;
            tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
        }
        option.setTabs(tabs);
    } else {
        option.setTabStopDistance(std::max(em * 4, 1.0));
    }
    return rules;
}

double LineHeight(const QTextLine& line, const QFont& font, const TextFormatOptions& format) {
    return format.lineSpacingEm > 0 ? format.lineSpacingEm * EmPixels(font) : line.height();
}

void PlaceLine(QTextLine& line, double x, double top, const QFont& font, const TextFormatOptions& format) {
    // With the face's own lines the box goes where its base line lies the face's ascent down.
    const double y =
        format.lineSpacingEm > 0 ? top + format.lineAscentEm * EmPixels(font) - line.ascent() : top;
    line.setPosition(QPointF(x, y));
}

QFont MakeFont(const QString& family, double pixelSize, int style) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(std::max(pixelSize, 0.01) * 72.0 / qt_defaultDpiY());
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    font.setStrikeOut((style & 8) != 0);
    return font;
}

TextMeasure MeasureLaidOutText(const QString& text, const QFont& font, const QRectF& layout,
                               const TextFormatOptions& format) {
    TextMeasure measure;
    const Laid laid = Layout(text, font, layout, format);
    measure.linesFilled = laid.visible;
    if (laid.visible == 0) {
        measure.bounds = QRectF(layout.x(), layout.y(), 0, 0);
        return measure;
    }
    double left = kHuge;
    double right = -kHuge;
    for (int i = 0; i < laid.visible; ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        const double w = (laid.elided && i == laid.visible - 1) ? laid.elided->lineAt(0).naturalTextWidth()
                                                                : line.naturalTextWidth();
        left = std::min(left, laid.lineX[static_cast<size_t>(i)]);
        right = std::max(right, laid.lineX[static_cast<size_t>(i)] + w);
    }
    QRectF box(left - laid.padding, laid.top, right - left + 2 * laid.padding, laid.total);
    if (Clips(layout, format)) {
        box = box.intersected(layout);
    }
    measure.bounds = box;
    const QTextLine last = laid.layout->lineAt(laid.visible - 1);
    const int shownEnd = std::min(last.textStart() + last.textLength(), static_cast<int>(laid.shown.size()));
    measure.codepointsFitted = laid.toOriginal[static_cast<size_t>(shownEnd)];
    return measure;
}

void DrawLaidOutText(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                     const TextFormatOptions& format) {
    // Lines hung from the rectangle's top (no ellipsis, which would mark the last line drawn)
    // need not be made past the painter's bottom.
    const double reach = format.lineAlign == 0 && format.trimming < 3
                             ? PainterBottom(painter) - layout.y()
                             : std::numeric_limits<double>::infinity();
    const Laid laid = Layout(text, font, layout, format, reach);
    painter.save();
    if (Clips(layout, format)) {
        painter.setClipRect(layout, Qt::IntersectClip);
    }
    for (int i = 0; i < laid.visible; ++i) {
        if (laid.elided && i == laid.visible - 1) {
            DrawLine(painter, laid.elided->lineAt(0), QPointF(0, 0));
        } else {
            DrawLine(painter, laid.layout->lineAt(i), QPointF(0, 0));
        }
    }
    painter.restore();
}

std::vector<std::vector<QRectF>> MeasureTextRanges(const QString& text, const QFont& font,
                                                   const QRectF& layout, const TextFormatOptions& format,
                                                   const std::vector<std::pair<int, int>>& ranges) {
    const Laid laid = Layout(text, font, layout, format);
    auto toShown = [&](int original) {
        const auto it = std::lower_bound(laid.toOriginal.begin(), laid.toOriginal.end(), original);
        return static_cast<int>(it - laid.toOriginal.begin());
    };
    std::vector<std::vector<QRectF>> result;
    for (const auto& [first, length] : ranges) {
        std::vector<QRectF> boxes;
        const int start = toShown(std::max(first, 0));
        const int end = toShown(std::max(first, 0) + std::max(length, 0));
        for (int i = 0; i < laid.visible && start < end; ++i) {
            const QTextLine line = laid.layout->lineAt(i);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from >= to) {
                continue;
            }
            const double x1 = line.cursorToX(from);
            const double x2 = line.cursorToX(to);
            QRectF box(std::min(x1, x2), laid.lineTop[static_cast<size_t>(i)], std::abs(x2 - x1),
                       laid.lineHeight[static_cast<size_t>(i)]);
            if (Clips(layout, format)) {
                box = box.intersected(layout);
            }
            if (!box.isEmpty()) {
                boxes.push_back(box);
            }
        }
        result.push_back(std::move(boxes));
    }
    return result;
}

QPainterPath TextOutline(const QString& text, const QFont& font, const QRectF& layout,
                         const TextFormatOptions& format) {
    const Laid laid = Layout(text, font, layout, format);
    QPainterPath outline;
    auto addRuns = [&](const QList<QGlyphRun>& runs) {
        for (const QGlyphRun& run : runs) {
            outline.addPath(GlyphRunOutline(run));
        }
    };
    for (int i = 0; i < laid.visible; ++i) {
        if (laid.elided && i == laid.visible - 1) {
            addRuns(laid.elided->lineAt(0).glyphRuns());
        } else {
            addRuns(laid.layout->lineAt(i).glyphRuns());
        }
    }
    return outline;
}

void DrawCharactersAt(QPainter& painter, const QString& text, const QFont& font,
                      const std::vector<QPointF>& origins) {
    const QTextOption option;
    size_t glyph = 0;
    for (int i = 0; i < text.size() && glyph < origins.size(); ++glyph) {
        const int units = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const auto layout = SingleLine(text.mid(i, units), font, option);
        i += units;
        if (layout->lineCount() == 0) {
            continue;
        }
        const QTextLine line = layout->lineAt(0);
        DrawLine(painter, line, QPointF(origins[glyph].x(), origins[glyph].y() - line.ascent()));
    }
}

std::vector<double> CharacterAdvances(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    std::vector<double> advances;
    for (int i = 0; i < text.size();) {
        const int units = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        advances.push_back(metrics.horizontalAdvance(text.mid(i, units)));
        i += units;
    }
    return advances;
}

double FontAscent(const QFont& font) {
    return QFontMetricsF(font).ascent();
}

} // namespace platform
