/*
 * Runs the file chooser dialog, which shows a folder, the computer's roots or the recent files as
 * rows of a list. Each row carries its path and a folder flag in its item data. Place buttons, the
 * folder box, the drop-down folder tree and double-clicks all list through ShowEntries, which
 * resets every pointer held into the rows. A change of the current row goes to FileListEvent4,
 * which fills the name box and starts a preview aside. OK, Enter and double-click end in
 * AcceptSelectedFiles or OpenTypedPath, which fill result_ and acceptedFolder_. An empty folder_
 * means a place is shown rather than a folder.
 */
#include "mainwindow/filechooser/file_chooser_window.h"

#include "document/draft/draft_budget.h"
#include "mainwindow/filechooser/chooser_listing.h"
#include "mainwindow/filechooser/chooser_preview.h"
#include "platform/files/named_file.h"
#include "platform/ui/qt_ui_services.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace filechooser {

namespace {

// kPathRole and kNodePathRole share a value, but the first is used on list rows and the second on
// tree nodes, so they never meet.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kNodePathRole = Qt::UserRole;

// The icon of a file by the MIME type its name tells, from the desktop's icon theme; the
// platform's file icon when the theme has none.
QIcon FileTypeIcon(const QString& path, bool isFolder) {
    static const QFileIconProvider provider;
    if (isFolder) {
        return provider.icon(QFileIconProvider::Folder);
    }
    static const QMimeDatabase mimes;
    // By the name alone: reading a file to tell its type can wait for ever (/proc/kmsg for root).
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The icon comes from the theme's own icon for the type, then the theme's generic icon, then
    // the platform's plain file icon.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) {
        icon = QIcon::fromTheme(type.genericIconName());
    }
    return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

bool IsPictureName(const QString& name) {
    static const QStringList pictures = {QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("ico")};
    // suffix() is the text after the last ".", compared ignoring case: "a.PNG" passes, "a.png.txt"
    // does not.
    return pictures.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

} // namespace

FileChooserWindow::FileChooserWindow(const QString& startFolder, int typeIndex, bool lockType,
                                     ChooserServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    // The default services are filled in first, because Tell, delete and open call them without
    // checking.
    if (services_.Ui == nullptr) {
        ownUi_ = std::make_unique<platform::QtUiServices>(this);
        services_.Ui = ownUi_.get();
    }
    if (!services_.OpenPath) {
        services_.OpenPath = [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
    }
    setWindowTitle(QStringLiteral("选择文件对话框"));
    // The loader is made before the first listing, because ClearPreview and FileListEvent4 call it
    // without checking.
    previewLoader_ =
        std::make_unique<PreviewLoader>(this, [this](const ChooserPreview& shown) { ShowPreview(shown); });
    BuildLayout();
    // An index out of range leaves the combo box on its first entry.
    if (typeIndex >= 0 && typeIndex < typeBox_->count()) {
        typeBox_->setCurrentIndex(typeIndex);
    }
    typeBox_->setEnabled(!lockType);
    // The signal is connected after the index is set, so setting it does not start a listing
    // before folder_ exists.
    connect(typeBox_, &QComboBox::currentIndexChanged, this, [this] { ChooserTypeSelected(); });
    // The first opening of a run starts where the user keeps pictures, never in the program's
    // own folder.
    QString start = startFolder;
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = PlaceFolder(ChooserPlace::Pictures);
    }
    if (!QFileInfo(start).isDir()) {
        start = QDir::homePath();
    }
    ListFolder(start);
    // The drop-down tree is opened down to the start folder, so it matches the folder box.
    ExpandTreeToFolder(folder_);
}

FileChooserWindow::~FileChooserWindow() = default;

void FileChooserWindow::BuildLayout() {
    // The 744 by 427 window without its frame.
    resize(736, 392);
    // Smaller, the preview would run into the folder row and the place buttons past the bottom.
    setMinimumSize(720, 360);
    // Widgets whose place does not depend on the window's size get fixed geometry here.
    // ChooserResized places the rest.
    folderLabel_ = new QLabel(QStringLiteral("查找目录："), this);
    folderLabel_->setGeometry(92, 9, 64, 18);
    // The "*" stays only until the constructor's ListFolder puts the folder there.
    folderBox_ = new QLineEdit(QStringLiteral("*"), this);
    folderBox_->setGeometry(156, 6, 288, 22);
    treeButton_ = new QToolButton(this);
    treeButton_->setArrowType(Qt::DownArrow);
    treeButton_->setGeometry(444, 6, 20, 22);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setToolTip(QStringLiteral("向上一级"));
    up_->setGeometry(470, 6, 24, 22);
    newFolder_ = new QToolButton(this);
    newFolder_->setText(QStringLiteral("+"));
    newFolder_->setToolTip(QStringLiteral("新建文件夹"));
    newFolder_->setGeometry(498, 6, 24, 22);
    connect(treeButton_, &QToolButton::clicked, this, [this] { ToggleFolderTree(); });
    connect(up_, &QToolButton::clicked, this, [this] { ChooserUpClicked(); });
    connect(newFolder_, &QToolButton::clicked, this, [this] { ChooserNewFolderClicked(); });

    // The place buttons, top to bottom.
    const QStringList captions = {QStringLiteral("我的电脑"), QStringLiteral("主文件夹"),
                                  QStringLiteral("我的文档"), QStringLiteral("图片"),
                                  QStringLiteral("桌面"),     QStringLiteral("我最近的文档")};
    const QFileIconProvider provider;
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(captions[i]);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(provider.icon(i == 0 ? QFileIconProvider::Computer : QFileIconProvider::Folder));
        // The buttons are 52 pixels apart starting at y 34, so the sixth one sits at y 294.
        button->setGeometry(2, 34 + i * 52, 87, 51);
        places_.push_back(button);
    }
    // The indexes follow the order of captions above.
    connect(places_[0], &QToolButton::clicked, this, [this] { ChooserComputerClicked(); });
    connect(places_[1], &QToolButton::clicked, this, [this] { ChooserPlaceClicked(ChooserPlace::Home); });
    connect(places_[2], &QToolButton::clicked, this,
            [this] { ChooserPlaceClicked(ChooserPlace::Documents); });
    connect(places_[3], &QToolButton::clicked, this, [this] { ChooserPlaceClicked(ChooserPlace::Pictures); });
    connect(places_[4], &QToolButton::clicked, this, [this] { ChooserPlaceClicked(ChooserPlace::Desktop); });
    connect(places_[5], &QToolButton::clicked, this, [this] { ChooserRecentClicked(); });

