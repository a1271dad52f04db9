/*
 * Builds the tool pane at a fixed place on the desktop and lays it out against the window's right
 * edge. The single tab page holds the DrawingToolsPanel, a frame rate row and three option groups
 * stacked at one point under the last tool row; the font list sits in the text group. The
 * ToolPanel is created over the page and the text and path groups, and the drawing tools receive
 * all three groups and the font list. ReleasePanel deletes the ToolPanel, and MinSegmentBox may
 * only be called before that.
 */
#include "mainwindow/panels/tool_frame.h"

#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/list_width.h"
#include "mainwindow/panels/panel_widgets.h"
#include "mainwindow/panels/tool_page_rows.h"
#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/playback.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "platform/ui/wheel_scrolling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

ToolFrame::ToolFrame(QWidget* desktop, DesignerState& state, StageEditState& edit, StageHost& host,
                     platform::UiServices& ui, std::function<void()> close, QObject* panelParent) {
    // A starting place; Layout moves the pane to the right edge.
    pane_ = MakeFrameAt(desktop, QRect(774, 71, 202, 557));
    pane_->setFrameShape(QFrame::StyledPanel);
    title_ = new PaneTitleLabel(QStringLiteral("工具"), pane_, pane_);
    title_->setGeometry(1, 1, 200, 18);
    close_ = new PaneCloseLabel(pane_, std::move(close));
    close_->setGeometry(180, 3, 16, 16);
    tabs_ = new QTabWidget(pane_);
    // As wide as the pane allows: three tool boxes a row keep their captions whole.
    tabs_->setGeometry(4, 23, 194, 526);
    auto* page = new QWidget();
    tabs_->addTab(page, QStringLiteral("工具"));
    // The drawing tools must exist before the option groups are placed: OptionGroupTop reads the
    // bottom of their extend box.
    drawingTools_ = std::make_unique<DrawingToolsPanel>(page, state, edit, host);
    auto* rateLabel = new QLabel(QStringLiteral("帧率"), page);
    rateLabel->setGeometry(8, kToolRateRowTop, 30, 22);
    frameRate_ = new QComboBox(page);
    frameRate_->setEditable(true);
    for (const char* item : kFrameRateItems) {
        frameRate_->addItem(QString::fromUtf8(item));
    }
    // The edit text is set after the items, so the default shows whether or not it is one of them.
    frameRate_->setEditText(QString::fromUtf8(kDefaultFrameRateText));
    frameRate_->setGeometry(40, kToolRateRowTop, 60, 22);
    loop_ = new QCheckBox(QStringLiteral("循环播放"), page);
    loop_->setGeometry(106, kToolRateRowTop, 76, 22);
    // All three groups share this top-left corner and lie one over the other.
    const QPoint groups(kToolOptionGroupLeft, OptionGroupTop());
    textGroup_ = MakeGroupAt(QStringLiteral("文本"), page, QRect(groups, QSize(176, 124)));
    fontBox_ = new QComboBox(textGroup_);
    fontBox_->setEditable(true);
    fontBox_->setGeometry(8, 20, 150, 22);
    FitListToEntries(fontBox_);
    pathGroup_ = MakeGroupAt(QStringLiteral("路径"), page, QRect(groups, QSize(176, 80)));
    patternGroup_ = MakeGroupAt(QStringLiteral("图案"), page, QRect(groups, QSize(176, 100)));
    // The pattern group is not given to the ToolPanel; only the page and the text and path groups
    // are.
    panel_ = new ToolPanel(state, ToolPanel::Frames{page, textGroup_, pathGroup_}, panelParent);
    // The option groups show with their tool; none is chosen at start.
    textGroup_->hide();
    pathGroup_->hide();
    patternGroup_->hide();
    drawingTools_->SetOptionGroups(textGroup_, pathGroup_, patternGroup_, ui);
    drawingTools_->SetFontBox(fontBox_);
    // A wheel passing over the frame rate or font list changes it only once it is clicked into.
    platform::WheelOnlyWhenFocused(pane_);
}

// Defined here, where DrawingToolsPanel is a complete type, so the unique_ptr can delete it.
ToolFrame::~ToolFrame() = default;

void ToolFrame::ReleasePanel() {
    delete panel_;
    // Nulling the pointer makes a second release a no-op and lets callers of Panel() see that the
    // panel is gone.
    panel_ = nullptr;
}

QLineEdit* ToolFrame::MinSegmentBox() const {
    // Dereferences panel_, so it must not be called after ReleasePanel.
    return panel_->Box(ToolControl::LongCurveMinSegment);
}

void ToolFrame::Layout(int clientWidth, int stripHeight) {
    // With clientWidth 1000 the 202-wide pane goes to x 797, leaving 1 px at the edge; it sits 32
    // px below the strip's height.
    pane_->move(clientWidth - pane_->width() - 1, stripHeight + 32);
    for (QGroupBox* group : {textGroup_, pathGroup_, patternGroup_}) {
        // The groups are placed again because the bottom of the extend box may have moved since
        // they were built.
        group->move(kToolOptionGroupLeft, OptionGroupTop());
    }
}

int ToolFrame::OptionGroupTop() const {
    // Under the box 显示到最后帧, the last row every tool has.
    return drawingTools_->ExtendBox()->geometry().bottom() + 5;
}
