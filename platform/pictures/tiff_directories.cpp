#include "platform/pictures/tiff_directories.h"

#include "platform/bytes/saturating.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/png_chunks.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace platform {
namespace {

// Up to this many bytes of decoded pages (32 bits a pixel), strips, tiles and pages that share
// bytes each unpack them anew, as other readers show them (some writers share one blank strip);
// past it, bytes that are shared bind: each is credited once, so that a small file cannot cost
// much more than its bytes can hold.
constexpr uint64_t kSharedBytesDecodeFreely = uint64_t{64} << 20;

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// Whole bytes of `count` values of `bits` bits each, saturating.
uint64_t BitsToBytes(uint64_t count, uint64_t bits) {
    const uint64_t total = SaturatingMul(count, bits);
    return total == UINT64_MAX ? UINT64_MAX : CeilDiv(total, 8);
}

class TiffBytes {
public:
    explicit TiffBytes(std::string_view bytes)
        : bytes_(bytes), bigEndian_(!bytes.empty() && bytes[0] == 'M') {}
    bool Has(uint64_t at, uint64_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
    uint64_t Size() const { return bytes_.size(); }
    // An unsigned number of `n` bytes at `at`, in the file's byte order; Has(at, n) holds.
    uint64_t Read(uint64_t at, int n) const {
        uint64_t value = 0;
        for (int i = 0; i < n; ++i) {
            const auto byte =
                static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at + static_cast<uint64_t>(i)]));
            value = bigEndian_ ? value << 8 | byte : value | byte << (8 * i);
        }
        return value;
    }

private:
    std::string_view bytes_;
    bool bigEndian_;
};

struct Entry {
    bool present = false;
    uint16_t type = 0;
    uint32_t count = 0;
    uint64_t valuesAt = 0; // the entry's own value field when the values fit its four bytes
};

