/*
 * Writes an OpenDML AVI with one video stream and an optional sound stream, spread over several
 * RIFFs. Begin writes the first RIFF with provisional headers. AddVideoFrame and AddSound append
 * chunks through AddChunk, which starts a new AVIX RIFF when the next chunk and its indexes would
 * pass riffLimit_. Each stream's chunk offsets gather in InRiff until CloseRiff writes them as a
 * standard index and records it in the super index. Finish closes the last RIFF and rewrites the
 * headers in place at offset 12.
 */
#include "tools/export/avi_file.h"

#include "platform/bytes/little_endian.h"

#include <algorithm>

namespace {

// Room for this many standard indexes per stream: 256 RIFFs of a gigabyte.
constexpr size_t kSuperEntries = 256;
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAvifIsInterleaved = 0x100;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr uint8_t kIndexOfIndexes = 0;
constexpr uint8_t kIndexOfChunks = 1;
// The dmlh body: the total frame count in the first four bytes, the rest zero.
constexpr uint32_t kDmlhSize = 248;

// `bytes` little-endian bytes of `value`; past eight, zeros.
void Put(std::string& out, uint64_t value, int bytes) {
    // A uint64_t holds at most eight bytes, so a wider field gets zeros past them, as the 16
    // reserved bytes do.
    platform::AppendLittleEndian(out, value, std::min(bytes, 8));
    if (bytes > 8) {
        out.append(static_cast<size_t>(bytes - 8), '\0');
    }
}

// The size field excludes the pad byte: a 3-byte body gives 12 bytes in all, with size 3.
std::string Chunk(std::string_view id, std::string_view body) {
    std::string out(id);
    Put(out, body.size(), 4);
    out.append(body);
    if (body.size() & 1) {
        out.push_back('\0');
    }
    return out;
}

// The list type is part of the chunk body, so it counts toward the LIST size.
std::string List(std::string_view type, std::string_view body) {
    std::string inner(type);
    inner.append(body);
    return Chunk("LIST", inner);
}

} // namespace

AviFileWriter::AviFileWriter(platform::AtomicFileWriter& file, AviVideoFormat video,
                             std::optional<AviSoundFormat> sound, uint64_t riffLimit)
    : file_(file), video_(std::move(video)), sound_(std::move(sound)), riffLimit_(riffLimit) {
    // Video is pushed first, so index 0 is video and index 1 is sound wherever streams_ is
    // indexed.
    streams_.push_back(Stream{"00db", {}, {}, 0, 0});
    if (sound_) {
        streams_.push_back(Stream{"01wb", {}, {}, 0, 0});
    }
}

std::string AviFileWriter::Headers() const {
    const Stream& video = streams_[0];
    // A rate below 1 is taken as 1, so the divisions below never divide by zero.
    const uint32_t rate = static_cast<uint32_t>(std::max(1, video_.Rate));
    uint64_t soundBytesPerSecond = 0;
    uint32_t largest = video.LargestChunk;
    if (sound_) {
        soundBytesPerSecond =
            static_cast<uint64_t>(sound_->BlockAlign) * static_cast<uint64_t>(sound_->SampleRate);
        largest = std::max(largest, streams_[1].LargestChunk);
    }
    std::string avih;
    // Rounded to the nearest microsecond: at 30 frames a second, 1000015/30 gives 33333.
    Put(avih, (1000000 + rate / 2) / rate, 4); // microseconds per frame
    // Estimated as the largest video chunk times the rate plus the sound bytes per second, clamped
    // to 32 bits.
    Put(avih, std::min<uint64_t>(uint64_t{video.LargestChunk} * rate + soundBytesPerSecond, 0xFFFFFFFFu), 4);
    Put(avih, 0, 4); // padding granularity
    Put(avih, kAvifHasIndex | (sound_ ? kAvifIsInterleaved : 0), 4);
    Put(avih, firstRiffFrames_, 4); // what an AVI 1.0 reader finds; 'dmlh' holds the total
    Put(avih, 0, 4);                // initial frames
    Put(avih, streams_.size(), 4);
    Put(avih, largest, 4);
    Put(avih, static_cast<uint32_t>(video_.Width), 4);
    Put(avih, static_cast<uint32_t>(video_.Height), 4);
    Put(avih, 0, 16); // reserved

    std::string body = Chunk("avih", avih);
    for (size_t n = 0; n < streams_.size(); ++n) {
        const Stream& stream = streams_[n];
        const bool isVideo = n == 0;
        std::string strh(isVideo ? "vids" : "auds");
        Put(strh, 0, 4); // handler
        Put(strh, 0, 4); // flags
        Put(strh, 0, 4); // priority, language
        Put(strh, 0, 4); // initial frames
        if (isVideo) {
            Put(strh, 1, 4);
            Put(strh, rate, 4);
        } else {
            // One tick is one sample frame: scale and sample size are the block alignment.
            Put(strh, static_cast<uint32_t>(sound_->BlockAlign), 4);
            Put(strh, std::min<uint64_t>(soundBytesPerSecond, 0xFFFFFFFFu), 4);
        }
        Put(strh, 0, 4); // start
        // Length in ticks, meaning video frames or sound sample frames, clamped to 32 bits.
        Put(strh, std::min<uint64_t>(stream.Ticks, 0xFFFFFFFFu), 4);
        Put(strh, stream.LargestChunk, 4);
        Put(strh, 0, 4); // quality
        Put(strh, isVideo ? 0 : static_cast<uint32_t>(sound_->BlockAlign), 4);
        if (isVideo) {
            Put(strh, 0, 2);
            Put(strh, 0, 2);
            Put(strh, static_cast<uint16_t>(video_.Width), 2);
            Put(strh, static_cast<uint16_t>(video_.Height), 2);
        } else {
            Put(strh, 0, 8);
        }
        std::string indx;
        Put(indx, 4, 2); // longs per entry
        Put(indx, 0, 1);
        Put(indx, kIndexOfIndexes, 1);
        // Only this many entries are in use; the rest of the fixed table stays zero.
        Put(indx, stream.Super.size(), 4);
        indx += stream.ChunkId;
        Put(indx, 0, 12);
        // All kSuperEntries slots are always written and dmlh is padded to a fixed size, so
        // Headers has the same length at Begin and at Finish, which lets Finish overwrite it in
        // place.
        for (size_t i = 0; i < kSuperEntries; ++i) {
            const SuperEntry entry = i < stream.Super.size() ? stream.Super[i] : SuperEntry{};
            Put(indx, entry.Offset, 8);
            Put(indx, entry.Size, 4);
            Put(indx, entry.Duration, 4);
        }
        body += List("strl", Chunk("strh", strh) +
                                 Chunk("strf", isVideo ? video_.BitmapInfo : sound_->WaveFormat) +
                                 Chunk("indx", indx));
    }
    std::string dmlh;
    Put(dmlh, std::min<uint64_t>(video.Ticks, 0xFFFFFFFFu), 4);
    dmlh.resize(kDmlhSize, '\0');
    body += List("odml", Chunk("dmlh", dmlh));
    return List("hdrl", body);
}

