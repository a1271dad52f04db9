// The new-element window decodes nothing in its own thread: each button reads a file and makes
// its rows' previews in one piece of work aside, and a row chosen later shows the preview made
// then. A preview that is refused says why inside its box.

#include "tools/new_element/new_element_window.h"

#include "document/doc_fixture.h"
#include "platform/files/whole_file.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "platform/ui/fake_ui_services.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

QPushButton* ButtonOf(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            return button;
        }
    }
    return nullptr;
}

// Clicks row `row` of the real list, as the user chooses it.
void ClickRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(list->currentItem(), item);
}

QRgb CentreOf(const QLabel* preview) {
    const QImage shown = preview->pixmap().toImage();
    return shown.isNull() ? 0 : shown.pixel(shown.width() / 2, shown.height() / 2);
}

// Each picture one row of 添加单张 (the real button) and its preview made in the work that read it:
// the window's thread turns its event loop after the first was decoded, before the click ends, and
// choosing the rows afterwards decodes nothing. A large picture is kept at the box's size.
TEST(NewElementAside, AddSinglePicturesPreviewsAreMadeInTheirWorkAndChoosingARowDecodesNothing) {
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.png"));
    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(platform::WriteWholeFile(large, SolidPngBytes(Qt::red, 1600, 400)));
    ASSERT_TRUE(platform::WriteWholeFile(small, SolidPngBytes(Qt::green, 8, 8)));
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [&](QWidget*) { return QStringList{large, small}; });
    window.show();
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    // What the window's thread sees of the decoding each time its event loop turns.
    std::vector<std::uint64_t> seen;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&seen] { seen.push_back(platform::DecodeCounts().Decodes); });
    tick.start(0);
    QTest::mouseClick(ButtonOf(window, QStringLiteral("添加单张")), Qt::LeftButton);
    tick.stop();
    ASSERT_EQ(window.List().Rows.size(), 2u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(platform::DecodeCounts().Decodes - before.Decodes, 2u);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](std::uint64_t d) { return d > before.Decodes; }))
        << "the event loop never turned once a picture was decoded";
    const QLabel* preview = window.Preview();
    EXPECT_EQ(CentreOf(preview), qRgb(255, 0, 0));
    EXPECT_LE(window.List().Rows[0].Preview.width(), preview->width()); // the box's size, not the picture's
    EXPECT_NEAR(window.List().Rows[0].Preview.width(), 4 * window.List().Rows[0].Preview.height(), 4);
    EXPECT_EQ(window.List().Rows[1].Preview.size(), QSize(8, 8)); // not enlarged

    const platform::PictureDecodeCounts added = platform::DecodeCounts();
    for (const auto& [row, colour] :
         {std::pair{1, qRgb(0, 255, 0)}, std::pair{0, qRgb(255, 0, 0)}, std::pair{1, qRgb(0, 255, 0)}}) {
        SCOPED_TRACE(row);
        ClickRow(window.ListView(), row);
        EXPECT_EQ(CentreOf(preview), colour);
    }
    EXPECT_EQ(platform::DecodeCounts().Decodes, added.Decodes);
    EXPECT_EQ(platform::DecodeCounts().Measures, added.Measures);
}

// 从图片组导入 makes its frames' previews in its work too: choosing them decodes nothing.
TEST(NewElementAside, ImportedFramesShowTheirPreviewsWithoutDecoding) {
    QTemporaryDir dir;
    const auto record = [](const std::string& picture, std::uint32_t delay) {
        std::string out;
        for (std::uint32_t v : {static_cast<std::uint32_t>(picture.size()), delay})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out + picture;
    };
    const QString group = dir.filePath(QStringLiteral("g.tpz"));
    ASSERT_TRUE(platform::WriteWholeFile(group, record(SolidPngBytes(Qt::red, 6, 6), 100) +
                                                    record(SolidPngBytes(Qt::blue, 6, 6), 50)));
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui);
    window.show();
    ui.fileDialogAnswers.push_back(group);
    QTest::mouseClick(ButtonOf(window, QStringLiteral("从图片组导入")), Qt::LeftButton);
    ASSERT_EQ(window.List().Rows.size(), 2u);
    const platform::PictureDecodeCounts imported = platform::DecodeCounts();
    ClickRow(window.ListView(), 1);
    EXPECT_EQ(CentreOf(window.Preview()), qRgb(0, 0, 255));
    ClickRow(window.ListView(), 0);
    EXPECT_EQ(CentreOf(window.Preview()), qRgb(255, 0, 0));
    EXPECT_EQ(platform::DecodeCounts().Decodes, imported.Decodes);
}

