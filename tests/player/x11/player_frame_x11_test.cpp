// The player's main window on an X server with a window manager that frames windows some time
// after they are mapped, as desktops do: leaving full screen gives 800 x 600 with the frame
// counted, also when the player started in full screen and no frame had been seen yet.

#include "fake_window_manager.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_window.h"
#include "player/test_payloads.h"
#include "support/wait_until.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace player_test;

std::string StagePayload(int width, int height) {
    return Payload(Draft(Header(width, height, 0xFFFFFF, 1, "10"), {}));
}

// The window's outer rectangle as the X server has it: its frame's, when a frame holds it.
QRect OuterOnServer(QWidget& window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t top = static_cast<xcb_window_t>(window.winId());
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        const xcb_window_t parent = tree != nullptr ? tree->parent : root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            break;
        }
        top = parent;
    }
    QRect outer;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (g != nullptr) {
        outer = QRect(g->x, g->y, g->width, g->height);
    }
    std::free(g);
    xcb_disconnect(c);
    return outer;
}

// The window's own rectangle as the X server has it, on the screen.
QRect ClientOnServer(QWidget& window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto client = static_cast<xcb_window_t>(window.winId());
    QRect rect;
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, root, 0, 0), nullptr);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr);
    if (at != nullptr && g != nullptr) {
        rect = QRect(at->dst_x, at->dst_y, g->width, g->height);
    }
    std::free(at);
    std::free(g);
    xcb_disconnect(c);
    return rect;
}

std::string Described(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           ", " + std::to_string(r.y());
}

std::string Described(QWidget& window) {
    return "outer " + Described(OuterOnServer(window)) + "; client " + Described(ClientOnServer(window)) +
           ", " + std::to_string(window.width()) + " x " + std::to_string(window.height()) +
           " as it sees itself";
}

} // namespace

TEST(PlayerFrame, LeavingFullScreenCountsTheFrameAfterAFullScreenStart) {
    FakeWindowManager manager;
    if (!manager.Ok()) {
        GTEST_SKIP() << "another window manager holds the screen";
    }
    const QSize frame(FakeWindowManager::kLeft + FakeWindowManager::kRight,
                      FakeWindowManager::kTop + FakeWindowManager::kBottom);
    platform::FakeSoundService sound;
    platform::FakeUiServices ui;
    PlayerWindow window(StagePayload(4000, 300), sound, ui); // wider than any screen
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.FullScreenChecked());
    QAction* fullScreen = window.Menu()->actions().front();
    // 800 x 600 at the top left with the frame, on the server and as the window sees itself. The
    // client's own rectangle is looked at too: an unframed client of 800 x 600 at the corner is
    // not the window asked for, though it has the same outer rectangle.
    const auto windowed = [&] {
        return OuterOnServer(window) == QRect(0, 0, 800, 600) &&
               ClientOnServer(window) == QRect(QPoint(FakeWindowManager::kLeft, FakeWindowManager::kTop),
                                               QSize(800, 600) - frame) &&
               window.size() == QSize(800, 600) - frame;
    };

    fullScreen->trigger(); // leaves full screen: the frame comes only after this
    EXPECT_FALSE(window.FullScreenChecked());
    EXPECT_TRUE(WaitUntil(windowed, 5000)) << Described(window);

    // Full screen again and out: the frame seen is counted at once.
    fullScreen->trigger();
    EXPECT_TRUE(window.FullScreenChecked());
    const QSize screen = window.screen()->geometry().size();
    EXPECT_TRUE(WaitUntil(
        [&] { return OuterOnServer(window) == QRect(QPoint(0, 0), screen) && window.size() == screen; },
        5000));
    fullScreen->trigger();
    EXPECT_TRUE(WaitUntil(windowed, 5000)) << Described(window);
}
