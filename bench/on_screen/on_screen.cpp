// What the designer and the player cost and show on a real X server (run.sh starts Xvfb):
//
//   on_screen idle <elements> <seconds>
//       the designer with a document of <elements> rectangles (0: the empty document) opened
//       through 打开草稿 and shown, then left alone: the process's CPU time over <seconds>, as a
//       share of one core, and the stage presentations seen meanwhile;
//   on_screen idle-reference <seconds>
//       for comparison, a plain Qt window woken as often as the designer at rest (timers of 50
//       and 200 ms that do nothing): what the wakeups alone cost on the machine at hand;
//   on_screen open <times> <seconds>
//       the designer shown with the empty document opens a draft of 40 pictures (20 GIFs of
//       24 frames, 20 PNGs) through 打开草稿's menu item <times> times in a row: the CPU ticks of
//       each thread and of the whole process over the openings, and the time from the end of the
//       last until the designer is idle again (a quarter second under 1 % of a core), waited for
//       at most <seconds>;
//   on_screen play designer|player <fps> <seconds>
//       a looping animation played at <fps>: the frames presented on the X server over
//       <seconds>, counted from the DAMAGE extension's reports on the window's stage area
//       (reports less than 4 ms apart are one presentation), their rate and gaps, and how far
//       the animation's frames fell behind the wall clock.
//
// The window under test runs in this process on the ordinary Qt event loop; a second X
// connection on a thread of its own listens for the damage reports, so the counting costs the
// window's thread nothing.
#include "bench/on_screen/on_screen_support.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

int Usage() {
    std::fputs("usage: on_screen idle <elements> <seconds>\n"
               "       on_screen idle-reference <seconds>\n"
               "       on_screen open <times> <seconds>\n"
               "       on_screen play designer|player <fps> <seconds>\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("idle-reference")) {
        return on_screen::IdleReference(args[2].toInt());
    }
    if (args.size() == 4 && args[1] == QStringLiteral("open")) {
        const int times = args[2].toInt();
        return times > 0 ? on_screen::OpenDraft(times, args[3].toInt()) : Usage();
    }
    if (args.size() == 4 && args[1] == QStringLiteral("idle")) {
        return on_screen::Idle(args[2].toInt(), args[3].toInt());
    }
    if (args.size() == 5 && args[1] == QStringLiteral("play")) {
        const int fps = args[3].toInt();
        const int seconds = args[4].toInt();
        if (fps <= 0 || seconds <= 0) {
            return Usage();
        }
        return args[2] == QStringLiteral("player") ? on_screen::PlayPlayer(fps, seconds)
                                                   : on_screen::PlayDesigner(fps, seconds);
    }
    return Usage();
}
