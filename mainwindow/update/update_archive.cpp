/*
 * Unpacks one staged ZIP archive by handing its descriptor to the platform ZIP reader together
 * with a StagingSink. For each entry the sink asks the caller's check before any bytes arrive,
 * creates a new staged file for each accepted file entry and streams its pieces into it. When the
 * sink is destroyed it removes any file left unfinished. UnpackUpdateArchive narrows the total
 * limit to what remains of the update, and maps the reader's outcome, or the sink's own refusal,
 * to a message for the user and a detail for the log.
 */
#include "mainwindow/update/update_archive.h"

#include "mainwindow/update/fetch_reason.h"

#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <memory>

namespace {

using update_files::StagedFileWriter;
using update_files::UpdateStaging;

QString WriteFailed(const UpdateStaging& staging, const QString& stagedName) {
    // The user's message for a staged file that cannot be written, naming its full path in the
    // private folder.
    return QStringLiteral("无法写入更新文件：%1").arg(staging.FilePath(stagedName));
}

// Writes each entry's pieces into a new file of the private folder as they come.
class StagingSink : public platform::ZipEntrySink {
public:
    StagingSink(const UpdateStaging& staging, int& entryCount, const ArchiveEntryCheck& check)
        : staging_(staging), entryCount_(entryCount), check_(check) {}

    // A file that was begun but not finished goes: a refused entry leaves nothing behind.
    ~StagingSink() override { Discard(); }

    bool BeginEntry(std::string_view name, bool isFolder) override {
        QString relative = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        if (isFolder) {
            // A folder's name ends in "/", which is dropped: "a/b/" is checked as "a/b".
            relative.chop(1);
        }
        // File names come from the shared counter, so they stay distinct across the archives of
        // one update: starting at 3, an archive holding a folder "a/" and files "a/x" and "b"
        // names them entry-3 and entry-4 and leaves the counter at 5.
        const QString stagedName = isFolder ? QString() : QStringLiteral("entry-%1").arg(entryCount_);
        const ArchiveEntryRefusal refusal = check_(relative, isFolder, stagedName);
        if (!refusal.Message.isEmpty()) {
            message_ = refusal.Message;
            detail_ = refusal.Detail;
            return false;
        }
        if (isFolder) {
            return true;
        }
        // Counted before the file is created, so a failed creation still uses up its number.
        ++entryCount_;
        writing_ = staging_.CreateFile(stagedName);
        if (!writing_) {
            return Fail(stagedName); // a name that is taken is not ours to remove
        }
        writingName_ = stagedName;
        return true;
    }

    bool Piece(std::string_view bytes) override {
        if (!writing_->Write(bytes)) {
            return Fail(writingName_);
        }
        written_ += static_cast<qint64>(bytes.size());
        return true;
    }

    bool EndEntry() override {
        // A folder opens no writer, so its end has nothing to finish.
        if (!writing_) {
            return true;
        }
        const bool finished = writing_->Finish();
        writing_.reset();
        // The name is kept when Finish fails, so that Discard in the destructor removes the broken
        // file; it is cleared only once the file is complete.
        if (!finished) {
            return Fail(writingName_);
        }
        writingName_.clear();
        return true;
    }

    const QString& Message() const { return message_; }
    const QString& Detail() const { return detail_; }
    qint64 Written() const { return written_; }

private:
    bool Fail(const QString& stagedName) {
        message_ = WriteFailed(staging_, stagedName);
        detail_ = staging_.FilePath(stagedName);
        return false;
    }

    void Discard() {
        writing_.reset();
        if (!writingName_.isEmpty()) {
            staging_.Remove(writingName_);
        }
    }

