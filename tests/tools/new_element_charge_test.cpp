// The new-element window's pictures under the user's decoding memory limit: 确定 charges its rows
// together, and the picture to be cut and the preview are charged before they are decoded.

#include "tools/new_element/new_element_window.h"

#include "document/doc_fixture.h"
#include "document/pictures/decode_budget.h"
#include "platform/ui/fake_ui_services.h"
#include "support/grouped_bytes.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return path;
}

QPushButton* ButtonOf(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            return button;
        }
    }
    return nullptr;
}

// Every row becomes a decoded picture: 确定 charges them together to the user's limit. Three rows
// that each fit but not together are refused, the message naming the row that did not fit and
// what the others took; two of them are made.
TEST(NewElementWindowBuild, OkChargesTheRowsTogetherAndNamesTheOneThatDidNotFit) {
    QTemporaryDir dir;
    DocFixture doc;
    doc.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 1));
    const std::string picture = SolidPngBytes(Qt::red, 300, 300); // 352 KB decoded
    const QStringList three = {WriteFile(dir, "a.png", picture), WriteFile(dir, "b.png", picture),
                               WriteFile(dir, "c.png", picture)};
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [three](QWidget*) { return three; });
    window.show();
    window.AddSinglePictureClicked();
    ASSERT_EQ(window.List().Rows.size(), 3u);
    ASSERT_TRUE(ui.messages.empty());
    QPushButton* ok = ButtonOf(window, QStringLiteral("确定"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    // Each row holds its pixels and the file's bytes read beside them.
    const std::uint64_t each = 300 * 300 * 4 + picture.size();
    // 1.03 MB in all would read as the limit of 1.0 MB: the figures are exact.
    EXPECT_EQ(ui.messages[0].text.toStdString(),
              "无法添加图片：\n第 3 张图片“c.png”（300×300）需要 " + std::to_string(each) +
                  " 字节，加上此前已用的 " + std::to_string(2 * each) + " 字节，共 " + Grouped(3 * each) +
                  " 字节，超过了可用的内存上限 1,048,576 字节。");
    EXPECT_TRUE(doc.state.ElementList.empty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.List().Rows.size(), 3u);

    // With the third row gone the two fit.
    window.ListView()->setCurrentItem(window.ListView()->topLevelItem(2));
    window.ListView()->topLevelItem(2)->setSelected(true);
    window.DeleteNewElementEntries();
    ASSERT_EQ(window.List().Rows.size(), 2u);
    ok->click();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(doc.state.ElementList.size(), 2u);
}

// The picture to be cut is charged with its tiles before it is decoded; a refusal names the file
// and why, and allocates nothing large. So is the preview of a row.
TEST(NewElementWindowSplit, APictureBeyondTheLimitIsRefusedBeforeItIsDecoded) {
    QTemporaryDir dir;
    DocFixture doc;
    doc.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 256));
    const QString huge = WriteFile(dir, "huge.bmp", limit_test::RunLengthBmp(16000, 16000));
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [huge](QWidget*) { return QStringList{huge}; });
    const double before = limit_test::PeakMegabytes();
    window.AddSinglePictureClicked();
    EXPECT_EQ(
        window.Preview()->text(),
        QStringLiteral("第 1 张图片“huge.bmp”（16000×16000）需要 977 MB，超过了可用的内存上限 256 MB。"));
    window.TileWidthBox()->setText("100");
    window.TileHeightBox()->setText("100");
    ui.fileDialogAnswers.push_back(huge);
    window.AddPictureGroupClicked();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("无法读取图片：") + huge +
                                       QStringLiteral("\n图片“huge.bmp”（16000×16000）需要 977 MB，"
                                                      "超过了可用的内存上限 256 MB。"));
    EXPECT_EQ(ui.messages[0].flags, 16);
    EXPECT_LT(limit_test::PeakMegabytes() - before, 64.0);
    ASSERT_EQ(window.List().Rows.size(), 1u);
    EXPECT_EQ(window.List().Rows[0].FileName, "huge.bmp");
}

} // namespace

// A file no row can come from is refused by each button, saying why, without being read whole:
// 2 GiB of zeros named like a picture is no picture by its head; a picture larger than the limit
// (its bytes are charged beside its pixels) and a picture group larger than a group can be are
// too large. The list stays as it was.
TEST(NewElementWindowBuild, EachButtonRefusesAFileNoRowCanComeFrom) {
    QTemporaryDir dir;
    DocFixture doc;
    doc.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 1));
    const auto sparse = [&dir](const char* name, const std::string& head, off_t size) {
        const QString path = WriteFile(dir, name, head);
        EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0);
        return path;
    };
    const QString zeros = sparse("big.png", "", off_t{2} << 30);
    const QString large = sparse("large.png", "\x89PNG\r\n\x1A\n", off_t{2} << 20);
    const QString group = sparse("big.tpz", "", off_t{2} << 30);
    const struct {
        const char* button;
        QString file;
        const char* reason;
    } cases[] = {
        {"添加单张", zeros, "不是可以读取的图片"}, {"添加单张", large, "文件太大"},
        {"分割", zeros, "不是可以读取的图片"},     {"分割", large, "文件太大"},
        {"从图片组导入", group, "文件太大"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.file.toStdString());
        platform::FakeUiServices ui;
        const QString file = c.file;
        NewElementWindow window(doc.state, &ui, nullptr, [file](QWidget*) { return QStringList{file}; });
        window.show();
        window.TileWidthBox()->setText(QStringLiteral("10"));
        window.TileHeightBox()->setText(QStringLiteral("10"));
        ui.fileDialogAnswers = {file};
        QTest::mouseClick(ButtonOf(window, QString::fromUtf8(c.button)), Qt::LeftButton);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QString::fromUtf8(c.reason)))
            << ui.messages[0].text.toStdString();
        EXPECT_TRUE(window.List().Rows.empty());
    }
}
