// 工具 → 截屏 through the real menu on a real X server: the picture shows the designer as it is
// once the menu has gone, not the menu that started the command.
#include "mainwindow/main_window.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/capture/menu_clearance.h"
#include "tools/capture/x11_screen_source.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only the start of the caption is matched, so text after the name does not stop a match; the
// first match wins, and nullptr means none.
QAction* ActionStartingWith(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* action : actions) {
        if (action->text().startsWith(caption)) {
            return action;
        }
    }
    return nullptr;
}

// The share of sampled points of `area` where the two pictures agree within a small tolerance.
double Agreement(const QImage& a, const QImage& b, const QRect& area) {
    // Every third pixel in each direction is sampled and each channel may differ by up to 8; for a
    // 9 by 9 area that is 9 samples, and an empty area gives 0.
    int same = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            ++all;
            if (std::abs(qRed(p) - qRed(q)) <= 8 && std::abs(qGreen(p) - qGreen(q)) <= 8 &&
                std::abs(qBlue(p) - qBlue(q)) <= 8) {
                ++same;
            }
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(same) / all;
}

TEST(MenuScreenshotOnX11, ToolsScreenshotDoesNotShowTheMenu) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    capture::X11ScreenSource screen;
    ASSERT_TRUE(screen.Available());
    platform::FakeUiServices ui;
    MainWindow* designer = nullptr;
    MainWindowServices services;
    services.Ui = &ui;
    services.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    // As the program wires the menu item.
    services.Windows[MainCommand::Screenshot] = [&](QWidget*) -> QWidget* {
        capture::ScreenshotFromMenu(designer->State(), screen, ui);
        return nullptr;
    };
    MainWindow window(services);
    designer = &window;
    // A fixed geometry keeps the menu over the designer, so the area it covered shows the designer
    // in the reference picture.
    window.setGeometry(50, 50, 1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The pause lets the window finish drawing before the menu-free reference is taken from the
    // screen.
    QTest::qWait(300);
    // The designer as it shows without a menu.
    const QImage before = screen.Screen();

    QMenuBar* bar = window.menuBar();
    QAction* tools = ActionStartingWith(bar->actions(), QStringLiteral("工具"));
    ASSERT_NE(tools, nullptr);
    // Clicking the 工具 title opens its menu as the active popup, which must appear and be exposed
    // before its actions are looked up.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::qWait(200);
    QAction* shot = ActionStartingWith(menu->actions(), QStringLiteral("截屏"));
    ASSERT_NE(shot, nullptr);
    // The menu's area is kept before the click: once the menu closes, this is the region where the
    // picture must show the designer instead.
    const QRect menuArea = menu->geometry();
    // Hovering the item first and then clicking its centre goes through the menu as a user's
    // pointer does.
    menu->setActiveAction(shot);
    QTest::qWait(100);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(shot).center());

    // The capture is expected as the first element, so the wait ends as soon as the list is
    // non-empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.State().ElementList.empty(); }, 3000));
    const std::string& bytes = window.State().ElementList.front().PictureBytes;
    // The element holds BMP bytes; converting to RGB32 makes its pixels comparable with the screen
    // grab, whose size it must match.
    const QImage picture =
        QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP")
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.size(), before.size());
    // Over 95% of the samples in the former menu area must match the menu-free view; a picture
    // that still showed the menu would mostly differ there.
    EXPECT_GT(Agreement(picture, before, menuArea.intersected(picture.rect())), 0.95);
    window.close();
}

} // namespace
