/*
 * Builds the tool pane's widgets at fixed positions and routes their signals into DesignerState
 * through the drawing_tools functions. The constructor makes the twelve tool boxes and the style
 * group. SetOptionGroups then adds the pattern and auto-trace controls to groups built elsewhere,
 * and SetFontBox wires the text tool's font box. Every tool box click goes through ToolClicked,
 * which lets ChooseTool change the state, then ticks the matching box and shows the option group
 * of the ticked tool. Numeric boxes are parsed the way the settings file is parsed.
 */
#include "mainwindow/stage/drawing_tools_panel.h"

#include "mainwindow/panels/tool_page_rows.h"
#include "mainwindow/stage/colour_picker.h"
#include "mainwindow/stage/drawing_tools.h"
#include "mainwindow/stage/pattern_tool.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kRow = 17; // one row of the style group

constexpr int kStyleLabelWidth = 70;
constexpr int kStyleFieldLeft = 76;

QLabel* Label(const char* text, QWidget* parent, int x, int y, int width = kStyleLabelWidth) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, width, kRow);
    return label;
}

// Converts the text to GBK and parses it as settings values are parsed, so typed numbers and
// stored ones read alike.
int TextToInt(const QString& text) {
    return platform::IniTextToInt(platform::QStringToGbk(text));
}

} // namespace

DrawingToolsPanel::DrawingToolsPanel(QWidget* page, DesignerState& state, StageEditState& edit,
                                     StageHost& host)
    : state_(state), edit_(edit), host_(host) {
    const auto& table = ToolBoxTable();
    for (size_t i = 0; i < table.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(table[i].Caption), page);
        // There are three boxes to a row, each 62 px wide, with rows 22 px apart; for example, box
        // 4 sits at x 64, y 28.
        box->setGeometry(2 + static_cast<int>(i % 3) * 62, 6 + static_cast<int>(i / 3) * 22, 62, 20);
        // The tag is the tool number; one handler serves every box.
        box->setProperty("tag", QString::number(table[i].Tool));
        const int tool = table[i].Tool;
        // The click runs the tool choice, which ticks the boxes itself.
        QObject::connect(box, &QCheckBox::clicked, box, [this, tool] { ToolClicked(tool); });
        tools_.push_back(box);
    }
    // This box is created before the style group, which places it just below itself.
    extend_ = new QCheckBox(QStringLiteral("显示到最后帧"), page);
    BuildStyleGroup(page);
}

void DrawingToolsPanel::BuildStyleGroup(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("绘画"), page);
    // The rows start under the group's title.
    int y = std::max(group->contentsRect().top(), 14);
    // The height holds the six rows of kRow pixels below the starting y, plus a small margin.
    group->setGeometry(4, kToolStyleGroupTop, 176, y + 6 * kRow + 4);
    extend_->setGeometry(8, group->geometry().bottom() + 5, 120, 20);
    Label("画笔颜色：", group, 6, y);
    penColour_ = new ColourPicker(group, 0);
    penColour_->setGeometry(kStyleFieldLeft, y, 40, kRow - 2);
    y += kRow;
    Label("画笔粗细：", group, 6, y);
    thickness_ = new QLineEdit(QStringLiteral("1"), group);
    thickness_->setGeometry(kStyleFieldLeft, y, 40, kRow);
    y += kRow;
    Label("画笔类型：", group, 6, y);
    penType_ = new QComboBox(group);
    for (const char* item : PenTypeItems()) {
        penType_->addItem(QString::fromUtf8(item));
    }
    penType_->setGeometry(kStyleFieldLeft, y, 94, kRow);
    y += kRow;
    Label("刷子类型：", group, 6, y);
    brushType_ = new QComboBox(group);
    for (const char* item : BrushTypeItems()) {
        brushType_->addItem(QString::fromUtf8(item));
    }
    brushType_->setGeometry(kStyleFieldLeft, y, 94, kRow);
    y += kRow;
    Label("刷子颜色1：", group, 6, y);
    brushColour_ = new ColourPicker(group, 0xFF);
    brushColour_->setGeometry(kStyleFieldLeft, y, 40, kRow - 2);
    y += kRow;
    Label("刷子颜色2：", group, 6, y);
    brushColour2_ = new ColourPicker(group, 0xFFFFFF);
    brushColour2_->setGeometry(kStyleFieldLeft, y, 40, kRow - 2);

    // Each handler writes straight into state_ through a style setter and is owned by the group,
    // so it is disconnected when the group is destroyed.
    QObject::connect(penColour_, &ColourPicker::colourChanged, group,
                     [this](int colour) { SetPenColour(state_, colour); });
    // Every edit of the text sets the thickness. The starting "1" is not sent, because the handler
    // is connected after the box is made.
    QObject::connect(thickness_, &QLineEdit::textChanged, group,
                     [this](const QString& text) { SetPenThickness(state_, TextToInt(text)); });
    // activated fires on the user's choice, not when the index is set in code.
    QObject::connect(penType_, &QComboBox::activated, group,
                     [this](int index) { SetPenType(state_, index); });
    QObject::connect(brushType_, &QComboBox::activated, group,
                     [this](int index) { SetBrushType(state_, index); });
    QObject::connect(brushColour_, &ColourPicker::colourChanged, group,
                     [this](int colour) { SetBrushColour(state_, colour); });
    QObject::connect(brushColour2_, &ColourPicker::colourChanged, group,
                     [this](int colour) { SetBrushColour2(state_, colour); });
}

