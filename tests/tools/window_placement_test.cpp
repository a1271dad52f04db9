// The tool windows open inside the screen's available area, whatever place they were given,
// with no control covering another, leaving its parent or cutting its caption; the preview opens
// large enough to show the whole frame.
#include "platform/ui/window_placement.h"

#include "document/designer_state.h"
#include "platform/ui/fake_ui_services.h"
#include "support/layout_check.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/draw_animation/draw_animation_window.h"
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
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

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

// The draw-animation window as the designer opens it (given no place of its own): over the
// designer, at its own size, with its bottom row clear of the window's edge (the frames show
// their bottom borders, 创建 and 预览 do not touch the edge), and so again when enlarged.
TEST(WindowPlacement, TheDrawAnimationWindowOpensOverTheDesignerWithItsBottomRowWhole) {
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
    const QPoint offset = window.frameGeometry().center() - designer.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    EXPECT_GE(window.height(), 661);

    LayoutCheckOptions options;
    options.EdgeMargin = 4;
    for (const QSize size : {window.size(), window.size() + QSize(200, 150)}) {
        window.resize(size);
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QStringList faults = LayoutFaults(window, options);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}
