// Reading damaged bytes as an interrupted update's journal: no crash, and a journal that is read
// names only paths inside the program's folder and staged names inside the private folder.
#include "mainwindow/update/update_journal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const update_files::JournalRead read =
        update_files::ParseJournal(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.Ok) {
        return 0;
    }
    for (const QString& folder : read.Journal.NewFolders) {
        if (!update_files::IsInsidePath(folder)) {
            std::abort();
        }
    }
    for (const update_files::JournalFile& file : read.Journal.Files) {
        if (!update_files::IsInsidePath(file.Relative) || !update_files::IsInsidePath(file.StagedName) ||
            file.StagedName.contains(QLatin1Char('/'))) {
            std::abort();
        }
    }
    return 0;
}
