// The file chooser on a temporary folder tree: the type filter and listing order, folders told by
// the file system, selection order, new folders, rename and delete with their messages, the tree
// walk of a path with a repeated name, and ChooseFiles handing back a list.
#include "mainwindow/filechooser/choose_files.h"
#include "mainwindow/filechooser/chooser_listing.h"
#include "mainwindow/filechooser/chooser_places.h"
#include "mainwindow/filechooser/file_chooser_window.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/qt_ui_services.h"
#include "support/layout_check.h"
#include "support/opened_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>

using namespace filechooser;

namespace {

// Writes one byte, so a file made here has size 1; that is what the rename test checks to show
// b.txt was not overwritten. The QFile closes when it leaves scope.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Keeps the entries' order, so comparing against a QStringList checks both which entries were
// listed and the order they were listed in.
QStringList Captions(const std::vector<ChooserEntry>& entries) {
    QStringList captions;
    for (const ChooserEntry& entry : entries) {
        captions.push_back(entry.Caption);
    }
    return captions;
}

// Reads the list widget row by row, giving what the window shows in display order, not what the
// listing functions return.
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        rows.push_back(list->item(i)->text());
    }
    return rows;
}

// Exact, case-sensitive match on the caption; gives nullptr when no row has it, which the delete
// and rename tests use to check that a row is gone.
QListWidgetItem* Row(const QListWidget* list, const QString& caption) {
    const auto found = list->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Each test gets its own temporary folder, removed with the fixture; SetUp stops the test when the
// folder could not be made.
class ChooserTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
    }
    // Joins with '/' whatever the platform; tests that type a path convert it with
    // toNativeSeparators where the native form matters.
    QString At(const QString& name) const { return root + QLatin1Char('/') + name; }
    // typeIndex -1 lists every file, as the first check of TypeBoxRelistsAndCanBeLocked shows. The
    // recent list points at a file in the temporary folder that no test creates, and the window is
    // never locked to its type (the false argument).
    std::unique_ptr<FileChooserWindow> Open(int typeIndex = -1) {
        ChooserServices services;
        services.Ui = &ui;
        services.RecentList = At(QStringLiteral(".none.xbel"));
        return std::make_unique<FileChooserWindow>(root, typeIndex, false, services);
    }

    QTemporaryDir dir;
    QString root;
    platform::FakeUiServices ui;
};

// Index 2 is the picture filter: the extension must match one of its four exactly, so d.jpeg and
// x.jp fail, and a bare "jpg" with no dot fails. Matching ignores case (b.PNG, s.WAV). Type 0
// passes any name; types 1 and 9 differ on t.ini, and fileini fails type 1 because it has no dot
// before ini.
TEST(ChooserTypes, ElevenEntriesAndTheirFilters) {
    ASSERT_EQ(ChooserTypeEntries().size(), 11);
    EXPECT_EQ(ChooserTypeEntries()[2], QStringLiteral("图片文件(*.jpg;*.gif;*.bmp;*.png)"));
    struct Case {
        const char* name;
        int type;
        bool passes;
    };
    const Case cases[] = {
        {"a.jpg", 2, true},    {"b.PNG", 2, true}, {"c.gif", 2, true},
        {"d.jpeg", 2, false},  {"x.jp", 2, false}, {"jpg", 2, false},
        {"anything", 0, true}, {"s.WAV", 3, true}, {"v.avi", 4, true}, // full-width brackets
        {"v.mp4", 4, true},    {"t.ini", 1, true}, {"t.ini", 9, false},
        {"fileini", 1, false}, {"p.png", 8, true}, {"p.png", 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameMatchesType(QString::fromUtf8(c.name), c.type), c.passes)
            << c.name << " type " << c.type;
    }
}