void DrawingToolsPanel::SetOptionGroups(QWidget* text, QGroupBox* path, QGroupBox* pattern,
                                        platform::UiServices& ui) {
    textGroup_ = text;
    pathGroup_ = path;
    patternGroup_ = pattern;
    ui_ = &ui;
    // The pattern controls are built even when there is no path group.
    if (pattern != nullptr) {
        BuildPatternControls(pattern);
    }
    // Without a path group, no trace controls are made.
    if (path == nullptr) {
        return;
    }
    // The auto-trace rows lie under the tool panel's rows of the group.
    path->resize(path->width(), std::max(path->height(), kPathGroupHeight));
    autoTrace_ = new QCheckBox(QStringLiteral("自动描点"), path);
    autoTrace_->setGeometry(8, kPathTraceRowTop, 76, 18);
    traceColour_ = new QCheckBox(QStringLiteral("检测色"), path);
    traceColour_->setGeometry(86, kPathTraceRowTop, 70, 18);
    tracePicker_ = new ColourPicker(path, 0);
    tracePicker_->setGeometry(8, kPathTraceRowTop + 24, 30, 16);
    traceText_ = new QLineEdit(QStringLiteral("0"), path);
    traceText_->setGeometry(44, kPathTraceRowTop + 22, 80, 20);
    // The picker writes its colour as a number; the number, typed or written, is the trace colour.
    QObject::connect(tracePicker_, &ColourPicker::colourChanged, path,
                     [this](int colour) { traceText_->setText(QString::number(colour)); });
    // Each change of the text, whether typed or written by the picker, becomes TraceColour; the
    // starting "0" is not sent.
    QObject::connect(traceText_, &QLineEdit::textChanged, path,
                     [this](const QString& text) { state_.TraceColour = TextToInt(text); });
}

void DrawingToolsPanel::BuildPatternControls(QGroupBox* group) {
    // The rows start under the group's title.
    int y = std::max(group->contentsRect().top(), 16);
    auto* browse = new QPushButton(QStringLiteral("浏览..."), group);
    browse->setGeometry(6, y, 60, 20);
    QObject::connect(browse, &QPushButton::clicked, group, [this] { BrowsePatternPicture(); });
    struct Row {
        const char* label;
        const char* low;
        const char* high;
    };
    // Each row reads "label low 到 high".
    const Row rows[] = {
        {"范围：", "10", "100"}, {"每次个数：", "1", "1"}, {"透明度：", "100", "100"}, {"宽度：", "0", "0"}};
    PatternSettingsRecord& p = state_.PatternSettings;
    // The eight fields are listed in the order the boxes are made, low then high for each row, so
    // box k feeds fields[k]; boxes 6 and 7 are the width range.
    int* fields[] = {&p.RangeMin,        &p.RangeMax,        &p.CountMin, &p.CountMax,
                     &p.TransparencyMin, &p.TransparencyMax, &p.WidthMin, &p.WidthMax};
    y += 24;
    for (const Row& row : rows) {
        Label(row.label, group, 6, y, 64);
        Label("到", group, 108, y, 14);
        for (int side = 0; side < 2; ++side) {
            auto* box = new QLineEdit(QString::fromUtf8(side == 0 ? row.low : row.high), group);
            box->setGeometry(side == 0 ? 72 : 124, y, 34, kRow);
            // patternBoxes_ grows by one per box, so its size is the index of the field this box
            // writes.
            int* field = fields[patternBoxes_.size()];
            // The starting texts are not written to the fields, because the handler is connected
            // after the box is made; BrowsePatternPicture reads all the boxes instead.
            QObject::connect(box, &QLineEdit::textChanged, group,
                             [field](const QString& text) { *field = TextToInt(text); });
            patternBoxes_.push_back(box);
        }
        y += kRow + 2;
    }
    Label("透明色：", group, 6, y, 64);
    patternTransparent_ = new QComboBox(group);
    patternTransparent_->setEditable(true);
    patternTransparent_->addItems({QStringLiteral("无"), QStringLiteral("左上角色")});
    patternTransparent_->setGeometry(72, y, 86, kRow + 2);
    // Sizes the group to end just under the last row.
    group->resize(group->width(), y + kRow + 8);
    // Choosing an item works out the colour from that choice and the loaded picture through
    // PatternTransparentColour.
    QObject::connect(patternTransparent_, &QComboBox::activated, group, [this] {
        // Only a loaded picture has a corner colour to take.
        if (!state_.PatternSettings.PictureBytes.empty()) {
            state_.PatternSettings.TransparentColour =
                PatternTransparentColour(state_.PatternSettings, patternTransparent_->currentText());
        }
    });
    QObject::connect(patternTransparent_, &QComboBox::editTextChanged, group, [this](const QString& text) {
        // A colour typed in as a number; the two choices are taken on selection instead.
        if (patternTransparent_->findText(text) < 0) {
            state_.PatternSettings.TransparentColour = TextToInt(text);
        }
    });
}

