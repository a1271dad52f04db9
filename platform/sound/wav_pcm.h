#pragma once
// The samples of a WAV file in plain PCM (8, 16, 24 or 32-bit integer, or 32-bit float), found
// without copying: the "fmt " and "data" chunks of a RIFF/WAVE file, every chunk size checked
// against the bytes there are. Other encodings (ADPCM, MP3 in WAV, …) are reported as such, so
// the caller can hand them to a decoder instead.

#include <string>
#include <string_view>

namespace platform {

struct WavPcm {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    int blockAlign = 0;       // bytes of one sample frame (all channels)
    std::string_view format;  // the body of the "fmt " chunk as stored
    std::string_view samples; // whole frames only, inside the bytes that were read
};

enum class WavProblem {
    None,
    NotWav,  // no RIFF/WAVE header: some other kind of sound
    NotPcm,  // a WAV file in another encoding
    Damaged, // a chunk that runs past the end, no format or no data, values out of range
};

struct WavReadResult {
    WavProblem problem = WavProblem::None;
    std::string detail; // for a log
    WavPcm pcm;
    bool Ok() const { return problem == WavProblem::None; }
};

// How a file cut short is taken.
enum class WavCut {
    TakeWhatIsThere, // a data chunk running past the end (as recorders leave it) is taken up to it
    Refuse,          // every chunk, and the RIFF size, must lie inside the file: a cut file is Damaged
};

// Reads the format and finds the samples of a WAV file's bytes, walking its chunks one by one
// (the format need not come first; chunks before and after the samples, such as LIST, are
// stepped over and never part of them).
WavReadResult ReadWavPcm(std::string_view bytes, WavCut cut = WavCut::TakeWhatIsThere);

} // namespace platform
