#pragma once
// Sound playback for the player: a sound file played a number of times, sound bytes played
// from memory once or in a loop, and stopping everything. Programs use QtSoundService; tests
// use FakeSoundService, which records the calls.

#include <QString>

#include <string>

namespace platform {

class SoundService {
public:
    virtual ~SoundService() = default;

    // Plays the sound file (MP3 or WAV) `times` times; -1 repeats it without end. Starting a
    // file ends the file playback under way.
    virtual void PlayFile(const QString& path, int times) = 0;

    // Plays a sound file's bytes from memory, once or in a loop; empty bytes play nothing.
    // Starting bytes ends the memory playback under way.
    virtual void PlayBytes(const std::string& bytes, bool loop) = 0;

    // Stops every sound this service started. Afterwards no file it played is held open.
    virtual void StopAll() = 0;
};

} // namespace platform
