/*
 * Measures a window's title in its own font, plus fixed room for title-bar controls; an empty
 * title needs none.
 */
#include "platform/ui/title_room.h"

#include <QFontMetrics>
#include <QWidget>

namespace platform {

int TitleRoomWidth(const QWidget& window) {
    const QString title = window.windowTitle();
    if (title.isEmpty()) {
        return 0;
    }
    return window.fontMetrics().horizontalAdvance(title) + kTitleBarControlsWidth;
}

} // namespace platform
