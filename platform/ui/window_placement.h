#pragma once
// Every window of the program opens inside the screen's available area: a window that has not
// been placed opens centred over the window it belongs to (or the screen), and none reaches past
// the area's edges, however large it asks to be.

#include <QMargins>
#include <QObject>
#include <QRect>

class QApplication;
class QWidget;

// Where a window whose frame is `frame` lies inside `area`: moved in just far enough, and as
// large as the area at most (its top-left corner shows when it cannot fit).
QRect PlaceWindowInside(const QRect& frame, const QRect& area);

// The frame the window system adds around a window, as the shown `owner` has it; none while the
// owner is null or hidden (nothing is known before the first window is mapped).
QMargins FrameMarginsAround(const QWidget* owner);

// While it lives, watches the program's windows as they show and keeps them inside the
// screen's area.
class WindowPlacement : public QObject {
public:
    explicit WindowPlacement(QApplication& app);
    ~WindowPlacement() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QApplication& app_;
};
