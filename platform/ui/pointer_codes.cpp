/*
 * Turns the pointer codes that handlers ask for into the Qt cursor shapes that show them.
 */
#include "platform/ui/pointer_codes.h"

Qt::CursorShape CursorShapeOf(int code) {
    switch (code) {
    case PointerCross:
        return Qt::CrossCursor;
    case PointerIBeam:
        return Qt::IBeamCursor;
    case PointerSizeAll:
        return Qt::SizeAllCursor;
    case PointerSizeNesw:
        return Qt::SizeBDiagCursor;
    case PointerSizeNs:
        return Qt::SizeVerCursor;
    case PointerSizeNwse:
        return Qt::SizeFDiagCursor;
    case PointerSizeWe:
        return Qt::SizeHorCursor;
    case PointerUpArrow:
        return Qt::UpArrowCursor;
    // PointerNone, PointerArrow and any number outside the enum all fall here and show the arrow.
    default:
        return Qt::ArrowCursor;
    }
}
