#pragma once
// The floating panes of the main window: a framed box with a title label that drags the pane
// inside the window, and an optional close label. Qt moves only top-level windows by their
// caption, so the drag is done here.

#include <QFrame>
#include <QLabel>
#include <QPoint>

#include <functional>

// The panes' look as style sheets: the title bars' gradient of window colours, and the
// background of a pane (one named "pane"), the gradient's last colour.
QString PaneTitleStyleSheet();
QString PaneStyleSheet();

// A title label: pressing the left button on it and moving drags `pane` inside its parent.
class PaneTitleLabel : public QLabel {
    Q_OBJECT
public:
    PaneTitleLabel(const QString& text, QWidget* pane, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* pane_;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint paneStart_;
};

// A close label: a left-button release on it runs `closed` (the pane's toggle).
class PaneCloseLabel : public QLabel {
    Q_OBJECT
public:
    PaneCloseLabel(QWidget* parent, std::function<void()> closed);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> closed_;
};

// Cursor shapes of the stage frame's edges, by the pointer's place in a frame w x h: the left
// zone is six pixels wide, the right and bottom zones four.
Qt::CursorShape StageFrameCursor(int x, int y, int w, int h);

// The stage frame: shows the resize cursor near its left, right and bottom edges, written only
// when it changes.
class StageFrame : public QFrame {
    Q_OBJECT
public:
    explicit StageFrame(QWidget* parent);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
