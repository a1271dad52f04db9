#include "tools/export/swf_movie.h"

#include "platform/bytes/little_endian.h"
#include "tools/export/swf_tags.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int kVersion = 8;
constexpr int kBodyLevel = 6;
constexpr size_t kOutStep = 1 << 16;

// A zlib stream into a growing string; `used` bytes of `out` are output.
class Deflater {
public:
    explicit Deflater(int level) { ok_ = deflateInit(&z_, level) == Z_OK; }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool ok() const { return ok_; }

    // Feeds `size` bytes; Z_FINISH also ends the stream.
    void Feed(std::string& out, const void* data, size_t size, int flush) {
        if (!ok_) {
            return;
        }
        const auto* p = static_cast<const unsigned char*>(data);
        do {
            const size_t chunk = std::min<size_t>(size, UINT_MAX / 2);
            z_.next_in = const_cast<unsigned char*>(p);
            z_.avail_in = static_cast<uInt>(chunk);
            p += chunk;
            size -= chunk;
            const int chunkFlush = size == 0 ? flush : Z_NO_FLUSH;
            for (;;) {
                Reserve(out, chunk / 2 + kOutStep);
                const int ret = deflate(&z_, chunkFlush);
                used_ = static_cast<size_t>(z_.next_out - reinterpret_cast<unsigned char*>(out.data()));
                if (ret == Z_STREAM_END) {
                    break;
                }
                if (ret != Z_OK && ret != Z_BUF_ERROR) {
                    ok_ = false;
                    return;
                }
                if (z_.avail_in == 0 && z_.avail_out != 0 && chunkFlush != Z_FINISH) {
                    break;
                }
            }
        } while (size > 0);
    }

    // Data that is compressed already is stored (level 0) rather than compressed a second time.
    void SetLevel(std::string& out, int level) {
        if (!ok_ || level == level_) {
            return;
        }
        for (;;) {
            Reserve(out, kOutStep);
            z_.avail_in = 0;
            const int ret = deflateParams(&z_, level, Z_DEFAULT_STRATEGY);
            used_ = static_cast<size_t>(z_.next_out - reinterpret_cast<unsigned char*>(out.data()));
            if (ret == Z_OK) {
                break;
            }
            if (ret != Z_BUF_ERROR) {
                ok_ = false;
                return;
            }
        }
        level_ = level;
    }

    // Makes room for the output of `input` bytes at once, rather than growing step by step.
    void Expect(std::string& out, size_t input) {
        if (ok_) {
            out.resize(std::max(out.size(), used_ + deflateBound(&z_, static_cast<uLong>(input))));
        }
    }

    // Output starts after `bytes` bytes the caller fills in later.
    void SkipAhead(std::string& out, size_t bytes) {
        out.resize(std::max(out.size(), used_ + bytes));
        used_ += bytes;
    }

    size_t used() const { return used_; }

private:
    // Gives the stream at least `room` bytes after what it has written.
    void Reserve(std::string& out, size_t room) {
        if (out.size() - used_ < room) {
            out.resize(used_ + std::max(room, out.size() / 2));
        }
        z_.next_out = reinterpret_cast<unsigned char*>(out.data()) + used_;
        z_.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - used_, UINT_MAX));
    }

    z_stream z_{};
    bool ok_ = false;
    int level_ = kBodyLevel;
    size_t used_ = 0;
};

void Append16(std::string& s, uint32_t v) {
    platform::AppendLittleEndian(s, v, 2);
}

} // namespace

// The part of the file after its 8-byte header: counted as written, compressed as it comes.
class SwfMovieBuilder::Body {
public:
    // The first eight bytes of the output are left for the file's header.
    Body() : deflater_(kBodyLevel) { deflater_.SkipAhead(out_, 8); }

