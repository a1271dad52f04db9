// The program's small boxes as a window manager shows them: a message box with little text and
// a progress window are wide enough for their whole titles, and a progress window cannot be
// pressed so low that its bar and button become thin strips.
#include "platform/progress/work_progress.h"
#include "platform/ui/progress/work_progress_dialog.h"
#include "platform/ui/qt_ui_services.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string Lines(const QStringList& faults) {
    return faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(DialogRoom, AMessageBoxIsWideEnoughForItsTitle) {
    platform::QtUiServices ui;
    struct Case {
        const char* text;
        const char* title; // empty: the default title
    };
    for (const Case& c : {Case{"x", ""}, Case{"保存成功！", "信息："}, Case{"1", "草稿文件读入错误"}}) {
        SCOPED_TRACE(c.text);
        QStringList faults;
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = true;
                faults = LayoutFaults(*box);
                box->accept();
            }
        });
        poll.start();
        ui.MessageBox(QString::fromUtf8(c.text), platform::MbIconInformation, QString::fromUtf8(c.title));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(faults.isEmpty()) << Lines(faults);
    }
}

TEST(DialogRoom, AProgressWindowKeepsRoomForItsTitleBarAndButton) {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    platform::WorkProgressDialog work(QStringLiteral("正在分解GIF动画……"), &owner);
    const platform::WorkProgress report = work.Callback();
    QElapsedTimer running;
    running.start();
    while ((work.Dialog() == nullptr || !work.Dialog()->isVisible()) && running.elapsed() < 10000) {
        report(0.25);
        QTest::qWait(20);
    }
    QProgressDialog* dialog = work.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    LayoutCheckOptions options;
    options.EdgeMargin = 4;
    QStringList faults = LayoutFaults(*dialog, options);
    EXPECT_TRUE(faults.isEmpty()) << Lines(faults);

    // A window manager or the user pressing it lower gets no lower than its controls need.
    dialog->resize(dialog->width(), 30);
    report(0.5);
    faults = LayoutFaults(*dialog, options);
    EXPECT_TRUE(faults.isEmpty()) << Lines(faults);
}
