#include "mainwindow/panels/property_panel.h"

#include "document/timeline/frame_table.h"
#include "mainwindow/panels/element_picker.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

using P = PropertyControl;

constexpr int kRow = 21; // height of one row of the panel: a list and a gap
constexpr int kLabelWidth = 70;
constexpr int kFieldLeft = 74;
constexpr int kFieldWidth = 120;
constexpr int kFieldHeight = 18;
constexpr int kPathTop = 2 + 20 * kRow; // the motion path row, under the 20 rows every kind has

static_assert(PropertyPanel::kKindFramesTop >= kPathTop + kFieldHeight + 4,
              "the kind frames lie under the path row");

QStringList YesNo() {
    return {QStringLiteral("否"), QStringLiteral("是")};
}

// A list that cannot be typed into shows `text` by its item, or, when it has none (the face of
// a text that this machine lacks), in place of one, so that the element's own value shows.
void ShowListText(QComboBox* list, const QString& text) {
    list->setCurrentIndex(list->findText(text));
    list->setPlaceholderText(text);
}

void AddLabel(QWidget* parent, int x, int y, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(x, y, kLabelWidth, kFieldHeight);
}

} // namespace

PropertyPanel::PropertyPanel(DesignerState& state, platform::UiServices& ui, const Frames& frames,
                             QObject* parent)
    : QObject(parent), state_(state), ui_(ui), frames_(frames) {
    QWidget* box = frames.Box;
    int y = 2;
    const auto next = [&y] {
        const int at = y;
        y += kRow;
        return at;
    };
    AddEdit(box, next(), "名称：", P::Name);
    AddEdit(box, next(), "标识：", P::Id, true);
    auto* layer = static_cast<DropDownCombo*>(AddList(box, next(), "层次：", P::Layer, {}, true));
    layer->AboutToDrop = [this] {
        DropLayerList();
    };
    AddEdit(box, next(), "左：", P::Left);
    AddEdit(box, next(), "顶：", P::Top);
    AddEdit(box, next(), "宽：", P::Width, true);
    AddEdit(box, next(), "高：", P::Height, true);
    AddList(box, next(), "始显示帧：", P::FirstFrame, {}, true);
    auto* last = static_cast<DropDownCombo*>(AddList(box, next(), "末显示帧：", P::LastFrame, {}, true));
    last->AboutToDrop = [this] {
        DropLastFrameList();
    };
    AddList(box, next(), "隐藏：", P::Hidden, YesNo(), false);
    AddEdit(box, next(), "中心x：", P::CentreX);
    AddEdit(box, next(), "中心y：", P::CentreY);
    AddList(box, next(), "移动：", P::Moving, YesNo(), false);
    AddEdit(box, next(), "移动次数：", P::MoveCount);
    AddEdit(box, next(), "移动间隔：", P::MoveInterval);
    AddEdit(box, next(), "移动像素：", P::MoveStep);
    AddList(box, next(), "定向移动：", P::DirectionalMove, YesNo(), false);
    AddList(box, next(), "方向：", P::Direction,
            {QStringLiteral("0"), QStringLiteral("45"), QStringLiteral("90"), QStringLiteral("135"),
             QStringLiteral("180"), QStringLiteral("225"), QStringLiteral("270"), QStringLiteral("315")},
            true);
    AddList(box, next(), "越边销毁：", P::DestroyAtEdge, YesNo(), false);
    AddList(box, next(), "停止销毁：", P::DestroyWhenStopped, YesNo(), false);

    // The picture controls: a frame of their own in the place of the style frames, shown only
    // for pictures, so that no hidden row lies over the style rows of shapes and texts.
    QFrame* pictures = frames.PictureBox;
    y = 4;
    AddEdit(pictures, next(), "角度：", P::Angle);
    AddList(pictures, next(), "播放动画：", P::PlayAnimation, YesNo(), false);
    const int keyRow = next();
    AddEdit(pictures, keyRow, "透明色：", P::TransparentColour);
    AddPicker(pictures, kFieldLeft + kFieldWidth - 20, keyRow, P::TransparentPicker);
    AddEdit(pictures, next(), "不透明度：", P::Transparency);
    AddList(pictures, next(), "自转：", P::TimedRotation, YesNo(), false);
    AddEdit(pictures, next(), "旋转角度：", P::RotationStep);
    AddEdit(pictures, next(), "旋转间隔：", P::RotationInterval);
    AddList(pictures, next(), "跟随角度：", P::FollowAngle, YesNo(), false);
    AddEdit(pictures, next(), "播放次数：", P::PlayCount);
    pictures->resize(pictures->width(), y + 4);

    // 按钮2 "查看..": the motion path, above the style frames so every kind reaches it.
    AddLabel(box, 2, kPathTop, "路径：");
    pathButton_ = new QPushButton(QStringLiteral("查看.."), box);
    pathButton_->setGeometry(kFieldLeft, kPathTop, 60, kFieldHeight + 2);
    connect(pathButton_, &QPushButton::clicked, this, [this] {
        if (OpenPathSettings) {
            OpenPathSettings();
        }
    });

    // 外形框_图形: the shape style.
    AddLabel(frames.ShapeBox, 2, 4, "画笔颜色：");
    AddPicker(frames.ShapeBox, kFieldLeft, 4, P::PenColour);
    AddLabel(frames.ShapeBox, 2, 4 + kRow, "刷子颜色：");
    AddPicker(frames.ShapeBox, kFieldLeft, 4 + kRow, P::BrushColour);
    AddLabel(frames.ShapeBox, 2, 4 + 2 * kRow, "画笔粗细：");
    AddSpin(frames.ShapeBox, kFieldLeft, 4 + 2 * kRow, 60, P::PenWidth, 0, true);

    // 外形框_文本: the text style.
    AddLabel(frames.TextBox, 2, 4, "字体颜色：");
    AddPicker(frames.TextBox, kFieldLeft, 4, P::TextColour);
    AddLabel(frames.TextBox, 2, 4 + kRow, "字大小：");
    AddSpin(frames.TextBox, kFieldLeft, 4 + kRow, 60, P::FontSize, 0, true);
    // The face list has a row of its own under its caption, as wide as the tool pane's: beside
    // the caption, as the other fields are, it would show only the first letters of a name.
    AddLabel(frames.TextBox, 2, 4 + 2 * kRow, "字体：");
    QComboBox* face = AddListAt(frames.TextBox, 2, 4 + 3 * kRow, P::FontName, {}, false);
    // A face not in the list shows like one that is: it is the element's, not a hint.
    QPalette palette = face->palette();
    palette.setBrush(QPalette::PlaceholderText, palette.brush(QPalette::ButtonText));
    face->setPalette(palette);
    AddList(frames.TextBox, 4 + 4 * kRow, "风格：", P::FontStyle,
            {QStringLiteral("普通"), QStringLiteral("加粗"), QStringLiteral("倾斜"),
             QStringLiteral("加粗倾斜"), QStringLiteral("下划线"), QStringLiteral("删除线")},
            false);
    AddLongEdit(frames.TextBox, 4 + 5 * kRow, "文本：", P::Text);

    // 分组框1: the stage size, colour and picture.
    QGroupBox* group = frames.CanvasGroup;
    // Its two rows lie under its title, which the style sizes.
    const int top = std::max(group->contentsRect().top(), 18);
    auto* widthLabel = new QLabel(QStringLiteral("宽"), group);
    widthLabel->setGeometry(8, top, 16, 20);
    AddSpin(group, 24, top, 62, P::CanvasWidth, 1, false);
    auto* heightLabel = new QLabel(QStringLiteral("高"), group);
    heightLabel->setGeometry(94, top, 16, 20);
    AddSpin(group, 110, top, 62, P::CanvasHeight, 1, false);
    auto* colourLabel = new QLabel(QStringLiteral("背景色"), group);
    colourLabel->setGeometry(8, top + 23, 40, 20);
    AddPicker(group, 50, top + 23, P::BackgroundColour)->SetColour(0xFFFFFF);
    group->resize(group->width(), top + 23 + 22 + 4);
    backgroundButton_ = new QPushButton(QStringLiteral("背景图片."), group);
    backgroundButton_->setGeometry(94, top + 22, 78, 22);
    connect(backgroundButton_, &QPushButton::clicked, this, [this] {
        if (OpenBackgroundPicture) {
            OpenBackgroundPicture();
        }
    });

    // 组合框_物体 "图形：" above the group.
    auto* pickerLabel = new QLabel(QStringLiteral("图形："), frames.Pane);
    pickerLabel->setGeometry(8, 24, 40, 20);
    picker_ = new DropDownCombo(frames.Pane);
    picker_->setGeometry(48, 22, 160, 22);
    picker_->AboutToDrop = [this] {
        DropElementPicker();
    };
    connect(picker_, &QComboBox::activated, this, [this](int index) { ElementPicked(index); });

    // The position above 1 is the percentage scrolled: 101 is the end of the rows.
    frames.Scroll->setRange(1, 101);
    connect(frames.Scroll, &QScrollBar::valueChanged, this, [this](int position) { ScrollRows(position); });
}

