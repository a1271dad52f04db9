#pragma once
// The property pane's controls: the element picker 组合框_物体, the scrolled property box
// 外形框_属性 with its shape and text style frames, and the stage group 分组框1. The panel builds
// them into the frames the window lays out and forwards every edit to ApplyPropertyEdit; what
// an edit changed goes to Changed.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "mainwindow/panels/panel_widgets.h"
#include "mainwindow/panels/property_fields.h"
#include "platform/ui/dialog_services.h"
#include "platform/ui/long_line_edit.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

class PropertyPanel : public QObject {
    Q_OBJECT
public:
    // The frames of the pane, made and laid out by the window.
    struct Frames {
        QWidget* Pane = nullptr;          // 外形框_属性窗: the picker goes above the group
        QFrame* Container = nullptr;      // 外形框_容器
        QFrame* Box = nullptr;            // 外形框_属性
        QScrollBar* Scroll = nullptr;     // 纵向滚动条1
        QFrame* PictureBox = nullptr;     // the picture-only rows
        QFrame* ShapeBox = nullptr;       // 外形框_图形
        QFrame* TextBox = nullptr;        // 外形框_文本
        QGroupBox* CanvasGroup = nullptr; // 分组框1
    };

    PropertyPanel(DesignerState& state, platform::UiServices& ui, const Frames& frames, QObject* parent);
    // Stops listening to the boxes, which may outlive the panel (and lose the focus as they go).
    ~PropertyPanel() override;

    // What an edit changed; the window lays the stage out again, refreshes, redraws.
    std::function<void(ChangeNotice)> Changed;
    // 按钮4 "背景图片." was clicked.
    std::function<void()> OpenBackgroundPicture;
    std::function<void()> OpenPathSettings;

    // RefreshPropertyPanel: shows the first selected element when it is shown in CurrentFrame.
    void Refresh();
    // After the selection or the elements changed: refreshes, or hides the box when nothing
    // that exists is selected.
    void SelectionChanged();
    // Where the picture rows and the style frames begin in the property box: under the rows
    // every kind has and the motion path row.
    static constexpr int kKindFramesTop = 446;
    // Room under the last row once the box is scrolled to its end: the scroll leaves the box's
    // last 3 px below its frame, and a small gap shows that nothing follows.
    static constexpr int kRowsMargin = 3 + 4;
    // Stretches the fields of the property box and its frames to their current widths.
    void SetUpLabels();
    // The layer list 组合框_层 shows `layer`.
    void ShowLayerNumber(int layer);

    // The line edit of a box, a spin box or an editable list; null for other controls.
    QLineEdit* Box(PropertyControl control) const;
    // The box of a text that may be of any length (文本); null for other controls.
    platform::LongLineEdit* LongBox(PropertyControl control) const;
    // The list of a combo box; null for other controls.
    QComboBox* List(PropertyControl control) const;
    ColourButton* Picker(PropertyControl control) const;
    SpinEdit* Spin(PropertyControl control) const;
    DropDownCombo* ElementPicker() const { return picker_; }
    QPushButton* BackgroundPictureButton() const { return backgroundButton_; }
    QPushButton* PathSettingsButton() const { return pathButton_; }

private:
    // The height the box's rows take: to the bottom of the lowest row shown, whatever frames
    // of other kinds, hidden, would reach to.
    int RowsHeight() const;
    // Moves the box in its frame for the bar's `position`.
    void ScrollRows(int position);
    void Apply(PropertyControl control, PropertyEvent event, const PropertyInput& input);
    void Show(PropertyControl control, const QString& text);
    QLineEdit* AddEdit(QWidget* parent, int y, const char* caption, PropertyControl control,
                       bool readOnly = false);
    // A box that lays out only the part of its text it shows: a text element's text may be
    // megabytes long.
    platform::LongLineEdit* AddLongEdit(QWidget* parent, int y, const char* caption, PropertyControl control);
    SpinEdit* AddSpin(QWidget* parent, int x, int y, int width, PropertyControl control, int minimum,
                      bool applyOnSpin);
    QComboBox* AddList(QWidget* parent, int y, const char* caption, PropertyControl control,
                       const QStringList& items, bool editable);
    // A list at (x, y) without a caption.
    QComboBox* AddListAt(QWidget* parent, int x, int y, PropertyControl control, const QStringList& items,
                         bool editable);
    ColourButton* AddPicker(QWidget* parent, int x, int y, PropertyControl control);
    // Enter and the focus loss of `edit` apply its text; `focusHolder` is the widget that takes
    // the focus and the keys for it, when that is not the edit itself.
    void WireEdit(QLineEdit* edit, PropertyControl control, QWidget* focusHolder = nullptr);
    void DropLayerList();
    void DropLastFrameList();
    void DropElementPicker();
    void ElementPicked(int index);

    DesignerState& state_;
    platform::UiServices& ui_;
    Frames frames_;
    std::map<PropertyControl, QLineEdit*> edits_;
    std::map<PropertyControl, platform::LongLineEdit*> longEdits_;
    std::map<PropertyControl, QComboBox*> lists_;
    std::map<PropertyControl, ColourButton*> pickers_;
    std::map<PropertyControl, SpinEdit*> spins_;
    std::vector<QPointer<BoxKeyFilter>> filters_;
    DropDownCombo* picker_ = nullptr;
    QPushButton* backgroundButton_ = nullptr;
    QPushButton* pathButton_ = nullptr;
};
