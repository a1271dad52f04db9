// 从剪贴板粘贴 clicked in the real main window: a picture this program put on the clipboard as
// image data becomes one picture element of its size and pixels.
#include "document/pictures/picture_loading.h"
#include "mainwindow/main_window.h"
#include "support/designer_window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

TEST(ClipboardPaste, TheMenuItemPastesImageDataAsAnElementOfItsPixels) {
    DesignerWindow g;
    QImage picture(70, 150, QImage::Format_ARGB32_Premultiplied); // more rows than a band
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 3, y, (x + y) % 256));
    QGuiApplication::clipboard()->setImage(picture);

    g.W().MenuAction(MainCommand::PasteFromClipboard)->trigger();

    EXPECT_TRUE(g.ui.messages.empty());
    ASSERT_EQ(g.S().ElementList.size(), 1u);
    const ElementRecord& pasted = g.S().Element(1);
    EXPECT_EQ(pasted.States.front().Width, 70);
    EXPECT_EQ(pasted.States.front().Height, 150);
    const QImage kept = PictureBytesToImage(pasted.PictureBytes);
    ASSERT_EQ(kept.size(), picture.size());
    for (const QPoint at : {QPoint(0, 0), QPoint(69, 0), QPoint(33, 64), QPoint(69, 149)})
        EXPECT_EQ(kept.pixel(at) & 0xFFFFFFu, picture.pixel(at) & 0xFFFFFFu) << at.x() << "," << at.y();
    EXPECT_FALSE(pasted.Image.IsEmpty());
    QGuiApplication::clipboard()->clear();
}
