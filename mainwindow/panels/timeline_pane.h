#pragma once
// The timeline strip 外形框2 under the toolbar: the view 图片框1 with the cell board 画板_时间轴
// and its scroll bar 多功能条1, and the hint timer 时钟1. The board hands the mouse to the timeline
// routines (timeline_panel.h) with the window as their host; the strip scrolls the cells and keeps
// the current frame's cell in sight.

#include "document/designer_state.h"
#include "mainwindow/timeline_panel.h"

#include <QImage>
#include <QObject>
#include <QWidget>

#include <functional>

class QFrame;
class QScrollBar;
class QTimer;

// The timeline board 画板_时间轴: shows the cells and hands the mouse on as signals.
class TimelineWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimelineWidget(QWidget* parent);
    void ShowCells(const QImage& cells);
    const QImage& Cells() const { return cells_; }

signals:
    void pressed(int x, int y, int keys);
    void moved(int x, int y, int keys);
    void released(int x, int y, int keys);
    void rightReleased(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage cells_;
};

class TimelinePane : public QObject {
public:
    // Builds the strip on `desktop`. The strip keeps references to `state`, `timeline` and `host`
    // and must not outlive them; its widgets stop reaching it when it goes. `frameMenu` opens the
    // frame menu at a screen point (a right click on the cells).
    TimelinePane(QWidget* desktop, DesignerState& state, TimelineState& timeline, TimelineHost& host,
                 std::function<void(const QPoint& globalPos)> frameMenu);

    QFrame* Frame() const { return strip_; }
    TimelineWidget* Board() const { return board_; }
    QScrollBar* ScrollBar() const { return scroll_; }

    // As wide as the window's client area; the cells keep their width when the table grew past the
    // view.
    void FitWidth(int clientWidth);
    // Scrolls the cells so that the cell of CurrentFrame shows.
    void KeepCurrentFrameInView();
    // The hint timer: started by the timeline routines; its tick draws the cells again without the
    // frame-number hint once the pointer has left them.
    void StartHintTimer(int milliseconds);
    void HintTick();

private:
    void Scrolled();

    DesignerState& state_;
    QFrame* strip_ = nullptr;         // 外形框2
    QWidget* view_ = nullptr;         // 图片框1
    TimelineWidget* board_ = nullptr; // 画板_时间轴
    QScrollBar* scroll_ = nullptr;    // 多功能条1
    QTimer* hintTimer_ = nullptr;     // 时钟1
};
