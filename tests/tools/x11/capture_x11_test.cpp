// Screenshots, window queries and the region overlay on a real X server (run under Xvfb).
#include "document/doc_fixture.h"
#include "document/pictures/picture_loading.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/x11/window_queries.h"
#include "support/wait_until.h"
#include "tools/capture/capture_area.h"
#include "tools/capture/region_overlay_window.h"
#include "tools/capture/screenshots.h"
#include "tools/capture/x11_screen_source.h"

#include <QCursor>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kRed = 0x0000FF; // DecodeBmp colours: red in the low byte
constexpr int kBlue = 0xFF0000;

// Left half red, right half blue, at a known place on the screen.
class PatternWindow : public QRasterWindow {
protected:
    // Fills with width() - width() / 2 on the right so an odd width leaves no unpainted column. At
    // 200 pixels, columns 0 to 99 are red and 100 to 199 are blue.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), QColor(255, 0, 0));
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor(0, 0, 255));
    }
};

// Each test that builds one gets a fresh window at (200, 150), so it covers screen x 200 to 399
// and y 150 to 249.
struct PatternFixture {
    PatternFixture() {
        // Frameless, so the client and outer rectangles coincide, which the window-query test
        // checks. Staying on top keeps other test windows from covering the pattern.
        window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setTitle(QStringLiteral("图案窗口"));
        window.setGeometry(200, 150, 200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.raise();
        // Waits after raising so the drawn pattern is on the screen before any capture reads it.
        QTest::qWait(300);
    }
    PatternWindow window;
    capture::X11ScreenSource screen;
};

TEST(CaptureOnX11, ScreenshotOfOurWindowHasItsColoursAtItsPlace) {
    PatternFixture f;
    ASSERT_TRUE(f.screen.Available());
    DocFixture doc;
    platform::FakeUiServices ui;
    capture::ScreenshotToElement(doc.state, f.screen, ui);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    const ElementRecord& shot = doc.state.ElementList[0];
    EXPECT_EQ(shot.Kind, KindPicture);
    EXPECT_EQ(shot.States[0].Width, f.screen.ScreenSize().width());
    // Screen x 250 lies in the window's red left half and x 350 in its blue right half. Column 199
    // is just left of the window.
    EXPECT_EQ(DecodeBmp(shot.PictureBytes, 250, 200), kRed);
    EXPECT_EQ(DecodeBmp(shot.PictureBytes, 350, 200), kBlue);
    EXPECT_NE(DecodeBmp(shot.PictureBytes, 199, 200), kRed);

    // The client area of our window, counted from its own origin.
    const auto id = static_cast<platform::NativeWindow>(f.window.winId());
    // With all four numbers zero and a window id, the test expects the whole 200 x 100 client
    // area, with coordinates counted from the window's own origin.
    const std::string client = capture::CaptureScreenArea(f.screen, 0, 0, 0, 0, id);
    int w = 0;
    int h = 0;
    LoadPictureFromBytes(client, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(DecodeBmp(client, 10, 10), kRed);
    EXPECT_EQ(DecodeBmp(client, 190, 90), kBlue);
}

TEST(CaptureOnX11, WindowShotTakesTheWindowUnderThePointer) {
    PatternFixture f;
    // (290, 190) lies inside the pattern window, 90 pixels from its left and 40 from its top.
    QCursor::setPos(290, 190);
    QTest::qWait(100);
    const auto id = static_cast<platform::NativeWindow>(f.window.winId());
    EXPECT_EQ(capture::WindowUnderMouse(f.screen), id);
    DocFixture doc;
    platform::FakeUiServices ui;
    capture::WindowShotToElement(doc.state, f.screen, ui);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    const ElementRecord& shot = doc.state.ElementList[0];
    EXPECT_EQ(shot.States[0].Width, 200);
    EXPECT_EQ(shot.States[0].Height, 100);
    // The shot is the window alone. Its width is 200, so its halves split at x 100, putting 10 in
    // the red half and 150 in the blue half.
    EXPECT_EQ(DecodeBmp(shot.PictureBytes, 10, 50), kRed);
    EXPECT_EQ(DecodeBmp(shot.PictureBytes, 150, 50), kBlue);
}

// A window of our own with a green panel (a control without an X window of its own) inside.
TEST(CaptureOnX11, WindowShotOverOurOwnWindowTakesTheControlUnderThePointer) {
    QWidget top;
    top.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    top.setGeometry(500, 300, 300, 200);
    top.setAutoFillBackground(true);
    top.setPalette(QPalette(QColor(255, 0, 0)));
    QWidget panel(&top);
    // On the screen the panel covers x 540 to 659 and y 330 to 419.
    panel.setGeometry(40, 30, 120, 90);
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(QColor(0, 255, 0)));
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    top.raise();
    QTest::qWait(300);
    capture::X11ScreenSource screen;
    DocFixture doc;
    platform::FakeUiServices ui;

    // (600, 380) lies inside the panel, so only the panel's 120 x 90 is taken. (60, 45) is its
    // centre.
    QCursor::setPos(600, 380); // over the panel
    QTest::qWait(100);
    capture::WindowShotToElement(doc.state, screen, ui);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    EXPECT_EQ(doc.state.ElementList[0].States[0].Width, 120);
    EXPECT_EQ(doc.state.ElementList[0].States[0].Height, 90);
    EXPECT_EQ(DecodeBmp(doc.state.ElementList[0].PictureBytes, 60, 45), 0x00FF00);

    // (780, 480) lies inside the top window, which covers x 500 to 799, but beside the panel,
    // which ends at 659.
    QCursor::setPos(780, 480); // over the window beside the panel: the whole window
    QTest::qWait(100);
    capture::WindowShotToElement(doc.state, screen, ui);
    ASSERT_EQ(doc.state.ElementList.size(), 2u);
    EXPECT_EQ(doc.state.ElementList[1].States[0].Width, 300);
    EXPECT_EQ(doc.state.ElementList[1].States[0].Height, 200);
    EXPECT_EQ(DecodeBmp(doc.state.ElementList[1].PictureBytes, 5, 5), kRed);
    // In the whole-window picture, (100, 75) falls in the panel's span of 40 to 159 by 30 to 119.
    // (5, 5) is bare red window.
    EXPECT_EQ(DecodeBmp(doc.state.ElementList[1].PictureBytes, 100, 75), 0x00FF00);
}

TEST(CaptureOnX11, WindowQueriesDescribeOurWindow) {
    PatternFixture f;
    const auto id = static_cast<platform::NativeWindow>(f.window.winId());
    EXPECT_TRUE(platform::IsWindowValid(id));
    EXPECT_FALSE(platform::IsWindowMinimised(id));
    EXPECT_EQ(platform::WindowClientRect(id).value_or(QRect()), QRect(200, 150, 200, 100));
    EXPECT_EQ(platform::WindowOuterRect(id).value_or(QRect()), QRect(200, 150, 200, 100))
        << "no window manager";
    EXPECT_EQ(platform::WindowTitle(id), QStringLiteral("图案窗口"));
    int width = 0;
    int height = 0;
    EXPECT_TRUE(capture::WindowRectOf(f.screen, id, width, height));
    EXPECT_EQ(width, 200);
    // Activates the window so that the active-window query below has something to report.
    f.window.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f.window));
    EXPECT_EQ(platform::ActiveWindow(), id) << "the focus window on a bare server";

    // Once hidden, the window counts as minimised, and capturing it yields empty bytes rather than
    // a picture.
    f.window.hide();
    QTest::qWait(200);
    EXPECT_TRUE(platform::IsWindowMinimised(id));
    EXPECT_TRUE(capture::CaptureScreenArea(f.screen, 0, 0, 10, 10, id).empty());
    EXPECT_FALSE(platform::IsWindowValid(0));
    EXPECT_FALSE(platform::IsWindowValid(0x7FFFFFF0));
}