int PropertyPanel::RowsHeight() const {
    // The box is as tall as its tallest kind frame may be, and a kind frame as tall as drafts
    // record it; the rows of the kind shown end well above either.
    const QWidget* box = frames_.Box;
    int bottom = 0;
    for (const QWidget* w : box->findChildren<QWidget*>()) {
        const bool kindFrame = w == frames_.PictureBox || w == frames_.ShapeBox || w == frames_.TextBox;
        if (kindFrame || w->isWindow() || !w->isVisibleTo(box)) {
            continue;
        }
        bottom = std::max(bottom, w->mapTo(box, QPoint(0, w->height())).y());
    }
    return bottom + kRowsMargin;
}

void PropertyPanel::ScrollRows(int position) {
    QFrame* box = frames_.Box;
    box->move(box->x(), PropertyScrollTop(RowsHeight(), frames_.Container->height(), position));
}

PropertyPanel::~PropertyPanel() {
    for (const QPointer<BoxKeyFilter>& filter : filters_) {
        delete filter.data();
    }
}

QLineEdit* PropertyPanel::AddEdit(QWidget* parent, int y, const char* caption, PropertyControl control,
                                  bool readOnly) {
    AddLabel(parent, 2, y, caption);
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(kFieldLeft, y, kFieldWidth, kFieldHeight);
    edit->setReadOnly(readOnly);
    edits_[control] = edit;
    if (!readOnly) {
        WireEdit(edit, control);
    }
    return edit;
}

