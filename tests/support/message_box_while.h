#pragma once
// The real message box a window shows while a test acts: whom it was shown over and its icon. It
// is closed as soon as it shows, so that the act returns.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

struct ShownMessageBox {
    bool Shown = false;
    QPointer<QWidget> Owner;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

inline ShownMessageBox MessageBoxWhile(const std::function<void()>& act) {
    ShownMessageBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen, &poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box != nullptr && box->isVisible()) {
                poll.stop();
                seen = {true, box->parentWidget(), box->icon()};
                box->done(0);
                return;
            }
        }
    });
    poll.start(5);
    act();
    return seen;
}
