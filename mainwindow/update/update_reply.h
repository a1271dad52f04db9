#pragma once
// The update server's reply and the rules that decide what of it is used: fields at "|", file
// names at ",", the change notes with their two-character "\n", the flag "1". Read fully first:
// a reply is either used whole or not at all.

#include "mainwindow/program_version.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

// The version of this program, as the update compares it.
inline constexpr const char* kOwnVersion = kProgramVersion;

// The largest reply read; anything longer is no reply of the update server.
inline constexpr qsizetype kMaxUpdateReplyBytes = 64 * 1024;

struct UpdateReply {
    QString LatestVersion; // field 1
    QStringList Files;     // field 2, every non-empty name in order; the last replaces the program
    QString ChangeNotes;   // field 3, "\n" (two characters) already turned into line breaks
    QString Flag;          // field 4: "1" starts the download as soon as the window shows
    QString Extra;         // field 5, not used by the update
};

enum class UpdateReplyOutcome {
    Offer,      // a newer version with sound names: show the window
    NoReply,    // empty, too long, or fewer than two fields: nothing happens
    NotNewer,   // the own version or an older one (or no number): nothing happens
    NoFiles,    // no file names: nothing happens
    UnsafeName, // a name that is no plain file name: the whole update is refused, with a message
};

struct UpdateReplyResult {
    UpdateReplyOutcome Outcome = UpdateReplyOutcome::NoReply;
    UpdateReply Reply;
    QString Detail; // for the log and the message: the refused name or version
};

// Reads the reply body (GBK text). `ownVersion` is the running program's version.
UpdateReplyResult ParseUpdateReply(std::string_view body,
                                   const QString& ownVersion = QString::fromLatin1(kOwnVersion));

// A file name the update may write beside the program: 1 to 100 characters of A-Z a-z 0-9 "."
// "_" "-", not starting with ".", without "..".
bool IsPlainFileName(const QString& name);

// Versions compared as numbers part by part ("1.10" is newer than "1.9"; missing parts count as
// 0). False when either is not a dotted row of numbers.
bool IsNewerVersion(const QString& candidate, const QString& own);

// Whether a name is unpacked as a ZIP archive: its last three characters, upper-cased, are "ZIP".
bool IsZipName(const QString& name);

// The progress bar's position for `received` of `total` bytes, 0 to 100; -1 while the total is
// unknown (the bar then shows that it is busy).
int ProgressPercent(qint64 received, qint64 total);
