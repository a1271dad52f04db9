/*
 * Maps a native window under the pointer to this program's own widget there, for capture that aims
 * at a single control. It gives nothing for a foreign or windowless target and otherwise reports
 * the top-level window together with the area of the child under the pointer, in that window's
 * coordinates.
 */
#include "tools/capture/control_under_pointer.h"

#include <QWidget>

namespace capture {

std::optional<OwnControlArea> OwnControlAt(NativeWindow windowUnderPointer, const QPoint& pointer) {
    if (windowUnderPointer == 0) {
        return std::nullopt;
    }
    const QWidget* found = QWidget::find(static_cast<WId>(windowUnderPointer));
    if (found == nullptr) {
        return std::nullopt;
    }
    const QWidget* top = found->window();
    // A top-level with no native window has no id to report.
    if (top->internalWinId() == 0) {
        return std::nullopt;
    }
    // The whole top-level is the default area, used when no child lies under the pointer.
    OwnControlArea own{static_cast<NativeWindow>(top->internalWinId()), top->rect()};
    if (const QWidget* control = top->childAt(top->mapFromGlobal(pointer))) {
        // The child's area is counted from the top-level's origin, not from its direct parent.
        own.Area = QRect(control->mapTo(top, QPoint(0, 0)), control->size());
    }
    return own;
}

} // namespace capture
