// 导入图片 of the draw-animation window under the user's decoding memory limit: a picture past it
// is refused through the real menu item with its name and why, before the canvas decodes it; an
// honest one becomes the live shape at its measured size.
#include "tools/draw_animation/draw_animation_window.h"

#include "document/doc_fixture.h"
#include "platform/files/whole_file.h"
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

} // namespace
