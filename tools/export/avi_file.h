#pragma once
// Our RIFF AVI writer: one video stream of uncompressed DIB frames ('00db', every one a key
// frame) and an optional PCM sound stream ('01wb'), interleaved in the 'movi' list, with the
// AVI 1.0 index 'idx1'. A file that would pass `riffLimit` bytes per RIFF goes on in 'AVIX'
// RIFFs (OpenDML): each stream carries a super index 'indx' of standard indexes 'ix00'/'ix01',
// and 'dmlh' the total frame count. A reader that knows only AVI 1.0 plays the first RIFF.

#include "platform/files/atomic_file_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// AVI 1.0 readers index 32-bit offsets; OpenDML keeps each RIFF under a gigabyte.
inline constexpr uint64_t kAviRiffLimit = uint64_t{1} << 30;

struct AviVideoFormat {
    std::string BitmapInfo; // the BITMAPINFOHEADER (and palette) of every frame
    int Width = 0;
    int Height = 0;
    int Rate = 0; // frames per second, above 0
};

struct AviSoundFormat {
    std::string WaveFormat; // the format as a WAV file stores it ("fmt " chunk body)
    int BlockAlign = 0;     // bytes of one sample frame, above 0
    int SampleRate = 0;     // sample frames per second, above 0
};

class AviFileWriter {
public:
    AviFileWriter(platform::AtomicFileWriter& file, AviVideoFormat video, std::optional<AviSoundFormat> sound,
                  uint64_t riffLimit = kAviRiffLimit);

    // The headers, with room for the counts that are known only at the end.
    bool Begin();
    // One frame's pixel rows as the DIB holds them.
    bool AddVideoFrame(std::string_view pixels);
    // Sound samples in whole sample frames; the writer interleaves them as they come.
    bool AddSound(std::string_view samples);
    // Closes the last RIFF and fills in the counts and indexes.
    bool Finish();

    int RiffCount() const { return static_cast<int>(riffs_.size()); }

private:
    struct IndexEntry {
        uint64_t Offset = 0; // of the chunk's data, in the file
        uint32_t Size = 0;
    };
    struct SuperEntry {
        uint64_t Offset = 0; // of the standard index chunk
        uint32_t Size = 0;
        uint32_t Duration = 0;
    };
    struct Stream {
        std::string ChunkId;            // "00db", "01wb"
        std::vector<IndexEntry> InRiff; // chunks of the RIFF being written
        std::vector<SuperEntry> Super;
        uint64_t Ticks = 0; // frames, or sample frames
        uint32_t LargestChunk = 0;
    };
    struct Idx1Entry {
        std::string ChunkId;
        uint64_t Offset = 0;
        uint32_t Size = 0;
    };

    std::string Headers() const;
    bool AddChunk(size_t stream, std::string_view data);
    bool StartRiff();
    bool CloseRiff();
    uint64_t Position() const { return file_.Size(); }

    platform::AtomicFileWriter& file_;
    AviVideoFormat video_;
    std::optional<AviSoundFormat> sound_;
    uint64_t riffLimit_;
    std::vector<Stream> streams_;
    std::vector<uint64_t> riffs_; // where each RIFF starts
    uint64_t moviStart_ = 0;      // the current 'movi' LIST
    std::vector<Idx1Entry> idx1_; // chunks of the first RIFF
    uint32_t firstRiffFrames_ = 0;
    bool open_ = false;
};
