// The stage widget shows the frames it is given and hands mouse input on.
#include "mainwindow/stage_widget.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The widget is 60 by 40 and the frame 80 by 50. ShowFrame with 60 and 40 keeps only that top-left
// region, so the red pixel (200, 0, 0) at (5, 6) reads back as 0xC80000 once the alpha byte is
// masked off.
TEST(StageWidget, ShowsTheTopLeftOfTheFrame) {
    StageWidget widget;
    widget.resize(60, 40);
    QImage frame(80, 50, QImage::Format_ARGB32_Premultiplied);
    frame.fill(qRgb(10, 20, 30));
    frame.setPixel(5, 6, qRgb(200, 0, 0));
    widget.ShowFrame(frame, 60, 40);
    ASSERT_EQ(widget.ShownFrame().size(), QSize(60, 40));
    EXPECT_EQ(widget.ShownFrame().pixel(5, 6) & 0xFFFFFF, 0xC80000u);
    // The same size again reuses the image and copies the new pixels.
    frame.setPixel(5, 6, qRgb(0, 200, 0));
    widget.ShowFrame(frame, 60, 40);
    EXPECT_EQ(widget.ShownFrame().pixel(5, 6) & 0xFFFFFF, 0x00C800u);
    // grab() paints the widget itself, so this checks that painting uses the shown frame and not
    // only the stored image.
    const QImage painted = widget.grab().toImage();
    EXPECT_EQ(painted.pixel(5, 6) & 0xFFFFFF, 0x00C800u);
    // A null image keeps the frame already shown at 60 by 40 instead of emptying it.
    widget.ShowFrame(QImage());
    EXPECT_EQ(widget.ShownFrame().size(), QSize(60, 40));
}

// Press and release carry their widget coordinates as the first two signal arguments; only the
// release's x is checked here.
TEST(StageWidget, MouseInputBecomesSignals) {
    StageWidget widget;
    widget.resize(60, 40);
    widget.show();
    QSignalSpy pressed(&widget, &StageWidget::mousePressed);
    QSignalSpy released(&widget, &StageWidget::mouseReleased);
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(13, 8));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 12);
    EXPECT_EQ(pressed.at(0).at(1).toInt(), 7);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 13);
}
