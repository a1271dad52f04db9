// The window's side of work run aside: between two reports the thread that waits sleeps, woken
// by the work's end, by an event of its windows or by the next report's time; a progress window
// handles its events meanwhile and leaves a bar whose share is not known still.
#include "platform/progress/work_progress.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Work that runs until it is stopped or `lasts` passed, looking at its stop every millisecond.
struct LastingWork {
    std::chrono::milliseconds lasts;
    int operator()(std::stop_token stop) const {
        const auto until = std::chrono::steady_clock::now() + lasts;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        return stop.stop_requested() ? 0 : 7;
    }
};

// Clicks 取消 on `progress`'s window once there is one, looking every 5 ms while its timer runs.
struct CancelClicker {
    explicit CancelClicker(WorkProgressDialog& progress) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, &progress] {
            QProgressDialog* dialog = progress.Dialog();
            if (clicked || dialog == nullptr)
                return;
            dialog->show();
            if (auto* cancel = dialog->findChild<QPushButton*>()) {
                cancel->click();
                clicked = true;
            }
        });
    }

    QTimer timer;
    bool clicked = false;
};

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The most reports work of `elapsedMs` may have at a human rate (no more than one in 80 ms): one
// as it begins, one as it ends, one per interval, and one for a turn cut short.
long long MostReports(qint64 elapsedMs) {
    return elapsedMs / 80 + 3;
}

} // namespace

// A caller without a window sleeps on the work's end: it is called at the report's rate, not
// every few milliseconds, and gets the result as the work ends.
TEST(WorkProgressWait, AThreadWithoutWindowsIsCalledAtTheReportsRate) {
    int calls = 0;
    QElapsedTimer wall;
    wall.start();
    const std::optional<int> result = RunWorkAside(LastingWork{600ms}, [&calls](double) {
        ++calls;
        return true;
    });
    const qint64 elapsed = wall.elapsed();
    ASSERT_EQ(result, 7);
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, MostReports(elapsed)) << elapsed << " ms";
}

// Under a progress window the thread turns its event loop while it waits: the windows' own
// events (a timer's here) are handled many times between two reports, the reports come at their
// rate, and a bar whose share is not known is not drawn again while the work runs.
TEST(WorkProgressWait, AProgressWindowHandlesEventsBetweenReportsAndLeavesAnUnknownBarStill) {
    WorkProgressDialog progress(QStringLiteral("正在打开草稿……"));
    const WorkProgress shown = progress.Callback();
    int calls = 0;
    int ticks = 0;
    int barPaintsAfterShown = -1;
    PaintCounter barPaints;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        QProgressDialog* dialog = progress.Dialog();
        if (barPaintsAfterShown < 0 && dialog != nullptr && dialog->isVisible()) {
            // Counted from the first drawing of the shown bar on.
            QApplication::processEvents();
            barPaintsAfterShown = 0;
            dialog->findChild<QProgressBar*>()->installEventFilter(&barPaints);
        }
    });
    timer.start();
    QElapsedTimer wall;
    wall.start();
    const std::optional<int> result = RunWorkAside(
        LastingWork{std::chrono::milliseconds(WorkProgressDialog::kShowAfterMs + 800)}, [&](double done) {
            ++calls;
            return shown(done);
        });
    const qint64 elapsed = wall.elapsed();
    ASSERT_EQ(result, 7);
    EXPECT_LE(calls, MostReports(elapsed)) << elapsed << " ms";
    EXPECT_GT(ticks, 2 * calls) << "the loop did not turn between reports";
    ASSERT_EQ(barPaintsAfterShown, 0) << "the progress window never showed";
    EXPECT_LE(barPaints.paints, 1);
}

// 取消 clicked while the thread waits between two reports ends the wait at once: the work is asked
// to stop, nothing comes back, and the work ends by itself.
TEST(WorkProgressWait, CancelClickedWhileWaitingStopsTheWork) {
    WorkProgressDialog progress(QStringLiteral("正在读取图片……"));
    CancelClicker clicker(progress);
    clicker.timer.start();
    const std::optional<int> result = RunWorkAside(LastingWork{60s}, progress.Callback());
    EXPECT_TRUE(clicker.clicked);
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(WaitForWorkAside(5s));
    // Work that borrows what the caller holds is waited for after the cancel, the loop asleep.
    WorkProgressDialog again(QStringLiteral("正在读取图片……"));
    CancelClicker againClicker(again);
    clicker.timer.stop();
    againClicker.timer.start();
    EXPECT_FALSE(RunBorrowingWorkAside(LastingWork{60s}, again.Callback()).has_value());
    EXPECT_TRUE(againClicker.clicked);
}