    void Put(std::string_view bytes, bool compressedAlready = false) {
        deflater_.SetLevel(out_, compressedAlready ? 0 : kBodyLevel);
        deflater_.Feed(out_, bytes.data(), bytes.size(), Z_NO_FLUSH);
        length_ += bytes.size();
    }
    // Ends the stream; eight free bytes and the compressed body, or empty when zlib failed.
    std::string Finish() {
        deflater_.Feed(out_, nullptr, 0, Z_FINISH);
        if (!deflater_.ok()) {
            return {};
        }
        out_.resize(deflater_.used());
        return std::move(out_);
    }
    uint64_t length() const { return length_; }
    bool ok() const { return deflater_.ok(); }

private:
    Deflater deflater_;
    std::string out_;
    uint64_t length_ = 0;
};

SwfMovieBuilder::SwfMovieBuilder(int framesPerSecond, int width, int height, int frameCount)
    : body_(std::make_unique<Body>()) {
    std::string head = swf::Rect(0, width * swf::kTwipsPerPixel, 0, height * swf::kTwipsPerPixel);
    Append16(head, static_cast<uint32_t>(std::clamp(framesPerSecond, 1, 255)) << 8); // 8.8 fixed
    Append16(head, static_cast<uint32_t>(std::clamp(frameCount, 0, kSwfMaxFrames)));
    // No network access, no scripts, no metadata.
    swf::AppendTag(head, swf::TagFileAttributes, std::string(4, '\0'));
    swf::AppendTag(head, swf::TagSetBackgroundColor, std::string(3, '\xFF'));
    body_->Put(head);
}

SwfMovieBuilder::~SwfMovieBuilder() = default;

void SwfMovieBuilder::StartSound(const SwfSound& sound) {
    soundId_ = nextId_++;
    std::string define;
    Append16(define, static_cast<uint32_t>(soundId_));
    define.push_back(static_cast<char>(sound.Format << 4 | sound.RateCode << 2 | (sound.SixteenBit ? 2 : 0) |
                                       (sound.Stereo ? 1 : 0)));
    platform::AppendLittleEndian(define, sound.SampleCount, 4);
    std::string tags;
    swf::AppendTagHeader(tags, swf::TagDefineSound, static_cast<uint32_t>(define.size() + sound.Data.size()),
                         true);
    tags += define;
    body_->Put(tags);
    body_->Put(sound.Data, sound.Format == 2);
    // A movie played in a loop comes back here: the sound of the last round ends first, so
    // that the rounds never play over each other.
    std::string start;
    for (const int flags : {0x20, 0x00}) { // SyncStop, then a plain start
        std::string info;
        Append16(info, static_cast<uint32_t>(soundId_));
        info.push_back(static_cast<char>(flags));
        swf::AppendTag(start, swf::TagStartSound, info);
    }
    body_->Put(start);
}

