#pragma once
// Taking an installation away as its settings file records: the menu group and the shortcut,
// then everything in the program's folder or only the listed entries, then the settings file,
// and at last the program's own file and its folder when nothing else is left.
//
// Deletion never leaves the places it is meant for: run-folder entries are resolved inside the
// program's own folder (".." and absolute paths outside it are refused), the menu group is a
// single folder (not a file) in the applications folder, the shortcut a ".desktop" file in the
// applications folder or on the desktop; the root and the home folder (and the folders above
// it) are never deleted. Links are removed, never followed. A file without any write permission
// counts as read-only and stays, as a read-only file does on the system the settings file comes
// from. Names beginning with "." (the user's own settings) stay at every level of the program's
// folder, and "desktop.ini" at every level of the menu group; a folder holding them stays too.
// Every entry that could not be removed is reported.

#include "removal/unpave_settings.h"

#include <QString>
#include <QStringList>

#include <vector>

// The folders the procedure works in; the program takes them from the system, tests from a
// sandbox.
struct RemovalEnvironment {
    QString programFile;        // the running program, deleted last
    QString applicationsFolder; // menu groups and menu shortcuts
    QString desktopFolder;
    QString homeFolder;

    QString RunFolder() const;  // the folder of programFile
    QString ConfigPath() const; // "unpave.ini" in RunFolder()
    // The folder the removal empties: RunFolder() with every link resolved (as it is when it
    // cannot be resolved).
    QString InstallationFolder() const;

    // The running program, $XDG_DATA_HOME/applications (or ~/.local/share/applications), the
    // desktop folder and the home folder.
    static RemovalEnvironment FromSystem();
};

struct RemovalOptions {
    bool removeAll = true; // the box "删除所有文件": everything in the folder, not only the list
};

struct RemovalFailure {
    QString path;
    QString reason;
};

struct RemovalReport {
    std::vector<RemovalFailure> failures; // what could not be removed or was refused, in order
    // List mode: the first entry that keeps the folder (the program stays); names beginning with
    // "." are passed over.
    QString leftoverName;
    bool programRemoved = false;
    bool folderRemoved = false;

    bool Succeeded() const { return failures.empty(); }
};

RemovalReport RemoveInstallation(const UnpaveSettings& settings, const RemovalOptions& options,
                                 const RemovalEnvironment& environment);

// A value of the list as the names below the installation folder (relative values count from
// it; absolute ones must lie inside it, given through `runFolder` or its resolved form
// `canonicalRunFolder`), or the reason it is refused. No name is empty, ".", ".." or holds '/'.
struct ListedEntry {
    QStringList names;
    QString refusal;
};
ListedEntry ResolveListedEntry(const QString& value, const QString& runFolder,
                               const QString& canonicalRunFolder);

// The text that tells the user what could not be removed (at most `maxLines` entries, then a
// count of the rest).
QString DescribeFailures(const RemovalReport& report, int maxLines = 20);
