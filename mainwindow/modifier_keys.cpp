/*
 * Sums Qt's modifier flags into one number, so Ctrl held with Alt gives 1 + 4 = 5.
 */
#include "mainwindow/modifier_keys.h"

int ModifierKeys(Qt::KeyboardModifiers modifiers) {
    int keys = 0;
    if (modifiers & Qt::ControlModifier) {
        keys += 1;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys += 2;
    }
    if (modifiers & Qt::AltModifier) {
        keys += 4;
    }
    return keys;
}