// Groups come in the order bmp, png, txt, with names that have no extension last. d.BMP joins the
// bmp group, so grouping ignores case. Within a group the names keep the order they came in.
TEST(ChooserTypes, GroupsSortedNamesByExtension) {
    std::vector<ChooserEntry> names;
    for (const char* n : {"a.bmp", "a.png", "a.txt", "b.png", "b.txt", "c", "d.BMP"}) {
        names.push_back({QString::fromUtf8(n), {}, false});
    }
    GroupNamesByExtension(names);
    EXPECT_EQ(Captions(names), (QStringList{"a.bmp", "d.BMP", "a.png", "b.png", "a.txt", "b.txt", "c"}));
}

// Folders come before files. The dot-named .hidden.png is left out under both filters, and the
// picture filter drops d.jpeg and e.txt but keeps the folder.
TEST_F(ChooserTree, PictureTypeListsPicturesAndEveryFolder) {
    for (const char* n : {"a.jpg", "b.PNG", "c.gif", "d.jpeg", "e.txt", ".hidden.png"}) {
        Touch(At(QString::fromUtf8(n)));
    }
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("pics")));
    EXPECT_EQ(Captions(ListFolderEntries(root, 2)), (QStringList{"pics", "a.jpg", "b.PNG", "c.gif"}));
    EXPECT_EQ(Captions(ListFolderEntries(root, 0)),
              (QStringList{"pics", "a.jpg", "b.PNG", "c.gif", "d.jpeg", "e.txt"}));
}

// pictures.d has a dot but is a folder, README and Makefile have none but are files. The link to a
// folder counts as a folder even though its name ends in .png, and the link to a file counts as a
// file, so only the file system decides.
TEST_F(ChooserTree, FoldersComeFromTheFileSystemNotFromADot) {
    Touch(At("README"));
    Touch(At("Makefile"));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("pictures.d")));
    ASSERT_TRUE(QFile::link(At("pictures.d"), At("link.png")));
    ASSERT_TRUE(QFile::link(At("README"), At("readme.lnk")));
    const std::vector<ChooserEntry> entries = ListFolderEntries(root, 0);
    EXPECT_EQ(Captions(entries), (QStringList{"link.png", "pictures.d", "Makefile", "README", "readme.lnk"}));
    for (const ChooserEntry& entry : entries) {
        const bool folder = entry.Caption == "link.png" || entry.Caption == "pictures.d";
        EXPECT_EQ(entry.IsFolder, folder) << entry.Caption.toStdString();
    }
    // The link resolves to the canonical path of its target, not to the link's own path.
    EXPECT_EQ(ResolvedPath(At("readme.lnk")), QFileInfo(At("README")).canonicalFilePath());
}