// Bytes of one value of a field type; 0 for a type classic TIFF does not have.
int TypeBytes(uint16_t type) {
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

// Value `index` of an entry of whole numbers (BYTE, SHORT, LONG or IFD, or a signed one that is not
// negative); false for other types and values outside the bytes.
bool Number(const TiffBytes& file, const Entry& entry, uint64_t index, uint64_t& value) {
    if (!entry.present || index >= entry.count)
        return false;
    const bool signedType = entry.type == 6 || entry.type == 8 || entry.type == 9;
    const bool whole =
        signedType || entry.type == 1 || entry.type == 3 || entry.type == 4 || entry.type == 13;
    if (!whole)
        return false;
    const int n = TypeBytes(entry.type);
    const uint64_t at = entry.valuesAt + index * static_cast<uint64_t>(n);
    if (!file.Has(at, static_cast<uint64_t>(n)))
        return false;
    value = file.Read(at, n);
    return !(signedType && (value >> (8 * n - 1)) != 0);
}

// The fields of one directory that say what its page is and where its data lies.
struct Directory {
    Entry width, height, bitsPerSample, compression, photometric, stripOffsets, samplesPerPixel, rowsPerStrip,
        stripByteCounts, planarConfig, tileWidth, tileLength, tileOffsets, tileByteCounts, extraSamples,
        sampleFormat;
    uint64_t entries = 0;
    uint64_t next = 0; // the next directory's offset; 0 ends the chain

    Entry* Field(uint64_t tag) {
        switch (tag) {
        case 256:
            return &width;
        case 257:
            return &height;
        case 258:
            return &bitsPerSample;
        case 259:
            return &compression;
        case 262:
            return &photometric;
        case 273:
            return &stripOffsets;
        case 277:
            return &samplesPerPixel;
        case 278:
            return &rowsPerStrip;
        case 279:
            return &stripByteCounts;
        case 284:
            return &planarConfig;
        case 322:
            return &tileWidth;
        case 323:
            return &tileLength;
        case 324:
            return &tileOffsets;
        case 325:
            return &tileByteCounts;
        case 338:
            return &extraSamples;
        case 339:
            return &sampleFormat;
        default:
            return nullptr;
        }
    }
};

enum class DirectoryRead { Read, Outside, Empty };

// The directory at `at`, unless it does not lie whole within the bytes or holds no entry. The
// next directory's offset may be cut off: the chain then ends there.
DirectoryRead ReadDirectory(const TiffBytes& file, uint64_t at, Directory& directory) {
    if (!file.Has(at, 2))
        return DirectoryRead::Outside;
    directory.entries = file.Read(at, 2);
    if (directory.entries == 0)
        return DirectoryRead::Empty;
    if (!file.Has(at + 2, directory.entries * 12))
        return DirectoryRead::Outside;
    for (uint64_t i = 0; i < directory.entries; ++i) {
        const uint64_t entryAt = at + 2 + i * 12;
        Entry* field = directory.Field(file.Read(entryAt, 2));
        if (field == nullptr || field->present) // the first of a repeated field holds
            continue;
        field->present = true;
        field->type = static_cast<uint16_t>(file.Read(entryAt + 2, 2));
        field->count = static_cast<uint32_t>(file.Read(entryAt + 4, 4));
        const uint64_t bytes = static_cast<uint64_t>(TypeBytes(field->type)) * field->count;
        field->valuesAt = bytes <= 4 ? entryAt + 8 : file.Read(entryAt + 8, 4);
    }
    const uint64_t nextAt = at + 2 + directory.entries * 12;
    directory.next = file.Has(nextAt, 4) ? file.Read(nextAt, 4) : 0;
    return DirectoryRead::Read;
}

uint32_t NumberOr(const TiffBytes& file, const Entry& entry, uint32_t fallback) {
    uint64_t value = 0;
    return Number(file, entry, 0, value) && value <= UINT32_MAX ? static_cast<uint32_t>(value) : fallback;
}

// The most bytes `compressed` bytes unpack to with the page's compression, for pixels of
// `sampleBits`; UINT64_MAX where the compression sets no useful bound (fax, LZMA and the rest).
uint64_t MostUnpackedBytes(uint32_t compression, uint64_t compressed, uint64_t sampleBits) {
    switch (compression) {
    case 1: // none
        return compressed;
    case 5:
        return MostTiffLzwBytes(compressed);
    case 8:
    case 32946: // deflate
        return MostInflatedBytes(compressed);
    case 32773: // PackBits: two bytes repeat one byte at most 128 times
        return SaturatingMul(compressed, 64);
    case 7: // JPEG: each 8 x 8 block of brightness takes two bits at least; a strip cut short
            // still shows, while it holds a quarter of them
        return SaturatingMul(SaturatingMul(compressed + 1, 16 * 64), sampleBits) / 8;
    default:
        return UINT64_MAX;
    }
}

// The bytes of the file that the strips and tiles of the pages read so far cover, each counted
// once, what they are credited and what those pages' rows take.
class ByteLedger {
public:
    struct Claim {
        uint64_t newBytes = 0;   // covered by no page before
        uint64_t rangeBytes = 0; // of all the ranges, each counted as often as it is listed
        uint64_t credit = 0;     // what the new bytes unpack to at most
    };

    // Claims the ranges (offset, length) of one page's strips or tiles, packed with `compression`.
    // Ranges that overlap are one stream of bytes; ranges that only touch stay streams of their own.
    Claim ClaimRanges(std::vector<std::pair<uint64_t, uint64_t>>& ranges, uint32_t compression,
                      uint64_t sampleBits) {
        std::sort(ranges.begin(), ranges.end());
        Claim claim;
        uint64_t start = 0;
        uint64_t end = 0;
        const auto claimMerged = [&] {
            if (end > start)
                ClaimOne(start, end, compression, sampleBits, claim);
        };
        for (const auto& [offset, length] : ranges) {
            claim.rangeBytes = SaturatingAdd(claim.rangeBytes, length);
            if (length == 0) // a strip of no bytes unpacks to nothing
                continue;
            if (offset < end) {
                end = std::max(end, offset + length);
                continue;
            }
            claimMerged();
            start = offset;
            end = offset + length;
        }
        claimMerged();
        return claim;
    }

    // Adds a page's credit and the bytes its rows take.
    void Book(uint64_t credit, uint64_t needed) {
        credit_ = SaturatingAdd(credit_, credit);
        needed_ = SaturatingAdd(needed_, needed);
    }

    // Whether the rows of the pages booked so far fit what their bytes, each counted once, can
    // unpack to.
    bool Fits() const { return needed_ <= credit_; }
    uint64_t Credit() const { return credit_; }
    uint64_t Needed() const { return needed_; }

private:
    // The parts of [start, end) no earlier range covers are credited, as streams of their own.
    void ClaimOne(uint64_t start, uint64_t end, uint32_t compression, uint64_t sampleBits, Claim& claim) {
        auto it = claimed_.upper_bound(start);
        if (it != claimed_.begin() && std::prev(it)->second >= start)
            --it;
        uint64_t at = start;
        uint64_t mergedStart = start;
        uint64_t mergedEnd = end;
        while (it != claimed_.end() && it->first <= end) {
            if (it->first > at)
                Credit(it->first - at, compression, sampleBits, claim);
            at = std::max(at, it->second);
            mergedStart = std::min(mergedStart, it->first);
            mergedEnd = std::max(mergedEnd, it->second);
            it = claimed_.erase(it);
        }
        if (at < end)
            Credit(end - at, compression, sampleBits, claim);
        claimed_.emplace(mergedStart, mergedEnd);
    }

    static void Credit(uint64_t bytes, uint32_t compression, uint64_t sampleBits, Claim& claim) {
        claim.newBytes += bytes;
        claim.credit = SaturatingAdd(claim.credit, MostUnpackedBytes(compression, bytes, sampleBits));
    }

    std::map<uint64_t, uint64_t> claimed_; // start -> end; apart from each other
    uint64_t credit_ = 0;
    uint64_t needed_ = 0;
};

// Strips or tiles that cannot unpack to what their rows need: one of them, or, where they share
// bytes with each other or with pages before, all of them together.
struct Shortfall {
    uint64_t chunks = 0;            // strips or tiles of the page
    uint64_t declared = UINT64_MAX; // where the table declares fewer: how many it declares
    uint64_t index = 0;             // counted from 0
    uint64_t bytes = 0;             // the compressed bytes it has (of all: those no page covered before)
    uint64_t most = 0;              // what they unpack to at most
    uint64_t needed = 0;            // what its rows need at least
    bool shared = false;            // all of them together
    bool unbounded = false;         // shared, of a compression that sets no bound
};

enum class DataCheck { Fits, Short, NoData, OverBudget };

// Whether every strip or tile of the page can unpack to what its rows need, each on its own, and,
// where `sharedBind`, the rows of every page so far to what their bytes can, each byte credited
// once across the pages (`ledger`). Each strip costs one unit of `budget` (the entries a
// well-formed file holds are fewer than its bytes; pages that share their tables can ask for
// more), and the check ends when it runs out.
DataCheck CheckData(const TiffBytes& file, const Directory& directory, const TiffPage& page, uint64_t& budget,
                    bool sharedBind, ByteLedger& ledger, Shortfall& shortfall) {
    const Entry& offsets = page.Tiled() ? directory.tileOffsets : directory.stripOffsets;
    const Entry& counts = page.Tiled() ? directory.tileByteCounts : directory.stripByteCounts;
    uint64_t firstOffset = 0;
    if (!Number(file, offsets, 0, firstOffset))
        return DataCheck::NoData;
    const bool planes = page.planarConfig == 2;
    // Bits of what a pixel's samples unpack to at least; of YCbCr, which may be subsampled, the
    // brightness alone.
    const uint64_t sampleBits = static_cast<uint64_t>(page.bitsPerSample) *
                                (planes || page.photometric == 6 ? 1 : page.samplesPerPixel);
    uint64_t perPlane = 0;
    uint64_t rowsPerChunk = 0;
    if (page.Tiled()) {
        perPlane = SaturatingMul(CeilDiv(page.width, page.tileWidth), CeilDiv(page.height, page.tileLength));
    } else {
        rowsPerChunk =
            page.rowsPerStrip == 0 || page.rowsPerStrip > page.height ? page.height : page.rowsPerStrip;
        perPlane = CeilDiv(page.height, rowsPerChunk);
    }
    const uint64_t chunks = SaturatingMul(perPlane, planes ? page.samplesPerPixel : 1);
    shortfall.chunks = chunks;
    // The library reads as many as the page has, and finds those missing from the table empty.
    if (chunks > offsets.count) {
        shortfall.declared = offsets.count;
        return DataCheck::Short;
    }
    if (chunks > budget)
        return DataCheck::OverBudget;
    budget -= chunks;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    uint64_t pageNeeded = 0;
    for (uint64_t i = 0; i < chunks; ++i) {
        uint64_t offset = 0;
        if (!Number(file, offsets, i, offset))
            return DataCheck::NoData;
        uint64_t needed = 0;
        if (page.Tiled()) {
            needed = SaturatingMul(page.tileLength, BitsToBytes(page.tileWidth, sampleBits));
        } else {
            const uint64_t row = (i % perPlane) * rowsPerChunk;
            needed =
                SaturatingMul(std::min(rowsPerChunk, page.height - row), BitsToBytes(page.width, sampleBits));
        }
        const uint64_t left = offset < file.Size() ? file.Size() - offset : 0;
        uint64_t declared = 0;
        if (counts.present && !Number(file, counts, i, declared))
            return DataCheck::NoData;
        // The library estimates the counts a file leaves out, and the count of one strip that
        // looks wrong, to reach as far as the file does.
        const bool uncompressed = page.compression == 1;
        const bool estimated =
            !counts.present || (chunks == 1 && ((declared == 0 && offset != 0) ||
                                                (uncompressed && (declared > left || declared < needed))));
        const uint64_t bytes = estimated ? left : std::min(declared, left);
        const uint64_t most = MostUnpackedBytes(page.compression, bytes, sampleBits);
        if (needed > most) {
            shortfall = Shortfall{chunks, UINT64_MAX, i, bytes, most, needed, false};
            return DataCheck::Short;
        }
        ranges.emplace_back(offset, bytes);
        pageNeeded = SaturatingAdd(pageNeeded, needed);
    }
    const ByteLedger::Claim claim = ledger.ClaimRanges(ranges, page.compression, sampleBits);
    // What a compression that sets no bound unpacks to is bounded by the pixel limits alone, and
    // bytes it shares bound nothing: where shared bytes bind, each strip has bytes of its own.
    const bool bounded = MostUnpackedBytes(page.compression, 0, sampleBits) != UINT64_MAX;
    if (!bounded) {
        if (sharedBind && claim.newBytes < claim.rangeBytes) {
            shortfall = Shortfall{chunks, UINT64_MAX, 0, claim.newBytes, UINT64_MAX, pageNeeded, true, true};
            return DataCheck::Short;
        }
        return DataCheck::Fits;
    }
    ledger.Book(claim.credit, pageNeeded);
    if (sharedBind && !ledger.Fits()) {
        shortfall = Shortfall{chunks, UINT64_MAX, 0, claim.newBytes, ledger.Credit(), ledger.Needed(), true};
        return DataCheck::Short;
    }
    return DataCheck::Fits;
}

std::string ShortfallText(const TiffPage& page, const Shortfall& s, bool compressed) {
    std::string text = "（" + std::to_string(page.width) + "×" + std::to_string(page.height) + "）";
    if (s.declared != UINT64_MAX)
        return text + "分为 " + std::to_string(s.chunks) + " 段图像数据，而文件只声明了其中 " +
               std::to_string(s.declared) + " 段的位置。";
    if (s.unbounded)
        return text + "的 " + std::to_string(s.chunks) +
               " 段图像数据共用文件中的同一些字节；这么大的图片，每段图像数据都须有自己的字节。";
    if (s.shared) {
        text += "的 " + std::to_string(s.chunks) + " 段图像数据合计只有 " + std::to_string(s.bytes) +
                " 字节（重叠的字节只算一次），";
        if (compressed)
            text += "解压后至多 " + std::to_string(s.most) + " 字节，";
        return text + "而图片至少需要 " + std::to_string(s.needed) + " 字节。";
    }
    if (s.chunks > 1)
        text += "的第 " + std::to_string(s.index + 1) + " 段";
    text += "图像数据只有 " + std::to_string(s.bytes) + " 字节，";
    if (compressed)
        text += "解压后至多 " + std::to_string(s.most) + " 字节，";
    return text + "而" + (s.chunks > 1 ? "这一段" : "图片") + "至少需要 " + std::to_string(s.needed) +
           " 字节。";
}

} // namespace

