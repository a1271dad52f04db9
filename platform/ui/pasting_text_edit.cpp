/*
 * Wraps QPlainTextEdit so that pastes and drops go ahead only when the offered data has at least
 * one format, and gives it a document of its own laid out by a layout the caller supplies,
 * PlainTextLayout by default.
 */
#include "platform/ui/pasting_text_edit.h"

#include "platform/ui/plain_text_layout.h"

#include <QMimeData>
#include <QTextDocument>

namespace platform {

bool OffersClipboardData(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

PastingPlainTextEdit::PastingPlainTextEdit(QWidget* parent)
    : PastingPlainTextEdit(parent, [](QTextDocument* document, const QWidget* viewport) {
          return new PlainTextLayout(document, viewport);
      }) {}

PastingPlainTextEdit::PastingPlainTextEdit(QWidget* parent, const LinesMaker& lines)
    : QPlainTextEdit(parent) {
    // The box parents the document, so the two go together; the layout gets the viewport so it can
    // read its width.
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(lines(text, viewport()));
    text->setDefaultFont(font()); // as the box's own document has it
    setDocument(text);
}

// An empty offer is turned down here before QPlainTextEdit looks at its formats.
bool PastingPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return OffersClipboardData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PastingPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (OffersClipboardData(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}

} // namespace platform
