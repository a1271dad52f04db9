// The chooser's preview decodes the picture a row names through the checked picture door: a file
// whose bytes cannot fill what it declares, or that needs more than the decoding memory limit,
// shows why in the preview box instead of a picture; an honest one shows.

#include "mainwindow/filechooser/file_chooser_window.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"

#include "mainwindow/filechooser/chooser_preview.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "support/gif_maker.h"
#include "support/hostile_pictures.h"
#include "support/memory_limit_pictures.h"
#include "support/opened_files.h"
#include "support/pipe_refusal.h"
#include "support/test_pictures.h"
#include "support/wait_until.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using filechooser::ChooserServices;
using filechooser::FileChooserWindow;

// Clicks the row of `caption` in the real list, as the user selects a file.
void ClickRowOnly(QListWidget* list, const QString& caption) {
    const auto found = list->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The preview is made aside: the box shows it once the event loop brings it.
void WaitForPreview(const FileChooserWindow& window) {
    ASSERT_TRUE(WaitUntil([&window] { return !window.PreviewLoading(); }, 20000));
}

// Clicks the row and waits for its preview.
void ClickRow(FileChooserWindow& window, const QString& caption) {
    ClickRowOnly(window.FileList(), caption);
    WaitForPreview(window);
}

// A temporary folder with the files a test writes into it, and the chooser opened on it afterwards
// (it lists the folder as it opens), showing every type.
struct ChooserOnFolder {
    ChooserOnFolder() { EXPECT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // False when it could not be written (nothing is written outside the folder).
    bool Write(const char* name, const std::string& bytes) const {
        return dir.isValid() && platform::WriteWholeFile(Path(name), bytes);
    }
    // Opens the chooser, its pictures charged against `memoryLimit` (0: the program's own).
    FileChooserWindow& Open(std::uint64_t memoryLimit = 0) {
        ChooserServices services;
        services.Ui = &ui;
        services.RecentList = Path(".none.xbel");
        services.MemoryLimit = memoryLimit;
        window = std::make_unique<FileChooserWindow>(dir.path(), 0, false, services);
        window->show();
        return *window;
    }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    std::unique_ptr<FileChooserWindow> window;
};

TEST(ChooserPreview, SelectingAPictureShowsItOrSaysWhyNot) {
    ChooserOnFolder f;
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
        ASSERT_TRUE(f.Write(c.name, c.bytes)) << c.name;
    FileChooserWindow& window = f.Open(std::uint64_t{1} << 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(window, QString::fromLatin1(c.name));
        const QLabel* preview = window.PreviewBox();
        if (c.preview == nullptr) {
            EXPECT_FALSE(preview->pixmap().isNull());
            EXPECT_TRUE(preview->text().isEmpty());
            continue;
        }
        EXPECT_TRUE(preview->pixmap().isNull());
        EXPECT_EQ(preview->text().toStdString().rfind(c.preview, 0), 0u) << preview->text().toStdString();
    }
    EXPECT_TRUE(f.ui.messages.empty());
}

// The preview is made at the size of its box, whatever the picture's: reduced or enlarged, its
// aspect kept.
TEST(ChooserPreview, IsMadeAtTheSizeOfItsBox) {
    ChooserOnFolder f;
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
        ASSERT_TRUE(f.Write(c.name, c.bytes)) << c.name;
    FileChooserWindow& window = f.Open(std::uint64_t{64} << 20);
    const QLabel* preview = window.PreviewBox();
    const QSize box = preview->size() - QSize(4, 4);
    ASSERT_GT(box.width(), 20);
    ASSERT_GT(box.height(), 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(window, QString::fromLatin1(c.name));
        ASSERT_FALSE(preview->pixmap().isNull()) << preview->text().toStdString();
        EXPECT_EQ(preview->pixmap().size(), c.picture.scaled(box, Qt::KeepAspectRatio));
    }
}

// The arrow key onto a row of 2 GiB named like a picture reads nothing of it: the box says why it
// is not shown, and says it inside the box, broken into lines as it needs.
TEST(ChooserPreview, ARowTooLargeToPreviewIsNotReadAndTheBoxSaysWhy) {
    ChooserOnFolder f;
    ASSERT_TRUE(f.Write("a.png", SolidPngBytes(Qt::red, 30, 20)));
    ASSERT_TRUE(f.Write("big.png", "\x89PNG\r\n\x1A\n"));
    ASSERT_EQ(::truncate(QFile::encodeName(f.Path("big.png")).constData(), off_t{2} << 30), 0);
    FileChooserWindow& window = f.Open();
    ClickRow(window, QStringLiteral("a.png"));
    const QLabel* preview = window.PreviewBox();
    ASSERT_FALSE(preview->pixmap().isNull());
    QTest::keyClick(window.FileList(), Qt::Key_Down);
    ASSERT_EQ(window.FileList()->currentItem()->text(), QStringLiteral("big.png"));
    WaitForPreview(window);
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
    EXPECT_TRUE(f.ui.messages.empty());
}

// A large picture is decoded aside: right after the click the window's thread is back, the box
// saying the picture is being read; the picture follows through the event loop.
TEST(ChooserPreview, ALargePictureIsMadeAsideWhileTheBoxSaysSo) {
    ChooserOnFolder f;
    ASSERT_TRUE(f.Write("large.bmp", limit_test::RunLengthBmp(2048, 2048)));
    FileChooserWindow& window = f.Open(std::uint64_t{256} << 20);
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    ClickRowOnly(window.FileList(), QStringLiteral("large.bmp"));
    const QLabel* preview = window.PreviewBox();
    EXPECT_TRUE(window.PreviewLoading());
    EXPECT_TRUE(preview->pixmap().isNull());
    EXPECT_EQ(preview->text(), QString::fromUtf8(filechooser::kPreviewLoadingText));
    WaitForPreview(window);
    EXPECT_FALSE(preview->pixmap().isNull()) << preview->text().toStdString();
    EXPECT_EQ(platform::DecodeCounts().Decodes - before.Decodes, 1u);
}

// Moving on to a newer row stops the older row's preview: whenever the older one ends, what it
// made is dropped, and the box keeps the newer row's picture.
TEST(ChooserPreview, ANewerRowStopsTheOlderOneWhoseResultIsNeverShown) {
    ChooserOnFolder f;
    ASSERT_TRUE(f.Write("a_large.bmp", limit_test::RunLengthBmp(4096, 4096)));
    ASSERT_TRUE(f.Write("b_small.png", SolidPngBytes(Qt::green, 8, 8)));
    FileChooserWindow& window = f.Open(std::uint64_t{512} << 20);
    ClickRowOnly(window.FileList(), QStringLiteral("a_large.bmp"));
    ClickRowOnly(window.FileList(), QStringLiteral("b_small.png"));
    WaitForPreview(window);
    // Every preview made aside has ended, and whatever it posted has been handled.
    ASSERT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(20)));
    QTest::qWait(20);
    const QLabel* preview = window.PreviewBox();
    ASSERT_FALSE(preview->pixmap().isNull()) << preview->text().toStdString();
    const QImage shown = preview->pixmap().toImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0, 255, 0));
}

