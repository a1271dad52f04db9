// A long paste into one of the program's plain text boxes, counted in the paragraphs its layout
// lays out meanwhile (the layout counts its own work): a box that lays a changed paragraph out
// once for each change stays responsive however long the paste.
#pragma once

#include "platform/ui/plain_text_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

// Ctrl+V as a user presses it. QTest lets Ctrl go with an event that reads as Ctrl still held
// (Qt 6.4), which later clicks in other tests would take as Ctrl-clicks; a plain key let go reads
// as none held.
inline void PressCtrlV(QWidget* box) {
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(box, Qt::Key_V);
}

struct PasteWork {
    long layouts = -1;  // -1: the box is not laid out by a PlainTextLayout
    qsizetype held = 0; // the characters the box holds afterwards
};

// Empties `box`, pastes `text` into it with Ctrl+V from the clipboard, and has it shown again.
inline PasteWork PasteCounted(QPlainTextEdit* box, const QString& text) {
    const auto* lines = qobject_cast<const platform::PlainTextLayout*>(box->document()->documentLayout());
    if (lines == nullptr) {
        return {};
    }
    box->setFocus();
    box->clear();
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(text);
    const long before = lines->BlocksLaidOut();
    PressCtrlV(box);
    QApplication::processEvents();
    QGuiApplication::clipboard()->clear();
    return {lines->BlocksLaidOut() - before, box->toPlainText().size()};
}
