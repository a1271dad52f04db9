#pragma once
// Text layout with GDI+'s string-format rules over QTextLayout: wrapping inside a layout
// rectangle, horizontal and vertical alignment, the generic formats' padding, tab stops, hot-key
// prefixes, ellipsis trimming and clipping. Drawing, measuring and range measuring share it, so
// what is measured is what is drawn.

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <vector>

namespace platform {

// String format flags (GDI+ StringFormatFlags) that the layout honours.
constexpr int kFormatDirectionRightToLeft = 0x0001;
constexpr int kFormatDirectionVertical = 0x0002;
constexpr int kFormatNoFitBlackBox = 0x0004;
constexpr int kFormatDisplayFormatControl = 0x0020;
constexpr int kFormatNoFontFallback = 0x0400;
constexpr int kFormatMeasureTrailingSpaces = 0x0800;
constexpr int kFormatNoWrap = 0x1000;
constexpr int kFormatLineLimit = 0x2000;
constexpr int kFormatNoClip = 0x4000;

struct TextFormatOptions {
    int flags = 0;
    int align = 0;     // 0 near, 1 centre, 2 far
    int lineAlign = 0; // 0 near, 1 centre, 2 far
    int trimming = 1;  // 0 none, 1 character, 2 word, 3 ellipsis character, 4 ellipsis word, 5 ellipsis path
    int hotkeyPrefix = 0; // 0 none, 1 show, 2 hide
    float firstTabOffset = 0;
    std::vector<float> tabStops;
    bool typographic = false; // no padding around the text
    // The lines of the face the text was written for, in ems (set from the font when a substitute
    // draws a Windows face): base lines lineSpacingEm apart, each lineAscentEm below its line's
    // top. 0 keeps the drawing font's own lines.
    double lineAscentEm = 0;
    double lineSpacingEm = 0;
};

struct TextMeasure {
    QRectF bounds;            // the box the text takes, padding included
    int codepointsFitted = 0; // UTF-16 units of the text laid out in the visible lines
    int linesFilled = 0;
};

// How the lines of a text are made and placed inside a layout rectangle of a given width. The
// drawing below lays out by these rules; a text editor that shows a text as it will be drawn lays
// its lines out by them too.
struct LineRules {
    QTextOption option; // wrapping, tab stops, direction
    double padding = 0; // left and right of the lines, inside the layout rectangle
    double width = 0;   // the width lines are wrapped at
};
LineRules TextLineRules(const QFont& font, double layoutWidth, const TextFormatOptions& format);
// A line's height: the distance from its top to the next line's top.
double LineHeight(const QTextLine& line, const QFont& font, const TextFormatOptions& format);
// Places a line with its box's left and top at (x, top), its base line where the face puts it.
void PlaceLine(QTextLine& line, double x, double top, const QFont& font, const TextFormatOptions& format);

// A QFont for a family at a size in pixels, with GDI+ style bits (1 bold, 2 italic,
// 4 underline, 8 strikeout). `chinese` puts a Simplified Chinese face first in the fallback.
QFont MakeFont(const QString& family, double pixelSize, int style);

// Measures the text as DrawLaidOutText would draw it. A layout rectangle with zero width does
// not wrap; with zero height it does not cut lines off.
TextMeasure MeasureLaidOutText(const QString& text, const QFont& font, const QRectF& layout,
                               const TextFormatOptions& format);

// Draws the text with the painter's current pen (set it from the brush); the painter's
// transform and clip apply. Only the lines that can be seen are laid out (those above the
// rectangle's bottom, and, hung from its top, above the painter's), so that a long text costs
// what it shows.
void DrawLaidOutText(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                     const TextFormatOptions& format);

// The boxes of each character range (first, length in UTF-16 units) in the laid-out text; a
// range that is not visible gives an empty list of boxes.
std::vector<std::vector<QRectF>> MeasureTextRanges(const QString& text, const QFont& font,
                                                   const QRectF& layout, const TextFormatOptions& format,
                                                   const std::vector<std::pair<int, int>>& ranges);

// The outlines of the laid-out text (as AddPathString adds them), in the layout's coordinates.
QPainterPath TextOutline(const QString& text, const QFont& font, const QRectF& layout,
                         const TextFormatOptions& format);

// One glyph run: the characters drawn one by one with their origins on the base line
// (GDI+'s driver strings). Fallback fonts draw characters the font lacks.
void DrawCharactersAt(QPainter& painter, const QString& text, const QFont& font,
                      const std::vector<QPointF>& origins);
// The advance width of each character (for realized advances) and the font's ascent.
std::vector<double> CharacterAdvances(const QString& text, const QFont& font);
double FontAscent(const QFont& font);

} // namespace platform
