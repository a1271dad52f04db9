#include "platform/ui/plain_text_layout.h"

#include "platform/gdiplus/line_breaking.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

PlainTextLayout::PlainTextLayout(QTextDocument* document, const QWidget* view)
    : QPlainTextDocumentLayout(document), view_(view) {}

double PlainTextLayout::Width() const {
    return view_ != nullptr ? view_->width() : 0.0;
}

QString PlainTextLayout::LaidOutText(const QTextBlock& block) {
    QString text = block.text();
    const QTextLayout* layout = block.layout();
    if (layout != nullptr && !layout->preeditAreaText().isEmpty()) {
        text.insert(std::clamp<qsizetype>(layout->preeditAreaPosition(), 0, text.size()),
                    layout->preeditAreaText());
    }
    return text;
}

QRectF PlainTextLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid()) {
        return {};
    }
    if (!HasLines(block)) {
        LayOut(block);
    }
    return LinesRect(block);
}

void PlainTextLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    QTextDocument* text = document();
    const QTextBlock first = text->findBlock(from);
    const QTextBlock last = text->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
    if (first.isValid() && first == last && text->blockCount() == blockCount_) {
        // A change inside one paragraph: Qt's layout would lay it out by its own rules here and
        // leave it to be laid out again.
        const bool had = HasLines(first);
        const double before = had ? LinesRect(first).height() : -1.0;
        LayOut(first);
        if (had && LinesRect(first).height() == before) {
            emit updateBlock(first);
        } else {
            emit update(QRectF(0., -text->documentMargin(), 1000000000., 1000000000.));
        }
        return;
    }
    // Paragraphs added or removed: Qt's layout drops the lines of those changed and keeps its
    // count of blocks; they are laid out here when they are next shown.
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    blockCount_ = text->blockCount();
}

void PlainTextLayout::MakeLines(const QTextBlock& block) const {
    QTextDocument* text = document();
    QTextLayout* layout = block.layout();
    const QTextOption option = text->defaultTextOption();
    layout->setTextOption(option);
    const double margin = text->documentMargin();
    double extra = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators) {
        extra = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    }
    // Qt's plain text box lays its lines out in its viewport's width.
    const double width = (Width() > 0 ? Width() : double(INT_MAX)) - 2 * margin - extra;
    double height = 0;
    layout->beginLayout();
    BreakLines(*layout, LaidOutText(block), width, [&](QTextLine& line) {
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0) {
            height += std::ceil(line.leading());
        }
    });
    layout->endLayout();
}

bool PlainTextLayout::HasLines(const QTextBlock& block) const {
    return block.layout()->lineCount() > 0;
}

QRectF PlainTextLayout::LinesRect(const QTextBlock& block) const {
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void PlainTextLayout::LayOut(const QTextBlock& block) const {
    ++laidOut_;
    // The shaped text stays with the lines: the cursor, the painting and the glyphs drawn would
    // each shape the whole paragraph again.
    block.layout()->setCacheEnabled(true);
    MakeLines(block);
    const int before = document()->lineCount();
    QTextBlock counted = block;
    counted.setLineCount(block.isVisible() ? block.layout()->lineCount() : 0);
    if (document()->lineCount() != before) {
        emit const_cast<PlainTextLayout*>(this)->documentSizeChanged(documentSize());
    }
}

} // namespace platform
