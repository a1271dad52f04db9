// A tool window's message shows over the tool window, with the icon its kind asks for: the main
// window's services would put it over the main window, which then hides the tool window it
// answers until the message is closed.
#include "mainwindow/main_window.h"
#include "mainwindow/tool_windows.h"
#include "platform/ui/qt_ui_services.h"
#include "support/designer_window.h"
#include "support/long_paste.h"
#include "support/message_box_while.h"
#include "tools/capture/fake_screen_source.h"
#include "tools/effect_text/effect_text_window.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QWidget* ShownWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == title) {
            return w;
        }
    }
    return nullptr;
}

QPushButton* ButtonNamed(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

struct MessageCase {
    MainCommand command;
    const char* title;
    // What the user does in the window that is answered with a refusal.
    std::function<void(QWidget&)> refused;
};

} // namespace

TEST(ToolWindowMessages, ARefusalShowsOverItsToolWindowWithAWarning) {
    const MessageCase cases[] = {
        {MainCommand::EffectText, "创建特效文本",
         [](QWidget& window) {
             // A line wider than a picture may be.
             PasteCounted(static_cast<effect_text::EffectTextWindow&>(window).TextBox(),
                          QString(1 << 16, QLatin1Char('x')));
             ButtonNamed(window, QStringLiteral("确定"))->click();
         }},
        {MainCommand::SplitGif, "GIF动画分解",
         [](QWidget& window) {
             ButtonNamed(window, QStringLiteral("开始分解"))->click();
         }},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The program's own dialogs, as the designer runs them.
        platform::QtUiServices qtUi;
        capture::FakeScreenSource screen;
        capture::RecordingHost host;
        DesignerWindow g(1600, 1200, [&](DesignerWindow& w, MainWindowServices& services) {
            services.Ui = &qtUi;
            AddToolWindows(services.Windows, ToolWindowsContext{[&w]() -> MainWindow& { return w.W(); },
                                                                &qtUi, &screen, nullptr, nullptr, &host});
        });
        qtUi.SetParent(g.window.get());
        QAction* item = g.W().MenuAction(c.command);
        ASSERT_NE(item, nullptr);
        item->trigger();
        QWidget* window = ShownWindow(QString::fromUtf8(c.title));
        ASSERT_NE(window, nullptr);
        const ShownMessageBox box = MessageBoxWhile([&] { c.refused(*window); });
        ASSERT_TRUE(box.Shown);
        EXPECT_EQ(box.Owner.data(), window)
            << "shown over " << (box.Owner ? box.Owner->windowTitle().toStdString() : "nothing");
        EXPECT_EQ(box.Icon, QMessageBox::Warning);
        EXPECT_TRUE(window->isVisible());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
