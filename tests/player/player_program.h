#pragma once
// The real player program for the tests that start it: the built player carrying a payload, as
// the export writes it, and the environment it runs in.

#include "platform/files/whole_file.h"
#include "platform/resource/program_resource.h"
#include "player/player_payload.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace player_test {

#ifdef OMBRIX_PLAYER_PROGRAM
// Writes the player carrying `payload` to `path`; false when it cannot be written.
inline bool WritePlayerProgram(const QString& path, const std::string& payload) {
    const std::string image = platform::ReadWholeFile(QStringLiteral(OMBRIX_PLAYER_PROGRAM));
    return !image.empty() && platform::WriteProgramFile(
                                 path, platform::WithProgramResource(image, platform::kResourceTypeRcData,
                                                                     kPlayerPayloadResourceId, 0, payload));
}
#endif

// The tests' own environment, with the player shown on the offscreen platform.
inline QProcessEnvironment OffscreenPlayerEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Starts `program` in `environment`, asked to report its first frame, and reads what it says on
// its error channel until it has shown that frame, ended or taken 20 s. Returns what it said.
inline QByteArray StartUntilFirstFrame(QProcess& player, const QString& program,
                                       QProcessEnvironment environment) {
    environment.insert(QStringLiteral("OMBRIX_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    player.setProcessEnvironment(environment);
    player.setReadChannel(QProcess::StandardError);
    player.start(program, {});
    QByteArray said;
    if (!player.waitForStarted(10000)) {
        return said;
    }
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("first frame") && clock.elapsed() < 20000 && player.state() == QProcess::Running) {
        player.waitForReadyRead(100);
        said += player.readAllStandardError();
    }
    return said;
}

} // namespace player_test
