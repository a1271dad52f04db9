#include "mainwindow/stage/text_box_layout.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

TextBoxLayout::TextBoxLayout(QTextDocument* document, const QWidget* view)
    : QPlainTextDocumentLayout(document), view_(view) {}

double TextBoxLayout::Width() const {
    return view_ != nullptr ? view_->width() : 0.0;
}

void TextBoxLayout::SetRules(const QFont& font, const platform::TextFormatOptions& format, double left) {
    font_ = font;
    format_ = format;
    left_ = left;
    document()->setDocumentMargin(0);
    document()->markContentsDirty(0, document()->characterCount());
}

QRectF TextBoxLayout::blockBoundingRect(const QTextBlock& block) const {
    // The base lays the block out the first time with its own rules; they are replaced here.
    const QRectF base = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible()) {
        return base;
    }
    LayOut(block);
    const QTextLayout* layout = block.layout();
    double height = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        height += platform::LineHeight(layout->lineAt(i), font_, format_);
    }
    return QRectF(0, 0, std::max(base.width(), Width()), height);
}

void TextBoxLayout::LayOut(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    const platform::LineRules rules = platform::TextLineRules(font_, Width(), format_);
    // The base wraps lines at the whole width, these rules inside the padding: a block the base
    // laid out is told by its line width.
    const double x = left_ + rules.padding;
    if (layout->lineCount() > 0 && std::abs(layout->lineAt(0).x() - x) < 1e-6 &&
        std::abs(layout->lineAt(0).width() - rules.width) < 1e-6) {
        return;
    }
    layout->setTextOption(rules.option);
    layout->beginLayout();
    double top = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(rules.width);
        platform::PlaceLine(line, x, top, font_, format_);
        top += platform::LineHeight(line, font_, format_);
    }
    layout->endLayout();
    const int before = document()->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(layout->lineCount());
    if (document()->lineCount() != before) {
        emit const_cast<TextBoxLayout*>(this)->documentSizeChanged(documentSize());
    }
}
