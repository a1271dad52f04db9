// A tool window that opens a file dialog is in front again when the dialog closes, although the
// dialog belongs to the main window, which the window manager activates when it goes.
#include "document/doc_fixture.h"
#include "platform/ui/qt_ui_services.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/capture/fake_screen_source.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QPushButton* ButtonWithText(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(ToolWindowFront, BackgroundRemoverComesBackInFrontWhenItsFileDialogCloses) {
    DocFixture doc(3);
    QWidget main;
    main.resize(500, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    platform::QtUiServices ui(&main);
    QImage screenPicture(100, 80, QImage::Format_RGB32);
    screenPicture.fill(Qt::blue);
    capture::FakeScreenSource screen{screenPicture};
    background_remover::RemoverMemory memory;
    background_remover::RemoverServices services;
    services.Screen = &screen;
    services.Ui = &ui;
    background_remover::BackgroundRemoverWindow remover(doc.state, memory, services, &main);

    for (const QString& caption : {QStringLiteral("载入背景"), QStringLiteral("载入前景")}) {
        SCOPED_TRACE(caption.toStdString());
        remover.show();
        remover.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &remover; }, 2000));
        QPushButton* load = ButtonWithText(remover, caption);
        ASSERT_NE(load, nullptr);

        // Cancels the dialog once it shows, and activates the main window as the window manager
        // does when a dialog of the main window goes.
        bool dialogSeen = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialogSeen = true;
                dialog->reject();
                main.activateWindow();
            }
        });
        answer.start(20);
        QTest::mouseClick(load, Qt::LeftButton);
        answer.stop();
        EXPECT_TRUE(dialogSeen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &remover; }, 1000));
    }
}

} // namespace