    list_ = new QListWidget(this);
    list_->setGeometry(92, 34, 465, 287);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are marked editable, but editing starts only from ChooserRenameClicked through
    // editItem.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setIconSize(QSize(32, 32));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QListWidget::currentItemChanged, this, [this] { FileListEvent4(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* row) { FileListDoubleClick(row); });
    // itemChanged fires for any change of a row's data; only the row being renamed ends an edit
    // here. AddRow and the rename code block signals while they set data, so they do not arrive
    // here.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) {
        if (row == renaming_) {
            FileListEditEnd(row);
        }
    });

    fileMenu_ = new QMenu(QStringLiteral("文件"), this);
    connect(fileMenu_->addAction(QStringLiteral("打开")), &QAction::triggered, this,
            [this] { ChooserOpenClicked(); });
    connect(fileMenu_->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            [this] { ChooserDeleteClicked(); });
    connect(fileMenu_->addAction(QStringLiteral("重命名")), &QAction::triggered, this,
            [this] { ChooserRenameClicked(); });
    connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu opens only over a row, so its actions run with a current row under the pointer.
        if (list_->itemAt(pos) != nullptr) {
            fileMenu_->popup(list_->viewport()->mapToGlobal(pos));
        }
    });

    previewLabel_ = new QLabel(QStringLiteral("预览："), this);
    preview_ = new QLabel(this);
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setWordWrap(true); // why a row is not shown, inside the box
    nameLabel_ = new QLabel(QStringLiteral("文件名："), this);
    nameBox_ = new QLineEdit(this);
    typeLabel_ = new QLabel(QStringLiteral("类型："), this);
    typeBox_ = new QComboBox(this);
    typeBox_->addItems(ChooserTypeEntries());
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { ChooserOkClicked(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Made last so that it drops over the list.
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setGeometry(156, 28, 288, 400);
    tree_->hide();
    // The filter sees the tree's focus loss and closes it in eventFilter.
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { FolderTreeClicked(node); });
    // Only the roots are made here; ExpandTreeToFolder adds the deeper nodes as folders are
    // visited.
    for (const QString& root : ComputerRoots()) {
        auto* node = new QTreeWidgetItem(tree_, QStringList{root});
        node->setData(0, kNodePathRole, root);
        node->setIcon(0, provider.icon(QFileIconProvider::Drive));
    }
    ChooserResized();
}

void FileChooserWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ChooserResized();
}

void FileChooserWindow::ChooserResized() {
    // resize() in BuildLayout can get here before the list and the widgets after it exist.
    if (list_ == nullptr) {
        return;
    }
    const int cw = width();
    const int ch = height();
    // At 736 by 392 the list is 457 wide and ends at x 548. The preview then starts at 556 and is
    // 172 by 348. The name row is at y 334 and the type row at y 364.
    list_->setGeometry(92, 34, std::max(cw - 279, 100), std::max(ch - 105, 40));
    // The preview takes what the list leaves on the right, with a margin at the window's edge.
    const int previewLeft = list_->geometry().right() + 8;
    previewLabel_->setGeometry(previewLeft, 12, 60, 18);
    preview_->setGeometry(previewLeft, 32, std::max(cw - 8 - previewLeft, 8), std::max(ch - 44, 8));
    const int nameTop = ch - 58;
    nameLabel_->setGeometry(92, nameTop + 3, 60, 18);
    nameBox_->setGeometry(152, nameTop, std::max(cw - 420, 80), 22);
    ok_->setGeometry(cw - 260, nameTop, 72, 24);
    const int typeTop = nameTop + 30;
    typeLabel_->setGeometry(92, typeTop + 3, 60, 18);
    typeBox_->setGeometry(152, typeTop, std::max(cw - 420, 80), 22);
    cancel_->setGeometry(cw - 260, typeTop, 72, 24);
}

