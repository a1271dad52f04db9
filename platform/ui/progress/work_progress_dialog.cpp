#include "platform/ui/progress/work_progress_dialog.h"

#include "platform/ui/title_room.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

constexpr int kSteps = 1000;

// The dialogs of the long work under way (a work may run inside another's message loop).
std::vector<WorkProgressDialog*>& LiveDialogs() {
    static std::vector<WorkProgressDialog*> live;
    return live;
}

} // namespace

WorkProgressDialog::WorkProgressDialog(const QString& label, QWidget* parent)
    : label_(label), parent_(parent) {
    LiveDialogs().push_back(this);
}

WorkProgressDialog::~WorkProgressDialog() {
    std::vector<WorkProgressDialog*>& live = LiveDialogs();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (dialog_)
        dialog_->close();
}

void WorkProgressDialog::StepAsideForDialogs() {
    for (WorkProgressDialog* work : LiveDialogs()) {
        work->StepAside();
    }
}

bool WorkProgressDialog::WorkUnderWay() {
    return !LiveDialogs().empty();
}

void WorkProgressDialog::StepAside() {
    if (!dialog_) {
        return;
    }
    cancelled_ = cancelled_ || dialog_->wasCanceled();
    // cancel() hides the dialog and keeps its show timer from bringing it back above the message
    // (it would come up there, modal, once the work had lasted a moment).
    dialog_->cancel();
    if (reporting_) {
        retired_ = std::move(dialog_); // a report is under way inside it: it goes after that
    } else {
        dialog_.reset();
    }
}

WorkProgress WorkProgressDialog::Callback() {
    return [this](double done) {
        return Report(done);
    };
}

bool WorkProgressDialog::Cancelled() const {
    return cancelled_ || (dialog_ && dialog_->wasCanceled());
}

bool WorkProgressDialog::Report(double done) {
    retired_.reset();
    const QScopedValueRollback<bool> reporting(reporting_, true);
    if (!cancelled_ && !dialog_) {
        QWidget* parent = parent_ != nullptr ? parent_ : QApplication::activeWindow();
        dialog_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("取消"), 0, kSteps, parent);
        dialog_->setWindowTitle(label_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(kShowAfterMs);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
        // Wide enough for its title, and never lower than its label, bar and button need: a
        // progress dialog pressed lower draws its bar and button as thin strips.
        const QSize needed = dialog_->sizeHint();
        dialog_->setMinimumSize(std::max(needed.width(), TitleRoomWidth(*dialog_)), needed.height());
    }
    if (Cancelled()) {
        // The work is winding down: keep the windows painted, show nothing more.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return false;
    }
    // A share not known leaves the bar as it stands. (The bar itself is drawn again only when the
    // change shows.)
    if (done >= 0) {
        const int value = static_cast<int>(std::lround(std::min(done, 1.0) * kSteps));
        if (value != dialog_->value())
            dialog_->setValue(value);
    }
    QCoreApplication::processEvents(EventFlags());
    return !Cancelled();
}

QEventLoop::ProcessEventsFlags WorkProgressDialog::EventFlags() const {
    // Until the dialog shows, the windows still take input: let them repaint, but keep clicks and
    // keys for later. (A message shown meanwhile may have made the dialog step aside.)
    const bool shown = dialog_ && dialog_->isVisible();
    return shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

void WorkProgressDialog::Wait(WorkEnd& end, std::chrono::milliseconds upTo) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        end.WaitFor(upTo);
        return;
    }
    // The loop sleeps until an event comes: this timer's, the work's end (the wake), or one of
    // the windows'.
    QTimer due;
    due.setSingleShot(true);
    due.start(upTo);
    end.SetWake([dispatcher] { dispatcher->wakeUp(); });
    const bool wasCancelled = Cancelled();
    while (due.isActive() && !end.Finished() && Cancelled() == wasCancelled) {
        QCoreApplication::processEvents(EventFlags() | QEventLoop::WaitForMoreEvents);
    }
    end.SetWake(nullptr);
}

} // namespace platform
