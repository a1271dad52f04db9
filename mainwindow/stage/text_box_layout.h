#pragma once
// The line layout of the in-place text box: its lines are made and placed by the renderer's rules
// (padding inside the box, wrapping width, line pitch and base line), so that the text, the
// cursor and the selection lie where the stage draws the text once it is placed. Qt's own plain
// text layout puts a margin of its own around the text and spaces lines by the face's leading.

#include "platform/gdiplus/text_layout.h"
#include "platform/ui/plain_text_layout.h"

#include <QFont>

class TextBoxLayout : public platform::PlainTextLayout {
    Q_OBJECT
public:
    // `view` is the widget the text is shown in: lines wrap within its width.
    TextBoxLayout(QTextDocument* document, const QWidget* view);

    // The font and format the renderer draws the text with, and where the layout rectangle of the
    // placed text begins left of the box (in pixels; the box's left edge is 0). The document's
    // blocks are laid out anew.
    void SetRules(const QFont& font, const platform::TextFormatOptions& format, double left);

protected:
    void MakeLines(const QTextBlock& block) const override;
    // Lines made for another font, format or width do not count.
    bool HasLines(const QTextBlock& block) const override;
    // As high as the renderer spaces the lines, as wide as the box at least.
    QRectF LinesRect(const QTextBlock& block) const override;

private:
    QFont font_;
    platform::TextFormatOptions format_;
    double left_ = 0;
};