// A file's icon is told by its name: reading it can wait for ever (/proc/kmsg for root).
TEST_F(ChooserTree, ListingAFolderOpensNoneOfItsFiles) {
    // Its contents would mark it as a script to anything that sniffs files, so any read while
    // listing would show up.
    QFile script(At("notes"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho a script by its contents\n");
    script.close();
    Touch(At("picture.gif"));
    // A named pipe in the listed folder; if the listing opened it for reading, the open could
    // block.
    GuardedFifo pipe(At("pipe"), std::chrono::milliseconds(500));
    ASSERT_TRUE(pipe.Made());
    // Watches the temporary folder for opens while the window lists it; joining the names into one
    // string makes a failure print which files were opened.
    OpenedFiles opened(root);
    ASSERT_TRUE(opened.Watching());
    const auto window = Open(0); // 所有文件
    EXPECT_TRUE(Rows(window->FileList()).contains(QStringLiteral("notes")));
    EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_FALSE(pipe.ReaderLetGo());
}

// With no folder of that name, the first is unsuffixed; then the numbers start at 0. A plain file
// named 新建文件夹1 still takes the number 1, so the next folder is 2. Under a missing parent the
// result is empty.
TEST_F(ChooserTree, NewFolderTakesTheFirstFreeNumber) {
    EXPECT_EQ(MakeNewFolder(root), At("新建文件夹"));
    EXPECT_EQ(MakeNewFolder(root), At("新建文件夹0"));
    Touch(At("新建文件夹1"));
    EXPECT_EQ(MakeNewFolder(root), At("新建文件夹2"));
    EXPECT_TRUE(QFileInfo(At("新建文件夹2")).isDir());
    EXPECT_TRUE(MakeNewFolder(At("gone")).isEmpty());

    // The button takes the next number, 3, and its row is expected last, after the file row
    // 新建文件夹1, rather than among the folders, where a fresh listing would put it.
    auto window = Open();
    window->ChooserNewFolderClicked();
    EXPECT_TRUE(QFileInfo(At("新建文件夹3")).isDir());
    EXPECT_EQ(Rows(window->FileList()).last(), QStringLiteral("新建文件夹3"));
}

// "a;1.png" contains a semicolon and must still come back as one path, so the result is not split
// on ';'.
TEST_F(ChooserTree, OkReturnsTheSelectedFilesInSelectionOrder) {
    for (const char* n : {"a;1.png", "b.png", "c.png"}) {
        Touch(At(QString::fromUtf8(n)));
    }
    auto window = Open(2);
    QListWidget* list = window->FileList();
    ASSERT_EQ(Rows(list), (QStringList{"a;1.png", "b.png", "c.png"}));
    // Rows are added to the selection in the order c, a, b, not in list order.
    for (const char* n : {"c.png", "a;1.png", "b.png"}) {
        QListWidgetItem* row = Row(list, QString::fromUtf8(n));
        list->setCurrentItem(row, QItemSelectionModel::Select);
    }
    // The name box follows the last current row.
    EXPECT_EQ(window->FileNameBox()->text(), QStringLiteral("b.png"));
    window->ChooserOkClicked();
    // The result follows the order of selection, not the order of the list.
    EXPECT_EQ(window->Result(), (QStringList{At("c.png"), At("a;1.png"), At("b.png")}));
    EXPECT_EQ(window->AcceptedFolder(), QDir::cleanPath(root));
}

// Clearing the name box after selecting a.png makes 确定 choose nothing, even though a row is still
// selected.
TEST_F(ChooserTree, OkWithAnEmptyNameOrOnlyAFolderChoosesNothing) {
    Touch(At("a.png"));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    auto window = Open();
    QListWidget* list = window->FileList();
    list->setCurrentItem(Row(list, "a.png"), QItemSelectionModel::Select);
    window->FileNameBox()->clear();
    window->ChooserOkClicked();
    EXPECT_TRUE(window->Result().isEmpty());

    // Selecting a folder leaves the name box empty. Typing the folder's name and pressing 确定 gives
    // no result and sets no accepted folder.
    auto second = Open();
    second->FileList()->setCurrentItem(Row(second->FileList(), "sub"), QItemSelectionModel::Select);
    EXPECT_TRUE(second->FileNameBox()->text().isEmpty());
    second->FileNameBox()->setText("sub");
    second->ChooserOkClicked();
    EXPECT_TRUE(second->Result().isEmpty());
    EXPECT_TRUE(second->AcceptedFolder().isEmpty());
}

// Changing the type box relists at once; index 9 keeps only b.txt.
TEST_F(ChooserTree, TypeBoxRelistsAndCanBeLocked) {
    Touch(At("a.png"));
    Touch(At("b.txt"));
    auto window = Open();
    EXPECT_EQ(Rows(window->FileList()), (QStringList{"a.png", "b.txt"}));
    window->TypeBox()->setCurrentIndex(9);
    EXPECT_EQ(Rows(window->FileList()), (QStringList{"b.txt"}));
    // With the lock flag true, the type box is disabled and the listing starts at the given type,
    // so only a.png shows.
    FileChooserWindow locked(root, 2, true, {&ui, {}, {}});
    EXPECT_FALSE(locked.TypeBox()->isEnabled());
    EXPECT_EQ(Rows(locked.FileList()), (QStringList{"a.png"}));
}

TEST_F(ChooserTree, DeleteAsksFirstAndKeepsTheFileWhenRefused) {
    Touch(At("keep.txt"));
    Touch(At("drop.txt"));
    auto window = Open();
    QListWidget* list = window->FileList();

    list->setCurrentItem(Row(list, "keep.txt"));
    // Answers are queued before the click; the fake services take them in order, one per message
    // shown.
    ui.messageAnswers.push_back(platform::IdNo);
    window->ChooserDeleteClicked();
    // The confirmation is the only message and names the file; refusing it keeps both the file and
    // its row.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(At("keep.txt")));
    EXPECT_NE(Row(list, "keep.txt"), nullptr);

    list->setCurrentItem(Row(list, "drop.txt"));
    // A yes answer removes both the file and its row.
    ui.messageAnswers.push_back(platform::IdYes);
    window->ChooserDeleteClicked();
    EXPECT_FALSE(QFileInfo::exists(At("drop.txt")));
    EXPECT_EQ(Row(list, "drop.txt"), nullptr);
}

TEST_F(ChooserTree, DeletingALinkKeepsItsTargetAndAFullFolderIsRefusedWithAMessage) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("full/inner")));
    Touch(At("target.txt"));
    ASSERT_TRUE(QFile::link(At("target.txt"), At("link.txt")));
    auto window = Open();
    QListWidget* list = window->FileList();

    // Deleting the link removes only the link; the file it points to stays.
    list->setCurrentItem(Row(list, "link.txt"));
    ui.messageAnswers.push_back(platform::IdYes);
    window->ChooserDeleteClicked();
    EXPECT_FALSE(QFileInfo(At("link.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(At("target.txt")));

    // A folder that is not empty is asked about like any other entry, and then refused. So three
    // messages in all: the link's confirmation, the folder's confirmation, then an error-icon
    // message. The folder and its row both stay.
    list->setCurrentItem(Row(list, "full"));
    ui.messageAnswers.push_back(platform::IdYes);
    window->ChooserDeleteClicked();
    EXPECT_TRUE(QFileInfo(At("full/inner")).isDir());
    EXPECT_NE(Row(list, "full"), nullptr);
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[2].flags, platform::MbIconError);
}

TEST_F(ChooserTree, RenameMovesTheFileOrRestoresTheCaptionAndSaysWhy) {
    Touch(At("a.txt"));
    Touch(At("b.txt"));
    auto window = Open();
    QListWidget* list = window->FileList();

    struct Case {
        QString typed;
        bool renamed;
    };
    // An existing name, an empty name and a name with a slash must each be refused; only c.txt is
    // taken.
    const Case cases[] = {{"b.txt", false}, {"", false}, {"x/y.txt", false}, {"c.txt", true}};
    for (const Case& c : cases) {
        // The source name is a.txt until the last case renames it. Checking which name exists
        // keeps the loop right if the cases are reordered.
        const QString from = QFileInfo::exists(At("a.txt")) ? "a.txt" : "c.txt";
        QListWidgetItem* row = Row(list, from);
        ASSERT_NE(row, nullptr);
        list->setCurrentItem(row);
        const size_t shown = ui.messages.size();
        // Rename starts an in-place edit; setting the item's text stands for the editor committing
        // it, and the window reacts to that change.
        window->ChooserRenameClicked();
        row->setText(c.typed); // as the editor commits it
        if (c.renamed) {
            EXPECT_EQ(row->text(), c.typed);
            EXPECT_TRUE(QFileInfo::exists(At(c.typed)));
            EXPECT_FALSE(QFileInfo::exists(At(from)));
            EXPECT_EQ(ui.messages.size(), shown);
        } else {
            // On refusal the old caption comes back, the file keeps its name and exactly one
            // message names it.
            EXPECT_EQ(row->text(), from) << c.typed.toStdString();
            EXPECT_TRUE(QFileInfo::exists(At(from)));
            ASSERT_EQ(ui.messages.size(), shown + 1) << c.typed.toStdString();
            EXPECT_TRUE(ui.messages.back().text.contains(from));
        }
    }
    EXPECT_EQ(QFile(At("b.txt")).size(), 1); // the existing file was not overwritten
}

// The path has the name "a" twice in a row, so a walk that matched a node by name alone could loop
// or stop at the wrong level; the time bound catches a walk that does not end.
TEST_F(ChooserTree, TreeWalksARepeatedNameOncePerLevel) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("a/a/b")));
    auto window = Open();
    const auto start = std::chrono::steady_clock::now();
    QTreeWidgetItem* node = window->ExpandTreeToFolder(At("a/a/b"));
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "b");
    ASSERT_NE(node->parent(), nullptr);
    EXPECT_EQ(node->parent()->text(0), "a");
    ASSERT_NE(node->parent()->parent(), nullptr);
    EXPECT_EQ(node->parent()->parent()->text(0), "a");
    // b has no subfolders, so its node gets no children.
    EXPECT_EQ(node->childCount(), 0);
    // A second walk reuses the nodes.
    EXPECT_EQ(window->ExpandTreeToFolder(At("a/a/b")), node);
    // Clicking a tree node shows that folder; a/a holds only b.
    window->FolderTreeClicked(node->parent());
    EXPECT_EQ(window->ShownFolder(), QDir::cleanPath(At("a/a")));
    EXPECT_EQ(Rows(window->FileList()), (QStringList{"b"}));
}