bool FileChooserWindow::eventFilter(QObject* watched, QEvent* event) {
    // FolderTreeFocusLost: the drop-down closes like a combo box's list.
    if (watched == tree_ && event->type() == QEvent::FocusOut) {
        tree_->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void FileChooserWindow::AddRow(const QString& caption, const QString& path, bool isFolder) {
    auto* row = new QListWidgetItem(FileTypeIcon(path, isFolder), caption, list_);
    row->setData(kPathRole, path);
    row->setData(kFolderRole, isFolder);
    // ChooserRenameClicked needs the editable flag; the roots of ChooserComputerClicked lack it.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
}

void FileChooserWindow::ShowEntries(const QString& shownText) {
    // clear() deletes the rows, so selectionOrder_ and renaming_ are emptied with it. Signals are
    // blocked so SelectionChanged and FileListEvent4 do not run on a list that is half reset.
    const QSignalBlocker block(list_);
    list_->clear();
    selectionOrder_.clear();
    renaming_ = nullptr;
    nameBox_->clear();
    preview_->clear();
    // shownText_ is what GoToTypedFolder puts back when a typed folder is refused.
    shownText_ = shownText;
    folderBox_->setText(shownText);
}

void FileChooserWindow::ListFolder(const QString& folder) {
    // Example: "/home/u/../x" becomes "/home/x", which is the form ExpandTreeToFolder and
    // ChooserUpClicked compare against.
    folder_ = QDir::cleanPath(QDir(folder).absolutePath());
    ShowEntries(QDir::toNativeSeparators(folder_));
    // ShowEntries' blocker ended when it returned, so the rows are added under a blocker of their
    // own.
    const QSignalBlocker block(list_);
    for (const ChooserEntry& entry : ListFolderEntries(folder_, typeBox_->currentIndex())) {
        AddRow(entry.Caption, entry.Path, entry.IsFolder);
    }
}

void FileChooserWindow::ChooserComputerClicked() {
    // An empty folder_ turns off up, new folder, delete and rename while the roots are shown.
    folder_.clear();
    ShowEntries(QString::fromStdU16String(kComputerPlace));
    const QSignalBlocker block(list_);
    const QFileIconProvider provider;
    for (const QString& root : ComputerRoots()) {
        auto* row = new QListWidgetItem(provider.icon(QFileIconProvider::Drive), root, list_);
        row->setData(kPathRole, root);
        row->setData(kFolderRole, true);
    }
}

void FileChooserWindow::ChooserPlaceClicked(ChooserPlace place) {
    ListFolder(PlaceFolder(place));
    ExpandTreeToFolder(folder_);
}

void FileChooserWindow::ChooserRecentClicked() {
    // As for the computer place, an empty folder_ turns off up and new folder.
    folder_.clear();
    ShowEntries(QString::fromStdU16String(kRecentPlace));
    std::vector<ChooserEntry> files;
    for (const QString& path : RecentFiles(services_.RecentList)) {
        const QFileInfo info(path);
        // Folders are dropped, and the type is judged by the file name alone.
        if (!info.isDir() && NameMatchesType(info.fileName(), typeBox_->currentIndex())) {
            files.push_back({info.fileName(), path, false});
        }
    }
    const QSignalBlocker block(list_);
    for (const ChooserEntry& entry : files) {
        AddRow(entry.Caption, entry.Path, false);
    }
}

void FileChooserWindow::ChooserUpClicked() {
    // There is nothing above "/" or above a place.
    if (folder_.isEmpty() || folder_ == QLatin1String("/")) {
        return;
    }
    // The absolute path of a folder's QFileInfo is its parent: "/home/u" gives "/home".
    ListFolder(QFileInfo(folder_).absolutePath());
}

void FileChooserWindow::ChooserNewFolderClicked() {
    if (folder_.isEmpty()) {
        return;
    }
    const QString made = MakeNewFolder(folder_);
    if (made.isEmpty()) {
        Tell(QStringLiteral("无法在“%1”中新建文件夹。").arg(QDir::toNativeSeparators(folder_)));
        return;
    }
    const QSignalBlocker block(list_);
    // The new folder is added at the end of the list and is not sorted in until the next listing.
    AddRow(QFileInfo(made).fileName(), made, true);
}

void FileChooserWindow::ChooserTypeSelected() {
    // The folder box text tells whether a place is shown, so the same place is listed again under
    // the new type.
    if (folderBox_->text() == QString::fromStdU16String(kComputerPlace)) {
        ChooserComputerClicked();
    } else if (folderBox_->text() == QString::fromStdU16String(kRecentPlace)) {
        ChooserRecentClicked();
    } else {
        ListFolder(folder_);
    }
}

std::vector<QListWidgetItem*> FileChooserWindow::SelectedRowsInOrder() const {
    std::vector<QListWidgetItem*> rows;
    // selectionOrder_ can still hold rows that were deselected after the last SelectionChanged, so
    // they are filtered out here.
    for (QListWidgetItem* row : selectionOrder_) {
        if (row->isSelected()) {
            rows.push_back(row);
        }
    }
    return rows;
}

void FileChooserWindow::SelectionChanged() {
    // Qt reports the selection as a set; the order in which rows joined it is kept here.
    std::erase_if(selectionOrder_, [](QListWidgetItem* row) { return !row->isSelected(); });
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* row = list_->item(i);
        if (row->isSelected() &&
            std::find(selectionOrder_.begin(), selectionOrder_.end(), row) == selectionOrder_.end()) {
            selectionOrder_.push_back(row);
        }
    }
    FileListEvent4();
}

void FileChooserWindow::ChooserOkClicked() {
    // The name box only enables the choice: the chosen files are the selected rows.
    if (nameBox_->text().isEmpty()) {
        // An empty name box accepts with no files.
        result_.clear();
        accept();
        return;
    }
    // A name the user typed himself chooses the row of that name.
    const QString typed = nameBox_->text().trimmed();
    const std::vector<QListWidgetItem*> selected = SelectedRowsInOrder();
    // When the typed name is a selected file row, every selected row is accepted as it stands.
    const bool namesSelection = std::any_of(selected.begin(), selected.end(), [&typed](QListWidgetItem* row) {
        return !row->data(kFolderRole).toBool() && row->text() == typed;
    });
    if (!namesSelection) {
        const QList<QListWidgetItem*> named =
            list_->findItems(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (named.isEmpty()) {
            // Not a row: a path, whole or from the folder shown (a file the type hides included).
            OpenTypedPath(typed);
            return;
        }
        QListWidgetItem* row = named.first();
        list_->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
        if (row->data(kFolderRole).toBool()) {
            FileListDoubleClick(row); // a folder's name opens it, as in the folder box
            return;
        }
    }
    AcceptSelectedFiles();
}

void FileChooserWindow::OpenTypedPath(const QString& typed) {
    const QString path = TypedPath(typed);
    const QFileInfo info(path);
    // A typed folder is opened in the list rather than chosen.
    if (!path.isEmpty() && info.isDir()) {
        ListFolder(path);
        ExpandTreeToFolder(folder_);
        return;
    }
    if (path.isEmpty() || !info.exists()) {
        Tell(QStringLiteral("找不到文件“%1”。").arg(typed));
        return;
    }
    if (!info.isFile()) {
        // A pipe, a socket or a device is there: say what it is, as the reader would, without
        // opening it.
        Tell(QStringLiteral("无法选择“%1”：%2。").arg(typed, platform::NamedFile(path).Refusal().Reason));
        return;
    }
    result_ = QStringList{ResolvedPath(path)};
    // The folder of the typed file is kept, which can differ from folder_ when a whole path was
    // typed.
    acceptedFolder_ = info.absolutePath();
    accept();
}

QString FileChooserWindow::TypedPath(const QString& typed) const {
    QString path = QDir::fromNativeSeparators(typed);
    // Only "~" and "~/..." are expanded; "~name" stays as typed.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        path = QDir::homePath() + path.mid(1);
    }
    if (path.isEmpty()) {
        return {};
    }
    // A relative path starts from the folder shown, or from the root while a place is shown.
    if (QDir::isRelativePath(path)) {
        path = QDir(folder_.isEmpty() ? QDir::rootPath() : folder_).filePath(path);
    }
    // cleanPath resolves "." and "..": in /a/c, "../b" gives "/a/b".
    return QDir::cleanPath(path);
}

void FileChooserWindow::AcceptSelectedFiles() {
    result_.clear();
    for (QListWidgetItem* row : SelectedRowsInOrder()) {
        // Folder rows are skipped, and links are handed over as their targets.
        if (!row->data(kFolderRole).toBool()) {
            result_.push_back(ResolvedPath(row->data(kPathRole).toString()));
        }
    }
    // The folder is kept only when a file was chosen from a folder rather than from a place. An
    // empty result still accepts.
    if (!result_.isEmpty() && !folder_.isEmpty()) {
        acceptedFolder_ = folder_;
    }
    accept();
}

void FileChooserWindow::keyPressEvent(QKeyEvent* event) {
    // Only Enter is routed by focus. Other keys, and Enter in the name box, go to QDialog, where
    // Enter presses the default button ok_.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    if (!enter || focus == nullptr) {
        QDialog::keyPressEvent(event);
    } else if (focus == folderBox_) {
        GoToTypedFolder();
    } else if (focus == list_) {
        FileListEnterPressed();
    } else if (focus == tree_) {
        FolderTreeClicked(tree_->currentItem());
    } else if (!list_->isAncestorOf(focus)) {
        // The in-place caption editor inside the list ends its editing itself.
        QDialog::keyPressEvent(event);
    }
}

