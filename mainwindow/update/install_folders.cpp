/*
 * Keeps open directory descriptors keyed by a path relative to the installation root, with the
 * root stored under the empty key. Each folder is opened with openat from its parent's descriptor
 * and O_NOFOLLOW, recursing up toward the root, so no link inside the tree is followed. Look, Fd,
 * Writable, Make and Remove all go through that walk and its cache.
 */
#include "mainwindow/update/install_folders.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update_files {

// "a/b/c" gives "a/b"; "c" gives the empty key, meaning the root.
QString ParentOf(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

QString LeafOf(const QString& relative) {
    // Without a slash, lastIndexOf returns -1, so mid(0) returns the whole string.
    return relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1);
}

InstallFolders::InstallFolders(UniqueFd root, dev_t device, ino_t inode) : device_(device), inode_(inode) {
    open_.emplace(QString(), std::move(root));
}

std::unique_ptr<InstallFolders> InstallFolders::Open(const QString& folder) {
    // The installation folder itself may be reached through a link; only what lies inside it is
    // walked without following one.
    UniqueFd root(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!root.Valid() || ::fstat(root.Get(), &info) != 0) {
        return nullptr;
    }
    return std::unique_ptr<InstallFolders>(new InstallFolders(std::move(root), info.st_dev, info.st_ino));
}

FolderLook InstallFolders::Open(const QString& relative, int* fd) {
    // A cached folder is returned without touching the file system again.
    if (const auto known = open_.find(relative); known != open_.end()) {
        *fd = known->second.Get();
        return FolderLook::Folder;
    }
    *fd = -1;
    int parent = -1;
    // The recursion stops at the empty key, which the constructor caches.
    if (const FolderLook look = Open(ParentOf(relative), &parent); look != FolderLook::Folder) {
        return look;
    }
    const QByteArray leaf = QFile::encodeName(LeafOf(relative));
    UniqueFd opened(::openat(parent, leaf.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.Valid()) {
        struct stat info {};
        // After a failed open, an lstat-style look tells why. A missing entry reads as Missing, a
        // link as Link, a directory that could not be opened as Unreadable, any other file as
        // NotFolder, and any other stat failure as Unreadable.
        if (::fstatat(parent, leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return errno == ENOENT ? FolderLook::Missing : FolderLook::Unreadable;
        }
        if (S_ISLNK(info.st_mode)) {
            return FolderLook::Link;
        }
        return S_ISDIR(info.st_mode) ? FolderLook::Unreadable : FolderLook::NotFolder;
    }
    *fd = opened.Get();
    // The descriptor handed back stays valid while its entry remains in the map.
    open_.emplace(relative, std::move(opened));
    return FolderLook::Folder;
}

int InstallFolders::Fd(const QString& relative) {
    int fd = -1;
    Open(relative, &fd);
    return fd;
}

FolderLook InstallFolders::Look(const QString& relative) {
    int fd = -1;
    return Open(relative, &fd);
}

bool InstallFolders::Writable(const QString& relative) {
    const int fd = Fd(relative);
    // AT_EACCESS checks against the effective user and group ids.
    return fd >= 0 && ::faccessat(fd, ".", W_OK, AT_EACCESS) == 0;
}

bool InstallFolders::Make(const QString& relative) {
    const int parent = Fd(ParentOf(relative));
    // The mode is reduced by the umask as with any mkdir. The new folder is then opened and cached
    // through Fd.
    if (parent < 0 || ::mkdirat(parent, QFile::encodeName(LeafOf(relative)).constData(), 0777) != 0) {
        return false;
    }
    return Fd(relative) >= 0;
}

bool InstallFolders::Remove(const QString& relative) {
    // The path is dropped from the cache first, so a later lookup opens it afresh.
    open_.erase(relative);
    int parent = -1;
    if (const FolderLook look = Open(ParentOf(relative), &parent); look != FolderLook::Folder) {
        // A missing parent means there is nothing to remove, which counts as success.
        return look == FolderLook::Missing; // nothing there to remove
    }
    // ENOENT also counts as success, so removing a folder twice succeeds.
    return ::unlinkat(parent, QFile::encodeName(LeafOf(relative)).constData(), AT_REMOVEDIR) == 0 ||
           errno == ENOENT;
}

} // namespace update_files
