#pragma once
// The mouse pointers that handlers ask for, by the stock cursor numbers they use, and the Qt
// cursor that shows each. The stage and the region overlay share them.

#include <Qt>

enum PointerCode : int {
    PointerNone = 0,
    PointerArrow = 1,
    PointerCross = 2,
    PointerIBeam = 3,
    PointerSizeAll = 8,
    PointerSizeNesw = 9,
    PointerSizeNs = 10,
    PointerSizeNwse = 11,
    PointerSizeWe = 12,
    PointerUpArrow = 13,
};

// The Qt cursor for `code`; the arrow for codes without a cursor of their own.
Qt::CursorShape CursorShapeOf(int code);