void FileChooserWindow::GoToTypedFolder() {
    // The place names are accepted as typed, so they work like the buttons.
    const QString typed = folderBox_->text().trimmed();
    if (typed == QString::fromStdU16String(kComputerPlace)) {
        ChooserComputerClicked();
        return;
    }
    if (typed == QString::fromStdU16String(kRecentPlace)) {
        ChooserRecentClicked();
        return;
    }
    const QString path = TypedPath(typed);
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        Tell(!path.isEmpty() && QFileInfo::exists(path) ? QStringLiteral("“%1”不是文件夹。").arg(typed)
                                                        : QStringLiteral("找不到文件夹“%1”。").arg(typed));
        // A refused path is replaced by the text of what is still shown.
        folderBox_->setText(shownText_);
        return;
    }
    ListFolder(path);
    ExpandTreeToFolder(folder_);
}

void FileChooserWindow::FileListEnterPressed() {
    const std::vector<QListWidgetItem*> rows = SelectedRowsInOrder();
    // If any file is selected, all selected files are accepted and selected folders are ignored.
    const bool anyFile = std::any_of(rows.begin(), rows.end(),
                                     [](QListWidgetItem* row) { return !row->data(kFolderRole).toBool(); });
    if (anyFile) {
        AcceptSelectedFiles();
        return;
    }
    QListWidgetItem* folder = CurrentRow();
    // With no selected current row, the most recently selected folder is opened.
    if (folder == nullptr && !rows.empty()) {
        folder = rows.back();
    }
    if (folder != nullptr) {
        FileListDoubleClick(folder);
    }
}