platform::LongLineEdit* PropertyPanel::AddLongEdit(QWidget* parent, int y, const char* caption,
                                                   PropertyControl control) {
    AddLabel(parent, 2, y, caption);
    auto* edit = new platform::LongLineEdit(parent);
    edit->setGeometry(kFieldLeft, y, kFieldWidth, kFieldHeight);
    longEdits_[control] = edit;
    filters_.emplace_back(new BoxKeyFilter(
        edit, [this, edit, control] { Apply(control, PropertyEvent::Enter, PropertyInput{edit->text()}); },
        [this, edit, control] { Apply(control, PropertyEvent::FocusLost, PropertyInput{edit->text()}); }));
    return edit;
}

SpinEdit* PropertyPanel::AddSpin(QWidget* parent, int x, int y, int width, PropertyControl control,
                                 int minimum, bool applyOnSpin) {
    auto* spin = new SpinEdit(parent);
    spin->setGeometry(x, y, width, kFieldHeight + 2);
    spins_[control] = spin;
    edits_[control] = spin->Edit();
    WireEdit(spin->Edit(), control);
    connect(spin, &SpinEdit::spun, this, [this, spin, control, minimum, applyOnSpin](bool up) {
        spin->Edit()->setText(SpinText(spin->Edit()->text(), up, minimum));
        if (applyOnSpin) {
            Apply(control, PropertyEvent::Enter, PropertyInput{spin->Edit()->text()});
        }
    });
    return spin;
}

QComboBox* PropertyPanel::AddList(QWidget* parent, int y, const char* caption, PropertyControl control,
                                  const QStringList& items, bool editable) {
    AddLabel(parent, 2, y, caption);
    return AddListAt(parent, kFieldLeft, y, control, items, editable);
}