void DrawingToolsPanel::BrowsePatternPicture() {
    // Nothing changes when no UiServices was given or loading the picture fails.
    if (ui_ == nullptr || !LoadPatternPicture(state_, *ui_)) {
        return;
    }
    PatternSettingsRecord& p = state_.PatternSettings;
    // Reads box i as a number, in the box order of BuildPatternControls.
    const auto value = [this](size_t i) {
        return TextToInt(patternBoxes_[i]->text());
    };
    p.RangeMin = value(0);
    p.RangeMax = value(1);
    p.TransparentColour = PatternTransparentColour(p, patternTransparent_->currentText());
    // The width range starts as the picture's width to its height.
    patternBoxes_[6]->setText(QString::number(p.PictureWidth));
    patternBoxes_[7]->setText(QString::number(p.PictureHeight));
    // The remaining ranges are taken from the boxes as they stand, because their handlers do not
    // run for the starting texts.
    p.CountMin = value(2);
    p.CountMax = value(3);
    p.WidthMin = value(6);
    p.WidthMax = value(7);
    p.TransparencyMin = value(4);
    p.TransparencyMax = value(5);
}

void DrawingToolsPanel::SetFontBox(QComboBox* box) {
    // One handler serves both a chosen item and a typed name. It remakes the state's font, shows
    // the family in the text box and gives the text box the focus back for typing.
    const auto choose = [this, box] {
        ChooseTextFont(state_, platform::QStringToGbk(box->currentText()));
        host_.SetTextBoxFont(box->currentText());
        host_.FocusTextBox();
    };
    QObject::connect(box, &QComboBox::activated, box, choose);
    // A typed name is taken on Enter but never joins the list, which offers installed faces only.
    box->setInsertPolicy(QComboBox::NoInsert);
    // A line edit exists only for an editable box; otherwise only a choice from the list applies a
    // font.
    if (QLineEdit* edit = box->lineEdit()) {
        QObject::connect(edit, &QLineEdit::returnPressed, box, choose);
    }
}

void DrawingToolsPanel::ToolClicked(int tool) {
    // The clicked box has already toggled itself before this runs. ChooseTool runs first, then
    // each box is ticked only if its tag equals the tool, so clicking a ticked box leaves it
    // ticked.
    ChooseTool(state_, edit_, host_, tool);
    const QString tag = QString::number(tool);
    for (QCheckBox* box : tools_) {
        box->setChecked(box->property("tag").toString() == tag);
    }
    // Each option group is shown only while its tool's box is ticked; a tool with no box counts as
    // unticked.
    const auto ticked = [this](int t) {
        return ToolBox(t) != nullptr && ToolBox(t)->isChecked();
    };
    if (patternGroup_ != nullptr) {
        patternGroup_->setVisible(ticked(kPatternTool));
    }
    if (textGroup_ != nullptr) {
        textGroup_->setVisible(ticked(KindText));
    }
    if (pathGroup_ != nullptr) {
        pathGroup_->setVisible(ticked(KindPath));
    }
}

void DrawingToolsPanel::ToggleMoveTool() {
    const int target = ToggleMoveToolTarget(state_, edit_);
    // click() toggles the box and emits clicked, so the switch runs ToolClicked just as a user
    // click would. A target that no box carries does nothing.
    if (QCheckBox* box = ToolBox(target)) {
        box->click();
    }
}

void DrawingToolsPanel::ShowStyle() {
    const DrawStyleRecord& style = state_.DrawStyle;
    // With notify false, the pickers do not send the colours back into the state.
    penColour_->SetColour(style.PenColour, false);
    brushColour_->SetColour(style.BrushColour, false);
    brushColour2_->SetColour(style.BrushColour2, false);
}

QCheckBox* DrawingToolsPanel::ToolBox(int tool) const {
    const auto& table = ToolBoxTable();
    // Box i was made from table entry i, so the table's index also finds the box.
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].Tool == tool) {
            return tools_[i];
        }
    }
    return nullptr;
}
