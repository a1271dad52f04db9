#pragma once
// The stage board: a widget that shows the renderer's back buffer. Qt paints only inside paint
// events, so "copy the back buffer onto the board" becomes: keep a copy of the frame and ask
// for a repaint. Mouse input is handed on as signals in widget pixels; the main window turns
// them into canvas coordinates by subtracting the canvas origin.

#include <QImage>
#include <QWidget>

#include <functional>

class StageWidget : public QWidget {
    Q_OBJECT
public:
    explicit StageWidget(QWidget* parent = nullptr);

    // Copies the top-left width x height of `frame` (the whole frame when either is 0 or
    // less) and schedules a repaint. Parts of the board beyond the frame keep their colour.
    void ShowFrame(const QImage& frame, int width = 0, int height = 0);

    // What the board shows now (for screenshots and tests).
    const QImage& ShownFrame() const { return shown_; }

    QSize sizeHint() const override;

    // Asked with every key pressed on the board: false swallows the key, true lets it go on
    // to the widgets around the board.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> KeyFilter;

signals:
    void mousePressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseMoved(int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseReleased(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseDoubleClicked(int x, int y, Qt::MouseButton button);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void resized(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage shown_;
};