QComboBox* PropertyPanel::AddListAt(QWidget* parent, int x, int y, PropertyControl control,
                                    const QStringList& items, bool editable) {
    auto* list = new DropDownCombo(parent);
    list->setGeometry(x, y, kFieldWidth, kFieldHeight + 2);
    list->setEditable(editable);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    lists_[control] = list;
    if (editable) {
        edits_[control] = list->lineEdit();
        // The list holds the focus and hands keys to its line edit past any filter there:
        // Enter and the focus loss are watched on the list itself.
        WireEdit(list->lineEdit(), control, list);
    }
    connect(list, &QComboBox::activated, this, [this, list, control](int index) {
        Apply(control, PropertyEvent::Selected, PropertyInput{list->itemText(index), index});
    });
    return list;
}

ColourButton* PropertyPanel::AddPicker(QWidget* parent, int x, int y, PropertyControl control) {
    auto* picker = new ColourButton(parent);
    picker->setGeometry(x, y, 20, kFieldHeight);
    pickers_[control] = picker;
    connect(picker, &ColourButton::colourChosen, this, [this, control](int colour) {
        Apply(control, PropertyEvent::ColourChosen, PropertyInput{{}, -1, colour});
    });
    return picker;
}

void PropertyPanel::WireEdit(QLineEdit* edit, PropertyControl control, QWidget* focusHolder) {
    for (QWidget* watched : {static_cast<QWidget*>(edit), focusHolder}) {
        if (watched == nullptr) {
            continue;
        }
        filters_.emplace_back(new BoxKeyFilter(
            watched,
            [this, edit, control] { Apply(control, PropertyEvent::Enter, PropertyInput{edit->text()}); },
            [this, edit, control] {
                Apply(control, PropertyEvent::FocusLost, PropertyInput{edit->text()});
            }));
    }
    connect(edit, &QLineEdit::textEdited, this, [this, edit, control] {
        Apply(control, PropertyEvent::TextChanged, PropertyInput{edit->text()});
    });
}

void PropertyPanel::Apply(PropertyControl control, PropertyEvent event, const PropertyInput& input) {
    const PropertyEditResult result = ApplyPropertyEdit(state_, ui_, control, event, input);
    if (result.Show) {
        Show(control, *result.Show);
    }
    if (!result.Notice.Empty() && Changed) {
        Changed(result.Notice);
    }
}

void PropertyPanel::Show(PropertyControl control, const QString& text) {
    if (QLineEdit* edit = Box(control)) {
        edit->setText(text);
    } else if (platform::LongLineEdit* box = LongBox(control)) {
        box->setText(text);
    }
}

void PropertyPanel::Refresh() {
    const std::optional<PropertyView> view = ShowSelectedElement(state_);
    if (!view) {
        return;
    }
    for (const auto& [control, text] : view->Texts) {
        if (QLineEdit* edit = Box(control)) {
            // A box that already shows its value keeps it (a long text is not laid out again).
            if (edit->text() != text) {
                edit->setText(text);
            }
        } else if (platform::LongLineEdit* box = LongBox(control)) {
            if (box->text() != text) {
                box->setText(text);
            }
        } else if (QComboBox* list = List(control)) {
            ShowListText(list, text);
        }
    }
    for (const auto& [control, index] : view->Indexes) {
        if (QComboBox* list = List(control)) {
            list->setCurrentIndex(index);
        }
    }
    for (const auto& [control, colour] : view->Colours) {
        if (ColourButton* picker = Picker(control)) {
            picker->SetColour(colour);
        }
    }
    const bool text = view->Frame == PropertyStyleFrame::Text;
    const bool shape = view->Frame == PropertyStyleFrame::Shape;
    const bool picture = view->Frame == PropertyStyleFrame::Picture;
    if (frames_.PictureBox->isVisibleTo(frames_.Box) != picture) {
        frames_.PictureBox->setVisible(picture);
    }
    if (frames_.ShapeBox->isVisibleTo(frames_.Box) != shape) {
        frames_.ShapeBox->setVisible(shape);
    }
    if (frames_.TextBox->isVisibleTo(frames_.Box) != text) {
        frames_.TextBox->setVisible(text);
    }
    // Another kind has rows of another length: the end of the bar is the end of these.
    if (frames_.Scroll->value() != frames_.Scroll->minimum()) {
        ScrollRows(frames_.Scroll->value());
    }
    if (!frames_.Box->isVisibleTo(frames_.Box->parentWidget())) {
        frames_.Box->show();
    }
}

