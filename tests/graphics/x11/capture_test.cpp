// Screen and window capture on a real X server (run under Xvfb).
#include "graphics/bitmap_tools.h"
#include "platform/gdi/gdi.h"
#include "platform/x11/screen_capture.h"

#include <QPainter>
#include <QRasterWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Left half red, right half blue.
class PatternWindow : public QRasterWindow {
protected:
    // The split sits at width() / 2, and the right fill is width() - width() / 2 wide, so an odd
    // width leaves no column unpainted; at 200 × 150, x 0 to 99 is red and x 100 to 199 is blue.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), Qt::red);
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::blue);
    }
};

// A COLORREF holds red in its low byte, green in the next and blue in the third, and thresholds
// are used instead of exact values so near-red pixels still count.
bool IsRed(COLORREF c) {
    return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 50 && ((c >> 16) & 0xFF) < 50;
}
bool IsBlue(COLORREF c) {
    return (c & 0xFF) < 50 && ((c >> 8) & 0xFF) < 50 && ((c >> 16) & 0xFF) > 200;
}

TEST(Capture, ScreenAndWindowClientShowThePaintedPattern) {
    ASSERT_TRUE(platform::CaptureAvailable()) << "needs an X11 session";
    PatternWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(120, 90, 200, 150);
    window.show();
    // After exposure the test pauses 300 ms so the paint has time to reach the screen before it is
    // captured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(300);

    位图操作类 tools;
    // A null window captures the whole screen, which is why its Field2 is compared with the screen
    // width.
    HBITMAP screen = tools.CaptureBitmap(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(tools.GetBitmapObjectField2(screen), platform::ScreenWidth());
    // Window points (50, 75) and (150, 75) sit at mid-height in the red and blue halves, and
    // mapToGlobal turns them into screen coordinates.
    const QPoint left = window.mapToGlobal(QPoint(50, 75));
    const QPoint right = window.mapToGlobal(QPoint(150, 75));
    EXPECT_TRUE(IsRed(tools.GetPixelColor(screen, left.x(), left.y())));
    EXPECT_TRUE(IsBlue(tools.GetPixelColor(screen, right.x(), right.y())));

    HBITMAP client = tools.CaptureNativeWindow(window.winId());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(tools.GetBitmapObjectField2(client), 201); // one wider and higher without a depth
    EXPECT_EQ(tools.GetBitmapObjectField3(client), 151);
    EXPECT_TRUE(IsRed(tools.GetPixelColor(client, 50, 75)));
    EXPECT_TRUE(IsBlue(tools.GetPixelColor(client, 150, 75)));
    // With a depth of 24 the capture is exactly 200 wide, and Field1 reports that depth.
    HBITMAP exact = tools.CaptureNativeWindow(window.winId(), 24);
    EXPECT_EQ(tools.GetBitmapObjectField2(exact), 200);
    EXPECT_EQ(tools.GetBitmapObjectField1(exact), 24);

    // The area copy the screenshot commands make from the screen picture.
    HBITMAP area = nullptr;
    // The origin is the red point minus (50, 75), which is the window's top-left on screen, so the
    // 200 × 150 area covers exactly the window: (10, 10) is red and (190, 140) is blue.
    ASSERT_TRUE(tools.CopyBitmapArea(screen, area, left.x() - 50, left.y() - 75, 200, 150));
    EXPECT_TRUE(IsRed(tools.GetPixelColor(area, 10, 10)));
    EXPECT_TRUE(IsBlue(tools.GetPixelColor(area, 190, 140)));
    const std::string bmp = tools.BitmapToBmpBytes(area);
    // A BMP file begins with the two bytes "BM".
    EXPECT_EQ(bmp.substr(0, 2), "BM");

    window.hide();
    QTest::qWait(100);
    // Once the window is hidden, capturing it yields null.
    EXPECT_EQ(tools.CaptureNativeWindow(window.winId()), nullptr);
    for (HBITMAP b : {screen, client, exact, area}) {
        tools.DeleteBitmap(b);
    }
}

} // namespace
