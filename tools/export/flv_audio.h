#pragma once
// The MP3 sound of an FLV video: the payloads of its MP3 audio tags, in file order, every tag's
// size checked against the file. Video and script tags are passed over.

#include <string>
#include <string_view>

struct FlvAudioResult {
    enum class Problem {
        None,
        NotFlv,  // no FLV header
        NoAudio, // no audio tag at all
        NotMp3,  // an audio tag in another coding (or encrypted)
    };
    Problem problem = Problem::None;
    std::string detail;
    std::string mp3; // the MP3 frames of the audio tags, one after the other
    bool Ok() const { return problem == Problem::None; }
};

// A tag cut short by the end of the file ends the reading; what came before it is kept.
FlvAudioResult ReadFlvMp3Audio(std::string_view bytes);
