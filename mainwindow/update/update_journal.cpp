/*
 * Writes and reads the install journal as lines of text: a header, an install line with the
 * installation folder's device and inode, one folder line per new folder, one file line per
 * target, and an end line. WriteJournal hard-links each staged file to its witness name first,
 * then writes the text under a pending name and renames it over the journal name, so the journal
 * name only ever holds a whole journal. ReadJournal lets the private record reader judge the file
 * and parses only bytes it trusts. ParseJournal stops at the first bad line, and Ok stays false
 * unless it reaches the end line.
 */
#include "mainwindow/update/update_journal.h"

#include "platform/files/private_record.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <unistd.h>

namespace update_files {

namespace {

// The first form named neither the installation folder nor witnesses: such a journal cannot
// show that it belongs here and is not read.
constexpr const char* kHeader = "ombrix update journal 2";
// The journal is written under this name first and then renamed to kJournalName, so a crash
// part-way through the write leaves no half journal under the real name.
constexpr const char* kPending = "journal.new";

// toPercentEncoding escapes tab, newline and '%' among others, so no path can split a field or a
// line of the journal; Decoded reverses it.
QByteArray Encoded(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString Decoded(const QByteArray& field) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

QByteArray Number(qulonglong value) {
    return QByteArray::number(value);
}

// The private folder's own names, which no staged file of a journal may take.
bool IsReservedName(const QString& name) {
    return name == QLatin1String(kJournalName) || name == QLatin1String(kPending) ||
           name == QLatin1String(kReportedName) || name.startsWith(QLatin1String("old-")) ||
           name.startsWith(QLatin1String("new-"));
}

// Inside the program's folder, and in no update's private folder.
bool IsTargetPath(const QString& path) {
    // The first path part is checked against every name IsStagingName accepts, not only this
    // update's own folder.
    return IsInsidePath(path) && !UpdateStaging::IsStagingName(path.section(QLatin1Char('/'), 0, 0));
}

} // namespace

bool IsInsidePath(const QString& path) {
    for (const QChar ch : path) {
        if (ch.category() == QChar::Other_Control) {
            return false;
        }
    }
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty()) {
        return false;
    }
    // An empty part comes from a leading slash, a trailing slash or "//", so absolute paths are
    // refused too: "/etc" splits into "" and "etc".
    for (const QByteArray& part : bytes.split('/')) {
        if (part.isEmpty() || part == "." || part == "..") {
            return false;
        }
        // Bytes are checked again after encodeName because the bytes are what the system calls
        // receive; an embedded NUL is 0x00, below 0x20, and is caught here.
        for (const char byte : part) {
            if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
                return false;
            }
        }
    }
    return true;
}

QString KeptOldName(size_t file) {
    return QStringLiteral("old-%1").arg(file);
}

QString WitnessName(size_t file) {
    return QStringLiteral("new-%1").arg(file);
}

std::string JournalText(const UpdateJournal& journal) {
    QByteArray text = QByteArray(kHeader) + '\n';
    text += "install\t" + Number(journal.InstallDevice) + '\t' + Number(journal.InstallInode) + '\n';
    for (const QString& folder : journal.NewFolders) {
        text += "folder\t" + Encoded(folder) + '\n';
    }
    for (const JournalFile& file : journal.Files) {
        text += "file\t" + Encoded(file.Relative) + '\t' + Encoded(file.StagedName) + '\t' +
                Number(file.Device) + '\t' + Number(file.Inode) + '\t' + (file.HadOld ? "1" : "0") + '\n';
    }
    text += "end\n";
    return text.toStdString();
}

