#include "mainwindow/stage/board_stage_host.h"

#include "mainwindow/main_window.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/stage_editor.h"
#include "mainwindow/stage_widget.h"

#include <QCheckBox>

namespace {

Qt::CursorShape CursorOf(int code) {
    switch (code) {
    case PointerCross:
        return Qt::CrossCursor;
    case PointerIBeam:
        return Qt::IBeamCursor;
    case PointerSizeAll:
        return Qt::SizeAllCursor;
    case PointerSizeNesw:
        return Qt::SizeBDiagCursor;
    case PointerSizeNs:
        return Qt::SizeVerCursor;
    case PointerSizeNwse:
        return Qt::SizeFDiagCursor;
    case PointerSizeWe:
        return Qt::SizeHorCursor;
    case PointerUpArrow:
        return Qt::UpArrowCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool Checked(const QCheckBox* box) {
    return box != nullptr && box->isChecked();
}

} // namespace

BoardStageHost::BoardStageHost(PropertyBoxHooks property) : property_(std::move(property)) {}

void BoardStageHost::Attach(QWidget* board, const DrawingToolsPanel* tools) {
    board_ = board;
    tools_ = tools;
}

void BoardStageHost::SetStagePointer(int code) {
    if (board_ != nullptr) {
        board_->setCursor(CursorOf(code));
    }
}

bool BoardStageHost::ExtendToLastFrame() const {
    return tools_ != nullptr && Checked(tools_->ExtendBox());
}

bool BoardStageHost::PropertyBoxVisible() const {
    return property_.Visible && property_.Visible();
}

void BoardStageHost::HidePropertyBox() {
    if (property_.Hide) {
        property_.Hide();
    }
}

void BoardStageHost::RefreshPropertyPanel() {
    if (property_.Refresh) {
        property_.Refresh();
    }
}

bool BoardStageHost::AutoTraceChecked() const {
    return tools_ != nullptr && Checked(tools_->AutoTraceBox());
}

bool BoardStageHost::TraceColourChecked() const {
    return tools_ != nullptr && Checked(tools_->TraceColourBox());
}

void ConnectStageEditing(StageWidget& board, DesignerState& state, StageEditState& edit, StageHost& host) {
    QObject::connect(&board, &StageWidget::mousePressed, &board,
                     [&](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                         if (button == Qt::LeftButton) {
                             StageMouseDown(state, edit, host, x, y, ModifierKeys(modifiers));
                         } else if (button == Qt::RightButton) {
                             StageRightButtonDown(state, edit, host, x, y, ModifierKeys(modifiers));
                         }
                     });
    QObject::connect(&board, &StageWidget::mouseMoved, &board,
                     [&](int x, int y, Qt::MouseButtons, Qt::KeyboardModifiers modifiers) {
                         StageMouseMove(state, edit, host, x, y, ModifierKeys(modifiers));
                     });
    QObject::connect(&board, &StageWidget::mouseReleased, &board,
                     [&](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                         if (button == Qt::LeftButton) {
                             StageMouseUp(state, edit, host, x, y, ModifierKeys(modifiers));
                         }
                     });
    board.KeyFilter = [&](int key, Qt::KeyboardModifiers modifiers) {
        const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? kEnterKey : key;
        return StageKeyDown(state, edit, host, code, ModifierKeys(modifiers));
    };
}