TEST_F(ChooserTree, DoubleClickEntersFoldersUpLeavesThemAndAFileIsChosen) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub")));
    Touch(At("sub/p.png"));
    auto window = Open();
    // A double-click on a folder enters it, and Up goes back to its parent.
    window->FileListDoubleClick(Row(window->FileList(), "sub"));
    EXPECT_EQ(window->ShownFolder(), QDir::cleanPath(At("sub")));
    window->ChooserUpClicked();
    EXPECT_EQ(window->ShownFolder(), QDir::cleanPath(root));
    window->FileListDoubleClick(Row(window->FileList(), "sub"));
    // A double-click on a file chooses it and sets the result to its full path.
    window->FileListDoubleClick(Row(window->FileList(), "p.png"));
    EXPECT_EQ(window->Result(), QStringList{At("sub/p.png")});
}

TEST_F(ChooserTree, RecentFilesAreTheExistingLocalOnesNewestFirst) {
    Touch(At("old.png"));
    Touch(At("new.png"));
    QFile xbel(At("recent.xbel"));
    ASSERT_TRUE(xbel.open(QIODevice::WriteOnly));
    // Four bookmarks: two existing local files, a local file that does not exist, and a remote
    // address.
    xbel.write(QStringLiteral(R"(<?xml version="1.0"?><xbel version="1.0">
<bookmark href="%1" modified="2024-01-01T00:00:00Z" visited="2024-01-01T00:00:00Z"/>
<bookmark href="%2" modified="2025-01-01T00:00:00Z" visited="2025-01-01T00:00:00Z"/>
<bookmark href="%3" modified="2026-01-01T00:00:00Z"/>
<bookmark href="https://example.org/x.png" modified="2026-01-01T00:00:00Z"/>
</xbel>)")
                   .arg(QUrl::fromLocalFile(At("old.png")).toString(),
                        QUrl::fromLocalFile(At("new.png")).toString(),
                        QUrl::fromLocalFile(At("gone.png")).toString())
                   .toUtf8());
    xbel.close();
    // gone.png carries the newest modified time but is dropped because it does not exist; the
    // remote one is dropped because it is not local. What is left is ordered newest first.
    EXPECT_EQ(RecentFiles(At("recent.xbel")), (QStringList{At("new.png"), At("old.png")}));
    // A missing list gives an empty result rather than an error.
    EXPECT_TRUE(RecentFiles(At("missing.xbel")).isEmpty());
}

