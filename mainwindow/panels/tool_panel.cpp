#include "mainwindow/panels/tool_panel.h"

#include "document/elements/layers.h"
#include "mainwindow/panels/tool_page_rows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

using T = ToolControl;

void AddLabel(QWidget* parent, int x, int y, int width, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(x, y, width, 20);
}

// The width at which the editable `box` shows `text` whole in its own font: what the style's frame
// and arrow take beside the edit field, and the line edit's own margins around the text.
int WidthShowing(const QComboBox* box, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.frame = box->hasFrame();
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const QLineEdit* edit = box->lineEdit();
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    // A line edit keeps 2 pixels either side of its text, and 1 for the cursor after it.
    const int needed =
        edit->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right();
    return box->width() - field.width() + needed;
}

} // namespace

ToolPanel::ToolPanel(DesignerState& state, const Frames& frames, QObject* parent)
    : QObject(parent), state_(state) {
    // 组合框1 "层次：": rebuilt from the layers each time it drops down.
    AddLabel(frames.Page, 8, kToolLayerRowTop, 40, "层次：");
    auto* layers = new DropDownCombo(frames.Page);
    layers->setEditable(true);
    layers->setInsertPolicy(QComboBox::NoInsert);
    layers->setGeometry(48, kToolLayerRowTop, 50, 22);
    layers->resize(WidthShowing(layers, QString::number(kMaxLayerNumber)), layers->height());
    layers->setEditText(QStringLiteral("0"));
    lists_[T::NewElementLayer] = layers;
    edits_[T::NewElementLayer] = layers->lineEdit();
    layers->AboutToDrop = [this, layers] {
        const QString text = layers->currentText();
        layers->clear();
        layers->addItems(LayerListItems(state_.LayerCount));
        layers->setEditText(text);
    };
    connect(layers, &QComboBox::activated, this, [this, layers](int index) {
        Apply(T::NewElementLayer, PropertyEvent::Selected, PropertyInput{layers->itemText(index), index});
    });
    connect(layers->lineEdit(), &QLineEdit::textEdited, this, [this, layers] {
        Apply(T::NewElementLayer, PropertyEvent::TextChanged, PropertyInput{layers->currentText()});
    });
    // Enter or leaving the box: it shows the layer taken.
    connect(layers->lineEdit(), &QLineEdit::editingFinished, this, [this, layers] {
        Apply(T::NewElementLayer, PropertyEvent::Enter, PropertyInput{layers->currentText()});
    });

    clear_ = new QPushButton(QStringLiteral("清除"), frames.Page);
    clear_->setGeometry(layers->geometry().right() + 9, kToolLayerRowTop, 60, 22);
    connect(clear_, &QPushButton::clicked, this, [this] {
        const ChangeNotice notice = ClearCurrentFrame(state_);
        if (Changed) {
            Changed(notice);
        }
    });

    // The text group: style, size and colour of the text being typed.
    QGroupBox* text = frames.TextGroup;
    AddLabel(text, 8, 46, 40, "风格：");
    auto* style = new QComboBox(text);
    style->setGeometry(60, 46, 98, 22);
    style->addItems({QStringLiteral("普通"), QStringLiteral("加粗"), QStringLiteral("倾斜"),
                     QStringLiteral("加粗倾斜"), QStringLiteral("下划线"), QStringLiteral("删除线")});
    lists_[T::FontStyle] = style;
    connect(style, &QComboBox::activated, this, [this, style](int index) {
        Apply(T::FontStyle, PropertyEvent::Selected, PropertyInput{style->itemText(index), index});
    });
    AddLabel(text, 8, 72, 60, "字体大小：");
    fontSize_ = new SpinEdit(text);
    fontSize_->setGeometry(70, 72, 60, 20);
    fontSize_->Edit()->setText(QString::number(state.TextInProgress.FontSize));
    edits_[T::FontSize] = fontSize_->Edit();
    fontSizeFilter_ = new BoxKeyFilter(
        fontSize_->Edit(),
        [this] { Apply(T::FontSize, PropertyEvent::Enter, PropertyInput{fontSize_->Edit()->text()}); }, {});
    connect(fontSize_, &SpinEdit::spun, this, [this](bool up) {
        fontSize_->Edit()->setText(SpinText(fontSize_->Edit()->text(), up, kMinTypingFontSize));
        Apply(T::FontSize, PropertyEvent::Enter, PropertyInput{fontSize_->Edit()->text()});
    });
    AddLabel(text, 8, 98, 60, "字体颜色：");
    auto* colour = new ColourButton(text);
    colour->setGeometry(70, 98, 20, 18);
    pickers_[T::TextColour] = colour;
    connect(colour, &ColourButton::colourChosen, this, [this](int c) {
        Apply(T::TextColour, PropertyEvent::ColourChosen, PropertyInput{{}, -1, c});
    });

    // The path group: the long-curve segment, the point type and the trace distances; the
    // auto-trace rows of the drawing tools follow under them.
    QGroupBox* path = frames.PathGroup;
    path->resize(path->width(), kPathGroupHeight);
    AddLabel(path, 70, 20, 98, "长曲线段最短长");
    AddEdit(path, 8, 20, 60, T::LongCurveMinSegment);
    AddLabel(path, 8, 44, 60, "路径类型：");
    auto* pointType = new QComboBox(path);
    pointType->setGeometry(70, 44, 90, 22);
    pointType->addItems({QStringLiteral("直线"), QStringLiteral("贝塞尔曲线")});
    lists_[T::PointType] = pointType;
    connect(pointType, &QComboBox::activated, this, [this](int index) {
        Apply(T::PointType, PropertyEvent::Selected, PropertyInput{{}, index});
    });
    AddLabel(path, 8, 68, 60, "检测半径：");
    AddEdit(path, 70, 68, 40, T::TraceRadius);
    AddLabel(path, 8, 92, 60, "点间隔：");
    AddEdit(path, 70, 92, 40, T::TracePointInterval);
    // The pattern group's boxes, its bounds among them, are the drawing tools' own.
}

ToolPanel::~ToolPanel() {
    delete fontSizeFilter_.data();
}

QLineEdit* ToolPanel::AddEdit(QWidget* parent, int x, int y, int width, ToolControl control) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 20);
    edits_[control] = edit;
    // Every change counts, also the start-up values the window writes in.
    connect(edit, &QLineEdit::textChanged, this, [this, control](const QString& text) {
        Apply(control, PropertyEvent::TextChanged, PropertyInput{text});
    });
    return edit;
}

void ToolPanel::Apply(ToolControl control, PropertyEvent event, const PropertyInput& input) {
    const ToolEditResult result = ApplyToolSetting(state_, control, event, input);
    if (result.Show) {
        if (QLineEdit* edit = Box(control)) {
            edit->setText(*result.Show);
        }
    }
    const TypingBoxLook& look = result.Typing;
    if ((look.TextColour || look.Bold || look.Italic || look.FontPixels || look.TakeFocus) &&
        TypingLookChanged) {
        TypingLookChanged(look);
    }
}

QLineEdit* ToolPanel::Box(ToolControl control) const {
    const auto it = edits_.find(control);
    return it == edits_.end() ? nullptr : it->second;
}

QComboBox* ToolPanel::List(ToolControl control) const {
    const auto it = lists_.find(control);
    return it == lists_.end() ? nullptr : it->second;
}

ColourButton* ToolPanel::Picker(ToolControl control) const {
    const auto it = pickers_.find(control);
    return it == pickers_.end() ? nullptr : it->second;
}
