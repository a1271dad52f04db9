#include "mainwindow/document_guard/close_question.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the held work, turning the program's events until it could (the progress window gone,
// the stage drawn). True when nothing is held any more.
bool RunHeldWork(hotkeys::HeldHotkeys& held) {
    QElapsedTimer clock;
    clock.start();
    held.RunHeld();
    while (!held.Held().empty() && clock.elapsed() < kCloseWaitsForHeldWorkMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        held.RunHeld();
    }
    return held.Held().empty();
}

} // namespace

bool MayCloseWindow(DocumentGuard& guard, platform::UiServices& ui, const std::function<bool()>& save,
                    hotkeys::HeldHotkeys& held) {
    for (;;) {
        if (!guard.MayDropDocument(ui, [&] { return save && save() && RunHeldWork(held); })) {
            return false;
        }
        if (held.Held().empty()) {
            return true;
        }
        // Pressed during the question itself: kept, and the document it changed asked about.
        if (!RunHeldWork(held)) {
            return false;
        }
    }
}
