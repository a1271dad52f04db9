/*
 * Gives a toolbar action a tooltip made from its text. When the icon theme has the named icon, the
 * action gets that icon and an icon-only button; otherwise the button shows text only.
 */
#include "mainwindow/commands/toolbar_icons.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

void ShowToolbarIcon(QToolBar& toolbar, QAction& action, const char* iconName) {
    action.setToolTip(action.text());
    const QIcon icon =
        iconName != nullptr && *iconName != '\0' ? QIcon::fromTheme(QString::fromLatin1(iconName)) : QIcon();
    if (!icon.isNull()) {
        action.setIcon(icon);
    }
    // The style is set only when the toolbar shows the action as a QToolButton.
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(&action))) {
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    }
}
