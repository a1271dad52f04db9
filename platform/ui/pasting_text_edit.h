#pragma once
// The program's multi-line plain text box. It pastes only what the clipboard really offers: on an
// X server whose clipboard nobody owns (the program that copied has closed and no clipboard
// manager runs), Qt hands the box an offer without a single format, and Qt 6.4's text boxes crash
// reading its first format (a line edit reads the clipboard's text instead and is not affected).
// Its lines are laid out by PlainTextLayout, so that a long paste does not hold the program.

#include <QPlainTextEdit>

#include <functional>

class QMimeData;

namespace platform {

class PlainTextLayout;

// True when `source` offers at least one format a text box can be given.
bool OffersClipboardData(const QMimeData* source);

// A QPlainTextEdit whose pastes (keys, context menu, middle button, drops) pass over an empty
// offer, its document laid out by a PlainTextLayout.
class PastingPlainTextEdit : public QPlainTextEdit {
public:
    explicit PastingPlainTextEdit(QWidget* parent = nullptr);

protected:
    // A box whose lines are laid out by a layout of its own: `lines` makes it for the box's
    // document and viewport.
    using LinesMaker = std::function<PlainTextLayout*(QTextDocument* document, const QWidget* viewport)>;
    PastingPlainTextEdit(QWidget* parent, const LinesMaker& lines);

    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace platform
