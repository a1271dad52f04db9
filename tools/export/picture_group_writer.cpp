/*
 * Writes the frame cache as one picture group file: BuildPictureGroup lays the entries out end to
 * end, and Write puts the result on disk in one WriteWholeFile call, reporting only 0 and 100 as
 * progress.
 */
#include "tools/export/picture_group_writer.h"

#include "platform/bytes/little_endian.h"
#include "platform/files/whole_file.h"
#include "tools/export/picture_files_writer.h"

#include <cerrno>

std::string BuildPictureGroup(const FrameCache& frames) {
    size_t size = 0;
    for (const RenderedFrame& entry : frames) {
        // Eight bytes per entry for the two 32-bit fields, so the reserve below is exact.
        size += 8 + entry.Picture.size();
    }
    std::string bytes;
    bytes.reserve(size);
    for (const RenderedFrame& entry : frames) {
        platform::AppendLittleEndian(bytes, entry.Picture.size(), 4);
        platform::AppendLittleEndian(bytes, static_cast<uint32_t>(entry.Delay), 4);
        bytes += entry.Picture;
    }
    return bytes;
}

ExportResult PictureGroupWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                       const QString& path, const ExportProgress& progress) {
    if (progress) {
        progress(0);
    }
    const std::string bytes = BuildPictureGroup(frames);
    // The stop is looked at only once the bytes are built, before anything reaches the disk.
    if (options.StopRequested()) {
        return ExportCancelled();
    }
    if (std::string reason; !platform::WriteWholeFile(path, bytes, reason)) {
        // errno is read at once, before any later call can change it.
        const int error = errno;
        ExportResult failed;
        failed.systemError = error;
        failed.status = ExportResult::Status::Failed;
        failed.path = path;
        failed.message = QStringLiteral("保存失败");
        failed.messageFlags = platform::MbIconError;
        failed.detail = "cannot write " + path.toStdString() + " (" + reason + ")";
        return failed;
    }
    if (progress) {
        progress(100);
    }
    return SavedWithMessage(path);
}
