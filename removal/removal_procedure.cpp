#include "removal/removal_procedure.h"

#include "platform/files/whole_file.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FolderHandle {
public:
    explicit FolderHandle(int fd = -1) : fd_(fd) {}
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderHandle& operator=(FolderHandle&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FolderHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

FolderHandle OpenFolderAt(int parent, const QByteArray& name) {
    return FolderHandle(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QString ErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("文件夹不为空");
    case EBUSY:
        return QStringLiteral("正在使用中");
    case EROFS:
        return QStringLiteral("位于只读文件系统");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The folder with every link and "." or ".." resolved; empty when it does not exist.
QString CanonicalFolder(const QString& path) {
    if (path.isEmpty()) {
        return QString();
    }
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (resolved == nullptr) {
        return QString();
    }
    QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

bool IsInside(const QString& path, const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    if (folder == QLatin1String("/")) {
        return path.size() > 1 && path.startsWith(QLatin1Char('/'));
    }
    return path.startsWith(folder + QLatin1Char('/'));
}

// The root, the home folder and every folder above it are never deleted.
bool IsProtected(const QString& canonicalPath, const QString& canonicalHome) {
    if (canonicalPath == QLatin1String("/")) {
        return true;
    }
    return !canonicalHome.isEmpty() &&
           (canonicalPath == canonicalHome || IsInside(canonicalHome, canonicalPath));
}

std::vector<QByteArray> FolderEntries(int folder) {
    std::vector<QByteArray> names;
    int copy = ::dup(folder);
    if (copy < 0) {
        return names;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    // Readdir order is the file system's; a sorted order makes reports repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Entries that emptying a folder leaves where they are; the folder holding them then stays too,
// and that is no failure.
enum class Keep {
    DotNames,   // names beginning with "." (user settings beside the program), at every level
    DesktopIni, // "desktop.ini" in any letter case, at every level of the menu group
};

bool Kept(const QByteArray& name, Keep keep) {
    if (keep == Keep::DotNames) {
        return name.startsWith('.');
    }
    return name.compare("desktop.ini", Qt::CaseInsensitive) == 0;
}

class Remover {
public:
    explicit Remover(RemovalReport& report) : report_(report) {}

    void Fail(const QString& path, const QString& reason) { report_.failures.push_back({path, reason}); }

    // Removes the entry `name` of the open folder `parent`: a folder with everything in it but
    // the entries `keep` names (the folder then stays), a file or a link by itself.
    // `clearReadOnly` removes read-only files too and makes folders writable first. An entry
    // that does not exist counts as removed.
    bool RemoveEntryAt(int parent, const QByteArray& name, const QString& shown, bool clearReadOnly,
                       Keep keep) {
        struct stat info {};
        if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                return true;
            }
            Fail(shown, ErrorText(errno));
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            return RemoveFolderAt(parent, name, shown, clearReadOnly, keep, info);
        }
        if (S_ISREG(info.st_mode) && !clearReadOnly && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            Fail(shown, QStringLiteral("只读文件"));
            return false;
        }
        if (::unlinkat(parent, name.constData(), 0) != 0 && errno != ENOENT) {
            Fail(shown, ErrorText(errno));
            return false;
        }
        return true;
    }

private:
    bool RemoveFolderAt(int parent, const QByteArray& name, const QString& shown, bool clearReadOnly,
                        Keep keep, const struct stat& info) {
        if (clearReadOnly && (info.st_mode & S_IRWXU) != S_IRWXU) {
            ::fchmodat(parent, name.constData(), (info.st_mode & 07777) | S_IRWXU, 0);
        }
        FolderHandle folder = OpenFolderAt(parent, name);
        if (!folder.valid()) {
            if (errno == ENOENT) {
                return true;
            }
            Fail(shown, ErrorText(errno));
            return false;
        }
        bool emptied = true;
        bool holdsKept = false;
        for (const QByteArray& child : FolderEntries(folder.get())) {
            if (Kept(child, keep)) {
                holdsKept = true;
                continue;
            }
            emptied &= RemoveEntryAt(folder.get(), child, Join(shown, QFile::decodeName(child)),
                                     clearReadOnly, keep);
        }
        if (!emptied || holdsKept) {
            return false; // what stays inside is kept on purpose or already reported
        }
        if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            Fail(shown, ErrorText(errno));
            return false;
        }
        return true;
    }

    RemovalReport& report_;
};

// The menu group: a single folder name in the applications folder.
bool PlainFolderName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

void RemoveProgramGroup(const QString& name, const RemovalEnvironment& environment, Remover& remover) {
    const QString shown = Join(environment.applicationsFolder, name);
    if (!PlainFolderName(name)) {
        remover.Fail(shown, QStringLiteral("程序组名称不是单一的文件夹名，已拒绝"));
        return;
    }
    const QString applications = CanonicalFolder(environment.applicationsFolder);
    if (applications.isEmpty()) {
        return; // no applications folder, so no group in it
    }
    FolderHandle folder(
        ::open(QFile::encodeName(applications).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        remover.Fail(shown, ErrorText(errno));
        return;
    }
    // Only a folder is a menu group: a file of that name is the user's or another program's
    // (mimeapps.list, a menu entry). A link to a folder is removed as a link.
    const QByteArray entry = QFile::encodeName(name);
    struct stat info {};
    if (::fstatat(folder.get(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            remover.Fail(shown, ErrorText(errno));
        }
        return; // no group, nothing to remove
    }
    struct stat target {};
    const bool linkToFolder = S_ISLNK(info.st_mode) &&
                              ::fstatat(folder.get(), entry.constData(), &target, 0) == 0 &&
                              S_ISDIR(target.st_mode);
    if (!S_ISDIR(info.st_mode) && !linkToFolder) {
        remover.Fail(shown, QStringLiteral("程序组不是文件夹，已拒绝"));
        return;
    }
    // The group is the installer's own folder of menu entries; like the menu folder it stands
    // for, it is emptied whatever its entries' permissions. A desktop.ini in it is the folder
    // view's own, and stays with its folder.
    remover.RemoveEntryAt(folder.get(), entry, shown, true, Keep::DesktopIni);
}

void RemoveShortcut(const QString& path, const RemovalEnvironment& environment, Remover& remover) {
    const QString refused = QStringLiteral("不是应用程序菜单或桌面上的 .desktop 文件，已拒绝");
    const QStringList parts = path.split(QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')) || parts.contains(QStringLiteral("..")) ||
        !path.endsWith(QLatin1String(".desktop")) || path.endsWith(QLatin1String("/.desktop"))) {
        remover.Fail(path, refused);
        return;
    }
    const QFileInfo info(path);
    const QString parent = CanonicalFolder(info.path());
    if (parent.isEmpty()) {
        return; // its folder is gone, so is the shortcut
    }
    const QString applications = CanonicalFolder(environment.applicationsFolder);
    const QString desktop = CanonicalFolder(environment.desktopFolder);
    const bool allowed =
        (!applications.isEmpty() && (parent == applications || IsInside(parent, applications))) ||
        (!desktop.isEmpty() && parent == desktop);
    if (!allowed) {
        remover.Fail(path, refused);
        return;
    }
    FolderHandle folder(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        remover.Fail(path, ErrorText(errno));
        return;
    }
    const QByteArray name = QFile::encodeName(info.fileName());
    struct stat entry {};
    if (::fstatat(folder.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            remover.Fail(path, ErrorText(errno));
        }
        return;
    }
    if (S_ISDIR(entry.st_mode)) {
        remover.Fail(path, refused);
        return;
    }
    remover.RemoveEntryAt(folder.get(), name, path, false, Keep::DotNames);
}

} // namespace

ListedEntry ResolveListedEntry(const QString& value, const QString& runFolder, const QString& canonicalRun) {
    const QString outside = QStringLiteral("不在安装目录内，已拒绝");
    if (value.contains(QChar(0))) {
        return {{}, outside};
    }
    QStringList names;
    for (const QString& part : value.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return {{}, QStringLiteral("路径含有“..”，已拒绝")};
        }
        if (part != QLatin1String(".")) {
            names.append(part);
        }
    }
    if (value.startsWith(QLatin1Char('/'))) {
        // An absolute value must name something inside the folder, spelt either way.
        const QString absolute = QLatin1Char('/') + names.join(QLatin1Char('/'));
        const QString lexicalRun = QDir::cleanPath(runFolder);
        QString prefix;
        if (IsInside(absolute, canonicalRun)) {
            prefix = canonicalRun;
        } else if (IsInside(absolute, lexicalRun)) {
            prefix = lexicalRun;
        } else {
            return {{}, outside};
        }
        const qsizetype skip = prefix == QLatin1String("/") ? 0 : prefix.count(QLatin1Char('/'));
        names = names.mid(skip);
    }
    if (names.isEmpty()) {
        return {{}, QStringLiteral("是安装目录本身，已拒绝")};
    }
    return {names, QString()};
}

namespace {

void RemoveListed(const QString& value, const QString& runFolder, const QString& canonicalRun,
                  const QString& canonicalHome, const QString& programName, int runFd, Remover& remover) {
    ListedEntry target = ResolveListedEntry(value, runFolder, canonicalRun);
    if (!target.refusal.isEmpty()) {
        remover.Fail(value, target.refusal);
        return;
    }
    const QString canonicalTarget = Join(canonicalRun, target.names.join(QLatin1Char('/')));
    if (IsProtected(canonicalTarget, canonicalHome)) {
        remover.Fail(value, QStringLiteral("主目录不能删除，已拒绝"));
        return;
    }
    if (target.names.size() == 1 && target.names.front() == programName) {
        return; // the program removes itself at the end
    }
    // Walk down without following links: a linked folder on the way may lead anywhere.
    FolderHandle held;
    int folder = runFd;
    for (qsizetype i = 0; i + 1 < target.names.size(); ++i) {
        const QByteArray name = QFile::encodeName(target.names[i]);
        FolderHandle next = OpenFolderAt(folder, name);
        if (!next.valid()) {
            const int error = errno;
            struct stat info {};
            // O_NOFOLLOW with O_DIRECTORY reports a link as ELOOP or as ENOTDIR.
            const bool link =
                ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
            errno = error;
            if (link || errno == ELOOP) {
                remover.Fail(value, QStringLiteral("路径经过链接，已拒绝"));
            } else if (errno != ENOENT && errno != ENOTDIR) {
                remover.Fail(value, ErrorText(errno));
            }
            return; // a missing entry is passed over
        }
        held = std::move(next);
        folder = held.get();
    }
    remover.RemoveEntryAt(folder, QFile::encodeName(target.names.back()), value, false, Keep::DotNames);
}

} // namespace

QString RemovalEnvironment::RunFolder() const {
    return QFileInfo(programFile).absolutePath();
}

QString RemovalEnvironment::InstallationFolder() const {
    const QString resolved = CanonicalFolder(RunFolder());
    return resolved.isEmpty() ? RunFolder() : resolved;
}

QString RemovalEnvironment::ConfigPath() const {
    return Join(RunFolder(), QString::fromLatin1(kConfigFileName));
}

RemovalEnvironment RemovalEnvironment::FromSystem() {
    RemovalEnvironment environment;
    environment.programFile = platform::RunProgramPath();
    environment.applicationsFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    environment.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    environment.homeFolder = QDir::homePath();
    return environment;
}

RemovalReport RemoveInstallation(const UnpaveSettings& settings, const RemovalOptions& options,
                                 const RemovalEnvironment& environment) {
    RemovalReport report;
    Remover remover(report);

    if (!settings.menuGroupName.empty()) {
        RemoveProgramGroup(platform::GbkToQString(settings.menuGroupName), environment, remover);
    }
    if (!settings.linkFileName.empty()) {
        RemoveShortcut(platform::GbkToQString(settings.linkFileName), environment, remover);
    }
    // settings.unreg names a registry entry; there is no registry to remove it from.

    if (!QFileInfo(environment.programFile).isAbsolute()) {
        remover.Fail(environment.programFile, QStringLiteral("无法确定程序所在的目录"));
        return report;
    }
    const QString runFolder = environment.RunFolder();
    const QString canonicalRun = CanonicalFolder(runFolder);
    FolderHandle run(canonicalRun.isEmpty() ? -1
                                            : ::open(QFile::encodeName(canonicalRun).constData(),
                                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!run.valid()) {
        remover.Fail(runFolder, ErrorText(errno));
        return report;
    }
    const QString canonicalHome = CanonicalFolder(environment.homeFolder);
    const bool runProtected = IsProtected(canonicalRun, canonicalHome);
    const QString programName = QFileInfo(environment.programFile).fileName();
    const QByteArray programBytes = QFile::encodeName(programName);

    if (options.removeAll) {
        if (runProtected) {
            remover.Fail(runFolder, QStringLiteral("安装目录是根目录或主目录，已拒绝删除其中的全部文件"));
        } else {
            for (const QByteArray& name : FolderEntries(run.get())) {
                if (name != programBytes && !Kept(name, Keep::DotNames)) {
                    remover.RemoveEntryAt(run.get(), name, Join(runFolder, QFile::decodeName(name)), false,
                                          Keep::DotNames);
                }
            }
        }
    } else {
        for (const std::string& value : settings.listed) {
            RemoveListed(platform::GbkToQString(value), runFolder, canonicalRun, canonicalHome, programName,
                         run.get(), remover);
        }
    }

    const QByteArray configName(kConfigFileName);
    if (programBytes != configName) {
        remover.RemoveEntryAt(run.get(), configName, environment.ConfigPath(), false, Keep::DotNames);
    }

    bool holdsDotNames = false;
    for (const QByteArray& name : FolderEntries(run.get())) {
        holdsDotNames |= Kept(name, Keep::DotNames);
    }
    if (!options.removeAll) {
        for (const QByteArray& name : FolderEntries(run.get())) {
            if (name != programBytes && !Kept(name, Keep::DotNames)) {
                report.leftoverName = QFile::decodeName(name);
                break;
            }
        }
    }
    if (options.removeAll || report.leftoverName.isEmpty()) {
        // Unlinking a running program is allowed here; the process keeps its open image.
        if (::unlinkat(run.get(), programBytes.constData(), 0) == 0 || errno == ENOENT) {
            report.programRemoved = true;
        } else {
            remover.Fail(environment.programFile, ErrorText(errno));
        }
        // Names beginning with "." stay, and so does the folder that holds them.
        if (!runProtected && !holdsDotNames) {
            run = FolderHandle();
            if (::rmdir(QFile::encodeName(canonicalRun).constData()) == 0) {
                report.folderRemoved = true;
            } else {
                remover.Fail(runFolder, ErrorText(errno));
            }
        }
    }
    return report;
}

QString DescribeFailures(const RemovalReport& report, int maxLines) {
    QString text = QStringLiteral("以下文件或文件夹未能删除：");
    int shown = 0;
    for (const RemovalFailure& failure : report.failures) {
        if (shown == maxLines) {
            text += QStringLiteral("\n……另有 %1 项").arg(report.failures.size() - static_cast<size_t>(shown));
            break;
        }
        text += QStringLiteral("\n%1（%2）").arg(failure.path, failure.reason);
        ++shown;
    }
    return text;
}
