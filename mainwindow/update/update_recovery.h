#pragma once
// At the designer's start: an install that a crash or a kill interrupted is finished from its
// journal, or, where its new files are no longer all there, taken back to the old files, so that
// the installation is one whole version again; then its private folder goes. Private folders
// without a journal (an update that ended before installing anything) simply go. A folder that
// another running designer uses is left alone. Nothing is changed for a journal that cannot show
// that it belongs to this installation folder and that its files are the ones the install made,
// for a folder or journal that another user owns or may change, for a folder that holds anything
// but plain files, nor for a user who may not write the installation (a start by one who may
// finishes it). Taking an install back removes only what is shown to be born after its private
// folder; the rest stays where it is. What is left is reported once to each user, naming where
// the files are.

#include "mainwindow/update/update_transaction.h"
#include "platform/ui/dialog_services.h"

#include <QString>

struct RecoveryServices {
    platform::UiServices* Ui = nullptr;
    QString Caption;
    update_files::RenameFunction Rename; // renameat2(2) when empty
    // The user's record of the folders reported to this user which the user cannot mark in the
    // installation (see notice_record.h); empty: none (each such start reports again).
    QString NoticeRecord;
};

// Recovers every private folder an earlier run left in the program's folder `folder`.
void RecoverInterruptedUpdates(const QString& folder, const RecoveryServices& services);
