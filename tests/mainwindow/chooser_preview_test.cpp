// The chooser's preview decodes the picture a row names through the checked picture door: a file
// whose bytes cannot fill what it declares, or that needs more than the decoding memory limit,
// shows why in the preview box instead of a picture; an honest one shows.

#include "mainwindow/filechooser/file_chooser_window.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"

#include "support/gif_maker.h"
#include "support/hostile_pictures.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using filechooser::ChooserServices;
using filechooser::FileChooserWindow;

// Clicks the row of `caption` in the real list, as the user selects a file.
void ClickRow(QListWidget* list, const QString& caption) {
    const auto found = list->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

TEST(ChooserPreview, SelectingAPictureShowsItOrSaysWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage big(600, 600, QImage::Format_RGB32);
    big.fill(qRgb(0, 0, 255));
    const struct {
        const char* name;
        std::string bytes;
        const char* preview; // the start of the text shown; null: a picture is shown
    } cases[] = {
        {"honest.png", SolidPngBytes(Qt::red, 30, 20), nullptr},
        {"huge.png", hostile::PngOfHugeHeader(16384), "图片（16384×16384）的图像数据只有 10 字节"},
        {"huge.ico", hostile::IconOf({hostile::PngOfHugeHeader(16384)}),
         "图片中的第 1 个图标（16384×16384）"},
        {"huge.jpg", hostile::JpegDeclaring(16384), "图片（16384×16384）的图像数据只有 "},
        {"big.png", PictureFileBytes(big), "图片（600×600）需要 1.4 MB，超过了可用的内存上限 1.0 MB。"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(platform::WriteWholeFile(dir.filePath(QString::fromLatin1(c.name)), c.bytes));
    platform::FakeUiServices ui;
    ChooserServices services;
    services.Ui = &ui;
    services.RecentList = dir.filePath(QStringLiteral(".none.xbel"));
    services.MemoryLimit = std::uint64_t{1} << 20;
    FileChooserWindow window(dir.path(), 0, false, services);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(window.FileList(), QString::fromLatin1(c.name));
        const QLabel* preview = window.PreviewBox();
        if (c.preview == nullptr) {
            EXPECT_FALSE(preview->pixmap().isNull());
            EXPECT_TRUE(preview->text().isEmpty());
            continue;
        }
        EXPECT_TRUE(preview->pixmap().isNull());
        EXPECT_EQ(preview->text().toStdString().rfind(c.preview, 0), 0u) << preview->text().toStdString();
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The preview is made at the size of its box, whatever the picture's: reduced or enlarged, its
// aspect kept.
TEST(ChooserPreview, IsMadeAtTheSizeOfItsBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MadeGifFrame dot;
    dot.left = 2000;
    dot.top = 1000;
    dot.width = 16;
    dot.height = 16;
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 40));
    const struct {
        const char* name;
        std::string bytes;
        QSize picture;
    } cases[] = {
        {"screen.gif", MakeGif(4096, 2048, {dot}), QSize(4096, 2048)},
        {"photo.jpg", hostile::JpegBytes(photo, 90), QSize(1600, 1200)},
        {"small.png", SolidPngBytes(Qt::green, 10, 5), QSize(10, 5)},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(platform::WriteWholeFile(dir.filePath(QString::fromLatin1(c.name)), c.bytes));
    platform::FakeUiServices ui;
    ChooserServices services;
    services.Ui = &ui;
    services.RecentList = dir.filePath(QStringLiteral(".none.xbel"));
    services.MemoryLimit = std::uint64_t{64} << 20;
    FileChooserWindow window(dir.path(), 0, false, services);
    window.show();
    const QLabel* preview = window.PreviewBox();
    const QSize box = preview->size() - QSize(4, 4);
    ASSERT_GT(box.width(), 20);
    ASSERT_GT(box.height(), 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(window.FileList(), QString::fromLatin1(c.name));
        ASSERT_FALSE(preview->pixmap().isNull()) << preview->text().toStdString();
        EXPECT_EQ(preview->pixmap().size(), c.picture.scaled(box, Qt::KeepAspectRatio));
    }
}

// The arrow key onto a row of 2 GiB named like a picture reads nothing of it: the box says why it
// is not shown, and says it inside the box, broken into lines as it needs.
TEST(ChooserPreview, ARowTooLargeToPreviewIsNotReadAndTheBoxSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(
        platform::WriteWholeFile(dir.filePath(QStringLiteral("a.png")), SolidPngBytes(Qt::red, 30, 20)));
    const QString big = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(platform::WriteWholeFile(big, "\x89PNG\r\n\x1A\n"));
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), off_t{2} << 30), 0);
    platform::FakeUiServices ui;
    ChooserServices services;
    services.Ui = &ui;
    services.RecentList = dir.filePath(QStringLiteral(".none.xbel"));
    FileChooserWindow window(dir.path(), 0, false, services);
    window.show();
    ClickRow(window.FileList(), QStringLiteral("a.png"));
    const QLabel* preview = window.PreviewBox();
    ASSERT_FALSE(preview->pixmap().isNull());
    QTest::keyClick(window.FileList(), Qt::Key_Down);
    ASSERT_EQ(window.FileList()->currentItem()->text(), QStringLiteral("big.png"));
    EXPECT_TRUE(preview->pixmap().isNull());
    const QString said = preview->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("文件有 "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("预览只读入"))) << said.toStdString();
    // Where the label draws its text: within its box, left and right.
    const int flags = static_cast<int>(preview->alignment()) | (preview->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect drawn =
        preview->style()->itemTextRect(preview->fontMetrics(), preview->contentsRect(), flags, true, said);
    EXPECT_GE(drawn.left(), preview->contentsRect().left());
    EXPECT_LE(drawn.right(), preview->contentsRect().right());
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