SwfBitmap MakeSwfBitmap(const QImage& picture) {
    QImage argb = picture;
    if (argb.format() != QImage::Format_RGB32 && argb.format() != QImage::Format_ARGB32_Premultiplied) {
        argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    SwfBitmap bitmap;
    bitmap.Width = argb.width();
    bitmap.Height = argb.height();
    const int w = bitmap.Width;
    const int h = bitmap.Height;
    Deflater pixels(kSwfBitmapLevel);
    pixels.Expect(bitmap.Pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::vector<uint32_t> row(static_cast<size_t>(std::max(w, 1)));
    for (int line = 0; line < h; ++line) {
        const auto* src = reinterpret_cast<const uint32_t*>(argb.constScanLine(line));
        for (int i = 0; i < w; ++i) {
            row[static_cast<size_t>(i)] = __builtin_bswap32(src[i]); // 0xAARRGGBB stored as A R G B
        }
        pixels.Feed(bitmap.Pixels, row.data(), static_cast<size_t>(w) * 4,
                    line + 1 == h ? Z_FINISH : Z_NO_FLUSH);
    }
    if (h == 0) {
        pixels.Feed(bitmap.Pixels, nullptr, 0, Z_FINISH);
    }
    if (!pixels.ok()) {
        return {};
    }
    bitmap.Pixels.resize(pixels.used());
    return bitmap;
}

void SwfMovieBuilder::AddPicture(const SwfBitmap& bitmap, int x, int y, int frames) {
    const int w = bitmap.Width;
    const int h = bitmap.Height;
    const int bitmapId = nextId_++;
    const int shapeId = nextId_++;
    ++pictures_;
    failed_ = failed_ || bitmap.Pixels.empty();

    std::string define;
    Append16(define, static_cast<uint32_t>(bitmapId));
    define.push_back(5); // 32-bit ARGB
    Append16(define, static_cast<uint32_t>(w));
    Append16(define, static_cast<uint32_t>(h));
    std::string tags;
    swf::AppendTagHeader(tags, swf::TagDefineBitsLossless2,
                         static_cast<uint32_t>(define.size() + bitmap.Pixels.size()), true);
    tags += define;
    body_->Put(tags);
    body_->Put(bitmap.Pixels, true);

    // A rectangle of the picture's size filled with it, one bitmap pixel to a screen pixel.
    const int tw = w * swf::kTwipsPerPixel;
    const int th = h * swf::kTwipsPerPixel;
    std::string shape;
    Append16(shape, static_cast<uint32_t>(shapeId));
    shape += swf::Rect(0, tw, 0, th);
    shape.push_back(1);    // one fill style
    shape.push_back(0x43); // clipped bitmap, not smoothed: the pixels stay sharp
    Append16(shape, static_cast<uint32_t>(bitmapId));
    shape += swf::Matrix(swf::kTwipsPerPixel << 16, 0, 0);
    shape.push_back(0); // no line styles
    swf::BitWriter edges;
    edges.Unsigned(1, 4); // fill style bits
    edges.Unsigned(0, 4); // line style bits
    // Move to (0, 0) with fill style 1 on the right of the outline, drawn clockwise.
    edges.Unsigned(0b000101, 6);
    edges.Unsigned(1, 5);
    edges.Signed(0, 1);
    edges.Signed(0, 1);
    edges.Unsigned(1, 1);
    const auto edge = [&edges](int delta, bool vertical) {
        const int bits = std::max(2, swf::SignedBits(delta));
        edges.Unsigned(0b11, 2); // an edge, straight
        edges.Unsigned(static_cast<uint32_t>(bits - 2), 4);
        edges.Unsigned(0, 1); // along one axis
        edges.Unsigned(vertical ? 1 : 0, 1);
        edges.Signed(delta, bits);
    };
    edge(tw, false);
    edge(th, true);
    edge(-tw, false);
    edge(-th, true);
    edges.Unsigned(0, 6); // end of shape
    shape += edges.Take();
    std::string place;
    // The first picture is placed; every later one replaces the one at depth 1.
    place.push_back(static_cast<char>(pictures_ == 1 ? 0x06 : 0x07)); // matrix, character (, move)
    Append16(place, 1);
    Append16(place, static_cast<uint32_t>(shapeId));
    place += swf::Matrix(65536, x * swf::kTwipsPerPixel, y * swf::kTwipsPerPixel);

    tags.clear();
    swf::AppendTag(tags, swf::TagDefineShape, shape);
    swf::AppendTag(tags, swf::TagPlaceObject2, place);
    for (int i = 0; i < std::max(frames, 1); ++i) {
        swf::AppendTag(tags, swf::TagShowFrame, {});
    }
    framesShown_ += std::max(frames, 1);
    body_->Put(tags);
}

std::string SwfMovieBuilder::Finish() {
    std::string tail;
    if (soundId_ > 0) {
        std::string info;
        Append16(info, static_cast<uint32_t>(soundId_));
        info.push_back(0x20); // SyncStop
        swf::AppendTag(tail, swf::TagStartSound, info);
    }
    swf::AppendTag(tail, swf::TagEnd, {});
    body_->Put(tail);
    const uint64_t length = 8 + body_->length();
    std::string file = body_->Finish();
    if (failed_ || file.size() <= 8 || length > UINT32_MAX) {
        return {};
    }
    file.replace(0, 3, "CWS");
    file[3] = static_cast<char>(kVersion);
    platform::StoreLittleEndian(file.data() + 4, length, 4);
    return file;
}
