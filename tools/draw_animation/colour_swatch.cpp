/*
 * Keeps a window colour in 0x00BBGGRR form and shows it as the button's background; Pick opens the
 * colour dialog at that colour.
 */
#include "tools/draw_animation/colour_swatch.h"

#include "tools/draw_animation/paint_canvas.h"

#include <QColorDialog>

ColourSwatch::ColourSwatch(int colour, QWidget* parent) : QPushButton(parent) {
    SetColour(colour);
    connect(this, &QPushButton::clicked, this, &ColourSwatch::Pick);
}

void ColourSwatch::SetColour(int colour) {
    colour_ = colour;
    setStyleSheet(QString("background-color: %1; border: 1px solid gray").arg(WindowColour(colour).name()));
}

void ColourSwatch::Pick() {
    const QColor chosen = QColorDialog::getColor(WindowColour(colour_), this);
    // A cancelled dialog gives an invalid colour, so nothing changes and nothing is emitted.
    if (!chosen.isValid()) {
        return;
    }
    // Packs the choice back into window form, so pure red (255, 0, 0) becomes 0x0000FF.
    SetColour(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    emit picked(colour_);
}
