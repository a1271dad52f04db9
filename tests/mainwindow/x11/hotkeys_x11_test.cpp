// The designer's hotkeys on a real X server: keys pressed through XTest are read from the
// server's key map while another window has the focus, and Ctrl+F10 / Ctrl+F9 put the window
// under the pointer / the whole screen into the document.
#include "document/pictures/picture_loading.h"
#include "mainwindow/main_window.h"
#include "platform/hotkeys/x11_key_state_source.h"
#include "platform/ui/fake_ui_services.h"
#include "support/held_keys.h"
#include "tools/capture/screenshots.h"
#include "tools/capture/x11_screen_source.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QPainter>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Polls `done` every 20 ms while Qt processes events, returning false once `ms` have passed; the
// designer's timers only run while events are processed, so a plain sleep would never let the
// routine fire.
template <typename Done> bool WaitFor(Done done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// A frameless, always-on-top window filled pure green, so a capture of it can be recognised by one
// pixel reading 0x00FF00.
class GreenWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width(), height(), QColor(0, 255, 0));
    }
};

// Live picture elements in list order, so the first capture is at index 0 and the second at index
// 1.
std::vector<const ElementRecord*> Pictures(const DesignerState& state) {
    std::vector<const ElementRecord*> list;
    for (const ElementRecord& e : state.ElementList) {
        if (e.IsLive() && e.Kind == KindPicture) {
            list.push_back(&e);
        }
    }
    return list;
}

TEST(HotkeysOnX11, CtrlF10TakesTheWindowUnderThePointerAndCtrlF9TheScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    capture::X11ScreenSource screen;
    platform::FakeUiServices ui;
    MainWindow* designer = nullptr;
    std::vector<QString> fired;
    MainWindowServices services;
    services.Ui = &ui;
    services.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    // Each hotkey's name is recorded before the capture runs; `designer` is set only after the
    // window is built, so the lambda reads it through the pointer captured by reference.
    services.Hotkeys.Routine = [&](const QString& name) {
        fired.push_back(name);
        capture::HotkeyRoutine(designer->State(), screen, ui, name);
    };
    MainWindow window(services);
    designer = &window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.Hotkeys().Watcher().TimerId(), 200);

    // Another window, with the focus, under the pointer.
    GreenWindow green;
    green.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // At 300,320 and 120 by 80, the green window covers the pointer at 340,350, so the window
    // capture should be exactly this window's size.
    green.setGeometry(300, 320, 120, 80);
    green.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&green));
    green.raise();
    green.requestActivate();
    QCursor::setPos(340, 350);
    QTest::qWait(300);

    hotkeys::X11KeyStateSource keys;
    {
        HeldKeys held(keys);
        ASSERT_TRUE(held.Press(17));
        ASSERT_TRUE(held.Press(121));
        ASSERT_TRUE(WaitFor([&] { return !fired.empty(); }, 3000));
    }
    EXPECT_EQ(fired.front(), QStringLiteral("截窗口"));
    auto pictures = Pictures(window.State());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->States[0].Width, 120);
    EXPECT_EQ(pictures[0]->States[0].Height, 80);
    // 60,40 is the middle of the 120 by 80 picture, which must be the green window's colour.
    EXPECT_EQ(DecodeBmp(pictures[0]->PictureBytes, 60, 40), 0x00FF00);

    QTest::qWait(300); // let the watcher see the keys up
    // Counting the routines fired so far lets the second wait look for a new one rather than the
    // first.
    const size_t before = fired.size();
    {
        HeldKeys held(keys);
        ASSERT_TRUE(held.Press(17));
        ASSERT_TRUE(held.Press(120));
        ASSERT_TRUE(WaitFor([&] { return fired.size() > before; }, 3000));
    }
    EXPECT_EQ(fired.back(), QStringLiteral("截屏"));
    pictures = Pictures(window.State());
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1]->States[0].Width, screen.ScreenSize().width());
    // The screen capture is as wide as the screen, and at 350,350 it must show the green window,
    // which spans x 300 to 419 and y 320 to 399.
    EXPECT_EQ(DecodeBmp(pictures[1]->PictureBytes, 350, 350), 0x00FF00);
    window.close();
}

} // namespace