void FileChooserWindow::ToggleFolderTree() {
    if (tree_->isHidden()) {
        // The tree is placed under the folder box and given focus, so that losing focus can close
        // it through eventFilter.
        tree_->setGeometry(folderBox_->x(), folderBox_->y() + folderBox_->height(), 288, 400);
        tree_->show();
        tree_->raise();
        tree_->setFocus();
    } else {
        tree_->hide();
    }
}

void FileChooserWindow::FolderTreeClicked(QTreeWidgetItem* node) {
    if (node == nullptr) {
        return;
    }
    // The tree is hidden before listing. The clicked node stays current, so the tree is not
    // expanded again.
    tree_->hide();
    ListFolder(node->data(0, kNodePathRole).toString());
}

QTreeWidgetItem* FileChooserWindow::ExpandTreeToFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // The root is the deepest mount point the path lies in ("/" at least).
    QTreeWidgetItem* node = nullptr;
    QString nodePath;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = tree_->topLevelItem(i);
        const QString rootPath = root->data(0, kNodePathRole).toString();
        // The "/" after rootPath keeps "/media/x" from matching "/media/xy". Example: with roots
        // "/" and "/media/x", "/media/x/p" picks "/media/x".
        const bool inside = rootPath == QLatin1String("/") || path == rootPath ||
                            path.startsWith(rootPath + QLatin1Char('/'));
        if (inside && rootPath.size() > nodePath.size()) {
            node = root;
            nodePath = rootPath;
        }
    }
    // With no root that holds the path, nothing is expanded.
    if (node == nullptr) {
        return nullptr;
    }
    // One step per component between the separators, so a name that repeats ("/a/a/b") is just
    // one more level and the walk ends with the path.
    const QStringList names = path.mid(nodePath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // A root that ends in "/" gets no second one: "/" and "home" give "/home".
        nodePath = nodePath.endsWith(QLatin1Char('/')) ? nodePath + name : nodePath + QLatin1Char('/') + name;
        QTreeWidgetItem* child = nullptr;
        for (int i = 0; i < node->childCount() && child == nullptr; ++i) {
            // Children are found by their caption, so a node made earlier for the same folder is
            // reused.
            if (node->child(i)->text(0) == name) {
                child = node->child(i);
            }
        }
        if (child == nullptr) {
            child = new QTreeWidgetItem(node, QStringList{name});
            child->setData(0, kNodePathRole, nodePath);
            child->setIcon(0, FileTypeIcon(nodePath, true));
        }
        node->setExpanded(true);
        node = child;
    }
    node->setExpanded(true);
    tree_->setCurrentItem(node);
    return node;
}