bool AviFileWriter::StartRiff() {
    const bool first = riffs_.empty();
    // The RIFF's start is recorded so CloseRiff can patch the RIFF size at +4; the RIFF and movi
    // sizes are written as zeros until then.
    riffs_.push_back(Position());
    std::string start("RIFF\0\0\0\0", 8);
    start += first ? "AVI " : "AVIX";
    if (first) {
        // Only the first RIFF carries the header list; later AVIX RIFFs hold movi data only.
        start += Headers();
    }
    if (!file_.Append(start)) {
        return false;
    }
    // moviStart_ marks the movi LIST: CloseRiff patches its size at +4 and counts index offsets
    // from +8.
    moviStart_ = Position();
    return file_.Append(std::string_view("LIST\0\0\0\0movi", 12));
}

bool AviFileWriter::Begin() {
    // Begin runs once; a second call, or a call after Finish, fails because riffs_ is no longer
    // empty.
    if (open_ || !riffs_.empty()) {
        return false;
    }
    open_ = StartRiff();
    return open_;
}

bool AviFileWriter::CloseRiff() {
    const uint64_t base = moviStart_ + 8; // the 'movi' type: offsets count from here
    for (size_t n = 0; n < streams_.size(); ++n) {
        Stream& stream = streams_[n];
        if (stream.InRiff.empty()) {
            continue;
        }
        // A full super index fails the close, which caps each stream at kSuperEntries RIFFs.
        if (stream.Super.size() >= kSuperEntries) {
            return false;
        }
        std::string ix;
        Put(ix, 2, 2); // longs per entry
        Put(ix, 0, 1);
        Put(ix, kIndexOfChunks, 1);
        Put(ix, stream.InRiff.size(), 4);
        ix += stream.ChunkId;
        // The base offset, against which each entry stores its data offset in 32 bits.
        Put(ix, base, 8);
        Put(ix, 0, 4);
        uint64_t ticks = 0;
        for (const IndexEntry& entry : stream.InRiff) {
            Put(ix, entry.Offset - base, 4);
            Put(ix, entry.Size, 4); // the top bit clear: a key frame
            // One tick per video chunk, or bytes over the block alignment for sound: 4400 bytes at
            // alignment 4 give 1100.
            ticks += n == 0 ? 1 : entry.Size / static_cast<uint32_t>(sound_->BlockAlign);
        }
        const std::string id = "ix0" + std::to_string(n);
        // Takes the ix chunk's position before it is appended, and its size including the 8-byte
        // header.
        SuperEntry super{Position(), static_cast<uint32_t>(8 + ix.size()), static_cast<uint32_t>(ticks)};
        if (!file_.Append(Chunk(id, ix))) {
            return false;
        }
        stream.Super.push_back(super);
        stream.InRiff.clear();
    }
    std::string size;
    // The movi size counts from the type field to the current end, including the ix chunks just
    // appended.
    Put(size, Position() - (moviStart_ + 8), 4);
    if (!file_.WriteAt(moviStart_ + 4, size)) {
        return false;
    }
    // Only the first RIFF gets idx1 and fixes the frame count the main header reports.
    if (riffs_.size() == 1) {
        firstRiffFrames_ = static_cast<uint32_t>(streams_[0].Ticks);
        std::string idx1;
        idx1.reserve(idx1_.size() * 16);
        for (const Idx1Entry& entry : idx1_) {
            idx1 += entry.ChunkId;
            Put(idx1, kAviifKeyFrame, 4);
            // Offset points at the data, so subtracting 8 reaches the chunk header: data at
            // base+20 gives 12.
            Put(idx1, entry.Offset - 8 - base, 4); // the chunk's header, from 'movi'
            Put(idx1, entry.Size, 4);
        }
        idx1_.clear();
        // Memory is freed here because AddChunk stops collecting idx1 entries once a second RIFF
        // exists.
        idx1_.shrink_to_fit();
        if (!file_.Append(Chunk("idx1", idx1))) {
            return false;
        }
    }
    size.clear();
    // The RIFF size excludes its own 8-byte header.
    Put(size, Position() - riffs_.back() - 8, 4);
    return file_.WriteAt(riffs_.back() + 4, size);
}