TEST_F(ChooserTree, ChooseFilesRemembersTheFolderAndCancelGivesNothing) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("pics")));
    Touch(At("pics/x;y.png"));
    DesignerState state;
    // The folder is kept in the state as file-name bytes in a std::string, hence encodeName here
    // and decodeName when it is checked.
    state.ChooserFolder = QFile::encodeName(At("pics")).toStdString();
    // ChooseFiles runs the chooser modally, so the zero timer fires inside its loop, when the
    // chooser is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<FileChooserWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->FileList()->setCurrentRow(0, QItemSelectionModel::Select);
        window->ChooserOkClicked();
    });
    EXPECT_EQ(ChooseFiles(state, {2, true}, {&ui, {}, {}}), QStringList{At("pics/x;y.png")});
    // After a choice, the state holds the cleaned path of the folder the files came from.
    EXPECT_EQ(QFile::decodeName(QByteArray::fromStdString(state.ChooserFolder)), QDir::cleanPath(At("pics")));

    // Rejecting the chooser makes ChooseFiles return an empty list.
    QTimer::singleShot(0, [] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            qobject_cast<QDialog*>(window)->reject();
        }
    });
    EXPECT_TRUE(ChooseFiles(state, {}, {&ui, {}, {}}).isEmpty());
}

// Enter acts where it is typed: the folder box goes to the typed folder, the list opens a folder
// or takes the selected files, the in-place caption editor just ends its editing. Only a choice
// of files closes the window.
TEST_F(ChooserTree, EnterGoesToTheTypedFolderOpensFoldersAndAcceptsSelectedFiles) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub/deeper")));
    Touch(At("sub/p.png"));
    Touch(At("sub/q.png"));
    auto window = Open();
    window->show();
    QLineEdit* folderBox = window->FolderBox();
    QListWidget* list = window->FileList();

    // A path in native separators is accepted, and Enter in the folder box lists that folder
    // without closing the window.
    folderBox->setFocus();
    folderBox->setText(QDir::toNativeSeparators(At("sub")));
    QTest::keyClick(folderBox, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ShownFolder(), QDir::cleanPath(At("sub")));
    EXPECT_EQ(Rows(list), (QStringList{"deeper", "p.png", "q.png"}));

    // Key_Enter acts like Key_Return. An unknown folder brings one message, and the box goes back
    // to the shown folder in native form.
    folderBox->setText(QStringLiteral("no such folder"));
    QTest::keyClick(folderBox, Qt::Key_Enter);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(folderBox->text(), QDir::toNativeSeparators(QDir::cleanPath(At("sub"))));

    // A folder selected: Enter opens it; nothing selected: Enter does nothing.
    list->setFocus();
    list->setCurrentItem(Row(list, "deeper"), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ShownFolder(), QDir::cleanPath(At("sub/deeper")));
    // deeper is empty, so nothing is selected now, and Return leaves the window open.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    window->ChooserUpClicked();

    // Files selected with a folder current (the name box empty): Enter takes the files.
    list->setFocus();
    // q.png and p.png are selected, then deeper is made current, which empties the name box.
    list->setCurrentItem(Row(list, "q.png"), QItemSelectionModel::ClearAndSelect);
    list->setCurrentItem(Row(list, "p.png"), QItemSelectionModel::Select);
    list->setCurrentItem(Row(list, "deeper"), QItemSelectionModel::Select);
    EXPECT_TRUE(window->FileNameBox()->text().isEmpty());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The folder is left out, and the files come back in the order they were selected.
    EXPECT_EQ(window->Result(), (QStringList{At("sub/q.png"), At("sub/p.png")}));
    EXPECT_EQ(window->AcceptedFolder(), QDir::cleanPath(At("sub")));
}