std::uint64_t FileChooserWindow::MemoryLimit() const {
    // A limit of 0 in the services means the default decode budget.
    return services_.MemoryLimit > 0 ? services_.MemoryLimit : DefaultDecodeBudget();
}

bool FileChooserWindow::ShowingComputer() const {
    // The recent list also has an empty folder_, so the box text tells the two places apart.
    return folder_.isEmpty() && folderBox_->text() == QString::fromStdU16String(kComputerPlace);
}

QListWidgetItem* FileChooserWindow::CurrentRow() const {
    QListWidgetItem* row = list_->currentItem();
    // After a ctrl-click the current row can be unselected; it then counts as no row.
    return row != nullptr && row->isSelected() ? row : nullptr;
}

void FileChooserWindow::FileListEvent4() {
    QListWidgetItem* row = CurrentRow();
    if (row == nullptr || ShowingComputer()) {
        nameBox_->clear();
        ClearPreview();
        return;
    }
    // The link's target is checked, so a link to a pipe or a picture is judged by what it leads
    // to.
    const QString path = ResolvedPath(row->data(kPathRole).toString());
    if (row->data(kFolderRole).toBool()) {
        nameBox_->clear();
        ClearPreview();
        return;
    }
    if (const QString notAFile = NotAFileText(path); !notAFile.isEmpty()) {
        // A pipe, a device or a socket, whatever the name of the row or of the link to it: the
        // box says what it is, as Enter on its name would, and nothing is read.
        ClearPreview();
        preview_->setText(notAFile);
    } else if (IsPictureName(path)) {
        // With two or more rows selected, a picture starts no preview and the box keeps what it
        // showed.
        if (list_->selectedItems().size() < 2) {
            // Made aside: a large picture keeps the window answering, and the next row stops it.
            ClearPreview();
            preview_->setText(QString::fromUtf8(kPreviewLoadingText));
            // The 4 pixels taken off the box leave room for its frame.
            previewLoader_->Load(path, preview_->size() - QSize(4, 4), MemoryLimit());
        }
    } else {
        ClearPreview();
    }
    // The caption goes into the name box, where ChooserOkClicked compares it with the selected
    // rows.
    nameBox_->setText(row->text());
}

void FileChooserWindow::ClearPreview() {
    // Dropping the loader keeps a result still under way from filling the box after it was
    // cleared.
    previewLoader_->Drop();
    preview_->clear();
}

void FileChooserWindow::ShowPreview(const ChooserPreview& shown) {
    // A stopped preview is never posted, so a null picture here always comes with a refusal text.
    if (shown.Picture.isNull()) {
        preview_->setText(shown.Refusal); // a picture refused says why where it would show
    } else {
        preview_->setPixmap(QPixmap::fromImage(shown.Picture));
    }
}

bool FileChooserWindow::PreviewLoading() const {
    return previewLoader_->Loading();
}

void FileChooserWindow::FileListDoubleClick(QListWidgetItem* row) {
    if (row == nullptr) {
        return;
    }
    const QString path = ResolvedPath(row->data(kPathRole).toString());
    // A folder row is opened through its resolved path, so a link to a folder lists the target.
    if (row->data(kFolderRole).toBool()) {
        ListFolder(path);
        ExpandTreeToFolder(folder_);
        return;
    }
    // The selection and current-row signals run FileListEvent4, which puts this row's caption in
    // the name box. ChooserOkClicked then accepts this row alone.
    list_->clearSelection();
    row->setSelected(true);
    list_->setCurrentItem(row);
    ChooserOkClicked();
}

void FileChooserWindow::ChooserOpenClicked() {
    if (QListWidgetItem* row = CurrentRow()) {
        const QString path = row->data(kPathRole).toString();
        // The row's own path is opened with the desktop's program, not the link's target.
        if (!services_.OpenPath(path)) {
            Tell(QStringLiteral("无法打开“%1”。").arg(QDir::toNativeSeparators(path)));
        }
    }
}

