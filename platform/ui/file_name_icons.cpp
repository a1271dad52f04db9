/*
 * Icons and type names come from the MIME database matched on the file name's extension alone, so
 * no file is opened; roots and folders take Qt's stock icons.
 */
#include "platform/ui/file_name_icons.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace platform {
namespace {

QMimeType TypeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon FileNameIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) {
        return icon(Drive);
    }
    if (info.isDir()) {
        return icon(Folder);
    }
    const QMimeType type = TypeByName(info);
    QIcon shown = QIcon::fromTheme(type.iconName());
    // This falls back from the type's own theme icon to its generic one, then to the plain file
    // icon.
    if (shown.isNull()) {
        shown = QIcon::fromTheme(type.genericIconName());
    }
    return shown.isNull() ? icon(File) : shown;
}

QString FileNameIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile() || info.isRoot()) {
        return QFileIconProvider::type(info); // Qt names these without reading anything
    }
    const QMimeType type = TypeByName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

} // namespace platform
