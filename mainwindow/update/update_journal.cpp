#include "mainwindow/update/update_journal.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <unistd.h>

namespace update_files {

namespace {

constexpr const char* kHeader = "ombrix update journal 1";
constexpr const char* kPending = "journal.new";

QByteArray Encoded(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString Decoded(const QByteArray& field) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

} // namespace

bool IsInsidePath(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")) {
            return false;
        }
    }
    return true;
}

QString KeptOldName(size_t file) {
    return QStringLiteral("old-%1").arg(file);
}

bool WriteJournal(const UpdateStaging& staging, const UpdateJournal& journal) {
    QByteArray text = QByteArray(kHeader) + '\n';
    for (const QString& folder : journal.NewFolders) {
        text += "folder\t" + Encoded(folder) + '\n';
    }
    for (const JournalFile& file : journal.Files) {
        text += "file\t" + Encoded(file.Relative) + '\t' + Encoded(file.StagedName) + '\t' +
                QByteArray::number(static_cast<qulonglong>(file.Device)) + '\t' +
                QByteArray::number(static_cast<qulonglong>(file.Inode)) + '\t' + (file.HadOld ? "1" : "0") +
                '\n';
    }
    text += "end\n";
    // A journal is there whole or not at all.
    return staging.WriteFile(QLatin1String(kPending), std::string_view(text.constData(), text.size())) &&
           ::renameat(staging.Fd(), kPending, staging.Fd(), kJournalName) == 0 && ::fsync(staging.Fd()) == 0;
}

JournalRead ReadJournal(const UpdateStaging& staging) {
    if (!staging.Exists(QLatin1String(kJournalName))) {
        return {};
    }
    const std::unique_ptr<MappedStagedFile> bytes = staging.Map(QLatin1String(kJournalName));
    if (!bytes->Ok()) {
        return JournalRead{true, false, {}};
    }
    return ParseJournal(bytes->Bytes());
}

JournalRead ParseJournal(std::string_view text) {
    JournalRead read;
    read.Present = true;
    const QList<QByteArray> lines = QByteArray(text.data(), static_cast<qsizetype>(text.size())).split('\n');
    if (lines.isEmpty() || lines.front() != kHeader) {
        return read;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() == 1 && fields[0] == "end") {
            read.Ok = true;
            return read;
        }
        if (fields.size() == 2 && fields[0] == "folder") {
            read.Journal.NewFolders.append(Decoded(fields[1]));
            if (!IsInsidePath(read.Journal.NewFolders.back())) {
                return read;
            }
            continue;
        }
        bool deviceOk = false;
        bool inodeOk = false;
        if (fields.size() != 6 || fields[0] != "file") {
            return read;
        }
        JournalFile file;
        file.Relative = Decoded(fields[1]);
        file.StagedName = Decoded(fields[2]);
        file.Device = static_cast<dev_t>(fields[3].toULongLong(&deviceOk));
        file.Inode = static_cast<ino_t>(fields[4].toULongLong(&inodeOk));
        file.HadOld = fields[5] == "1";
        if (!deviceOk || !inodeOk || !IsInsidePath(file.Relative) || !IsInsidePath(file.StagedName) ||
            file.StagedName.contains(QLatin1Char('/'))) {
            return read;
        }
        read.Journal.Files.push_back(file);
    }
    return read; // no end line: not written whole
}

} // namespace update_files
