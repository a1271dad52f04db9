#pragma once
// FileChooserWindow "选择文件对话框": the program's own open dialog. Places at the left, a drop-down
// folder tree, the file list with icons by type (several rows selectable, captions renamed in
// place), a picture preview, the name and type boxes. Besides choosing it opens, deletes and
// renames files and makes folders. The chosen files are the selected rows, in the order in which
// they were selected.

#include "mainwindow/filechooser/chooser_places.h"
#include "platform/ui/dialog_services.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace filechooser {

class PreviewLoader;
struct ChooserPreview;

struct ChooserServices {
    platform::UiServices* Ui = nullptr; // null: the window's own Qt message boxes
    // Opens a file with the desktop's program for it ("打开"); empty: QDesktopServices.
    std::function<bool(const QString& path)> OpenPath;
    QString RecentList;            // the recently-used list to read; empty: the user's own
    std::uint64_t MemoryLimit = 0; // the decoding memory limit of the preview; 0: the default
};

class FileChooserWindow : public QDialog {
    Q_OBJECT
public:
    // Opens listing `startFolder` (the user's pictures folder, or home, when empty or gone);
    // `typeIndex` ≥ 0 selects that entry of 扩展名框; `lockType` disables the box.
    FileChooserWindow(const QString& startFolder, int typeIndex, bool lockType, ChooserServices services = {},
                      QWidget* parent = nullptr);
    ~FileChooserWindow() override;

    // The full paths chosen with 确定 (a link gives its target), in selection order; empty after
    // 取消, closing, or 确定 with an empty 文件名框.
    const QStringList& Result() const { return result_; }
    // The folder of the last accepted choice; empty when nothing was accepted.
    const QString& AcceptedFolder() const { return acceptedFolder_; }
    // The folder listed; empty while a place without a folder (我的电脑, 我最近的文档) is shown.
    const QString& ShownFolder() const { return folder_; }

    // The handlers, as the controls run them.
    void ListFolder(const QString& folder);
    void ChooserComputerClicked();
    void ChooserPlaceClicked(ChooserPlace place);
    void ChooserRecentClicked();
    void ChooserUpClicked();
    void ChooserNewFolderClicked();
    void ChooserTypeSelected();
    void ChooserOkClicked();
    // Enter in 目录显示框: lists the typed folder (relative to the shown one, or a place name);
    // anything else is reported and the shown folder stays.
    void GoToTypedFolder();
    // Enter in 文件列表框: accepts the selected files; with none, opens the selected folder.
    void FileListEnterPressed();
    void ToggleFolderTree();
    void FolderTreeClicked(QTreeWidgetItem* node);
    void FileListEvent4();
    void FileListDoubleClick(QListWidgetItem* row);
    void ChooserOpenClicked();
    void ChooserDeleteClicked();
    void ChooserRenameClicked();
    // Ends the in-place editing of `row`: renames its file to the edited caption, or puts the
    // old caption back and says why.
    void FileListEditEnd(QListWidgetItem* row);
    // Adds the nodes of `folder` below its root, one per name between the separators, and
    // expands them; returns the node of the folder itself.
    QTreeWidgetItem* ExpandTreeToFolder(const QString& folder);

    // Controls, for the layout and for tests.
    QLineEdit* FolderBox() const { return folderBox_; } // 目录显示框
    QTreeWidget* FolderTree() const { return tree_; }   // 目录列表框
    QListWidget* FileList() const { return list_; }     // 文件列表框
    QLabel* PreviewBox() const { return preview_; }     // 图片框1
    // A preview is being made aside; the box says so meanwhile.
    bool PreviewLoading() const;
    QLineEdit* FileNameBox() const { return nameBox_; }         // 文件名框
    QComboBox* TypeBox() const { return typeBox_; }             // 扩展名框
    QToolButton* NewFolderButton() const { return newFolder_; } // 图形按钮8
    QMenu* FileMenu() const { return fileMenu_; }               // "文件"
    // The selected rows in the order of their selection.
    std::vector<QListWidgetItem*> SelectedRowsInOrder() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Enter acts on the box or list it is typed in; only elsewhere does it press 确定.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void ChooserResized();
    void AddRow(const QString& caption, const QString& path, bool isFolder);
    void ShowEntries(const QString& shownText);
    void SelectionChanged();
    // Clears the preview box; a preview under way is stopped and never shown.
    void ClearPreview();
    void ShowPreview(const ChooserPreview& shown);
    QListWidgetItem* CurrentRow() const;
    bool ShowingComputer() const; // the list holds the roots
    std::uint64_t MemoryLimit() const;
    void Tell(const QString& text);
    void RemoveRow(QListWidgetItem* row);
    // Closes the window with the selected files (not folders) as the result.
    void AcceptSelectedFiles();
    // 文件名框 naming no row: a file's path chooses that file, a folder's path lists it; anything
    // else is reported and the chooser stays.
    void OpenTypedPath(const QString& typed);
    // The full path of a typed path: "~" is the home folder; a relative path starts at the folder
    // shown (the root while a place without a folder is shown). Empty for an empty text.
    QString TypedPath(const QString& typed) const;

    ChooserServices services_;
    std::unique_ptr<platform::UiServices> ownUi_;
    QString folder_;
    QString shownText_; // what 目录显示框 showed before the user typed into it
    QStringList result_;
    QString acceptedFolder_;
    std::vector<QListWidgetItem*> selectionOrder_;
    QListWidgetItem* renaming_ = nullptr;
    QString renameCaption_; // the caption the row had when its editing began

    QLabel* folderLabel_ = nullptr;
    QLineEdit* folderBox_ = nullptr;
    QToolButton* treeButton_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* newFolder_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    std::vector<QToolButton*> places_;
    QListWidget* list_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QComboBox* typeBox_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    std::unique_ptr<PreviewLoader> previewLoader_;
};

} // namespace filechooser
