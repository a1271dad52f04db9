// A chosen picture file is judged by its head before the rest is read, and a read asked to stop
// ends without the file's bytes: what the windows' reads aside rely on when the user cancels.

#include "document/pictures/picture_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <stop_token>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint64_t kLarge = 12u << 20; // past the reader's first block

// A file of `head` followed by zeros up to `size` bytes, sparse beyond the head.
QString MakeFile(const QTemporaryDir& dir, const char* name, const std::string& head, std::uint64_t size) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head.data(), static_cast<qint64>(head.size()));
    file.close();
    EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), static_cast<off_t>(size)), 0);
    return path;
}

const std::string kPngHead("\x89PNG\r\n\x1a\n", 8);
const std::string kGifHead("GIF89a", 6);

TEST(PictureFile, AHeadThatIsNoPictureIsRefusedWithoutReadingTheRest) {
    QTemporaryDir dir;
    const QString empty = MakeFile(dir, "empty.png", "", 0);
    const QString text = MakeFile(dir, "text.png", "hello, world", kLarge);
    const QString png = MakeFile(dir, "large.png", kPngHead, kLarge);

    EXPECT_EQ(ReadPictureFile(empty, kLarge).Reason, QString::fromUtf8(kEmptyFileReason));
    EXPECT_TRUE(ReadPictureFile(text, kLarge).Reason.endsWith(QString::fromUtf8(kNotAPictureFileReason)));
    EXPECT_EQ(ReadGifFile(png, kLarge).Reason, QString::fromUtf8(kNotAGifFileReason));
    // A head that may be a picture is read whole, within the limit, and refused past it.
    const platform::NamedFileRead whole = ReadPictureFile(png, kLarge);
    ASSERT_TRUE(whole.Ok());
    EXPECT_EQ(whole.Bytes->size(), kLarge);
    EXPECT_FALSE(ReadPictureFile(png, kLarge - 1).Ok());
}

TEST(PictureFile, AReadAskedToStopEndsWithoutTheBytes) {
    QTemporaryDir dir;
    const QString png = MakeFile(dir, "large.png", kPngHead, kLarge);
    const QString gif = MakeFile(dir, "large.gif", kGifHead, kLarge);
    std::stop_source cancel;
    cancel.request_stop();

    const platform::NamedFileRead picture = ReadPictureFile(png, kLarge, cancel.get_token());
    EXPECT_FALSE(picture.Ok());
    EXPECT_TRUE(picture.Stopped);
    const platform::NamedFileRead animation = ReadGifFile(gif, kLarge, cancel.get_token());
    EXPECT_FALSE(animation.Ok());
    EXPECT_TRUE(animation.Stopped);
}

} // namespace
