// The draw-animation window on a real X server with a screen of 1024 x 600: the wheel turned over
// the canvas, as the server delivers it, scrolls the canvas area the way it turns.
#include "document/doc_fixture.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/window_placement.h"
#include "platform/x11/x11_connection.h"
#include "tools/draw_animation/draw_animation_window.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

namespace {

// Turns the wheel at a point of the screen through the server's test extension: the pointer
// moves there, then button 4 (away from the user) or 5 (toward) is pressed and let go per step.
bool TurnWheelAt(QPoint global, int steps) {
    xcb_connection_t* c = platform::x11::Connection();
    if (c == nullptr) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(global.x()),
                        static_cast<int16_t>(global.y()), 0);
    const uint8_t button = steps < 0 ? 4 : 5;
    for (int i = 0; i < std::abs(steps); ++i) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    xcb_flush(c);
    return true;
}

} // namespace

TEST(DrawAnimationWheelOnX11, TheWheelOverTheCanvasScrollsItTheWayItTurns) {
    DocFixture doc(1);
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.PlaceIn(QRect(0, 0, 1024, 600), QMargins());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the canvas fits: nothing to scroll";
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), 0) << "the canvas opens at its top";

    QWidget* canvas = window.CanvasWidget();
    const QPoint over = canvas->mapToGlobal(QPoint(200, 150));
    ASSERT_TRUE(TurnWheelAt(over, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 3000)) << "a step down scrolls down";
    const int afterOne = bar->value();
    ASSERT_TRUE(TurnWheelAt(canvas->mapToGlobal(QPoint(200, 150)), 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 3000))
        << "down to the end: " << bar->value() << " of " << bar->maximum() << " (one step " << afterOne
        << ")";
    ASSERT_TRUE(TurnWheelAt(canvas->mapToGlobal(QPoint(200, 150)), -20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; }, 3000))
        << "up to the top: " << bar->value();
}
