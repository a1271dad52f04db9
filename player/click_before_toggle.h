#pragma once
// Qt flips a checkable action's check mark before it reports the click. The player's handlers
// read the mark as it was before the click and set the new one themselves, so the flip is put
// back before they run; without that a handler sees the state it is about to leave.

#include <QAction>
#include <QSignalBlocker>

template <typename Handler>
void ConnectClickBeforeToggle(QAction* action, QObject* context, Handler handler) {
    QObject::connect(action, &QAction::triggered, context, [action, handler](bool checked) {
        if (action->isCheckable()) {
            const QSignalBlocker blocker(action);
            action->setChecked(!checked);
        }
        handler();
    });
}