// A name typed into 文件名框 and Enter choose the row of that name, whatever row was selected
// before; a folder's name opens it; a name no row has is reported and the chooser stays.
TEST_F(ChooserTree, EnterInTheNameBoxChoosesTheRowOfTheTypedName) {
    Touch(At("a.bmp"));
    Touch(At("b.bmp"));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub")));
    // Each pass opens a fresh window: once with nothing selected, once with a.bmp selected first.
    for (const char* selectedFirst : {"", "a.bmp"}) {
        SCOPED_TRACE(selectedFirst);
        auto window = Open();
        window->show();
        QListWidget* list = window->FileList();
        QLineEdit* name = window->FileNameBox();
        // selectAll before typing replaces whatever the box held, such as a name filled in by a
        // selection.
        const auto typeAndEnter = [name](const char* typed) {
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QString::fromUtf8(typed));
            QTest::keyClick(name, Qt::Key_Return);
        };
        ui.messages.clear();
        // No row has c.bmp, so the message names it and the window stays.
        typeAndEnter("c.bmp");
        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("c.bmp")));
        typeAndEnter("sub");
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ShownFolder(), QDir::cleanPath(At("sub")));
        window->ChooserUpClicked();

        // Selecting a.bmp fills the name box with its name; typing b.bmp then overrides that
        // selection.
        if (*selectedFirst != 0) {
            list->setCurrentItem(Row(list, selectedFirst), QItemSelectionModel::ClearAndSelect);
            ASSERT_EQ(name->text(), QString::fromUtf8(selectedFirst));
        }
        typeAndEnter("b.bmp");
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(window->Result(), QStringList{At("b.bmp")});
    }
}

