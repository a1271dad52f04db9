// A file chosen in a tool window that is not a regular file (a named pipe named like a picture,
// a picture group or a GIF animation) is refused at once with the reason, through the window's
// real buttons and menu items, and nothing changes; nothing waits on the pipe.
#include "document/doc_fixture.h"
#include "platform/ui/fake_ui_services.h"
#include "support/opened_files.h"
#include "support/pipe_refusal.h"
#include "tools/draw_animation/draw_animation_window.h"
#include "tools/gif_split/gif_split_window.h"
#include "tools/new_element/new_element_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct PipeFolder {
    PipeFolder() : pipe(Path(), std::chrono::seconds(3)) { EXPECT_TRUE(pipe.Made()); }
    QString Path() const { return dir.filePath(QStringLiteral("pipe.png")); }
    QTemporaryDir dir;
    GuardedFifo pipe;
};

QPushButton* ButtonOf(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(NotRegularFiles, DrawAnimationsImportPictureRefusesAPipe) {
    PipeFolder f;
    DocFixture doc(1);
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QAction* import = nullptr;
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == QStringLiteral("导入图片"))
                    import = item;
    ASSERT_NE(import, nullptr);
    ui.fileDialogAnswers = {f.Path()};
    import->trigger();
    EXPECT_FALSE(f.pipe.ReaderLetGo());
    ExpectRefusalOf(ui, f.Path());
    EXPECT_EQ(window.Session().LiveShape().Kind, ShapeNone);
}

TEST(NotRegularFiles, GifSplitsOpenRefusesAPipeAndKeepsNoFile) {
    PipeFolder f;
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window(doc.state, &ui);
    window.show();
    QPushButton* open = ButtonOf(window, QStringLiteral("打开GIF动画"));
    ASSERT_NE(open, nullptr);
    ui.fileDialogAnswers = {f.Path()};
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_FALSE(f.pipe.ReaderLetGo());
    ExpectRefusalOf(ui, f.Path());
    // Nothing was opened: the split asks for a file first.
    QTest::mouseClick(window.SplitButton(), Qt::LeftButton);
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("请先打开要分解的GIF动画"));
    EXPECT_TRUE(doc.state.ElementList.empty());
}

// 添加单张 (the program's chooser), 分割 (one picture cut into tiles) and 从图片组导入 each refuse
// the pipe and keep the list as it was.
TEST(NotRegularFiles, TheNewElementWindowsButtonsRefuseAPipe) {
    PipeFolder f;
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [&f](QWidget*) { return QStringList{f.Path()}; });
    window.show();
    window.TileWidthBox()->setText(QStringLiteral("10"));
    window.TileHeightBox()->setText(QStringLiteral("10"));
    for (const char* button : {"添加单张", "分割", "从图片组导入"}) {
        SCOPED_TRACE(button);
        QPushButton* control = ButtonOf(window, QString::fromUtf8(button));
        ASSERT_NE(control, nullptr);
        ui.messages.clear();
        ui.fileDialogAnswers = {f.Path()};
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_FALSE(f.pipe.ReaderLetGo());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(kPipeReason)) << ui.messages[0].text.toStdString();
        EXPECT_TRUE(window.List().Rows.empty());
    }
}
