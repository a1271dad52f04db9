#pragma once
// At the designer's start: an install that a crash or a kill interrupted is finished from its
// journal, or, where its new files are no longer all there, taken back to the old files, so that
// the installation is one whole version again; then its private folder goes. Private folders
// without a journal (an update that ended before installing anything) simply go. A folder that
// another running designer uses is left alone. One that cannot be put right is kept and reported
// once, naming where the old files are.

#include "mainwindow/update/update_transaction.h"
#include "platform/ui/dialog_services.h"

#include <QString>

// Recovers every private folder an earlier run left in the program's folder `folder`.
void RecoverInterruptedUpdates(const QString& folder, platform::UiServices& ui, const QString& caption,
                               const update_files::RenameFunction& rename = {});
