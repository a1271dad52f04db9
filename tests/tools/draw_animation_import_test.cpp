// 导入图片 of the draw-animation window under the user's decoding memory limit: a picture past it
// is refused through the real menu item with its name and why, before the canvas decodes it; an
// honest one becomes the live shape at its measured size.
#include "tools/draw_animation/draw_animation_window.h"

#include "document/doc_fixture.h"
#include "platform/files/whole_file.h"
#include "platform/pictures/image_decode.h"
#include "platform/ui/fake_ui_services.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QAction* ImportAction(QWidget& window) {
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == QStringLiteral("导入图片"))
                    return item;
    return nullptr;
}

TEST(DrawAnimationImport, APictureBeyondTheUsersLimitIsRefusedWithItsNameAndWhy) {
    QTemporaryDir dir;
    DocFixture doc(1);
    doc.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 256));
    const QString huge = dir.filePath("huge.bmp");
    ASSERT_TRUE(platform::WriteWholeFile(huge, limit_test::RunLengthBmp(16000, 16000)));
    const QString honest = dir.filePath("honest.png");
    ASSERT_TRUE(platform::WriteWholeFile(honest, SolidPngBytes(Qt::red, 30, 20)));

    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QAction* import = ImportAction(window);
    ASSERT_NE(import, nullptr);
    const double peak = limit_test::PeakMegabytes();
    ui.fileDialogAnswers.push_back(huge);
    import->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("无法导入图片：") + huge +
                                       QStringLiteral("\n图片“huge.bmp”（16000×16000）需要 977 MB，"
                                                      "超过了可用的内存上限 256 MB。"));
    EXPECT_EQ(window.Session().LiveShape().Kind, ShapeNone);
    EXPECT_LT(limit_test::PeakMegabytes() - peak, 64.0);

    ui.fileDialogAnswers.push_back(honest);
    import->trigger();
    EXPECT_EQ(ui.messages.size(), 1u);
    const PaintShape& shape = window.Session().LiveShape();
    EXPECT_EQ(shape.Kind, ShapePicture);
    EXPECT_EQ(shape.Right, 30);
    EXPECT_EQ(shape.Bottom, 20);
}

// The imported picture is decoded once, on import: moving it redraws the live shape without
// decoding it again, and the canvas shows it where it was moved.
TEST(DrawAnimationImport, AnImportedPictureIsDecodedOnceHoweverOftenItIsRedrawn) {
    QTemporaryDir dir;
    DocFixture doc(1);
    doc.state.IniPath = dir.filePath("dravel.ini");
    const QString path = dir.filePath("blue.png");
    ASSERT_TRUE(platform::WriteWholeFile(path, SolidPngBytes(Qt::blue, 30, 20)));
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QAction* import = ImportAction(window);
    ASSERT_NE(import, nullptr);
    ui.fileDialogAnswers.push_back(path);
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    import->trigger();
    PaintSession& s = window.Session();
    ASSERT_EQ(s.LiveShape().Kind, ShapePicture);
    EXPECT_EQ(s.BackBuffer.Pixel(29, 19), 0xFF0000); // blue, as a window colour
    s.GrabbedShape = 1;
    s.DragPoint = POINT{5, 5};
    for (int step = 1; step <= 3; ++step)
        DragPaintShape(s, 5 + 10 * step, 5 + 5 * step);
    const platform::PictureDecodeCounts after = platform::DecodeCounts();
    EXPECT_EQ(after.Measures - before.Measures, 1u);
    EXPECT_EQ(after.Decodes - before.Decodes, 1u);
    EXPECT_EQ(s.LiveShape().Left, 30);
    EXPECT_EQ(s.BackBuffer.Pixel(30 + 29, 15 + 19), 0xFF0000);
}

} // namespace