uint64_t MostTiffLzwBytes(uint64_t compressed) {
    const uint64_t bits = SaturatingMul(compressed, 8);
    // The codes of one table, a width at a time: the old bit order widens a code later than the
    // new, and the later keeps the figure an upper bound.
    constexpr struct {
        uint64_t count;
        uint64_t width;
    } kWidths[] = {{255, 9}, {512, 10}, {1024, 11}, {kTiffLzwTableCodes - 1791, 12}};
    uint64_t codes = 0;
    uint64_t used = 0;
    for (const auto& [count, width] : kWidths) {
        const uint64_t fit = std::min(count, (bits - used) / width);
        codes += fit;
        used += fit * width;
        if (fit < count)
            break;
    }
    if (codes == 0)
        return 0;
    // 1 + 2 + ... + codes, at the rate of one table over every bit (rounded up).
    const uint64_t table = codes * (codes + 1) / 2;
    return SaturatingAdd(SaturatingMul(bits / used, table), ((bits % used) * table + used - 1) / used);
}

uint64_t TiffPage::StripBytes() const {
    const uint64_t pixelBytes = BitsToBytes(SaturatingMul(bitsPerSample, samplesPerPixel), 1);
    if (Tiled())
        return SaturatingMul(SaturatingMul(tileWidth, tileLength), pixelBytes);
    const uint64_t rows = rowsPerStrip == 0 || rowsPerStrip > height ? height : rowsPerStrip;
    return SaturatingMul(rows, BitsToBytes(width, SaturatingMul(bitsPerSample, samplesPerPixel)));
}

