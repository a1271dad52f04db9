#pragma once
// The main window's AfterWork: work held while a draft was opened or saved runs only once the
// screen shows what that work left. After the work's end the progress window is taken away and
// the stage draws the document anew, both a moment later; a screenshot taken at once would show
// the progress window over the old stage. So held work waits until the stage has been painted
// since the work ended, with no redraw still asked for and no progress window on the screen, and
// on X11 a little longer, for the window system to take the progress window off the screen. A
// stage that is not on the screen has nothing to wait for, and a bound keeps the wait short
// whatever happens.

#include "mainwindow/hotkeys/held_hotkeys.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace hotkeys {

class StageSettled : public QObject {
public:
    // `stage` gives the stage widget (null while there is none); `drawPending` whether the stage
    // was asked to draw at once and has not yet.
    StageSettled(std::function<QWidget*()> stage, std::function<bool()> drawPending);

    AfterWork Gate();

    // How long held work waits at most after the work's end; on X11 at least kWindowSystemMs.
    static constexpr int kBoundMs = 2000;
    static constexpr int kWindowSystemMs = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ended();
    bool Settled();
    bool ProgressWindowShows() const;

    std::function<QWidget*()> stage_;
    std::function<bool()> drawPending_;
    QPointer<QWidget> watched_;
    std::uint64_t paints_ = 0;
    std::uint64_t paintsAtEnd_ = 0;
    QElapsedTimer sinceEnd_;
};

} // namespace hotkeys
