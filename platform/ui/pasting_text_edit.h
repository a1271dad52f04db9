#pragma once
// Multi-line text boxes that paste only what the clipboard really offers. On an X server whose
// clipboard nobody owns (the program that copied has closed and no clipboard manager runs), Qt
// hands the text box an offer without a single format, and Qt 6.4's text boxes crash reading
// its first format. A line edit reads the clipboard's text instead and is not affected.

#include <QPlainTextEdit>
#include <QTextEdit>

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

// The same for a QTextEdit.
class PastingTextEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace platform
