#pragma once
// The sound track of an SWF movie, read from the file the user chose or the last recording:
// MP3 (its ID3 tags left out), the MP3 sound of an FLV video, or a PCM WAV (8 or 16 bits) as the
// recorder writes it. The movie's sound rates are the four the format has: 5512, 11025, 22050
// and 44100 Hz. Other rates are refused, as is every other kind of sound: MP3 frames cannot be
// resampled without decoding them.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SwfSound {
    int Format = 0;   // the DefineSound coding: 2 MP3, 3 uncompressed little-endian
    int RateCode = 0; // 0 5512, 1 11025, 2 22050, 3 44100 Hz
    bool SixteenBit = true;
    bool Stereo = false;
    uint32_t SampleCount = 0; // per channel
    std::string Data;         // the sound data as DefineSound holds it
};

struct SwfSoundResult {
    bool ok = false;
    QString message; // what the user is told when not ok
    std::string detail;
    SwfSound sound;
};

// The rate code of a sample rate, -1 for a rate the format does not have.
int SwfSoundRateCode(int sampleRate);

// Tells the kind of sound by its bytes (a RIFF header, an FLV header, else MP3), whatever the
// file is called.
SwfSoundResult ReadSwfSound(std::string_view bytes);

// A sound file that cannot be a sound ReadSwfSound takes, told from its head alone (a WAV or an
// FLV by its first bytes, an MP3 by a frame within the bytes searched after its ID3 tags), refused
// as ReadSwfSound would refuse it, without the rest of the file being read; nothing when it may be
// one, or when the reader cannot read it (the reader says why).
std::optional<SwfSoundResult> RefuseSwfSoundByHead(const QString& path);
