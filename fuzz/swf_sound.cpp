// Reads arbitrary bytes as the sound of an SWF movie (MP3, an FLV's MP3 audio or a PCM WAV):
// every frame, tag and chunk is checked against the bytes there are, and what is taken has the
// size and sample count its headers give.
#include "tools/export/swf_sound.h"
#include "tools/export/flv_audio.h"
#include "tools/export/mp3_frames.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Mp3ReadResult mp3 = ReadMp3Frames(bytes);
    if (mp3.ok && (mp3.mp3.Frames.size() > size || mp3.mp3.FrameCount < 1 ||
                   mp3.mp3.SampleCount != static_cast<uint32_t>(mp3.mp3.FrameCount) *
                                              (mp3.mp3.SampleRate >= 32000 ? 1152u : 576u)))
        __builtin_trap();
    const FlvAudioResult flv = ReadFlvMp3Audio(bytes);
    if (flv.mp3.size() > size)
        __builtin_trap();
    const SwfSoundResult sound = ReadSwfSound(bytes);
    if (sound.ok &&
        (sound.sound.RateCode < 0 || sound.sound.RateCode > 3 || sound.sound.Data.size() > size + 2))
        __builtin_trap();
    if (!sound.ok && sound.message.isEmpty())
        __builtin_trap();
    return 0;
}
