/*
 * Lays out the in-place text box by the renderer's line rules instead of Qt's plain text rules.
 * SetRules stores the font, format and left offset, drops the document margin and marks every
 * character dirty, so each block is laid out again. MakeLines takes the wrapping width, text
 * option and padding from platform::TextLineRules, breaks the block's text and stacks each line
 * one renderer line height below the last. HasLines lets existing lines stand only while the first
 * line still has the expected x and width, and LinesRect adds up the same line heights for the
 * block's rectangle.
 */
#include "mainwindow/stage/text_box_layout.h"

#include "platform/gdiplus/line_breaking.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A line keeps its place and width in 1/64 pixel.
constexpr double kKept = 1.0 / 64;

} // namespace

TextBoxLayout::TextBoxLayout(QTextDocument* document, const QWidget* view)
    : PlainTextLayout(document, view) {}

void TextBoxLayout::SetRules(const QFont& font, const platform::TextFormatOptions& format, double left) {
    font_ = font;
    format_ = format;
    left_ = left;
    document()->setDocumentMargin(0);
    document()->markContentsDirty(0, document()->characterCount());
}

void TextBoxLayout::MakeLines(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    const platform::LineRules rules = platform::TextLineRules(font_, Width(), format_);
    const double x = left_ + rules.padding;
    layout->setTextOption(rules.option);
    layout->beginLayout();
    // top restarts at 0 for each block: lines are placed relative to their block, and LinesRect
    // gives the block the matching height.
    double top = 0;
    platform::BreakLines(*layout, LaidOutText(block), rules.width, [&](QTextLine& line) {
        platform::PlaceLine(line, x, top, font_, format_);
        top += platform::LineHeight(line, font_, format_);
    });
    layout->endLayout();
}

bool TextBoxLayout::HasLines(const QTextBlock& block) const {
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0) {
        return false;
    }
    const platform::LineRules rules = platform::TextLineRules(font_, Width(), format_);
    const QTextLine first = layout->lineAt(0);
    // Compared within 1/64 pixel so that float rounding alone does not force a new layout: an x of
    // 10.01 against an expected 10.0 still counts as kept.
    return std::abs(first.x() - (left_ + rules.padding)) < kKept &&
           std::abs(first.width() - rules.width) < kKept;
}

QRectF TextBoxLayout::LinesRect(const QTextBlock& block) const {
    const QRectF base = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isVisible()) {
        return base;
    }
    const QTextLayout* layout = block.layout();
    double height = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        height += platform::LineHeight(layout->lineAt(i), font_, format_);
    }
    return QRectF(0, 0, std::max(base.width(), Width()), height);
}
