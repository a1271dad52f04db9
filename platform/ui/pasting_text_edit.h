#pragma once
// The program's multi-line plain text box. It pastes only what the clipboard really offers: on an
// X server whose clipboard nobody owns (the program that copied has closed and no clipboard
// manager runs), Qt hands the box an offer without a single format, and Qt 6.4's text boxes crash
// reading its first format (a line edit reads the clipboard's text instead and is not affected).

#include <QPlainTextEdit>

class QMimeData;

namespace platform {

// True when `source` offers at least one format a text box can be given.
bool OffersClipboardData(const QMimeData* source);

// A QPlainTextEdit whose pastes (keys, context menu, middle button, drops) pass over an empty
// offer.
class PastingPlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace platform
