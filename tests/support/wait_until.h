// Waiting for something the event loop brings about, in a GoogleTest test. The QTRY macros
// report to QTest, which a GoogleTest run never hears, so a check made with them cannot fail.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

// Handles events until `done` holds or `ms` have passed; whether it holds.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QTest::qWait(5);
    }
    return done();
}