// A refused preview says why inside its box, broken into lines, and names the row by its place
// after rows moved.
TEST(NewElementAside, ARefusedPreviewIsWrappedInsideItsBoxAndNamesTheRowWhereItIsNow) {
    QTemporaryDir dir;
    DocFixture doc;
    doc.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 16));
    const QString small = dir.filePath(QStringLiteral("small.png"));
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    ASSERT_TRUE(platform::WriteWholeFile(small, SolidPngBytes(Qt::green, 8, 8)));
    ASSERT_TRUE(platform::WriteWholeFile(huge, limit_test::RunLengthBmp(16000, 16000)));
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [&](QWidget*) { return QStringList{small, huge}; });
    window.show();
    window.AddSinglePictureClicked();
    ASSERT_EQ(window.List().Rows.size(), 2u);
    ClickRow(window.ListView(), 1);
    window.MoveNewElementEntryUp();
    ClickRow(window.ListView(), 0);
    const QLabel* preview = window.Preview();
    const QString said = preview->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("第 1 张图片“huge.bmp”（16000×16000）需要 977 MB")))
        << said.toStdString();
    const int flags = static_cast<int>(preview->alignment()) | (preview->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect drawn =
        preview->style()->itemTextRect(preview->fontMetrics(), preview->contentsRect(), flags, true, said);
    EXPECT_GE(drawn.left(), preview->contentsRect().left());
    EXPECT_LE(drawn.right(), preview->contentsRect().right());
}

} // namespace

// 确定 decodes the rows aside: the window keeps turning while a large row decodes, and 取消 then
// makes nothing, keeps the rows and leaves no work running.
TEST(NewElementAside, OkDecodesTheRowsAsideAndACancelMakesNothing) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "made");
        QTemporaryDir dir;
        const QString large = dir.filePath(QStringLiteral("large.bmp"));
        ASSERT_TRUE(platform::WriteWholeFile(large, limit_test::RunLengthBmp(8192, 8192)));
        DocFixture doc;
        doc.state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
        ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 4096));
        platform::FakeUiServices ui;
        NewElementWindow window(doc.state, &ui, nullptr, [&](QWidget*) { return QStringList{large}; });
        window.show();
        QTest::mouseClick(ButtonOf(window, QStringLiteral("添加单张")), Qt::LeftButton);
        ASSERT_EQ(window.List().Rows.size(), 1u);

        const std::uint64_t before = platform::DecodeCounts().Decodes;
        int turns = 0;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (platform::DecodeCounts().Decodes == before)
                return;
            ++turns;
            if (cancel)
                for (QProgressDialog* progress : window.findChildren<QProgressDialog*>())
                    progress->cancel();
        });
        watcher.start(0);
        QTest::mouseClick(ButtonOf(window, QStringLiteral("确定")), Qt::LeftButton);
        watcher.stop();
        EXPECT_GE(turns, 1) << "the window never turned while the row decoded";
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(platform::WaitForWorkAside(std::chrono::milliseconds(0))) << "work left running";
        EXPECT_EQ(doc.state.ElementList.size(), cancel ? 0u : 1u);
        EXPECT_EQ(window.isVisible(), cancel);
        EXPECT_EQ(window.List().Rows.size(), 1u);
    }
}