TEST(CaptureOnX11, OverlayDragGivesTheRegionAndItsPicture) {
    PatternFixture f;
    DesignerState state;
    int finished = 0;
    // The callback counts finishes, so the test can check that finishing the selection calls it
    // exactly once.
    QPointer<capture::RegionSelectOverlay> overlay =
        capture::OpenRegionOverlay(state, f.screen, [&] { ++finished; });
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
    // The overlay covers the whole screen from (0, 0).
    EXPECT_EQ(overlay->geometry(), QRect(QPoint(0, 0), f.screen.ScreenSize()));
    // The overlay shows the frozen screen.
    EXPECT_EQ(overlay->Overlay().Visible().pixel(250, 200) & 0xFFFFFF, 0xFF0000u);

    QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(200, 150));
    QTest::mouseMove(overlay, QPoint(300, 200));
    QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    // The information box is expected at (310, 100): 10 pixels right of the release x of 300,
    // level with the drag's top.
    EXPECT_EQ(overlay->Overlay().InfoPosition(), QPoint(310, 100));
    // A double click inside the selection ends it.
    QTest::mouseDClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(state.RecordRegion.left, 100);
    EXPECT_EQ(state.RecordRegion.top, 100);
    // Right and bottom come out one past the release point (300, 200 becomes 301, 201), so the
    // region is 200 x 100 counted exclusively.
    EXPECT_EQ(state.RecordRegion.right, 301);
    EXPECT_EQ(state.RecordRegion.bottom, 201);
    // The QPointer becomes null once the overlay deletes itself after finishing.
    EXPECT_TRUE(WaitUntil([&] { return overlay.isNull(); }, 2000));
    QTest::qWait(200);

    // The region's picture: 200 x 100 from (100, 100); our window starts at (200, 150).
    const std::string picture = capture::CaptureRecordRegion(f.screen, state.RecordRegion);
    int w = 0;
    int h = 0;
    LoadPictureFromBytes(picture, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    // Picture point (150, 75) is screen (250, 175), inside the window's red half. (50, 25) is
    // screen (150, 125), left of and above the window.
    EXPECT_EQ(DecodeBmp(picture, 150, 75), kRed);
    EXPECT_NE(DecodeBmp(picture, 50, 25), kRed);
}

} // namespace
