#pragma once
// Unpacking one downloaded update archive into the update's private folder, entry by entry and
// piece by piece, so that memory stays small whatever the archive holds. Each entry is counted
// as it is written, against the limit of one file and against what the update may bring in all,
// and refused the moment it passes either; an entry that is refused leaves no file behind.

#include "mainwindow/update/update_staging.h"

#include <QString>

#include <functional>

struct ArchiveLimits {
    qint64 MaxEntries = 10000;
    qint64 MaxFileBytes = 0;  // one entry unpacked
    qint64 MaxTotalBytes = 0; // the whole update; `Counted` of it is taken already
    qint64 Counted = 0;       // what the update brought before this archive
    qint64 PieceBytes = 64 * 1024;
};

struct ArchiveResult {
    bool Ok = false;
    QString Message;     // for the user when refused, naming the cause
    QString Detail;      // for the log
    qint64 Unpacked = 0; // bytes written into the private folder
};

// Told of each entry before any of its bytes are unpacked: its path inside the program's folder
// (a folder's without the trailing "/"), and for a file the name its bytes get in the private
// folder. A refusal (a message that is not empty) stops the unpacking.
struct ArchiveEntryRefusal {
    QString Message; // for the user; empty when the entry is taken
    QString Detail;  // for the log
};
using ArchiveEntryCheck =
    std::function<ArchiveEntryRefusal(const QString& relative, bool isFolder, const QString& stagedName)>;

// Unpacks the archive `archiveName`, staged as `stagedName`, into `staging`; its files are named
// "entry-N", N counted on from `entryCount`.
ArchiveResult UnpackUpdateArchive(const update_files::UpdateStaging& staging, const QString& archiveName,
                                  const QString& stagedName, const ArchiveLimits& limits, int& entryCount,
                                  const ArchiveEntryCheck& check);
