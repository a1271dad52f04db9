#pragma once
// The length of an MP3's own sound, from the "Xing"/"Info" tag in its first frame with the
// encoder's delay and padding (LAME's extension, written by LAME and ffmpeg alike). A decoder
// hands out whole frames, and its synthesis filter adds a delay of its own before the first sample:
// the two delays before the sound and the padding after it would be heard as a short silence each
// time a loop comes round.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Mp3Gapless {
    int64_t samples = -1; // samples per channel of the sound itself; -1: not known
    int delay = 0;        // samples the encoder put before the sound
    int padding = 0;      // samples the encoder put after it, to fill the last frame
    bool Known() const { return samples > 0; }
};

// Samples a layer III decoder's filter bank puts before the first sample the encoder was given.
inline constexpr int kMp3DecoderDelay = 529;

// Bytes of an ID3v2 tag at the start of `head` (its header says how long it is), 0 when none.
size_t Id3v2Length(std::string_view head);

// Reads the tag from the bytes of the file from its first frame on (after any ID3v2 tag). An
// MP3 without the tag, or with a damaged one, gives an unknown length.
Mp3Gapless ReadMp3Gapless(std::string_view firstFrame);

// Keeps only the sound itself of what a decoder gave: `frameBytes` bytes to a sample frame. The
// sound starts after the encoder's and the decoder's delays when the decoder gave every frame the
// tag counts; what it gave less was left out at the start (a decoder that drops its own delay),
// what it gave more came before the first frame. A decoder that already left out the delays and
// the padding gives the sound's own length: kept whole.
void TrimToGapless(std::string& samples, int frameBytes, const Mp3Gapless& gapless);

} // namespace platform