void PropertyPanel::SelectionChanged() {
    const int first = state_.SelectionList.empty() ? 0 : state_.SelectionList.front();
    if (first < 1 || !state_.IsLiveElement(first)) {
        frames_.Box->hide();
        return;
    }
    Refresh();
}

void PropertyPanel::SetUpLabels() {
    // Each field reaches to the right edge of its frame, short of the scroll bar; the frames
    // themselves are as wide as the box.
    for (QFrame* frame : {frames_.Box, frames_.PictureBox, frames_.ShapeBox, frames_.TextBox}) {
        const int right =
            std::max(std::min(frames_.Box->width() - frames_.Scroll->width() - 4, frame->width() - 4),
                     kFieldLeft + 40);
        for (QWidget* field : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (field->x() == kFieldLeft &&
                (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                 dynamic_cast<platform::LongLineEdit*>(field))) {
                field->resize(right - kFieldLeft, field->height());
            }
        }
        if (frame == frames_.TextBox) {
            QComboBox* face = List(P::FontName);
            face->resize(right - face->x(), face->height());
        }
        if (frame == frames_.PictureBox) {
            // The transparent colour's box leaves room for its picker.
            ColourButton* picker = Picker(P::TransparentPicker);
            picker->move(right - picker->width(), picker->y());
            Box(P::TransparentColour)->resize(picker->x() - 4 - kFieldLeft, kFieldHeight);
        }
    }
}

void PropertyPanel::ShowLayerNumber(int layer) {
    Show(P::Layer, QString::number(layer));
}

QLineEdit* PropertyPanel::Box(PropertyControl control) const {
    const auto it = edits_.find(control);
    return it == edits_.end() ? nullptr : it->second;
}

platform::LongLineEdit* PropertyPanel::LongBox(PropertyControl control) const {
    const auto it = longEdits_.find(control);
    return it == longEdits_.end() ? nullptr : it->second;
}

QComboBox* PropertyPanel::List(PropertyControl control) const {
    const auto it = lists_.find(control);
    return it == lists_.end() ? nullptr : it->second;
}

ColourButton* PropertyPanel::Picker(PropertyControl control) const {
    const auto it = pickers_.find(control);
    return it == pickers_.end() ? nullptr : it->second;
}

SpinEdit* PropertyPanel::Spin(PropertyControl control) const {
    const auto it = spins_.find(control);
    return it == spins_.end() ? nullptr : it->second;
}

void PropertyPanel::DropLayerList() {
    QComboBox* list = List(P::Layer);
    const QString text = list->currentText();
    // Items are only added, one for each layer number not yet listed.
    for (int k = list->count(); k < state_.LayerCount; ++k) {
        list->addItem(QString::number(k));
    }
    list->setEditText(text);
}

void PropertyPanel::DropLastFrameList() {
    QComboBox* list = List(P::LastFrame);
    const QString text = list->currentText();
    if (list->count() > 0) {
        list->removeItem(0);
    }
    list->addItem(QString::number(UsedFrameCount(state_)));
    list->setEditText(text);
}

void PropertyPanel::DropElementPicker() {
    QStringList items;
    for (int i = 0; i < picker_->count(); ++i) {
        items.push_back(picker_->itemText(i));
    }
    UpdatePickerItems(state_, items);
    const QString shown = picker_->currentText();
    picker_->clear();
    picker_->addItems(items);
    picker_->setCurrentIndex(static_cast<int>(items.indexOf(shown)));
}

void PropertyPanel::ElementPicked(int index) {
    if (PickElement(state_, picker_->itemText(index)) > 0) {
        Refresh();
    }
}
