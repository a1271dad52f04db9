// The tool windows open inside the screen's available area, whatever place they were given,
// with no control covering another, leaving its parent or cutting its caption; the preview opens
// large enough to show the whole frame.
#include "platform/ui/window_placement.h"

#include "document/designer_state.h"
#include "platform/ui/fake_ui_services.h"
#include "support/layout_check.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/draw_animation/draw_animation_window.h"
#include "tools/draw_animation/draw_window_place.h"
#include "tools/effect_text/effect_text_window.h"
#include "tools/export/frame_cache.h"
#include "tools/export/generate_window.h"
#include "tools/export/preview_window.h"
#include "tools/gif_split/gif_split_window.h"
#include "tools/new_element/new_element_window.h"
#include "tools/path_settings/path_settings_window.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

TEST(WindowPlacement, MovesInJustFarEnoughAndNeverLargerThanTheArea) {
    const QRect area(0, 0, 1600, 1160);
    const struct {
        QRect frame;
        QRect placed;
    } cases[] = {
        {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},  // inside: stays
        {QRect(300, 1000, 400, 600), QRect(300, 560, 400, 600)}, // bottom below the area
        {QRect(1500, -40, 400, 300), QRect(1200, 0, 400, 300)},  // past the right, above the top
        {QRect(100, 100, 2000, 1500), QRect(0, 0, 1600, 1160)},  // larger than the area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceWindowInside(c.frame, area), c.placed) << c.frame.x() << "," << c.frame.y();
    }
}