    const UpdateStaging& staging_;
    int& entryCount_;
    const ArchiveEntryCheck& check_;
    std::unique_ptr<StagedFileWriter> writing_;
    QString writingName_; // the file begun and not yet finished
    QString message_;
    QString detail_;
    qint64 written_ = 0;
};

QString RefusalMessage(const platform::ZipReadResult& read, const QString& archiveName, const QString& entry,
                       const ArchiveLimits& limits) {
    using platform::ZipProblem;
    switch (read.Problem) {
    case ZipProblem::UnsafeName:
        return QStringLiteral("更新文件 %1 中含有不安全的路径：%2").arg(archiveName, entry);
    case ZipProblem::TooManyEntries:
        return QStringLiteral("更新文件 %1 中的条目超过 %2 个").arg(archiveName).arg(limits.MaxEntries);
    case ZipProblem::EntryTooLarge:
        return QStringLiteral("更新文件 %1 中的 %2 超过 %3")
            .arg(archiveName, entry, UpdateSizeText(limits.MaxFileBytes));
    case ZipProblem::TotalTooLarge:
        return QStringLiteral("更新文件 %1 解压后，全部更新文件合计超过 %2")
            .arg(archiveName, UpdateSizeText(limits.MaxTotalBytes));
    case ZipProblem::LongerThanDeclared:
        return QStringLiteral("更新文件 %1 已损坏：%2 解压后比记录的长度更长").arg(archiveName, entry);
    case ZipProblem::ChecksumMismatch:
        return QStringLiteral("更新文件 %1 已损坏：%2 的校验和不符").arg(archiveName, entry);
    case ZipProblem::DamagedEntry:
        return QStringLiteral("更新文件 %1 已损坏：%2 无法解压").arg(archiveName, entry);
    case ZipProblem::NotAnArchive:
    // These carry no entry to name and end in the generic damaged-archive message below.
    case ZipProblem::None:
    case ZipProblem::Stopped:
        break;
    }
    return QStringLiteral("更新文件 %1 已损坏：不是完好的 ZIP 压缩文件").arg(archiveName);
}

} // namespace

ArchiveResult UnpackUpdateArchive(const UpdateStaging& staging, const QString& archiveName,
                                  const QString& stagedName, const ArchiveLimits& limits, int& entryCount,
                                  const ArchiveEntryCheck& check) {
    ArchiveResult result;
    const update_files::UniqueFd fd = staging.OpenToRead(stagedName);
    if (!fd.Valid()) {
        result.Message = QStringLiteral("无法读取更新文件：%1").arg(archiveName);
        result.Detail = staging.FilePath(stagedName);
        return result;
    }
    platform::ZipLimits zipLimits;
    zipLimits.MaxEntries = limits.MaxEntries;
    zipLimits.MaxEntryBytes = limits.MaxFileBytes;
    // What the earlier archives left of the update's total: with a 100 MB total and 30 MB counted,
    // this archive may unpack 70 MB; a count past the total gives 0.
    zipLimits.MaxTotalBytes = std::max<qint64>(limits.MaxTotalBytes - limits.Counted, 0);
    zipLimits.PieceBytes = limits.PieceBytes;

    // The sink lives until this function returns, so its destructor removes any unfinished file
    // however the reading ended.
    StagingSink sink(staging, entryCount, check);
    const platform::ZipReadResult read = platform::UnpackZipFile(fd.Get(), sink, zipLimits);
    // Set whether or not the archive was accepted.
    result.Unpacked = sink.Written();
    if (read.Ok()) {
        result.Ok = true;
        return result;
    }
    // Stopped is taken as the sink's own refusal, from the check or a failed write, and its
    // message and detail are passed on unchanged.
    if (read.Problem == platform::ZipProblem::Stopped) {
        result.Message = sink.Message();
        result.Detail = sink.Detail();
        return result;
    }
    const QString entry = QString::fromUtf8(read.Entry);
    result.Message = RefusalMessage(read, archiveName, entry, limits);
    result.Detail = archiveName + QStringLiteral(": ") + QString::fromUtf8(read.Detail);
    return result;
}
