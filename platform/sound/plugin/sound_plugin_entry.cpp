// The entry of the sound plugin the player carries inside its own file and loads only when an
// animation has a sound track: Qt Multimedia, the sound server's client and the decoders it pulls
// in are then loaded with it, never at the start of an animation without sound.
#include "platform/sound/qt_sound_service.h"

extern "C" __attribute__((visibility("default"))) platform::SoundService* OmbrixMakeSoundService() {
    return std::make_unique<platform::QtSoundService>().release();
}
