/*
 * Runs the file chooser window modally. A zero decode limit is first filled in from the INI file.
 * An accepted folder is stored back into the state in local 8-bit encoding for the next opening.
 */
#include "mainwindow/filechooser/choose_files.h"

#include "document/draft/draft_budget.h"

#include <QFile>

namespace filechooser {

QStringList ChooseFiles(DesignerState& state, const ChooseFilesOptions& options, ChooserServices services) {
    if (services.MemoryLimit == 0)
        services.MemoryLimit = DecodeBudgetSetting(state.IniPath);
    // No parent: the chooser is its own application-modal window.
    FileChooserWindow window(QFile::decodeName(QByteArray::fromStdString(state.ChooserFolder)),
                             options.TypeIndex, options.LockType, std::move(services));
    window.setModal(true);
    window.exec();
    // An empty accepted folder, after cancelling or closing, keeps the folder remembered before.
    if (!window.AcceptedFolder().isEmpty()) {
        state.ChooserFolder = QFile::encodeName(window.AcceptedFolder()).toStdString();
    }
    return window.Result();
}

} // namespace filechooser