void FileChooserWindow::RemoveRow(QListWidgetItem* row) {
    // The pointers into the row are dropped before it is deleted.
    std::erase(selectionOrder_, row);
    if (renaming_ == row) {
        renaming_ = nullptr;
    }
    delete row;
}

void FileChooserWindow::ChooserDeleteClicked() {
    QListWidgetItem* row = CurrentRow();
    if (row == nullptr || ShowingComputer()) {
        return;
    }
    const QString path = row->data(kPathRole).toString();
    const QFileInfo info(path);
    // A broken link does not exist but is still a link, so it is asked about like any other entry.
    // A row whose entry is gone is removed without asking.
    if (!info.exists() && !info.isSymLink()) {
        RemoveRow(row);
        return;
    }
    // A link to a folder counts as a file here, so QFile::remove takes the link away.
    const bool folder = info.isDir() && !info.isSymLink();
    const QString question =
        folder ? QStringLiteral("确实要删除文件夹“%1”吗？") : QStringLiteral("确实要删除“%1”吗？");
    if (services_.Ui->MessageBox(question.arg(row->text()), platform::MbYesNo | platform::MbIconQuestion,
                                 QStringLiteral("删除")) != platform::IdYes) {
        return;
    }
    // A link goes, never what it points to; a folder only when it is empty.
    bool removed = false;
    QString why;
    if (folder) {
        // rmdir removes only an empty folder.
        removed = QDir().rmdir(path);
        why = QStringLiteral("文件夹不是空的，或没有删除它的权限。");
    } else {
        QFile file(path);
        removed = file.remove();
        why = file.errorString();
    }
    if (!removed) {
        Tell(QStringLiteral("无法删除“%1”：%2").arg(row->text(), why));
        return;
    }
    RemoveRow(row);
    // The current row may now be a different one, so the name box and the preview are refreshed.
    FileListEvent4();
}

void FileChooserWindow::ChooserRenameClicked() {
    QListWidgetItem* row = CurrentRow();
    if (row == nullptr || ShowingComputer()) {
        return;
    }
    renaming_ = row;
    // The old caption is kept to tell whether the edit changed anything and to put it back on
    // failure.
    renameCaption_ = row->text();
    list_->editItem(row);
}

void FileChooserWindow::FileListEditEnd(QListWidgetItem* row) {
    renaming_ = nullptr;
    const QString caption = row->text();
    if (caption == renameCaption_) {
        return;
    }
    const QString oldPath = row->data(kPathRole).toString();
    const QString newPath = QFileInfo(oldPath).dir().filePath(caption);
    QString why;
    // The checks run in order: the name, the old entry still there, the new name free, then the
    // rename itself. Only the first failure is told.
    if (caption.isEmpty() || caption.contains(QLatin1Char('/')) || caption == QLatin1String(".") ||
        caption == QLatin1String("..")) {
        why = QStringLiteral("名称不能为空，也不能含有“/”。");
    } else if (!QFileInfo(oldPath).exists() && !QFileInfo(oldPath).isSymLink()) {
        why = QStringLiteral("文件已不存在。");
    } else if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink()) {
        why = QStringLiteral("已有同名的文件或文件夹。");
    } else if (!QDir().rename(oldPath, newPath)) {
        why = QStringLiteral("没有权限，或文件正被使用。");
    }
    // Setting the text back would otherwise arrive at itemChanged again as a new edit.
    const QSignalBlocker block(list_);
    if (!why.isEmpty()) {
        row->setText(renameCaption_);
        Tell(QStringLiteral("无法把“%1”重命名为“%2”：%3").arg(renameCaption_, caption, why));
        return;
    }
    // The caption already holds the new name; only the path changes, and the row is not sorted
    // again.
    row->setData(kPathRole, newPath);
    FileListEvent4();
}

void FileChooserWindow::Tell(const QString& text) {
    // Every error of the window is told through the Ui service's message box.
    services_.Ui->MessageBox(text, platform::MbIconError, QStringLiteral("错误："));
}

} // namespace filechooser
