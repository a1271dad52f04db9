#pragma once
// The MPEG audio layer III frames of an MP3 file: its ID3 tags (version 2 at the start, version
// 1 at the end) left out, every frame header checked and its length taken from the header, so
// that the frames can be stored as they are and counted in samples.

#include <cstdint>
#include <string>
#include <string_view>

struct Mp3Frames {
    std::string Frames; // the frames as they stand, nothing before or after them
    int SampleRate = 0;
    bool Stereo = false;      // any channel mode but single channel
    uint32_t SampleCount = 0; // samples per channel, from the frame headers
    int FrameCount = 0;
};

struct Mp3ReadResult {
    bool ok = false;
    std::string detail; // why not, for the log
    Mp3Frames mp3;
};

// Reads the frames of `bytes`. Starts at the first header that a second one follows (or that
// ends the data), and stops at the first bytes that are no frame of the same rate and channel
// count, or at a frame cut short by the end. No layer III frame at all: not ok.
Mp3ReadResult ReadMp3Frames(std::string_view bytes);
