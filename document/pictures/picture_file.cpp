/*
 * Reads a chosen file in two steps. First at most kHeadBytes from its start go to a format test;
 * then, only if the head passes, the whole file is read from the beginning under `limit` with the
 * stop token. A failed head read passes through unchanged. An empty head gets the empty-file
 * reason before any test. A head the test rejects gets the caller's reason. ReadPictureFile
 * accepts any detected format; ReadGifFile accepts GIF alone.
 */
#include "document/pictures/picture_file.h"

#include "document/pictures/outside_picture.h"
#include "platform/pictures/image_decode.h"

#include <string_view>

namespace {

// Every format DetectPictureFormat knows is told by its first 8 bytes.
constexpr std::uint64_t kHeadBytes = 8;

platform::NamedFileRead Refused(const QString& reason, const char* detail) {
    platform::NamedFileRead refused;
    refused.Reason = reason;
    refused.Detail = detail;
    return refused;
}

// The whole file when `fits` takes its head; else why not.
template <class Fits>
platform::NamedFileRead ReadWhenHeadFits(const QString& path, std::uint64_t limit, Fits fits,
                                         const QString& reason, const std::stop_token& stop) {
    platform::NamedFileRead head = platform::ReadNamedFilePart(path, 0, kHeadBytes);
    if (!head.Ok())
        return head;
    // Zero bytes read means an empty file, which is told apart from a file of the wrong format.
    if (head.Bytes->empty())
        return Refused(QString::fromUtf8(kEmptyFileReason), "an empty file");
    if (!fits(std::string_view(*head.Bytes)))
        return Refused(reason, "refused by its head");
    // The head is read again as part of the whole file; the size limit applies only here.
    return platform::ReadNamedFile(path, limit, platform::NamedFileReading{stop, {}});
}

} // namespace

platform::NamedFileRead ReadPictureFile(const QString& path, std::uint64_t limit,
                                        const std::stop_token& stop) {
    return ReadWhenHeadFits(
        path, limit,
        [](std::string_view head) {
            // A file of 2 GB whose first 8 bytes match no format costs only the head read.
            return platform::DetectPictureFormat(head) != platform::PictureFormat::Unknown;
        },
        QString::fromStdString(PictureFileName(path) + kNotAPictureFileReason), stop);
}

platform::NamedFileRead ReadGifFile(const QString& path, std::uint64_t limit, const std::stop_token& stop) {
    return ReadWhenHeadFits(
        path, limit,
        [](std::string_view head) {
            return platform::DetectPictureFormat(head) == platform::PictureFormat::Gif;
        },
        QString::fromUtf8(kNotAGifFileReason), stop);
}
