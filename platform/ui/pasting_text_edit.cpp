#include "platform/ui/pasting_text_edit.h"

#include <QMimeData>

namespace platform {

bool OffersClipboardData(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

bool PastingPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return OffersClipboardData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PastingPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (OffersClipboardData(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}

} // namespace platform
