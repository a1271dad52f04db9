#pragma once
// Every window of the program opens inside the screen's available area: a window that has not
// been placed opens centred over the window it belongs to (or the screen), and none reaches past
// the area's edges, however large it asks to be.

#include "platform/x11/frame_extents_watch.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QApplication;
class QWidget;

// Where a window whose frame is `frame` lies inside `area`: moved in just far enough, and as
// large as the area at most (its top-left corner shows when it cannot fit).
QRect PlaceWindowInside(const QRect& frame, const QRect& area);

// The frame the window manager will put around a new window of `owner`: as it reports it around
// the owner, or around another shown window of ordinary size when the owner is maximised (and so
// framed differently); none before the first window is framed.
QMargins FrameMarginsAround(const QWidget* owner);

// Gives `window` the frame `frame` (screen coordinates), the window manager's frame around it
// being `margins`. The client area is set: its position means the same before and after the
// window manager frames the window, where QWidget::move() takes the frame's corner for the
// client's until Qt has seen the frame.
void PlaceWindowFrame(QWidget& window, const QRect& frame, const QMargins& margins);

// A window that works out its own place and size from the screen's area and its frame: the
// placement asks it as it shows, with the frame expected, and again with the frame the window
// manager gives it.
class PlacesItself {
public:
    virtual void PlaceIn(const QRect& area, const QMargins& frame) = 0;

protected:
    ~PlacesItself() = default;
};

// While it lives, watches the program's windows as they show and keeps them inside the
// screen's area, by their frames: placed by the frame estimated as they show, and moved in once
// the window manager reports the frame it gave them, if that one leaves the area.
class WindowPlacement : public QObject {
public:
    explicit WindowPlacement(QApplication& app);
    ~WindowPlacement() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(QWidget& window);
    void Mend(QWidget& window);
    void FrameReported(platform::NativeWindow id);

    QApplication& app_;
    std::vector<QPointer<QWidget>> awaitingFrame_; // placed, the real frame not yet seen
    platform::FrameExtentsWatch frameExtents_;
};