std::string TiffProblem(std::string_view bytes, TiffLayout* layout) {
    TiffLayout read;
    std::string problem;
    if (DetectPictureFormat(bytes) != PictureFormat::Tiff)
        problem = "不是TIFF图片。";
    else if (bytes.size() < 8)
        problem = "已损坏：文件头不完整。";
    const TiffBytes file(bytes);
    uint64_t at = problem.empty() ? file.Read(4, 4) : 0;
    if (problem.empty() && at == 0)
        problem = "已损坏：没有图像目录。";
    std::set<uint64_t> visited;
    ByteLedger ledger;
    uint64_t budget = bytes.size();
    uint64_t pixels = 0; // of the pages read
    while (at != 0 && read.pages.size() < static_cast<size_t>(kDecodeMaxFrames) &&
           visited.insert(at).second) {
        const bool first = read.pages.empty();
        Directory directory;
        const DirectoryRead reading = ReadDirectory(file, at, directory);
        if (reading != DirectoryRead::Read) {
            if (first)
                problem = reading == DirectoryRead::Empty ? "已损坏：它的图像目录是空的。"
                                                          : "已损坏：它的图像目录不在文件之内。";
            break;
        }
        if (!first) {
            if (directory.entries > budget)
                break;
            budget -= directory.entries;
        }
        TiffPage page;
        uint64_t width = 0;
        uint64_t height = 0;
        if (!Number(file, directory.width, 0, width) || !Number(file, directory.height, 0, height) ||
            width == 0 || height == 0 || width > UINT32_MAX || height > UINT32_MAX) {
            if (first)
                problem = "已损坏：它的图像目录没有声明图像的宽度和高度。";
            break;
        }
        page.width = static_cast<uint32_t>(width);
        page.height = static_cast<uint32_t>(height);
        page.directoryAt = at;
        page.bitsPerSample = NumberOr(file, directory.bitsPerSample, 1);
        page.samplesPerPixel = NumberOr(file, directory.samplesPerPixel, 1);
        if (page.bitsPerSample == 0 || page.samplesPerPixel == 0) {
            if (first)
                problem = page.bitsPerSample == 0 ? "已损坏：它的图像目录声明每个样本 0 位。"
                                                  : "已损坏：它的图像目录声明每个像素 0 个样本。";
            break;
        }
        page.photometric = NumberOr(file, directory.photometric, page.samplesPerPixel >= 3 ? 2 : 1);
        page.compression = NumberOr(file, directory.compression, 1);
        page.sampleFormat = NumberOr(file, directory.sampleFormat, 1);
        page.planarConfig = NumberOr(file, directory.planarConfig, 1);
        uint64_t extra = 0;
        page.extraSample =
            Number(file, directory.extraSamples, 0, extra) && extra <= 0xFFFF ? static_cast<int>(extra) : -1;
        page.rowsPerStrip = NumberOr(file, directory.rowsPerStrip, 0);
        if (directory.tileWidth.present && directory.tileLength.present) {
            page.tileWidth = NumberOr(file, directory.tileWidth, 0);
            page.tileLength = NumberOr(file, directory.tileLength, 0);
        }
        // The first page is read whole, whatever it costs: its tables lie within the bytes.
        uint64_t unbounded = UINT64_MAX;
        Shortfall shortfall;
        const bool sharedBind =
            SaturatingMul(SaturatingAdd(pixels, page.Pixels()), 4) > kSharedBytesDecodeFreely;
        const DataCheck data =
            CheckData(file, directory, page, first ? unbounded : budget, sharedBind, ledger, shortfall);
        if (data != DataCheck::Fits) {
            if (first && data == DataCheck::NoData)
                problem = "已损坏：它的图像目录没有声明图像数据在文件中的位置。";
            else if (first)
                problem = ShortfallText(page, shortfall, page.compression != 1);
            break;
        }
        // Pages past what the decoder takes are left out; the first is the picture, and is
        // measured whatever it declares.
        pixels = pixels > UINT64_MAX - page.Pixels() ? UINT64_MAX : pixels + page.Pixels();
        if (!first && (page.Pixels() > static_cast<uint64_t>(kDecodeMaxFramePixels) ||
                       pixels > static_cast<uint64_t>(kDecodeMaxTotalPixels)))
            break;
        read.pages.push_back(page);
        at = directory.next;
    }
    if (layout != nullptr)
        *layout = std::move(read);
    return problem;
}

} // namespace platform