// A row that leads to a device or a pipe, through a link named like a picture or not, or by its
// own name, says in the box what it leads to, at once, as Enter on its name would; nothing waits
// on the pipe, and a picture after it still shows.
TEST(ChooserPreview, ARowLeadingToADeviceOrAPipeSaysWhatItIs) {
    ChooserOnFolder f;
    ASSERT_TRUE(f.dir.isValid());
    GuardedFifo pipe(f.Path("pipe"), std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), f.Path("null.png")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), f.Path("null")));
    ASSERT_TRUE(QFile::link(f.Path("pipe"), f.Path("pipe_link.png")));
    ASSERT_TRUE(f.Write("real.png", SolidPngBytes(Qt::red, 30, 20)));
    FileChooserWindow& window = f.Open();
    const QString device = QStringLiteral("这是一个设备，不是普通文件");
    const struct {
        const char* name;
        QString said;
    } cases[] = {
        {"null.png", device}, {"null", device}, {"pipe_link.png", kPipeReason}, {"pipe", kPipeReason}};
    const QLabel* preview = window.PreviewBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(window, QStringLiteral("real.png"));
        ASSERT_FALSE(preview->pixmap().isNull());
        ClickRowOnly(window.FileList(), QString::fromLatin1(c.name));
        EXPECT_FALSE(window.PreviewLoading());
        EXPECT_TRUE(preview->pixmap().isNull());
        EXPECT_EQ(preview->text(), c.said);
        EXPECT_EQ(window.FileNameBox()->text(), QString::fromLatin1(c.name));
    }
    EXPECT_FALSE(pipe.ReaderLetGo());
    EXPECT_TRUE(f.ui.messages.empty());
}

