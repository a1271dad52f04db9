// The draw-animation window on a real X server: the place it gives itself before it shows is the
// place the server maps it at, over a designer that lies elsewhere.
#include "document/designer_state.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/window_placement.h"
#include "platform/x11/window_queries.h"
#include "tools/draw_animation/draw_animation_window.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

TEST(DrawAnimationWindowOnX11, MapsAtItsOwnPlaceInTheScreenArea) {
    const WindowPlacement placement(*qApp);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget designer;
    designer.setGeometry(area.left() + 400, area.top() + 300, 900, 700);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));

    DesignerState state;
    platform::FakeUiServices ui;
    DrawAnimationWindow window(state, ui, &designer);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The server's word, not the widget's own record.
    const QPoint wanted = area.topLeft() + QPoint(50, 50);
    std::optional<QRect> outer;
    const bool placed = QTest::qWaitFor(
        [&] {
            outer = platform::WindowOuterRect(static_cast<platform::NativeWindow>(window.winId()));
            return outer && outer->topLeft() == wanted;
        },
        5000);
    ASSERT_TRUE(outer.has_value());
    EXPECT_TRUE(placed) << outer->x() << "," << outer->y();
    EXPECT_EQ(window.size(), QSize(814, 661));
}
