#pragma once
// Where the controller window 控制器 lies: its frame's top-left corner where the layout puts it,
// moved in just far enough that the whole frame, title bar and borders included, is on the
// screen. The frame a window manager puts around it is known only once it has framed the window
// and differs between window managers and themes: until then the frame expected is counted, and
// the window is placed again by the frame it got.

#include "platform/x11/frame_extents_watch.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

class ControllerPlacement : public QObject {
public:
    // Places `window` (not yet shown) by the frame `expected`, and again by its own frame once
    // the window manager reports it. A child of `window`: it ends with it.
    ControllerPlacement(QWidget& window, QPoint corner, QRect screen, QMargins expected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(const QMargins& frame);
    // Places the window by the frame it got, once; later moves are the user's.
    void PlaceByOwnFrame();

    QPointer<QWidget> window_;
    QPoint corner_;
    QRect screen_;
    bool placedByOwnFrame_ = false;
    platform::FrameExtentsWatch frameExtents_;
};
