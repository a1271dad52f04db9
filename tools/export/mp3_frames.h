#pragma once
// The MPEG audio layer III frames of an MP3 file: its ID3 tags (version 2 at the start, version
// 1 at the end) left out, every frame header checked and its length taken from the header, so
// that the frames can be stored as they are and counted in samples.

#include <cstddef>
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

// The first frame is looked for within this many bytes after the ID3 tags; a frame is at most
// 1,441 bytes long.
inline constexpr size_t kMp3SearchBytes = 64 * 1024;
inline constexpr size_t kMp3LongestFrame = 1441;

// The length of the ID3 version 2 tag whose 10-byte header `head` begins with (header, body and
// footer), 0 when it begins none.
size_t Id3v2TagLength(std::string_view head);

// Reads the frames of `bytes`. Starts at the first header that a second one follows (or that
// ends the data), and stops at the first bytes that are no frame of the same rate and channel
// count, or at a frame cut short by the end. No layer III frame at all: not ok.
Mp3ReadResult ReadMp3Frames(std::string_view bytes);