// The loader itself, with work that waits until it is asked to stop and then hands back a
// picture all the same: the newer request stops it, and only the newer picture is shown.
TEST(ChooserPreview, TheLoaderStopsTheOlderWorkAndDropsWhatItMade) {
    QObject context;
    std::vector<QRgb> shown;
    std::atomic<bool> olderStopped{false};
    filechooser::PreviewLoader loader(
        &context,
        [&shown](const filechooser::ChooserPreview& made) { shown.push_back(made.Picture.pixel(0, 0)); },
        [&olderStopped](const QString& path, QSize, std::uint64_t, const std::stop_token& stop) {
            filechooser::ChooserPreview made;
            made.Picture = QImage(1, 1, QImage::Format_RGB32);
            if (path == QLatin1String("older")) {
                std::mutex lock;
                std::condition_variable_any woken;
                std::unique_lock<std::mutex> held(lock);
                woken.wait(held, stop, [] { return false; });
                olderStopped = stop.stop_requested();
                made.Picture.fill(qRgb(255, 0, 0));
            } else {
                made.Picture.fill(qRgb(0, 255, 0));
            }
            return made;
        });
    loader.Load(QStringLiteral("older"), QSize(10, 10), 1);
    loader.Load(QStringLiteral("newer"), QSize(10, 10), 1);
    ASSERT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(20)));
    ASSERT_TRUE(WaitUntil([&loader] { return !loader.Loading(); }, 20000));
    QTest::qWait(20);
    EXPECT_TRUE(olderStopped);
    EXPECT_EQ(shown, std::vector<QRgb>{qRgb(0, 255, 0)});
}

// A preview asked to stop before it began reads and decodes nothing, and shows nothing.
TEST(ChooserPreview, AStoppedPreviewDecodesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(platform::WriteWholeFile(path, SolidPngBytes(Qt::red, 30, 20)));
    std::stop_source stop;
    stop.request_stop();
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    const filechooser::ChooserPreview made =
        filechooser::PreviewPicture(path, QSize(100, 100), std::uint64_t{64} << 20, stop.get_token());
    EXPECT_TRUE(made.Stopped);
    EXPECT_TRUE(made.Picture.isNull());
    EXPECT_EQ(platform::DecodeCounts().Decodes, before.Decodes);
}

// A file too large to preview names both sizes worded together, so that they read apart.
TEST(ChooserPreview, TheTwoSizesOfAFileTooLargeAreWordedTogether) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        off_t size;
        std::uint64_t memoryLimit;
        const char* said;
    } cases[] = {
        {17000000, std::uint64_t{1} << 30, "文件有 17,000,000 字节，预览只读入 16,777,216 字节 以内的图片"},
        {off_t{2} << 30, std::uint64_t{1} << 30, "文件有 2.0 GB，预览只读入 16 MB 以内的图片"},
        {3 << 19, std::uint64_t{1} << 20, "文件有 1.5 MB，预览只读入 1.0 MB 以内的图片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const QString path = dir.filePath(QStringLiteral("big.png"));
        ASSERT_TRUE(platform::WriteWholeFile(path, "\x89PNG\r\n\x1A\n"));
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.size), 0);
        EXPECT_EQ(filechooser::PreviewPicture(path, QSize(100, 100), c.memoryLimit).Refusal,
                  QString::fromUtf8(c.said));
    }
}

} // namespace
