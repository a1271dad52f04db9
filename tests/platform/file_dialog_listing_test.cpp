// The file dialogs tell a file's type by its name and open none of the files they list: Qt's own
// icon provider reads every file whose name tells nothing, and a read can wait for ever
// (/proc/kmsg for root), which held the program. The fixture folder holds such a file, a file
// whose contents tell another type than its name, a FIFO nobody writes, and a folder.
#include "platform/ui/file_name_icons.h"
#include "platform/ui/qt_ui_services.h"
#include "support/opened_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct ListedFolder {
    ListedFolder() {
        Write("notes", "#!/bin/sh\necho a script by its contents\n");
        Write("picture.gif", "\x89PNG\r\n\x1a\n a PNG by its contents");
        QDir(dir.path()).mkpath(QStringLiteral("folder"));
    }
    void Write(const char* name, const char* bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    // A reader stuck on it is let go after this long, and the test fails instead of hanging.
    GuardedFifo pipe{dir.filePath(QStringLiteral("pipe")), std::chrono::milliseconds(500)};
};

} // namespace

TEST(FileNameIcons, TypesComeFromTheNameAlone) {
    ListedFolder folder;
    ASSERT_TRUE(folder.pipe.Made());
    OpenedFiles opened(folder.dir.path());
    ASSERT_TRUE(opened.Watching());
    const platform::FileNameIconProvider icons;
    const QFileIconProvider qts;
    const QMimeDatabase types;
    struct Case {
        const char* name;
        QString type;
    };
    const Case cases[] = {
        {"picture.gif", types.mimeTypeForName(QStringLiteral("image/gif")).comment()},
        {"notes", types.mimeTypeForName(QStringLiteral("application/octet-stream")).comment()},
        {"folder", qts.type(QFileInfo(folder.Path("folder")))},
        {"pipe", qts.type(QFileInfo(folder.Path("pipe")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFileInfo info(folder.Path(c.name));
        EXPECT_EQ(icons.type(info).toStdString(), c.type.toStdString());
        EXPECT_FALSE(icons.icon(info).isNull());
    }
    EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_FALSE(folder.pipe.ReaderLetGo());
}

// The open and save dialogs the program shows list the folder through the real dialog.
TEST(FileNameIcons, TheFileDialogListsAFolderWithoutOpeningItsFiles) {
    ListedFolder folder;
    ASSERT_TRUE(folder.pipe.Made());
    OpenedFiles opened(folder.dir.path());
    ASSERT_TRUE(opened.Watching());
    platform::QtUiServices ui;
    platform::FileDialogState& state = ui.FileDialog();
    state.kind = 0;
    state.filter = QStringLiteral("所有文件|*");
    state.initialFolder = folder.dir.path();
    bool listed = false;
    QString notesType;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        look.stop();
        // A FIFO is not shown.
        listed = ListedWithTypes(*dialog, folder.dir.path(), {"notes", "picture.gif", "folder"});
        const auto* model = dialog->findChild<QFileSystemModel*>();
        notesType = model->type(model->index(folder.Path("notes")));
        dialog->reject();
    });
    look.start();
    EXPECT_FALSE(ui.ShowFileDialog());
    ASSERT_TRUE(listed);
    EXPECT_EQ(
        notesType.toStdString(),
        QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment().toStdString());
    EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_FALSE(folder.pipe.ReaderLetGo());
}
