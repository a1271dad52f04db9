#pragma once
// The real player program for the tests that start it: the built player carrying a payload, as
// the export writes it, and the environment it runs in.

#include "platform/files/whole_file.h"
#include "platform/resource/program_resource.h"
#include "player/player_payload.h"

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

} // namespace player_test
