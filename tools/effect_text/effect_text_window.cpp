/*
 * Builds the effect text window's controls and turns their values into a picture element on the
 * stage. Two colour buttons write straight into textColour_ and effectColour_. Settings reads
 * every control into EffectTextSettings, and GenerateEffectText draws the picture and hands it to
 * the EffectTextElement member. CancelClicked withdraws that element. Messages go through
 * services_.Ui, which the constructor repoints at a dialogs object over this window.
 */
#include "tools/effect_text/effect_text_window.h"

#include "document/elements/layers.h"
#include "platform/ui/pasting_text_edit.h"
#include "platform/ui/window_dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace effect_text {

namespace {

QComboBox* Combo(const QStringList& items, const QString& start, bool editable, QWidget* parent) {
    // Items are added before the start is set. An editable box takes the start as typed text. In a
    // non-editable box a start missing from the items gives index -1, which Settings reads as 0.
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setEditable(editable);
    box->setCurrentText(start);
    if (!editable) {
        box->setCurrentIndex(static_cast<int>(items.indexOf(start)));
    }
    return box;
}

// A text read as a number the way the settings texts are: leading digits, else 0.
int WholeOf(const QString& text) {
    bool ok = false;
    // Whole numbers parse directly; otherwise the text is read as a real and truncated, so "36.7"
    // gives 36 and "12abc" gives 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : static_cast<int>(text.trimmed().toDouble());
}

float RealOf(const QString& text) {
    return static_cast<float>(text.trimmed().toDouble());
}

QSlider* Slider(int start, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The 0..255 range matches EffectAlpha and TextAlpha.
    slider->setRange(0, 255);
    slider->setValue(start);
    return slider;
}

int StoredColour(const QColor& c) {
    // Packs red into the low byte and blue into the third, the 0x00BBGGRR order of the settings;
    // red 255 with blue 16 gives 0x1000FF.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

EffectTextWindow::EffectTextWindow(DesignerState& state, EffectTextServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), services_(std::move(services)) {
    // The wrapper receives the caller's services, possibly null, before services_.Ui is repointed
    // at it, so every later message goes through the wrapper that dialogs_ owns.
    dialogs_ = std::make_unique<platform::WindowDialogs>(services_.Ui, this);
    services_.Ui = dialogs_.get();
    setWindowTitle(QStringLiteral("创建特效文本"));
    resize(413, 406);
    text_ = new platform::PastingPlainTextEdit(this);
    effect_ = Combo({"阴影", "模糊发光", "外描边", "内描边", "空心", "渐变", "喷溅"}, "阴影", false, this);
    font_ = Combo({"方正姚休", "仿宋_GB2312", "黑体", "华文新魏", "华文行楷", "楷体_GB2312", "隶书", "宋体"},
                  "宋体", false, this);
    style_ = Combo({"普通", "加粗", "倾斜", "加粗倾斜", "下划线", "删除线"}, "普通", false, this);
    // Size and angle boxes are editable, so Settings parses their current text rather than an
    // index.
    size_ = Combo({"12", "20", "26", "30", "36", "40", "46", "50", "60"}, "36", true, this);
    horizontal_ = Combo({"靠近", "居中", "远离"}, "居中", false, this);
    vertical_ = Combo({"靠近", "居中", "远离"}, "居中", false, this);
    width_ = new QLineEdit(QStringLiteral("1"), this);
    offset_ = new QLineEdit(QStringLiteral("3"), this);
    angle_ = Combo({"0", "35", "45", "90"}, "90", true, this);
    effectAlpha_ = Slider(100, this);
    textAlpha_ = Slider(255, this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文本："), text_);
    form->addRow(QStringLiteral("样式："), effect_);
    form->addRow(QStringLiteral("字体："), font_);
    form->addRow(QStringLiteral("风格："), style_);
    form->addRow(QStringLiteral("大小：          世界单位"), size_);
    form->addRow(QStringLiteral("横向对齐："), horizontal_);
    form->addRow(QStringLiteral("纵向对齐："), vertical_);
    // ColourButton keeps a reference to the colour field, which lives as long as the window that
    // owns the button.
    form->addRow(QStringLiteral("文本颜色："), ColourButton(textColour_));
    form->addRow(QStringLiteral("特效颜色："), ColourButton(effectColour_));
    form->addRow(QStringLiteral("特效宽度："), width_);
    form->addRow(QStringLiteral("阴影偏移："), offset_);
    form->addRow(QStringLiteral("渐变角度："), angle_);
    form->addRow(QStringLiteral("阴影/发光/描边 透明度："), effectAlpha_);
    form->addRow(QStringLiteral("文本透明度："), textAlpha_);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* preview = new QPushButton(QStringLiteral("预览"), this);
    // OK and preview share GenerateEffectText; only OK extends the element and closes the window.
    connect(ok, &QPushButton::clicked, this, [this] { GenerateEffectText(false); });
    connect(cancel, &QPushButton::clicked, this, &EffectTextWindow::CancelClicked);
    connect(preview, &QPushButton::clicked, this, [this] { GenerateEffectText(true); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(preview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QPushButton* EffectTextWindow::ColourButton(int& colour) {
    auto* button = new QPushButton(this);
    button->setFixedWidth(40);
    // Converts the stored 0x00BBGGRR value back to RGB for the button's style sheet.
    auto show = [button, &colour] {
        const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        button->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    };
    show();
    // A picked colour updates the referenced field that Settings reads. A cancelled dialog returns
    // an invalid colour and changes nothing.
    connect(button, &QPushButton::clicked, this, [this, &colour, show] {
        const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(start, this);
        if (chosen.isValid()) {
            colour = StoredColour(chosen);
            show();
        }
    });
    return button;
}

EffectTextSettings EffectTextWindow::Settings() const {
    EffectTextSettings s;
    s.Text = text_->toPlainText().toStdString();
    // currentIndex is -1 when nothing is selected, and the clamp turns that into Shadow.
    s.Effect = static_cast<TextEffect>(std::max(0, effect_->currentIndex()));
    s.FontName = font_->currentText().toStdString();
    s.StyleIndex = std::max(0, style_->currentIndex());
    // A size text that is no number gives 0, which DrawEffectText turns into an empty picture, so
    // the warning below is shown.
    s.Size = WholeOf(size_->currentText());
    s.HorizontalAlign = std::max(0, horizontal_->currentIndex());
    s.VerticalAlign = std::max(0, vertical_->currentIndex());
    s.TextColour = textColour_;
    s.EffectColour = effectColour_;
    s.EffectAlpha = effectAlpha_->value();
    s.TextAlpha = textAlpha_->value();
    s.EffectWidth = RealOf(width_->text());
    s.ShadowOffset = WholeOf(offset_->text());
    s.GradientAngle = RealOf(angle_->currentText());
    return s;
}

void EffectTextWindow::GenerateEffectText(bool preview) {
    const EffectTextSettings settings = Settings();
    // An empty text does nothing and shows no message.
    if (settings.Text.empty()) {
        return;
    }
    const EffectTextPicture picture = DrawEffectText(settings);
    // An empty PNG stands for any drawing failure; the element stays as it was and the window
    // stays open.
    if (picture.Png.empty()) {
        services_.Ui->MessageBox(QStringLiteral("文本太长或字太大，特效文本的图片无法生成"),
                                 platform::MbOk | platform::MbIconWarning, QStringLiteral("提示信息"));
        return;
    }
    // Place reuses the element made by an earlier preview, so repeated previews update one
    // element.
    const int n = element_.Place(state_, picture, settings.Text);
    if (services_.Redraw) {
        services_.Redraw();
    }
    if (preview) {
        return;
    }
    // States are extended only on OK, for a placed element, when the main window's option is
    // ticked; an unset ShowToLastFrame counts as unticked.
    if (n != 0 && services_.ShowToLastFrame && services_.ShowToLastFrame()) {
        ExtendElementStates(state_, n);
    }
    close();
}

void EffectTextWindow::CancelClicked() {
    // Removes the element made by an earlier preview; with none, it only clears the identifier.
    element_.Withdraw(state_);
    if (services_.Redraw) {
        services_.Redraw();
    }
    close();
}

} // namespace effect_text
