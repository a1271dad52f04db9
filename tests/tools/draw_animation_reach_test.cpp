// The draw-animation window on a small screen, used as a user would: every row of the canvas can
// be scrolled to and painted, the scroll bar lies beside the canvas rather than at the far edge
// of the window, and the window cannot be made so small that a control is out of reach. (The
// wheel is turned on a real X server: tests/tools/x11/draw_animation_wheel_x11_test.cpp.)
#include "document/doc_fixture.h"
#include "document/pictures/picture_loading.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/window_placement.h"
#include "support/layout_check.h"
#include "tools/draw_animation/draw_animation_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A press, a move and a release at window coordinates, each to the widget under the pointer (the
// pressed one keeps the mouse until the release, as the window system grabs it).
void DragAt(QWidget& window, QPoint from, QPoint to) {
    QWidget* target = window.childAt(from);
    ASSERT_NE(target, nullptr);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, from));
    QTest::mouseMove(target, target->mapFrom(&window, to));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, to));
}

QAction* MenuItem(QWidget& window, const QString& text) {
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (QAction* menu : bar->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == text) {
                    return item;
                }
            }
        }
    }
    return nullptr;
}

struct SmallScreen {
    QWidget designer;
    DocFixture doc{1};
    platform::FakeUiServices ui;
    std::unique_ptr<DrawAnimationWindow> window;

    SmallScreen() {
        designer.setGeometry(100, 100, 300, 200);
        designer.show();
        window = std::make_unique<DrawAnimationWindow>(doc.state, ui, &designer);
        window->PlaceIn(QRect(0, 0, 1024, 600), FrameMarginsAround(&designer));
        window->show();
    }
};

} // namespace

TEST(DrawAnimationReach, OnA1024x600ScreenTheLastCanvasRowIsScrolledToAndPainted) {
    SmallScreen screen;
    DrawAnimationWindow& window = *screen.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    QWidget* canvas = window.CanvasWidget();
    ASSERT_TRUE(bar->isVisible()) << "the canvas fits: the screen shows nothing to test";
    EXPECT_EQ(bar->value(), 0) << "the canvas opens at its top";

    // The bar lies just right of the canvas and its size handles, not at the far edge.
    const int canvasRight = canvas->mapTo(&window, QPoint(canvas->width(), 0)).x();
    const int barLeft = bar->mapTo(&window, QPoint(0, 0)).x();
    EXPECT_GE(barLeft, canvasRight);
    EXPECT_LE(barLeft - canvasRight, 16) << "bar at " << barLeft << ", canvas ends at " << canvasRight;

    // A click on the bar's lower part pages down; the canvas scrolls to its end.
    for (int i = 0; i < 10 && bar->value() < bar->maximum(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
    }
    ASSERT_EQ(bar->value(), bar->maximum());

    // Row 439 shows inside the area, with nothing over it, and takes a stroke.
    const QPoint rowStart = canvas->mapTo(&window, QPoint(20, kPaintCanvasHeight - 1));
    const QPoint rowEnd = canvas->mapTo(&window, QPoint(300, kPaintCanvasHeight - 1));
    const QRect shown(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
    ASSERT_TRUE(shown.contains(rowStart))
        << "row 439 at " << rowStart.y() << ", area ends at " << shown.bottom();
    ASSERT_EQ(window.childAt(rowStart), canvas) << "something lies over the canvas's last row";
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->text() == "直线") {
            box->click();
        }
    }
    DragAt(window, rowStart, rowEnd);
    QAction* add = MenuItem(window, "添加画板为帧");
    ASSERT_NE(add, nullptr);
    add->trigger();
    ASSERT_FALSE(window.Session().Frames.empty());
    const QImage frame = PictureBytesToImage(window.Session().Frames.back().Picture);
    ASSERT_EQ(frame.height(), kPaintCanvasHeight);
    int inked = 0;
    for (int x = 20; x <= 300; ++x) {
        inked += frame.pixelColor(x, kPaintCanvasHeight - 1) == QColor(Qt::black) ? 1 : 0;
    }
    EXPECT_GT(inked, 270) << "the stroke across row 439 is in the saved frame";
}

// Dragged as small as it goes, the window still shows every control whole: 创建 and 预览, the
// whole of 画板设置, the delay row; none lies over another.
TEST(DrawAnimationReach, AtItsMinimumSizeEveryControlCanBeReached) {
    SmallScreen screen;
    DrawAnimationWindow& window = *screen.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(window.minimumWidth(), 400);
    window.resize(400, 300); // as a drag at the corner would ask
    EXPECT_EQ(window.size(), window.minimumSize());
    QApplication::processEvents();
    for (const QPushButton* button : {window.CreateButton(), window.PreviewButton()}) {
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << button->text().toStdString();
    }
    LayoutCheckOptions options;
    options.EdgeMargin = 4;
    const QStringList faults = LayoutFaults(window, options);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
