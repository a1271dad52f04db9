#include "platform/ui/progress/work_progress_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kSteps = 1000;
}

WorkProgressDialog::WorkProgressDialog(const QString& label, QWidget* parent)
    : label_(label), parent_(parent) {}

WorkProgressDialog::~WorkProgressDialog() {
    if (dialog_)
        dialog_->close();
}

WorkProgress WorkProgressDialog::Callback() {
    return [this](double done) {
        return Report(done);
    };
}

bool WorkProgressDialog::Cancelled() const {
    return dialog_ && dialog_->wasCanceled();
}

bool WorkProgressDialog::Report(double done) {
    if (!dialog_) {
        QWidget* parent = parent_ != nullptr ? parent_ : QApplication::activeWindow();
        dialog_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("取消"), 0, kSteps, parent);
        dialog_->setWindowTitle(label_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(kShowAfterMs);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
    }
    if (dialog_->wasCanceled()) {
        // The work is winding down: keep the windows painted, show nothing more.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return false;
    }
    if (done < 0) {
        dialog_->setRange(0, 0); // busy: how far it got is not known
    } else {
        if (dialog_->maximum() != kSteps)
            dialog_->setRange(0, kSteps);
        const int value = static_cast<int>(std::lround(std::min(done, 1.0) * kSteps));
        if (value != dialog_->value())
            dialog_->setValue(value);
    }
    // Until the dialog shows, the windows still take input: let them repaint, but keep clicks
    // and keys for later so no other command runs in the middle of this one.
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    return !dialog_->wasCanceled();
}

} // namespace platform
