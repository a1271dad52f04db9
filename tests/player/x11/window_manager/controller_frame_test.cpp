// The player on a 1024 x 600 screen under openbox: once the window manager has framed the
// controller window 控制器, its whole frame, title bar and borders included, lies on the screen,
// beside the main window where there is room and pulled in where there is not.
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_window.h"
#include "player/test_payloads.h"
#include "support/server_frame.h"
#include "window_manager_tests.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(PlayerControllerFrame, TheWholeFrameIsOnTheScreenForAnyStage) {
    if (!WindowManagerMissing().empty()) {
        GTEST_SKIP() << WindowManagerMissing();
    }
    const QRect screen(QPoint(0, 0), kWindowManagerScreen);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), screen);
    const struct {
        int width, height;
    } stages[] = {
        {550, 400},  // room beside the main window only by the width of the screen's edge
        {1024, 600}, // full screen: pulled in at the lower right
        {900, 500},  // too wide and too high to sit beside: over the main window's corner
        {300, 200},  // room to spare
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(std::to_string(stage.width) + "x" + std::to_string(stage.height));
        platform::FakeSoundService sound;
        platform::FakeUiServices ui;
        PlayerWindow window(player_test::Payload(player_test::Draft(
                                player_test::Header(stage.width, stage.height, 0xFFFFFF, 1, "10"), {})),
                            sound, ui);
        ASSERT_TRUE(window.Start());
        ControllerWindow* controller = window.Controller();
        ASSERT_NE(controller, nullptr);
        const QPoint corner(window.Layout().ControllerLeft, window.Layout().ControllerTop);
        std::optional<QRect> frame;
        // On the screen; and where it has room, beside the main window as the layout puts it, not
        // moved in further than it must.
        const auto placed = [&] {
            frame = ServerFrame(*controller);
            if (!frame || !screen.contains(*frame)) {
                return false;
            }
            return !screen.contains(QRect(corner, frame->size())) || frame->topLeft() == corner;
        };
        const bool done = QTest::qWaitFor(placed, kFrameBound);
        ASSERT_TRUE(frame.has_value()) << "never framed";
        EXPECT_TRUE(done) << "frame " << RectText(*frame) << ", the layout's corner " << corner.x() << ","
                          << corner.y();
    }
}
