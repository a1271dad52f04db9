/*
 * Makes one export's own temporary folder, inside the work folder when that can be created, else
 * in the system temporary place.
 */
#include "tools/export/export_work_folder.h"

#include <QDir>

ExportWorkFolder::ExportWorkFolder(const QString& workFolder, const QString& prefix)
    : workFolder_(workFolder) {
    if (!workFolder.isEmpty() && QDir().mkpath(workFolder)) {
        own_ = std::make_unique<QTemporaryDir>(workFolder + u'/' + prefix + QStringLiteral("-XXXXXX"));
    }
    if (own_ == nullptr || !own_->isValid()) {
        own_ = std::make_unique<QTemporaryDir>();
    }
    if (own_->isValid()) {
        path_ = own_->path();
    }
}

ExportWorkFolder::~ExportWorkFolder() {
    // Deleting the own folder first lets rmdir below succeed when nothing else remains.
    own_.reset();
    if (!workFolder_.isEmpty()) {
        QDir().rmdir(workFolder_); // only when empty: another export may still be working in it
    }
}
