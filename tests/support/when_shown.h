#pragma once
// Steps taken on a window as soon as it shows, for tests that open windows through the program's
// own commands, modal ones among them.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// Runs `step` once on the first visible top-level window titled `title` as soon as it shows,
// also while a modal window's own loop runs. A window that never shows is a failure, and a modal
// window left open after that is closed, so that no test waits for ever.
inline void WhenShown(const QString& title, std::function<void(QWidget&)> step) {
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, title, step = std::move(step), polls] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == title) {
                timer->stop();
                timer->deleteLater();
                step(*w);
                return;
            }
        }
        if (++*polls > 1000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no window " << title.toStdString();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        }
    });
    timer->start(5);
}