// A path typed into 文件名框, whole or from the folder shown, chooses that file with Enter or 确定
// though no row of the folder shown has it (another folder, a file the type hides); a folder's
// path lists that folder; a path to nothing is reported and the chooser stays.
TEST_F(ChooserTree, APathTypedAsTheNameChoosesThatFile) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("shown")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("other/deeper")));
    Touch(At("other/x.png"));
    Touch(At("shown/notes.txt"));
    // reported defaults to false, so only the last case expects a message.
    const struct {
        QString typed;
        bool clickOk;   // else Enter in the box
        QString chosen; // empty: the chooser stays open
        QString shown;  // the folder shown afterwards when it stays
        bool reported = false;
    } cases[] = {
        {QDir::toNativeSeparators(At("other/x.png")), false, At("other/x.png"), {}},
        {QStringLiteral("../other/x.png"), true, At("other/x.png"), {}},
        {QStringLiteral("notes.txt"), false, At("shown/notes.txt"), {}},
        {At("other/deeper"), false, {}, At("other/deeper")},
        {At("other/y.png"), true, {}, At("shown"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.messages.clear();
        ChooserServices services;
        services.Ui = &ui;
        services.RecentList = At(QStringLiteral(".none.xbel"));
        FileChooserWindow window(At("shown"), 2, false, services); // pictures only
        window.show();
        QLineEdit* name = window.FileNameBox();
        name->setFocus();
        QTest::keyClicks(name, c.typed);
        if (c.clickOk) {
            // 确定 is found by its caption; if several buttons had it, the last found would be
            // clicked.
            QPushButton* ok = nullptr;
            for (QPushButton* button : window.findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("确定")) {
                    ok = button;
                }
            }
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            QTest::keyClick(name, Qt::Key_Return);
        }
        if (c.chosen.isEmpty()) {
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.ShownFolder(), QDir::cleanPath(c.shown));
            EXPECT_EQ(ui.messages.size(), c.reported ? 1u : 0u);
            continue;
        }
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(window.Result(), QStringList{c.chosen});
        // The accepted folder is the chosen file's own folder, not the folder that was shown.
        EXPECT_EQ(window.AcceptedFolder(), QFileInfo(c.chosen).absolutePath());
        EXPECT_TRUE(ui.messages.empty());
    }
}

// A pipe typed as the file's name, or as the folder, is there: the chooser says what it is rather
// than that nothing is found, opens nothing and stays.
TEST_F(ChooserTree, APipeTypedAsTheNameOrTheFolderIsSaidToBeOne) {
    GuardedFifo pipe(At("pipe"), std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    const struct {
        bool folderBox;
        QString said;
    } cases[] = {
        {false, QStringLiteral("无法选择“pipe”：这是一个命名管道，不是普通文件。")},
        {true, QStringLiteral("“pipe”不是文件夹。")},
    };
    // The same typed name goes to each box in turn: as a file name it is called a named pipe, as a
    // folder it is called not a folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folderBox ? "folder box" : "name box");
        ui.messages.clear();
        const std::unique_ptr<FileChooserWindow> window = Open(2);
        window->show();
        QLineEdit* box = c.folderBox ? window->FolderBox() : window->FileNameBox();
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("pipe"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Result().isEmpty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.said);
    }
    // The pipe is checked once more after both boxes have tried it.
    EXPECT_FALSE(pipe.ReaderLetGo());
}

