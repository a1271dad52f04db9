// Pasting from an X clipboard that nobody owns, the state after the program that copied has
// closed on a desktop without a clipboard manager: the clipboard then offers no format at all.
#pragma once

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QTest>

// Gives up this program's own clipboard and selection; whether both now offer nothing.
inline bool ClipboardOwnedByNobody() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool empty = true;
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        clipboard->clear(mode);
        const QMimeData* offer = clipboard->mimeData(mode);
        empty = empty && (offer == nullptr || offer->formats().isEmpty());
    }
    return empty;
}

// Pastes into the multi-line `box` every way a user can: Ctrl+V, Shift+Insert, the middle button
// (the X selection) and the paste slot that the box's context menu entry runs.
inline void PasteEveryWay(QAbstractScrollArea* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(box->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
    QMetaObject::invokeMethod(box, "paste");
}
