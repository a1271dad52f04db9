#include "mainwindow/update/update_install.h"

#include "mainwindow/update/update_reply.h"
#include "platform/files/whole_file.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

struct StagedFile {
    QString Target;
    QString Temporary;
    std::string Bytes;
    bool Program = false;
};

InstallResult Failed(const QString& message, const QString& detail) {
    return InstallResult{false, message, detail};
}

void RemoveStaged(const std::vector<StagedFile>& staged, size_t from) {
    for (size_t i = from; i < staged.size(); ++i) {
        QFile::remove(staged[i].Temporary);
    }
}

} // namespace

InstallResult InstallUpdateFiles(const std::vector<DownloadedFile>& files, const InstallTarget& target) {
    const QDir folder(target.Folder);
    std::vector<StagedFile> plan;
    for (size_t i = 0; i < files.size(); ++i) {
        const DownloadedFile& file = files[i];
        if (!IsPlainFileName(file.Name)) {
            return Failed(QStringLiteral("更新文件名不安全：%1").arg(file.Name), file.Name);
        }
        const bool last = i + 1 == files.size();
        if (IsZipName(file.Name)) {
            const platform::ZipReadResult archive = platform::ReadZipArchive(file.Bytes);
            if (!archive.Ok()) {
                const QString entry = QString::fromUtf8(archive.Detail);
                const QString message = archive.Problem == platform::ZipProblem::UnsafeName
                                            ? QStringLiteral("更新文件 %1 中含有不安全的路径：%2")
                                            : QStringLiteral("更新文件 %1 已损坏：%2");
                return Failed(message.arg(file.Name, entry), file.Name + QStringLiteral(": ") + entry);
            }
            // The archive itself is kept beside the program, as the files it brings.
            plan.push_back({folder.filePath(file.Name), folder.filePath(file.Name + QStringLiteral(".tmp")),
                            file.Bytes, false});
            for (const platform::ZipEntry& entry : archive.Entries) {
                if (entry.IsFolder) {
                    continue;
                }
                const QString path = folder.filePath(QString::fromUtf8(entry.Name));
                plan.push_back({path, path + QStringLiteral(".tmp"), entry.Bytes, false});
            }
        } else if (last) {
            // The last file is the new program; it takes the running program's name.
            plan.push_back(
                {target.ProgramPath, folder.filePath(file.Name + QStringLiteral(".tmp")), file.Bytes, true});
        } else {
            plan.push_back({folder.filePath(file.Name), folder.filePath(file.Name + QStringLiteral(".tmp")),
                            file.Bytes, false});
        }
    }
    for (const StagedFile& staged : plan) {
        if (QFileInfo(staged.Target).isDir()) {
            return Failed(QStringLiteral("无法替换文件：%1").arg(staged.Target),
                          staged.Target + QStringLiteral(" is a folder"));
        }
    }

    // Every file written before any is replaced.
    for (size_t i = 0; i < plan.size(); ++i) {
        const StagedFile& staged = plan[i];
        const QFileInfo info(staged.Target);
        bool written = QDir().mkpath(info.absolutePath());
        if (written) {
            written = staged.Program ? platform::WriteProgramFile(staged.Temporary, staged.Bytes)
                                     : platform::WriteWholeFile(staged.Temporary, staged.Bytes);
        }
        // A file that was executable stays so.
        if (written && !staged.Program && info.exists()) {
            written = QFile::setPermissions(staged.Temporary, QFile::permissions(staged.Target));
        }
        if (!written) {
            RemoveStaged(plan, 0);
            return Failed(QStringLiteral("无法写入更新文件：%1").arg(staged.Temporary), staged.Temporary);
        }
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        const StagedFile& staged = plan[i];
        if (std::rename(QFile::encodeName(staged.Temporary).constData(),
                        QFile::encodeName(staged.Target).constData()) != 0) {
            RemoveStaged(plan, i);
            return Failed(QStringLiteral("无法替换文件：%1").arg(staged.Target), staged.Target);
        }
    }
    return InstallResult{true, QString(), QString()};
}
