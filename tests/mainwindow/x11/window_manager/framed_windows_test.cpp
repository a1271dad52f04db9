// The designer maximised on a 1024 x 600 screen under openbox, and the windows it opens through
// their own commands: once the window manager has framed a window, the whole frame, title bar
// included, lies on the screen's area and over the window it belongs to, where the user can take
// it by its title bar and reach its buttons.
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/tool_windows.h"
#include "platform/ui/window_dialogs.h"
#include "platform/ui/window_placement.h"
#include "support/designer_window.h"
#include "support/server_frame.h"
#include "support/when_shown.h"
#include "tools/capture/fake_screen_source.h"
#include "window_manager_tests.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Waits until the window manager has framed `window` and the frame lies inside `area` and over
// `owner`'s frame; fails with where it lies when it does not in time.
void ExpectFramedInside(const QWidget& window, const QRect& area, const QRect& owner) {
    std::optional<QRect> frame;
    const bool inside = QTest::qWaitFor(
        [&] {
            frame = ServerFrame(window);
            return frame && area.contains(*frame) && owner.contains(*frame);
        },
        kFrameBound);
    ASSERT_TRUE(frame.has_value()) << "never framed: " << window.windowTitle().toStdString();
    EXPECT_TRUE(inside) << window.windowTitle().toStdString() << ": frame " << RectText(*frame)
                        << ", screen area " << RectText(area) << ", owner " << RectText(owner);
}

// The designer as its user starts it, maximised and framed, with every window the program
// registers.
struct FramedDesigner : DesignerWindow {
    FramedDesigner()
        : DesignerWindow(
              kWindowManagerScreen.width(), kWindowManagerScreen.height(),
              [this](DesignerWindow& w, MainWindowServices& services) {
                  w.WriteSetting("设定", "默认帧数", "2");
                  AddDialogWindows(
                      services.Windows,
                      DialogWindowsContext{[this]() -> DesignerState& { return S(); }, &ui, {}, {}});
                  AddToolWindows(services.Windows, ToolWindowsContext{[this]() -> MainWindow& { return W(); },
                                                                      &ui, &screen, nullptr, nullptr, &host});
              }) {
        W().showMaximized();
    }

    const WindowPlacement placement{*qApp};
    capture::FakeScreenSource screen{QImage(kWindowManagerScreen, QImage::Format_RGB32)};
    capture::RecordingHost host;
};

struct WindowCase {
    const char* title;
    std::function<void(FramedDesigner&)> open; // as the user opens it
};

std::function<void(FramedDesigner&)> Menu(MainCommand command) {
    return [command](FramedDesigner& g) {
        QAction* action = g.W().MenuAction(command);
        ASSERT_NE(action, nullptr);
        action->trigger();
    };
}

class FramedWindows : public testing::Test {
protected:
    void SetUp() override {
        if (!WindowManagerMissing().empty()) {
            GTEST_SKIP() << WindowManagerMissing();
        }
    }
};

} // namespace

TEST_F(FramedWindows, EachWindowTheDesignerOpensHasItsWholeFrameOnTheScreenOverTheDesigner) {
    FramedDesigner g;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kWindowManagerScreen);
    // Maximised, its frame fills the area.
    std::optional<QRect> designer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            designer = ServerFrame(g.W());
            return designer == area;
        },
        kFrameBound))
        << (designer ? RectText(*designer) : "never framed");

    const WindowCase cases[] = {
        {"背景清除器", Menu(MainCommand::BackgroundRemover)},
        {"新建动画元素", Menu(MainCommand::NewElement)},
        {"GIF动画分解", Menu(MainCommand::SplitGif)},
        {"动画录制", Menu(MainCommand::RecordAnimation)},
        {"绘制动画", Menu(MainCommand::DrawElement)},
        {"设定背景图片",
         [](FramedDesigner& d) {
             d.W().Properties()->BackgroundPictureButton()->click();
         }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.title);
        bool checked = false;
        WhenShown(QString::fromUtf8(c.title), [&](QWidget& window) {
            ExpectFramedInside(window, area, *designer);
            window.close();
            checked = true;
        });
        c.open(g);
        EXPECT_TRUE(QTest::qWaitFor([&checked] { return checked; }, kFrameBound * 2));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FramedWindows, AToolWindowsMessageHasItsWholeFrameOverTheToolWindow) {
    FramedDesigner g;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    bool checked = false;
    WhenShown(QStringLiteral("背景清除器"), [&](QWidget& tool) {
        std::optional<QRect> owner;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (owner = ServerFrame(tool)).has_value(); }, kFrameBound));
        // Its messages show through dialogs of its own, as the tool windows' do.
        platform::WindowDialogs dialogs(nullptr, &tool);
        WhenShown(QStringLiteral("提示"), [&](QWidget& message) {
            ExpectFramedInside(message, area, *owner);
            message.close();
            checked = true;
        });
        dialogs.MessageBox(QStringLiteral("没有可清除的背景。"), 0, QStringLiteral("提示"));
        tool.close();
    });
    QAction* action = g.W().MenuAction(MainCommand::BackgroundRemover);
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&checked] { return checked; }, kFrameBound * 2));
}
