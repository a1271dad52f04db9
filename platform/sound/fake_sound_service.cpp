/*
 * Appends each call as a Call and sets two flags a test checks for whether a file or bytes would
 * be sounding.
 */
#include "platform/sound/fake_sound_service.h"

namespace platform {

void FakeSoundService::PlayFile(const QString& path, int times) {
    calls.push_back(Call{Call::File, path, times, {}, false});
    // Only a count of 0 leaves nothing sounding; any other count, negative included, sounds.
    fileSounding = times != 0;
}

void FakeSoundService::PlayBytes(const std::string& bytes, bool loop) {
    calls.push_back(Call{Call::Bytes, {}, 0, bytes, loop});
    // Empty bytes leave nothing sounding.
    bytesSounding = !bytes.empty();
}

void FakeSoundService::StopAll() {
    calls.push_back(Call{Call::Stop, {}, 0, {}, false});
    fileSounding = false;
    bytesSounding = false;
}

} // namespace platform
