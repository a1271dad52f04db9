#pragma once
// The places of the file chooser in their Linux form: the user's home, documents, pictures and
// desktop folders (XDG folders), the recently used files (the desktop's recently-used.xbel), and
// the roots of the computer: "/" and every mounted volume.

#include <QString>
#include <QStringList>

namespace filechooser {

// The place names shown in 目录显示框 while a place (not a folder) is shown.
inline constexpr const char16_t* kComputerPlace = u"我的电脑";
inline constexpr const char16_t* kRecentPlace = u"我最近的文档";

enum class ChooserPlace { Home, Documents, Pictures, Desktop };

// The folder of a place; the home folder when the desktop has none of its own.
QString PlaceFolder(ChooserPlace place);

// "/" first, then the root of every other mounted, ready volume, each once.
QStringList ComputerRoots();

// The existing local files of the desktop's recently used list (`xbelPath`, empty: the user's
// recently-used.xbel), most recently used first, each once.
QStringList RecentFiles(const QString& xbelPath = {});

} // namespace filechooser
