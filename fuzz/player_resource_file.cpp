// The player's start from a program file on disk: the resource table read from the file (only
// its trailer, directory and the resource itself), then the payload it holds.
#include "platform/resource/program_resource.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QString& ProgramPath() {
    static QString path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir dir;
    ProgramPath() = dir.filePath("player");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(ProgramPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const std::string payload =
        platform::ReadProgramResource(ProgramPath(), platform::kResourceTypeRcData, 1024);
    PlayerState state;
    platform::FakeSoundService sound;
    platform::FakeUiServices ui;
    ParsePlayerPayload(payload, state, sound, ui);
    ReleaseSoundTrack(state, sound);
    return 0;
}
