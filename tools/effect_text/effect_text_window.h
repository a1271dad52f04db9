#pragma once
// EffectTextWindow "创建特效文本": styled text drawn with one of seven effects and put on the
// stage as a picture element. "预览" shows it and keeps the window open, "确定" shows it and
// closes, "取消" takes a previewed picture away again and closes.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"
#include "tools/effect_text/effect_text_element.h"
#include "tools/effect_text/effect_text_picture.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace effect_text {

struct EffectTextServices {
    // Whether the main window's "显示到最后帧" is ticked; unset reads as unticked.
    std::function<bool()> ShowToLastFrame;
    // Asks the stage for a redraw; may be unset.
    std::function<void()> Redraw;
    // Shows the window's messages, over the window; unset: the window's own Qt dialogs.
    platform::UiServices* Ui = nullptr;
};

class EffectTextWindow : public QWidget {
    Q_OBJECT
public:
    EffectTextWindow(DesignerState& state, EffectTextServices services, QWidget* parent = nullptr);

    // Builds the picture from the controls and creates or updates the element; with preview
    // false the element is extended as the main window asks and the window closes. A text too
    // large for a picture is said so, and the window stays open with its text.
    void GenerateEffectText(bool preview);
    void CancelClicked();

    // The settings the controls give.
    EffectTextSettings Settings() const;
    // The element this opening of the window made, while it lives; else 0.
    int ElementNumber() const { return element_.Number(state_); }

    QPlainTextEdit* TextBox() const { return text_; }            // 编辑框_文本
    QComboBox* EffectBox() const { return effect_; }             // 组合框_效果
    QComboBox* FontBox() const { return font_; }                 // 组合框_字体
    QComboBox* StyleBox() const { return style_; }               // 组合框_风格
    QComboBox* SizeBox() const { return size_; }                 // 组合框_大小
    QComboBox* HorizontalBox() const { return horizontal_; }     // 组合框2
    QComboBox* VerticalBox() const { return vertical_; }         // 组合框3
    QLineEdit* WidthBox() const { return width_; }               // 编辑框_边宽
    QLineEdit* OffsetBox() const { return offset_; }             // 编辑框1
    QComboBox* AngleBox() const { return angle_; }               // 组合框1
    QSlider* EffectAlphaSlider() const { return effectAlpha_; }  // 滑块条1
    QSlider* TextAlphaSlider() const { return textAlpha_; }      // 滑块条2
    void SetTextColour(int colour) { textColour_ = colour; }     // 颜色选择器_文本, 0x00BBGGRR
    void SetEffectColour(int colour) { effectColour_ = colour; } // 颜色选择器_阴影

private:
    QPushButton* ColourButton(int& colour);

    DesignerState& state_;
    EffectTextServices services_;
    std::unique_ptr<platform::UiServices> dialogs_; // services_.Ui over this window
    EffectTextElement element_;
    QPlainTextEdit* text_ = nullptr;
    QComboBox* effect_ = nullptr;
    QComboBox* font_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* size_ = nullptr;
    QComboBox* horizontal_ = nullptr;
    QComboBox* vertical_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* offset_ = nullptr;
    QComboBox* angle_ = nullptr;
    QSlider* effectAlpha_ = nullptr;
    QSlider* textAlpha_ = nullptr;
    int textColour_ = 0x000000;
    int effectColour_ = 0x000000;
};

} // namespace effect_text