// With the real message boxes, the chooser's messages belong to the chooser, not to the main
// window the other dialogs belong to, so the chooser stays in front while one shows.
TEST_F(ChooserTree, ItsMessagesShowOverTheChooser) {
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("main"));
    mainWindow.show();
    // Real message boxes, with the main window as the parent the services were given.
    platform::QtUiServices qtUi(&mainWindow);
    DesignerState state;
    state.ChooserFolder = QFile::encodeName(root).toStdString();
    QWidget* chooser = nullptr;
    QWidget* boxOwner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<FileChooserWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        chooser = window;
        // Answered from inside the message box's own loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxOwner = box->parentWidget();
                box->accept();
            }
        });
        poll.start();
        window->FolderBox()->setFocus();
        window->FolderBox()->setText(QStringLiteral("no such folder"));
        QTest::keyClick(window->FolderBox(), Qt::Key_Return);
        // The poll timer is stopped and the chooser rejected, so ChooseFiles returns empty.
        poll.stop();
        window->reject();
    });
    EXPECT_TRUE(ChooseFiles(state, {}, {&qtUi, {}, {}}).isEmpty());
    ASSERT_NE(chooser, nullptr);
    // The box's parent is the chooser, not the main window the services were made with.
    EXPECT_EQ(boxOwner, chooser);
}

// Every control lies whole inside the window, the preview too, at its opening size, its
// smallest and a larger one.
TEST_F(ChooserTree, ItsControlsLieInsideTheWindowAtEverySize) {
    Touch(At("a.png"));
    auto window = Open(2);
    window->show();
    // The opening size, the minimum size and a larger size are each checked with the same fault
    // list.
    for (const QSize size : {window->size(), window->minimumSize(), QSize(1000, 640)}) {
        window->resize(size);
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QStringList faults = LayoutFaults(*window);
        // A failure prints every fault the layout check found, one per line.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ChooserTree, EnterEndingARenameKeepsTheWindowOpen) {
    Touch(At("a.png"));
    auto window = Open();
    window->show();
    // Focus reaches the editor only in an active window, so the test waits for activation before
    // checking focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QListWidget* list = window->FileList();
    list->setFocus();
    list->setCurrentItem(Row(list, "a.png"), QItemSelectionModel::ClearAndSelect);
    window->ChooserRenameClicked();
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Return must go to the editor, not to the list, or it would take the list's path and could
    // accept the selection.
    ASSERT_EQ(window->focusWidget(), editor);
    editor->setText(QStringLiteral("b.png"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the committed edit and any queued handling run before the window is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFileInfo::exists(At("b.png")));
    EXPECT_TRUE(window->Result().isEmpty());
}

// The first opening of a run starts in the user's pictures folder (home when there is none),
// whatever the program's current folder is.
TEST_F(ChooserTree, TheFirstOpeningStartsInThePicturesFolder) {
    const QString current = QDir::currentPath();
    // The current folder is set to the temporary folder only while the window is built, then
    // restored, so an opening that fell back on the current folder would show root.
    ASSERT_TRUE(QDir::setCurrent(root));
    ChooserServices services;
    services.Ui = &ui;
    // An empty start folder marks a first opening.
    FileChooserWindow window(QString(), -1, false, services);
    QDir::setCurrent(current);
    const QString pictures = PlaceFolder(ChooserPlace::Pictures);
    // The pictures folder counts only if it exists as a folder; otherwise home is expected.
    const QString expected = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    EXPECT_EQ(window.ShownFolder(), QDir::cleanPath(expected));
    EXPECT_NE(window.ShownFolder(), QDir::cleanPath(root));
}

} // namespace
