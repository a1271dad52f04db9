#pragma once
// The one progress dialog of long work (importing, opening, saving, exporting): a bar with a
// cancel button over QProgressDialog, fed through a WorkProgress callback. The windows keep
// repainting while the work runs on the calling thread, because each report lets Qt handle its
// pending events; while work runs aside, the thread waits in its event loop between reports
// (the dialog is its WorkWaiter), asleep until an event comes or the work ends. The dialog is
// modal, so nothing else can change the document meanwhile. The bar stands still while the share
// is not known (a busy bar would be drawn again at the screen's rate for as long as the work
// lasts). It appears only when the work lasts longer than a moment, counted from the first report
// (so a file dialog the work opens first is never covered by it). Any dialog shown through UiServices
// while it lives (the work's result message above all) first makes it step aside: it closes
// and shows again only if the work reports on after the dialog.

#include "platform/progress/work_progress.h"
#include "platform/progress/work_wait.h"

#include <QEventLoop>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace platform {

class WorkProgressDialog : private WorkWaiter {
public:
    // `parent` null: the window active at the first report.
    explicit WorkProgressDialog(const QString& label, QWidget* parent = nullptr);
    ~WorkProgressDialog() override;
    WorkProgressDialog(const WorkProgressDialog&) = delete;
    WorkProgressDialog& operator=(const WorkProgressDialog&) = delete;

    // Valid while this object lives: shows `done`, handles pending events and answers whether
    // to go on.
    WorkProgress Callback();
    bool Cancelled() const;
    // Null until the first report, and again after it stepped aside.
    QProgressDialog* Dialog() const { return dialog_.get(); }

    // Closes the progress window of every long work under way, so that a message or a question
    // of the work is the only window asking for an answer.
    static void StepAsideForDialogs();

    // Whether long work is under way (from the making of its dialog to its end, while it stepped
    // aside for a message too): the program's events run inside it, so what would change the
    // document beneath that work (a hotkey's screenshot) waits until it ended.
    static bool WorkUnderWay();

    // How long work must have run before the dialog appears.
    static constexpr int kShowAfterMs = 400;

private:
    bool Report(double done);
    void StepAside();
    void Wait(WorkEnd& end, std::chrono::milliseconds upTo) override;
    // What the window's thread may handle now: no other command may run in the middle of this one.
    QEventLoop::ProcessEventsFlags EventFlags() const;

    QString label_;
    QWidget* parent_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::unique_ptr<QProgressDialog> retired_; // stepped aside in the middle of a report
    bool reporting_ = false;
    bool cancelled_ = false; // kept when the dialog that was cancelled stepped aside
    WorkWaiterScope waiting_{*this};
};

} // namespace platform
