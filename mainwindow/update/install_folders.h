#pragma once
// The folders of an installation, reached from the installation folder's own descriptor one
// name at a time without following a link. A folder inside the installation that is a link may
// lead anywhere; whatever an update writes or renames goes through these descriptors, so it never
// leaves the installation.

#include "mainwindow/update/update_staging.h"

#include <QString>

#include <map>
#include <memory>
#include <sys/types.h>

namespace update_files {

enum class FolderLook {
    Folder,    // a real folder
    Missing,   // nothing by that name (nor, maybe, by a parent's)
    NotFolder, // a file where a folder must be
    Link,      // a link: the path would leave the installation
    Unreadable,
};

class InstallFolders {
public:
    // The installation folder `folder`; nullptr when it cannot be opened.
    static std::unique_ptr<InstallFolders> Open(const QString& folder);

    // The installation folder's identity, which stays when the folder is renamed and differs for
    // any other folder (a copy of it included).
    dev_t Device() const { return device_; }
    ino_t Inode() const { return inode_; }
    // Whether this user may change the entries of the folder at `relative`.
    bool Writable(const QString& relative);

    // The descriptor of the folder at `relative` ("" is the installation folder itself); -1 when
    // it is missing, is no folder or is a link.
    int Fd(const QString& relative);
    // What is at `relative`, folder by folder from the installation folder.
    FolderLook Look(const QString& relative);
    // Makes the folder `relative` (its parent exists); false when it cannot be made or opened.
    bool Make(const QString& relative);
    // Removes the empty folder `relative`; false unless it is gone.
    bool Remove(const QString& relative);

private:
    InstallFolders(UniqueFd root, dev_t device, ino_t inode);
    FolderLook Open(const QString& relative, int* fd);

    dev_t device_;
    ino_t inode_;

    std::map<QString, UniqueFd> open_; // by relative path; "" is the installation folder
};

// The folder part and the name of a path relative to the installation ("a/b/c" -> "a/b", "c").
QString ParentOf(const QString& relative);
QString LeafOf(const QString& relative);

} // namespace update_files
