#include "mainwindow/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

class FocusReturnWatcher : public QObject {
public:
    FocusReturnWatcher(QWidget* toolWindow, QWidget* stage) : QObject(toolWindow), stage_(stage) {
        toolWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Closing hides the window (also one deleted on close); the window system's own hides
        // (the main window minimised) are not a close.
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent()) {
            ReturnLater(static_cast<QWidget*>(watched), stage_);
        }
        return false;
    }

private:
    // After the window system has settled which window is active; the window may be gone by then.
    static void ReturnLater(QWidget* toolWindow, QPointer<QWidget> stage) {
        if (stage.isNull()) {
            return;
        }
        QTimer::singleShot(0, stage.data(), [tool = QPointer<QWidget>(toolWindow), stage] {
            if (stage.isNull() || (!tool.isNull() && tool->isVisible())) {
                return; // only hidden for a moment, or shown again
            }
            const QWidget* active = QApplication::activeWindow();
            if (active == nullptr || active == stage->window() || (!tool.isNull() && active == tool)) {
                ReturnFocusTo(stage);
            }
        });
    }

    QPointer<QWidget> stage_;
};

} // namespace

void ReturnFocusWhenClosed(QWidget* toolWindow, QWidget* stage) {
    if (toolWindow != nullptr && stage != nullptr) {
        new FocusReturnWatcher(toolWindow, stage);
    }
}

void ReturnFocusTo(QWidget* stage) {
    if (stage == nullptr || !stage->window()->isVisible()) {
        return;
    }
    stage->window()->activateWindow();
    stage->setFocus(Qt::ActiveWindowFocusReason);
}
