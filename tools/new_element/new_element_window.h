#pragma once
// "新建动画元素": collects pictures (chosen files, the tiles of one picture, or a picture group
// file), each with a delay, and turns them into one animation segment or picture elements on
// consecutive frames. The handlers forward to new_element_list and new_element_build.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"
#include "platform/ui/fitting_picture.h"
#include "tools/new_element/new_element_build.h"
#include "tools/new_element/new_element_list.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Asks for picture files; an empty list when cancelled.
using PictureChooser = std::function<QStringList(QWidget* parent)>;

class NewElementWindow : public QDialog {
    Q_OBJECT
public:
    // `ui` null: the window's own Qt dialogs. `chooser` empty: the standard open dialog.
    NewElementWindow(DesignerState& state, platform::UiServices* ui, QWidget* parent = nullptr,
                     PictureChooser chooser = {});
    ~NewElementWindow() override;

    // The handlers, as the buttons and menus run them.
    void AddSinglePictureClicked();
    void AddPictureGroupClicked();
    void ImportPictureGroup();
    void ShowNewElementEntry();
    void ApplyNewElementDelay();
    void MoveNewElementEntryUp();
    void MoveNewElementEntryDown();
    void DeleteNewElementEntries();
    void ClearNewElementEntries();
    void BuildNewElementClicked();

    const NewElementList& List() const { return list_; }
    QTreeWidget* ListView() const { return listView_; }
    QLineEdit* TileWidthBox() const { return tileWidth_; }
    QLineEdit* TileHeightBox() const { return tileHeight_; }
    QComboBox* DelayBox() const { return delay_; }
    QComboBox* TransparentBox() const { return transparent_; }
    QLineEdit* TransparencyBox() const { return transparency_; }
    QCheckBox* SegmentBox() const { return segment_; }
    QLabel* Preview() const { return preview_; }
    QPushButton* ImportButton() const { return import_; }
    NewElementSettings Settings() const;
    // The main window's 显示到最后帧 box: a new segment then reaches the last used frame.
    void SetShowToLastFrame(std::function<bool()> ticked) { showToLastFrame_ = std::move(ticked); }

private:
    void BuildLayout();
    // Shows list_ in the list view, keeping the current row.
    void ShowRows();
    std::vector<int> SelectedRows() const;
    void SetCurrentRow(int row);
    // The size the previews are made at.
    QSize PreviewBox() const;

    DesignerState& state_;
    std::unique_ptr<platform::UiServices> ownUi_;
    platform::UiServices* ui_ = nullptr;
    PictureChooser chooser_;
    std::function<bool()> showToLastFrame_;
    NewElementList list_;

    QTreeWidget* listView_ = nullptr;
    QLineEdit* tileWidth_ = nullptr;
    QLineEdit* tileHeight_ = nullptr;
    QComboBox* transparent_ = nullptr;
    QLineEdit* transparency_ = nullptr;
    QCheckBox* segment_ = nullptr;
    QRadioButton* keep_ = nullptr;
    QRadioButton* proportional_ = nullptr;
    QRadioButton* stretch_ = nullptr;
    QRadioButton* fixedWidth_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* left_ = nullptr;
    QLineEdit* top_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* ok_ = nullptr;
    platform::FittingPicture* preview_ = nullptr;
    QComboBox* delay_ = nullptr;
    QMenu* frameMenu_ = nullptr;
};
