#pragma once
// Putting checked update files in place. Nothing is written until every file has been checked
// (ZIP archives read whole, names and checksums included); then every file is written beside
// its target as "<target>.tmp" and only when all of them are written are they renamed over the
// old files, so a failed update leaves the old installation as it was. The last file replaces
// the program itself (an archive among the last instead brings the program inside it).

#include <QString>

#include <string>
#include <vector>

struct DownloadedFile {
    QString Name;      // a plain file name from the reply
    std::string Bytes; // the checked download
};

// Where an update goes: the program's folder and the program file itself.
struct InstallTarget {
    QString Folder;
    QString ProgramPath;
};

struct InstallResult {
    bool Ok = false;
    QString Message; // for the user when it failed
    QString Detail;  // for the log
};

// Installs `files` (in the order of the reply) into `target`. A file that fails its checks or
// cannot be written replaces nothing and leaves no ".tmp" file behind; only the renames, which
// come last, can fail part-way (they are reported the same way).
InstallResult InstallUpdateFiles(const std::vector<DownloadedFile>& files, const InstallTarget& target);
