#pragma once
// What the file chooser lists in a folder and how: the type entries of 扩展名框, the filter each
// entry stands for, folders first, then files sorted and grouped by extension. Whether a name is a
// folder is asked of the file system (a symbolic link counts as what it points to).

#include <QString>
#include <QStringList>

#include <vector>

namespace filechooser {

// The entries of 扩展名框, index 0 first.
const QStringList& ChooserTypeEntries();

// Whether a file name passes type entry `typeIndex`: entry 0 (and an index out of range) passes
// every name; another entry passes a name whose whole extension is one of the entry's patterns,
// ignoring case.
bool NameMatchesType(const QString& name, int typeIndex);

struct ChooserEntry {
    QString Caption; // the name shown
    QString Path;    // the full path of the entry itself (a link stays a link)
    bool IsFolder = false;
};

// The entries of `folder` for type entry `typeIndex`: names starting with "." are left out;
// folders always pass the type. Folders come first (sorted by name), then the files sorted by
// name and grouped by extension (GroupNamesByExtension).
std::vector<ChooserEntry> ListFolderEntries(const QString& folder, int typeIndex);

// The text after the last "." of a name; "无" for a name without ".".
QString NameExtension(const QString& name);

// Keeps the order of `names` but moves every name to just after the first earlier name with the
// same extension (ignoring case): a.bmp a.png a.txt b.png b.txt → a.bmp a.png b.png a.txt b.txt.
void GroupNamesByExtension(std::vector<ChooserEntry>& names);

// Makes the first free folder of 新建文件夹, 新建文件夹0, 新建文件夹1, … in `folder`; returns its full
// path, or an empty text when `folder` does not exist or no folder could be made.
QString MakeNewFolder(const QString& folder);

// The path a chosen entry stands for: a symbolic link gives its target, anything else itself.
QString ResolvedPath(const QString& path);

} // namespace filechooser
