#pragma once
// File icons and type names for the file dialogs, told by a file's name alone. Qt's own provider
// reads the first bytes of every listed file whose name does not tell its type, and a read can
// wait for ever (the kernel's message log under /proc for root, a device): listing such a folder
// would hold the program for good. Give every QFileDialog and QFileSystemModel this provider.

#include <QFileIconProvider>

namespace platform {

class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    // A drive's or folder's icon; for anything else the theme's icon of the type the name tells,
    // or the plain file icon.
    QIcon icon(const QFileInfo& info) const override;
    // For a file, the type its name tells ("unknown" and the like when it tells none); for a
    // drive, folder or link, what Qt calls it.
    QString type(const QFileInfo& info) const override;
};

} // namespace platform
