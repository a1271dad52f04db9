// Plays the sound file named by its first argument without end through the Qt sound service, as
// the player does (from memory when the second argument is "memory"), with an audio output taken
// as present; prints the service's notices, and "tick"
// every 100 ms while its event loop runs, so that a test can see it stays responsive.
#include "platform/files/whole_file.h"
#include "platform/sound/qt_sound_service.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    platform::QtSoundService sound([] { return true; },
                                   [](const QString& notice) {
                                       std::fprintf(stderr, "notice: %s\n", qUtf8Printable(notice));
                                       std::fflush(stderr);
                                   });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {
        std::fputs("tick\n", stderr);
        std::fflush(stderr);
    });
    tick.start(100);
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (argc > 2 && std::string_view(argv[2]) == "memory") {
        sound.PlayBytes(platform::ReadWholeFile(path), true);
    } else {
        sound.PlayFile(path, -1);
    }
    return QCoreApplication::exec();
}
