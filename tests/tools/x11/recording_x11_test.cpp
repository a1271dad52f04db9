// Recording on a real X server (run under Xvfb): the screen through shared memory equals the
// plain read, the cursor comes from XFixes, and a real two-second recording of a window that
// changes colour keeps the colours in order.
#include "document/pictures/picture_loading.h"
#include "tools/capture/recorder.h"
#include "tools/capture/x11_cursor_source.h"
#include "tools/capture/x11_screen_source.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Ten colours far apart, one after another every 200 ms.
const QColor kColours[] = {{255, 0, 0},   {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255},
                           {0, 255, 255}, {128, 0, 0}, {0, 128, 0}, {0, 0, 128},   {255, 255, 255}};

class ChangingWindow : public QRasterWindow {
public:
    ChangingWindow() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (index_ + 1 < static_cast<int>(std::size(kColours))) {
                ++index_;
                update();
            }
        });
    }
    void Start() { timer_.start(200); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width(), height(), kColours[index_]);
    }

private:
    QTimer timer_;
    int index_ = 0;
};

int ColourIndex(int bmpColour) {
    for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i) {
        const QColor& c = kColours[i];
        if (bmpColour == (c.red() | (c.green() << 8) | (c.blue() << 16))) {
            return i;
        }
    }
    return -1;
}

TEST(RecordingOnX11, SharedMemoryReadEqualsThePlainRead) {
    ChangingWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 80, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    platform::ShmScreenReader shm;
    ASSERT_TRUE(shm.Available()) << "Xvfb offers MIT-SHM";
    capture::X11ScreenSource fast;
    capture::X11ScreenSource plain;
    plain.UseSharedMemory(false);
    const QImage a = fast.Screen();
    const QImage b = plain.Screen();
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(QColor(a.pixel(120, 120)), QColor(255, 0, 0));
    const QImage area = shm.Read(QRect(110, 105, 20, 10));
    ASSERT_EQ(area.size(), QSize(20, 10));
    EXPECT_EQ(QColor(area.pixel(0, 0)), QColor(255, 0, 0));
}

TEST(RecordingOnX11, CursorComesFromXFixes) {
    capture::X11CursorSource cursor;
    const auto shape = cursor.Cursor();
    ASSERT_TRUE(shape.has_value());
    EXPECT_FALSE(shape->Image.isNull());
    EXPECT_TRUE(shape->Image.rect().contains(shape->HotSpot));
}

TEST(RecordingOnX11, TwoSecondRecordingKeepsTheColoursInOrder) {
    ChangingWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(200, 200, 120, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.raise();
    QTest::qWait(200);

    capture::X11ScreenSource screen;
    QElapsedTimer clock;
    clock.start();
    capture::Recorder recorder(screen, [&] { return static_cast<int64_t>(clock.elapsed()); });
    capture::RecordingOptions options;
    options.Source = capture::RecordRegion;
    options.Region = RECT{200, 200, 321, 291}; // a finished region: 120 x 90 from (200, 200)
    options.Delay = 50;
    ASSERT_TRUE(recorder.Start(options).isEmpty());
    window.Start();
    // The first picture is stored during the first tick: the delays add up to the time from
    // then to the stop.
    const int64_t firstTickStart = clock.elapsed();
    recorder.Tick();
    const int64_t firstTickEnd = clock.elapsed();
    while (clock.elapsed() < 2000) {
        QTest::qWait(options.Delay);
        recorder.Tick();
    }
    const int64_t stopStart = clock.elapsed();
    recorder.Stop();
    const int64_t stopEnd = clock.elapsed();

    const auto& pictures = recorder.RecordedPictures();
    ASSERT_GE(pictures.size(), 6u);
    int last = -1;
    int total = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        int w = 0;
        int h = 0;
        LoadPictureFromBytes(pictures[i], w, h);
        EXPECT_EQ(w, 120);
        EXPECT_EQ(h, 90);
        const int index = ColourIndex(DecodeBmp(pictures[i], 60, 45));
        EXPECT_GT(index, last) << "picture " << i;
        last = index;
        total += recorder.RecordedDelays()[i];
    }
    EXPECT_GE(last, 7);
    // The delays add up to the time recorded, measured by the clock (a picture taken just before
    // the stop still keeps one delay).
    EXPECT_GE(total, stopStart - firstTickEnd);
    EXPECT_LE(total, stopEnd - firstTickStart + options.Delay);
}

} // namespace