bool WriteJournal(const UpdateStaging& staging, const UpdateJournal& journal) {
    const std::string text = JournalText(journal);
    if (text.size() > kMaxJournalBytes) {
        return false; // the next start would not read it
    }
    // Witness i is a hard link to the i-th staged file, so it has the same device and inode.
    // linkat fails when the name already exists, so a leftover witness stops the write, and
    // witnesses made earlier in this loop stay.
    for (size_t i = 0; i < journal.Files.size(); ++i) {
        if (::linkat(staging.Fd(), QFile::encodeName(journal.Files[i].StagedName).constData(), staging.Fd(),
                     QFile::encodeName(WitnessName(i)).constData(), 0) != 0) {
            return false;
        }
    }
    // A journal is there whole or not at all.
    return staging.WriteFile(QLatin1String(kPending), text) &&
           ::renameat(staging.Fd(), kPending, staging.Fd(), kJournalName) == 0 && ::fsync(staging.Fd()) == 0;
}

JournalRead ReadJournal(const UpdateStaging& staging) {
    using platform::RecordTrust;
    const platform::PrivateRecord record = platform::ReadPrivateRecord(
        staging.Fd(), kJournalName, kMaxJournalBytes, platform::RecordOwner::AnyUser);
    if (record.Trust == RecordTrust::Missing) {
        return {};
    }
    JournalRead read;
    // Bytes that are not Trusted are never parsed, so Ok stays false and Journal stays empty,
    // while Present and the flags below still tell what was found.
    if (record.Trust == RecordTrust::Trusted) {
        read = ParseJournal(record.Bytes);
    }
    read.Present = true;
    read.Closed = record.Trust == RecordTrust::Closed;
    read.OpenToOthers = record.Trust == RecordTrust::OthersMayWrite;
    // A link's own rights mean nothing; it is never followed.
    read.Owned =
        record.Status.st_uid == ::geteuid() && !read.OpenToOthers && record.Trust != RecordTrust::Unreadable;
    read.Refusal = QString::fromStdString(record.Reason);
    return read;
}

JournalRead ParseJournal(std::string_view text) {
    JournalRead read;
    read.Present = true;
    // A trailing newline leaves an empty last element after "end"; the loop never reaches it,
    // because it returns on the end line.
    const QList<QByteArray> lines = QByteArray(text.data(), static_cast<qsizetype>(text.size())).split('\n');
    if (lines.size() < 2 || lines.front() != kHeader) {
        return read;
    }
    const QList<QByteArray> install = lines[1].split('\t');
    bool deviceOk = false;
    bool inodeOk = false;
    if (install.size() != 3 || install[0] != "install") {
        return read;
    }
    // toULongLong clears the flag on any text that is not a number in range, and that ends the
    // read.
    read.Journal.InstallDevice = static_cast<dev_t>(install[1].toULongLong(&deviceOk));
    read.Journal.InstallInode = static_cast<ino_t>(install[2].toULongLong(&inodeOk));
    if (!deviceOk || !inodeOk) {
        return read;
    }
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() == 1 && fields[0] == "end") {
            read.Ok = true;
            return read;
        }
        if (fields.size() == 2 && fields[0] == "folder") {
            read.Journal.NewFolders.append(Decoded(fields[1]));
            if (!IsTargetPath(read.Journal.NewFolders.back())) {
                return read;
            }
            continue;
        }
        if (fields.size() != 6 || fields[0] != "file") {
            return read;
        }
        JournalFile file;
        file.Relative = Decoded(fields[1]);
        file.StagedName = Decoded(fields[2]);
        file.Device = static_cast<dev_t>(fields[3].toULongLong(&deviceOk));
        file.Inode = static_cast<ino_t>(fields[4].toULongLong(&inodeOk));
        // Any value other than "1" counts as no old file.
        file.HadOld = fields[5] == "1";
        // A staged name must be one plain name in the private folder and none of its reserved
        // names, so a journal cannot make the journal itself, a witness or a kept old file into a
        // staged file.
        if (!deviceOk || !inodeOk || !IsTargetPath(file.Relative) || !IsInsidePath(file.StagedName) ||
            file.StagedName.contains(QLatin1Char('/')) || IsReservedName(file.StagedName)) {
            return read;
        }
        read.Journal.Files.push_back(file);
    }
    return read; // no end line: not written whole
}

} // namespace update_files
