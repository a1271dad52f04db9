#pragma once
// ChooseFiles: shows the program's own file chooser 选择文件对话框 modally and hands back the chosen
// files. The first opening starts in the user's pictures folder, each later one in the folder of
// the last accepted choice.

#include "document/designer_state.h"
#include "mainwindow/filechooser/file_chooser_window.h"

#include <QStringList>

namespace filechooser {

struct ChooseFilesOptions {
    int TypeIndex = -1;    // entry of 扩展名框 to select (2: pictures); −1 keeps the first
    bool LockType = false; // the type cannot be changed
};

// The chosen full paths in the order in which they were selected; an empty list after 取消, after
// closing the window, or when nothing was chosen. The paths come as a list, so a ";" in a name
// reaches the caller intact. Remembers the folder in state.ChooserFolder.
QStringList ChooseFiles(DesignerState& state, const ChooseFilesOptions& options = {},
                        ChooserServices services = {});

} // namespace filechooser
