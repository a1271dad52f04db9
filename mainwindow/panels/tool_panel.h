#pragma once
// The tool pane's setting controls (besides the tool boxes and the drawing style): the layer
// list for new elements, the clear button, the text style of the text being typed, the path
// options and the pattern bounds. The panel builds them into the groups the window lays out
// and forwards every edit to ApplyToolSetting.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "mainwindow/panels/panel_widgets.h"
#include "mainwindow/panels/tool_settings.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QGroupBox;
class QLineEdit;
class QPushButton;

class ToolPanel : public QObject {
    Q_OBJECT
public:
    struct Frames {
        QWidget* Page = nullptr;        // the tab page "工具"
        QGroupBox* TextGroup = nullptr; // 分组框_文本
        QGroupBox* PathGroup = nullptr; // 分组框_路径
    };

    ToolPanel(DesignerState& state, const Frames& frames, QObject* parent);
    // Stops listening to the boxes, which may outlive the panel.
    ~ToolPanel() override;

    // What 清除 changed.
    std::function<void(ChangeNotice)> Changed;
    // How the stage's text input box should show the text being typed.
    std::function<void(const TypingBoxLook&)> TypingLookChanged;

    QLineEdit* Box(ToolControl control) const;
    QComboBox* List(ToolControl control) const;
    ColourButton* Picker(ToolControl control) const;
    SpinEdit* FontSizeSpin() const { return fontSize_; }
    QPushButton* ClearButton() const { return clear_; }

private:
    void Apply(ToolControl control, PropertyEvent event, const PropertyInput& input);
    QLineEdit* AddEdit(QWidget* parent, int x, int y, int width, ToolControl control);

    DesignerState& state_;
    std::map<ToolControl, QLineEdit*> edits_;
    std::map<ToolControl, QComboBox*> lists_;
    std::map<ToolControl, ColourButton*> pickers_;
    QPointer<BoxKeyFilter> fontSizeFilter_;
    SpinEdit* fontSize_ = nullptr;
    QPushButton* clear_ = nullptr;
};
