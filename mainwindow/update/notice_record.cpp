/*
 * Keeps the set of already reported lines for one record file, reading it lazily on the first Has
 * or Add and then holding it in memory. Every read and write goes through a descriptor of the
 * record's folder, which OpenFolder opens once and checks to be private. The record is named
 * within that folder by its bare file name. Load settles the state once: Usable answers Has and
 * appends, Afresh answers nothing and replaces the file on the next Add, and Untrusted neither
 * answers nor writes.
 */
#include "mainwindow/update/notice_record.h"

#include "platform/files/private_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

Q_LOGGING_CATEGORY(lcNotices, "ombrix.update")

} // namespace

QByteArray NoticeRecord::Name() const {
    // The bare file name: every read, append and replacement here is made relative to folder_,
    // never by the full path.
    return QFile::encodeName(QFileInfo(path_).fileName());
}

void NoticeRecord::Refuse(const QString& what, const std::string& reason) {
    state_ = State::Untrusted;
    qCWarning(lcNotices).noquote()
        << what << QString::fromStdString(reason) + QLatin1Char(':')
        << "the record of reported updates is not believed and nothing is added to it, so updates"
        << "left unfinished may be reported again";
}

bool NoticeRecord::OpenFolder(bool make) {
    const QString folder = QFileInfo(path_).absolutePath();
    const QByteArray encoded = QFile::encodeName(folder);
    // ENOENT means a parent is missing, so the parents are made and then the folder again; any
    // other failure, such as the folder already existing, is left to the open below.
    if (make && ::mkdir(encoded.constData(), 0700) != 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(encoded.constData(), 0700);
    }
    update_files::UniqueFd opened(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.Valid()) {
        const int error = errno;
        // A missing folder when only reading is no refusal: the record is simply not there yet,
        // and Load stays Usable with no lines.
        if (error != ENOENT || make) {
            Refuse(folder, std::string("cannot be opened: ") + std::strerror(error));
        }
        return false;
    }
    folder_ = std::move(opened);
    std::string reason;
    if (!platform::IsPrivateFolder(folder_.Get(), reason)) {
        // Dropped so that nothing reads or writes through a folder that failed the check.
        folder_ = update_files::UniqueFd();
        Refuse(folder, reason);
        return false;
    }
    return true;
}

void NoticeRecord::Load() {
    if (state_ != State::Unread) {
        return;
    }
    if (path_.isEmpty()) {
        state_ = State::Untrusted;
        return;
    }
    // Set before the folder is tried, so a record that is not there yet counts as believed and
    // empty.
    state_ = State::Usable;
    if (!OpenFolder(false)) {
        return; // not there yet (Usable), or refused (Untrusted)
    }
    const platform::PrivateRecord record =
        platform::ReadPrivateRecord(folder_.Get(), Name().constData(), kMaxNoticeRecordBytes);
    switch (record.Trust) {
    case platform::RecordTrust::Trusted:
        bytes_ = record.Bytes.size();
        for (const QByteArray& line : QByteArray::fromStdString(record.Bytes).split('\n')) {
            lines_.insert(line);
        }
        return;
    case platform::RecordTrust::Missing:
        return;
    case platform::RecordTrust::TooLarge:
        // Only the user's own file grows so large; what it says is lost, so a report may come twice.
        state_ = State::Afresh;
        qCWarning(lcNotices).noquote() << path_ << QString::fromStdString(record.Reason) + QLatin1Char(':')
                                       << "not read; the next report starts it afresh";
        return;
    default:
        Refuse(path_, record.Reason);
        return;
    }
}

bool NoticeRecord::Has(const QByteArray& line) {
    Load();
    // Afresh and Untrusted both answer false, so the user is told again rather than silenced.
    return state_ == State::Usable && lines_.contains(line);
}

void NoticeRecord::Add(const QByteArray& line) {
    Load();
    // The folder is made only here, when a line is actually added.
    if (state_ == State::Untrusted || (!folder_.Valid() && !OpenFolder(true))) {
        return;
    }
    const QByteArray added = line + '\n';
    std::string reason;
    // One byte more for a line break that the record may lack at its end.
    if (state_ == State::Afresh || bytes_ + size_t(added.size()) + 1 > kMaxNoticeRecordBytes) {
        if (!platform::ReplacePrivateRecord(folder_.Get(), Name().constData(), added.toStdString(), reason)) {
            // A failed replacement only warns: the state stays as it was and the line is not taken
            // into the set.
            qCWarning(lcNotices).noquote()
                << "cannot start" << path_ << "afresh:" << QString::fromStdString(reason);
            return;
        }
        lines_.clear();
        bytes_ = 0;
        state_ = State::Usable;
    } else if (!platform::AppendPrivateRecord(folder_.Get(), Name().constData(), added.toStdString(),
                                              kMaxNoticeRecordBytes, reason)) {
        Refuse(path_, reason);
        return;
    }
    lines_.insert(line);
    bytes_ += size_t(added.size()) + 1;
}