namespace {

QString Bmp(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

TEST(WindowPlacement, ToolWindowsOpenInsideTheScreenOverTheirOwner) {
    const WindowPlacement placement(*qApp);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner lies in the lower half of the screen, where a window placed under it would
    // leave the screen.
    QWidget owner;
    owner.setGeometry(200, area.bottom() - 400, 900, 380);
    owner.show();

    DesignerState state;
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
    platform::FakeUiServices ui;
    FrameCache cache;
    const QByteArray frame = QByteArray::fromBase64(Bmp(550, 400).toLatin1());
    cache.Append({frame.toStdString(), 100, 0, 0});
    background_remover::RemoverMemory memory;

    using Open = std::function<std::unique_ptr<QWidget>()>;
    const Open effectText = [&] {
        return std::make_unique<effect_text::EffectTextWindow>(state, effect_text::EffectTextServices{},
                                                               &owner);
    };
    const Open remover = [&] {
        background_remover::RemoverServices services;
        services.Ui = &ui;
        return std::make_unique<background_remover::BackgroundRemoverWindow>(state, memory, services, &owner);
    };
    const Open generate = [&] {
        return std::make_unique<GenerateWindow>(GenerateWindowContext{state, ui, {}, {}, nullptr}, &owner);
    };
    const Open windows[] = {
        effectText,
        remover,
        [&] { return std::make_unique<PreviewWindow>(cache, ui, &owner); },
        [&] { return std::make_unique<GifSplitWindow>(state, &ui, &owner); },
        [&] { return std::make_unique<NewElementWindow>(state, &ui, &owner); },
        [&] { return std::make_unique<PathSettingsWindow>(state, &owner); },
        [&] { return std::make_unique<DrawAnimationWindow>(state, ui, &owner); },
        generate,
    };
    for (const Open& open : windows) {
        std::unique_ptr<QWidget> window = open();
        SCOPED_TRACE(window->windowTitle().toStdString());
        // Where a window manager's cascade might have put it.
        window->move(area.left() + 150, area.bottom() - 100);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QString fault = WindowPlacementFault(*window, area);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        const QStringList faults = LayoutFaults(*window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    // A frameless window over the whole screen (the region overlay) keeps its place.
    QWidget overlay(nullptr, Qt::Window | Qt::FramelessWindowHint);
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    overlay.setGeometry(whole.adjusted(0, 0, 0, 40));
    overlay.show();
    EXPECT_EQ(overlay.geometry(), whole.adjusted(0, 0, 0, 40));
    overlay.hide();

    // The preview shows the whole 550 x 400 frame at once.
    PreviewWindow preview(cache, ui, &owner);
    preview.show();
    const auto* board = preview.findChild<QLabel*>(QStringLiteral("画板1"));
    ASSERT_NE(board, nullptr);
    EXPECT_GE(board->width(), 550);
    EXPECT_GE(board->height(), 400);
}

// The draw-animation window as the designer opens it: at its own place, 50 pixels in from the
// area's corner whatever the designer's place, at its own size, with its bottom row clear of the
// window's edge (the frames show their bottom borders, 创建 and 预览 do not touch the edge), and
// so again when enlarged.
TEST(WindowPlacement, TheDrawAnimationWindowOpensAtItsOwnPlaceWithItsBottomRowWhole) {
    const WindowPlacement placement(*qApp);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget designer;
    designer.setWindowTitle(QStringLiteral("designer"));
    designer.setGeometry(area.left() + 300, area.top() + 200, 1100, 800);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));

    DesignerState state;
    platform::FakeUiServices ui;
    DrawAnimationWindow window(state, ui, &designer);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft() + QPoint(50, 50));
    EXPECT_EQ(window.size(), QSize(814, 661));

    LayoutCheckOptions options;
    options.EdgeMargin = 4;
    for (const QSize size : {window.size(), window.size() + QSize(200, 150)}) {
        window.resize(size);
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QStringList faults = LayoutFaults(window, options);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Its place in areas of every kind: moved in only as far as it must, shrunk to an area smaller
// than itself (never below one pixel).
TEST(WindowPlacement, TheDrawAnimationWindowTakesItsPlaceInAnyArea) {
    const QMargins none;
    const QMargins frame(4, 24, 4, 4);
    const struct {
        const char* name;
        QRect area;
        QMargins frame;
        QPoint position;
        QSize client;
        int minimumHeight;
    } cases[] = {
        {"whole screen", QRect(0, 0, 1600, 1200), none, QPoint(50, 50), QSize(814, 661), 661},
        {"panel along the top", QRect(0, 32, 1600, 1168), frame, QPoint(50, 82), QSize(814, 661), 661},
        {"second screen", QRect(1600, 0, 1280, 1024), frame, QPoint(1650, 50), QSize(814, 661), 661},
        {"just too low", QRect(0, 0, 1024, 700), none, QPoint(50, 39), QSize(814, 661), 661},
        {"too low with a frame", QRect(0, 0, 1024, 700), frame, QPoint(50, 11), QSize(814, 661), 661},
        {"smaller than the window", QRect(0, 24, 800, 576), frame, QPoint(0, 24), QSize(792, 548), 548},
        {"1024 x 600 with a panel", QRect(0, 32, 1024, 568), frame, QPoint(50, 32), QSize(814, 540), 540},
        {"empty", QRect(0, 0, 0, 0), none, QPoint(0, 0), QSize(1, 1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawWindowPlace place = PlaceDrawWindow(c.area, c.frame);
        EXPECT_EQ(place.FramePosition, c.position);
        EXPECT_EQ(place.ClientSize, c.client);
        EXPECT_EQ(place.MinimumHeight, c.minimumHeight);
    }
}

// On a small screen (1024 x 600, with or without a panel) the real window takes the area's
// height; its bottom row lies inside it, whole, and the boxes that had to close up cover none
// of each other (the tools column and 画板设置 below it above all); the canvas scrolls.
TEST(WindowPlacement, OnASmallScreenTheDrawAnimationWindowShrinksWithNoBoxOverAnother) {
    QWidget designer; // shows the frame the window system adds
    designer.setGeometry(100, 100, 300, 200);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    LayoutCheckOptions options;
    options.EdgeMargin = 4;
    for (const QRect area : {QRect(0, 0, 1024, 600), QRect(0, 24, 1024, 576), QRect(0, 32, 1024, 568)}) {
        SCOPED_TRACE(QStringLiteral("area %1,%2 %3x%4")
                         .arg(area.x())
                         .arg(area.y())
                         .arg(area.width())
                         .arg(area.height())
                         .toStdString());
        DesignerState state;
        platform::FakeUiServices ui;
        DrawAnimationWindow window(state, ui, &designer);
        window.PlaceIn(area, FrameMarginsAround(&designer));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString fault = WindowPlacementFault(window, area);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        EXPECT_EQ(window.frameGeometry().bottom(), area.bottom());
        for (const QPushButton* button : {window.CreateButton(), window.PreviewButton()}) {
            const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window.rect().contains(inWindow))
                << button->text().toStdString() << " at " << inWindow.y() << ", window " << window.height();
        }
        const QStringList faults = LayoutFaults(window, options);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}
