#include "mainwindow/panels/property_frame.h"

#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/list_width.h"
#include "mainwindow/panels/panel_widgets.h"
#include "mainwindow/panels/property_panel.h"
#include "platform/ui/wheel_scrolling.h"

#include <QComboBox>
#include <QGroupBox>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

PropertyFrame::PropertyFrame(QWidget* desktop, DesignerState& state, platform::UiServices& ui,
                             std::function<void()> close, QObject* panelParent) {
    pane_ = MakeFrameAt(desktop, QRect(1, 75, 291, 629));
    pane_->setFrameShape(QFrame::StyledPanel);
    title_ = new PaneTitleLabel(QStringLiteral("属性"), pane_, pane_);
    title_->setGeometry(2, 1, 221, 18);
    close_ = new PaneCloseLabel(pane_, std::move(close));
    close_->setGeometry(199, 3, 16, 16);
    group_ = MakeGroupAt(QStringLiteral("属性"), pane_, QRect(6, 46, 273, 738));
    container_ = MakeFrameAt(group_, QRect(6, 15, 267, 600));
    box_ = MakeFrameAt(container_, QRect(0, 3, 292, 776));
    scroll_ = new QScrollBar(Qt::Vertical, container_);
    scroll_->setGeometry(242, 0, 20, 540);
    pictureBox_ = MakeFrameAt(box_, QRect(0, PropertyPanel::kKindFramesTop, 184, 180));
    shapeBox_ = MakeFrameAt(box_, QRect(75, 209, 184, 385));
    shapeBoxRecorded_ = shapeBox_->size();
    textBox_ = MakeFrameAt(box_, QRect(115, 322, 184, 209));
    for (QFrame* frame : {pictureBox_, shapeBox_, textBox_}) {
        frame->hide(); // each shows only for its kind
    }
    box_->hide();
    canvasGroup_ = MakeGroupAt(QStringLiteral("画板"), pane_, QRect(152, 223, 207, 66));
    panel_ = new PropertyPanel(state, ui,
                               PropertyPanel::Frames{pane_, container_, box_, scroll_, pictureBox_, shapeBox_,
                                                     textBox_, canvasGroup_},
                               panelParent);
    FitListToEntries(panel_->List(PropertyControl::FontName));
    // The bar stands beside the rows and gets no wheel of its own: the wheel anywhere over the
    // pane turns it, and a list changes by the wheel only once clicked into.
    platform::ScrollPaneByWheel(pane_, scroll_);
}

void PropertyFrame::ReleasePanel() {
    delete panel_;
    panel_ = nullptr;
}

void PropertyFrame::Layout(QSize client, int stripHeight) {
    const int title = title_->height();
    pane_->setGeometry(1, stripHeight + 32, 220, std::max(client.height() - stripHeight - 60, 200));
    // The title bar stays inside the pane's border.
    title_->resize(pane_->width() - 2 * title_->x(), title);
    close_->move(pane_->width() - close_->width() - 5, close_->y());
    group_->setGeometry(6, 46, pane_->width() - 12,
                        std::max(pane_->height() - canvasGroup_->height() - 40 - title, 60));
    // The scrolled frame starts under the group's title.
    const int groupTop = std::max(group_->contentsRect().top(), 15);
    container_->setGeometry(6, groupTop, group_->width() - 10, group_->height() - groupTop - 8);
    scroll_->setGeometry(container_->width() - scroll_->width(), scroll_->y(), scroll_->width(),
                         container_->height() - 1);
    // The kind frames lie in one place under the common rows, inside the box; the box is tall
    // enough to scroll to the end of the tallest.
    const int boxWidth = container_->width() - 23;
    const int top = PropertyPanel::kKindFramesTop;
    pictureBox_->setGeometry(0, top, boxWidth, pictureBox_->height());
    shapeBox_->setGeometry(3, top, boxWidth - 3, shapeBox_->height());
    // Drafts record the frame as wide as the box, as they always have.
    shapeBoxRecorded_ = QSize(boxWidth, shapeBox_->height());
    textBox_->setGeometry(3, top, boxWidth - 3, 209);
    int bottom = 776;
    for (const QFrame* frame : {pictureBox_, shapeBox_, textBox_}) {
        bottom = std::max(bottom, frame->y() + frame->height() + 3);
    }
    box_->setGeometry(3, 3, boxWidth, bottom);
    // The box is back at the top: so is the bar, or the two disagree until the bar next moves.
    const QSignalBlocker quiet(scroll_);
    scroll_->setValue(scroll_->minimum());
    canvasGroup_->setGeometry(6, group_->y() + group_->height() + 6, group_->width(), canvasGroup_->height());
}

void PropertyFrame::PlaceBox() {
    box_->move(0, 3);
}

bool PropertyFrame::BoxVisible() const {
    return box_->isVisibleTo(pane_);
}

void PropertyFrame::HideBox() {
    box_->hide();
}

void PropertyFrame::ShowSelectedElement(const DesignerState& state) {
    const int first = state.SelectionList.empty() ? 0 : state.SelectionList.front();
    if (!state.IsLiveElement(first)) {
        return;
    }
    box_->show();
    panel_->SelectionChanged();
}

void PropertyFrame::TakeRecordedShapeBox(int width, int height) {
    shapeBoxRecorded_ = QSize(width, height);
    shapeBox_->resize(std::clamp(width, 1, box_->width() - shapeBox_->x()),
                      std::clamp(height, 1, box_->height() - shapeBox_->y()));
}
