/*
 * Tells held hotkeys when the screen shows what finished work left. Gate hands HeldHotkeys an
 * AfterWork whose Ended starts a clock, marks the paint count and asks the stage to repaint, and
 * whose Settled then waits for a paint past that mark with no progress dialog visible. The event
 * filter counts paints of the watched stage, and Ended moves the filter when the stage widget has
 * changed.
 */
#include "mainwindow/hotkeys/stage_settled.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressDialog>

namespace hotkeys {

StageSettled::StageSettled(std::function<QWidget*()> stage, std::function<bool()> drawPending)
    : stage_(std::move(stage)), drawPending_(std::move(drawPending)) {}

AfterWork StageSettled::Gate() {
    // Both lambdas capture this, so the returned AfterWork must not outlive this object.
    return AfterWork{[this] { Ended(); },
                     [this] {
                         return Settled();
                     }};
}

bool StageSettled::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::Paint) {
        ++paints_;
    }
    // The filter only counts; every event is passed on.
    return QObject::eventFilter(watched, event);
}

void StageSettled::Ended() {
    // The stage is asked anew at each end, as the widget may change between works; a null function
    // or result leaves nothing watched.
    QWidget* stage = stage_ ? stage_() : nullptr;
    if (stage != watched_) {
        if (watched_) {
            watched_->removeEventFilter(this);
        }
        watched_ = stage;
        if (watched_) {
            watched_->installEventFilter(this);
        }
    }
    paintsAtEnd_ = paints_;
    sinceEnd_.start();
    // Painted again even when the work left the stage as it was.
    if (watched_) {
        watched_->update();
    }
}

bool StageSettled::ProgressWindowShows() const {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<const QProgressDialog*>(window) != nullptr) {
            return true;
        }
    }
    return false;
}

bool StageSettled::Settled() {
    // An invalid timer means Ended never ran; past kBoundMs it stops waiting, so held hotkeys
    // cannot wait forever.
    if (!sinceEnd_.isValid() || sinceEnd_.elapsed() >= kBoundMs) {
        return true;
    }
    if (ProgressWindowShows()) {
        return false;
    }
    // On the xcb platform the first kWindowSystemMs after the end always count as unsettled,
    // giving the window system time to take the progress window away.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && sinceEnd_.elapsed() < kWindowSystemMs) {
        return false;
    }
    // A stage that is missing or hidden gets no paint, so there is nothing to wait for.
    if (!watched_ || !watched_->isVisible()) {
        return true;
    }
    // The drawing asked for comes first; its picture is painted after it.
    if (drawPending_ && drawPending_()) {
        // Raising the mark makes only a paint after the pending drawing count.
        paintsAtEnd_ = paints_;
        watched_->update();
        return false;
    }
    // Settled once any paint arrived past the mark: mark 5 and count 6 passes.
    return paints_ > paintsAtEnd_;
}

} // namespace hotkeys
