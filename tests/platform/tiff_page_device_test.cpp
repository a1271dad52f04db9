// A TIFF's later page is read as the first of the file by serving a header that points at its
// directory, however the TIFF library's reads divide the header.

#include "platform/pictures/tiff_page_device.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TiffPageDevice, ServesThePagesHeaderHoweverTheReadsDivideIt) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string magic = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
        QByteArray bytes =
            QByteArray::fromStdString(magic + std::string("\0\0\0\x08", 4) + "rest of the file");
        const QByteArray page = QByteArray::fromStdString(
            magic + (bigEndian ? std::string("\x01\x02\x03\x04", 4) : std::string("\x04\x03\x02\x01", 4)));
        platform::TiffPageDevice device(&bytes);
        for (int first = 1; first <= 16; ++first) {
            for (int second = 1; first + second <= 16; ++second) {
                SCOPED_TRACE(std::to_string(first) + " + " + std::to_string(second) + " bytes");
                device.ServePage(0x01020304);
                QByteArray read = device.read(first);
                read += device.read(second);
                read += device.readAll();
                EXPECT_EQ(read, page + bytes.mid(8));
                // Read again (a strip over the header), the bytes are as the file holds them.
                ASSERT_TRUE(device.seek(0));
                EXPECT_EQ(device.readAll(), bytes);
            }
        }
    }
}

} // namespace
