/*
 * A button whose background shows a 0x00BBGGRR colour. Clicking it opens the colour dialog, and a
 * valid choice goes through SetColour, which emits colourChanged.
 */
#include "mainwindow/stage/colour_picker.h"

#include <QColorDialog>

namespace {

// The low byte is red, so 0xFF gives pure red and 0xFF0000 pure blue.
QColor ToQColor(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

ColourPicker::ColourPicker(QWidget* parent, int colour) : QToolButton(parent) {
    SetColour(colour, false);
    connect(this, &QToolButton::clicked, this, [this] { Choose(); });
}

void ColourPicker::SetColour(int colour, bool notify) {
    colour_ = colour & 0xFFFFFF;
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }")
                      .arg(ToQColor(colour_).name()));
    if (notify) {
        emit colourChanged(colour_);
    }
}

void ColourPicker::Choose() {
    const QColor chosen = QColorDialog::getColor(ToQColor(colour_), this);
    // A cancelled dialog returns an invalid colour, which leaves the button and its colour
    // unchanged.
    if (chosen.isValid()) {
        SetColour(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    }
}