bool AviFileWriter::AddChunk(size_t n, std::string_view data) {
    // Larger data is refused so its size, header and pad still fit the 32-bit fields.
    if (!open_ || data.size() > 0xFFFFFFF0u) {
        return false;
    }
    const uint64_t chunk = 8 + data.size() + (data.size() & 1);
    // What the RIFF would hold with this chunk: its chunks, the standard indexes and, in the
    // first, idx1. A RIFF always takes at least one chunk.
    uint64_t indexes = 0;
    size_t chunksInRiff = 0;
    for (size_t i = 0; i < streams_.size(); ++i) {
        // The stream receiving this chunk is counted one entry ahead; each ix chunk costs 32 bytes
        // plus 8 per entry.
        const size_t entries = streams_[i].InRiff.size() + (i == n ? 1 : 0);
        chunksInRiff += streams_[i].InRiff.size();
        if (entries > 0) {
            indexes += 32 + 8 * static_cast<uint64_t>(entries);
        }
    }
    if (riffs_.size() == 1) {
        // In the first RIFF, idx1 adds 8 bytes of header plus 16 per entry, including the new one.
        indexes += 8 + 16 * static_cast<uint64_t>(idx1_.size() + 1);
    }
    // A RIFF holding chunks is closed when this chunk and the indexes would pass riffLimit_; an
    // empty RIFF takes the chunk even if it alone passes the limit.
    if (chunksInRiff > 0 && Position() - riffs_.back() + chunk + indexes > riffLimit_) {
        if (!CloseRiff() || !StartRiff()) {
            return false;
        }
    }
    Stream& stream = streams_[n];
    // The offset is past the 8-byte header, pointing at the data, which both index kinds derive
    // from.
    const IndexEntry entry{Position() + 8, static_cast<uint32_t>(data.size())};
    std::string header(stream.ChunkId);
    Put(header, data.size(), 4);
    if (!file_.Append(header) || !file_.Append(data) ||
        ((data.size() & 1) && !file_.Append(std::string(1, '\0')))) {
        return false;
    }
    stream.InRiff.push_back(entry);
    stream.LargestChunk = std::max(stream.LargestChunk, entry.Size);
    stream.Ticks += n == 0 ? 1 : data.size() / static_cast<uint32_t>(sound_->BlockAlign);
    if (riffs_.size() == 1) {
        // idx1 entries are collected only while the first RIFF is open.
        idx1_.push_back({stream.ChunkId, entry.Offset, entry.Size});
    }
    return true;
}

bool AviFileWriter::AddVideoFrame(std::string_view pixels) {
    return AddChunk(0, pixels);
}

bool AviFileWriter::AddSound(std::string_view samples) {
    // Sound comes only in whole blocks, so tick counts stay exact; an empty buffer succeeds
    // without writing a chunk.
    if (!sound_ || sound_->BlockAlign <= 0 || samples.size() % static_cast<size_t>(sound_->BlockAlign) != 0) {
        return false;
    }
    return samples.empty() || AddChunk(1, samples);
}

bool AviFileWriter::Finish() {
    if (!open_) {
        return false;
    }
    // open_ is cleared first, so after a failed Finish later adds and Finish calls fail.
    open_ = false;
    // The headers are rewritten last, now holding the final tick counts, largest chunks and super
    // index entries.
    return CloseRiff() && file_.WriteAt(12, Headers());
}
