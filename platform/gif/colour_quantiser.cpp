/*
 * Reduces colours for GIF output: it builds an adaptive palette from pixels, measures how well a
 * palette fits, maps pixels onto it, and converts whole pictures to low colour depths.
 * BuildPalette first tries the exact distinct colours. When there are too many, it fills a
 * ColourHistogram, whose Palette runs median cut followed by k-means. NearestColour answers
 * nearest-entry queries with a search over entries sorted by green. CachedNearest puts a
 * per-thread direct-mapped table in front of it, and PaletteError and MapToPalette both look
 * colours up through that cache. ReduceColourDepth chains BuildPalette and MapToPalette and packs
 * the indices into an indexed QImage.
 */
#include "platform/gif/colour_quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace platform {
namespace {

// One colour for median cut and k-means: channel values as floats (a cell's mean when coarse, an
// exact 0..255 value otherwise) and the weight the colour carries.
struct Sample {
    float r, g, b;
    uint32_t count;
};

// Nearest palette entry in RGB distance. Entries are sorted by green so that a search can stop
// once the green difference alone exceeds the best distance found.
class NearestColour {
public:
    // Each entry keeps its original palette index, so Find answers in the caller's order rather
    // than the sorted one.
    explicit NearestColour(const std::vector<PaletteColour>& palette) {
        entries_.reserve(palette.size());
        for (size_t i = 0; i < palette.size(); ++i)
            entries_.push_back({palette[i].r, palette[i].g, palette[i].b, static_cast<int>(i)});
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.g < b.g; });
        // Where each green level starts in the sorted entries, in place of a search.
        size_t at = 0;
        // start_[level] ends as the index of the first entry whose green is at least level, or
        // entries_.size() when there is none. For example, greens {10, 50, 200} give start_[0..10]
        // = 0, start_[11..50] = 1, start_[51..200] = 2 and start_[201..255] = 3.
        for (int level = 0; level < 256; ++level) {
            while (at < entries_.size() && entries_[at].g < level)
                ++at;
            start_[size_t(level)] = static_cast<uint16_t>(at);
        }
    }

    // Scans outward from the first entry with green >= g, upward and then downward. Entries are
    // ordered by green, so once the green gap squared alone reaches the best full distance, no
    // later entry in that direction can win. Ties keep the entry met first, and an empty palette
    // gives 0.
    int Find(int r, int g, int b) const {
        if (entries_.empty())
            return 0;
        const auto start = entries_.begin() + start_[size_t(std::clamp(g, 0, 255))];
        int best = std::numeric_limits<int>::max();
        // Only a starting value: a non-empty palette always has at least one entry considered, and
        // its distance is below INT_MAX, so it replaces this.
        int bestIndex = entries_.front().index;
        auto consider = [&](const Entry& e) {
            const int dr = e.r - r, dg = e.g - g, db = e.b - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                bestIndex = e.index;
            }
        };
        for (auto it = start; it != entries_.end(); ++it) {
            const int dg = it->g - g;
            if (dg * dg >= best)
                break;
            consider(*it);
        }
        // Walks down from just below start, reusing the best distance found above, which usually
        // ends this loop after a few entries.
        for (auto it = start; it != entries_.begin();) {
            --it;
            const int dg = g - it->g;
            if (dg * dg >= best)
                break;
            consider(*it);
        }
        return bestIndex;
    }

private:
    struct Entry {
        int r, g, b;
        int index;
    };
    std::vector<Entry> entries_;
    // Indexed by green level 0..255 and filled in full by the constructor.
    std::array<uint16_t, 256> start_{};
};

// A direct-mapped cache in front of NearestColour: pictures repeat their colours a lot. The
// cache's storage belongs to the thread and is reused from one palette to the next; a generation
// number in each key tells the current palette's entries from older ones, so that it need not be
// cleared.
class CachedNearest {
public:
    // Bumps the thread's 8-bit generation. When it wraps to 0, every key is reset and counting
    // restarts at 1, so a key written by a palette 256 generations ago cannot match a current
    // lookup.
    explicit CachedNearest(const std::vector<PaletteColour>& palette) : nearest_(palette), store_(Store()) {
        if (++store_.generation == 0) {
            std::fill(store_.keys.begin(), store_.keys.end(), 0u);
            store_.generation = 1;
        }
        // The generation occupies bits 24..31 of each key, above the 24 RGB bits, so a stored key
        // matches only a colour looked up under this palette.
        generation_ = uint32_t(store_.generation) << 24;
    }
    uint8_t Find(int r, int g, int b) {
        const uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        // A multiplicative hash of the 24-bit colour: bits 16..31 of the 32-bit product pick one
        // of the 65536 slots. A colliding colour simply evicts the previous occupant.
        const uint32_t slot = ((rgb * 2654435761u) >> 16) & (kSize - 1);
        const uint32_t key = rgb | generation_;
        // A miss, whether from another colour or an older generation, recomputes the index and
        // overwrites the slot.
        if (store_.keys[slot] != key) {
            store_.keys[slot] = key;
            store_.values[slot] = static_cast<uint8_t>(nearest_.Find(r, g, b));
        }
        return store_.values[slot];
    }

private:
    static constexpr uint32_t kSize = 1u << 16;
    struct Storage {
        std::vector<uint32_t> keys = std::vector<uint32_t>(kSize, 0u);
        std::vector<uint8_t> values = std::vector<uint8_t>(kSize, 0);
        uint8_t generation = 0;
    };
    static Storage& Store() {
        // One table per thread, about 320 KB (65536 four-byte keys plus 65536 one-byte values). It
        // is allocated on first use and reused for the thread's life.
        thread_local Storage storage;
        return storage;
    }
    NearestColour nearest_;
    Storage& store_;
    uint32_t generation_ = 0;
};

// Up to `limit` distinct colours of the pixels, or nothing when there are more.
std::optional<std::vector<PaletteColour>> DistinctColours(const uint32_t* pixels, size_t count,
                                                          const uint8_t* skip, int limit) {
    // The list never grows past limit entries, so each new colour costs at most limit comparisons
    // in the linear find.
    std::vector<uint32_t> seen;
    seen.reserve(limit + 1);
    // No masked colour has bits above 23 set, so the first pixel never matches this. After that, a
    // repeat of the previous pixel skips the search entirely.
    uint32_t last = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        if (skip && skip[i])
            continue;
        const uint32_t rgb = pixels[i] & 0xFFFFFFu;
        if (rgb == last)
            continue;
        last = rgb;
        if (std::find(seen.begin(), seen.end(), rgb) != seen.end())
            continue;
        // A new colour beyond limit ends the scan: with limit 2 and colours A, B, C, reaching C
        // gives nullopt. Skipped pixels are never counted, so an all-skipped input gives an empty
        // palette.
        if (static_cast<int>(seen.size()) == limit)
            return std::nullopt;
        seen.push_back(rgb);
    }
    // Sorted by 0xRRGGBB value, so the result does not depend on pixel order.
    std::sort(seen.begin(), seen.end());
    std::vector<PaletteColour> out;
    for (uint32_t rgb : seen)
        out.push_back({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    return out;
}

// A range [begin, end) of one shared samples vector. Median cut keeps its boxes as disjoint ranges
// of that array and reorders samples only inside a box.
struct Box {
    size_t begin, end;
    double error; // count-weighted squared distance to the mean
    int axis;     // the channel with the widest spread
};

// Weighted sums give each channel's count-weighted sum of squared deviations as q - m*m/n, and the
// largest of the three picks the split axis, with ties going to red, then green. Example: counts 1
// and 3 at red 0 and 4 give n = 4, m = 12, q = 48, so var = 48 - 144/4 = 12.
Box MakeBox(std::vector<Sample>& s, size_t begin, size_t end) {
    double n = 0, m[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        const double w = s[i].count;
        const double v[3] = {s[i].r, s[i].g, s[i].b};
        n += w;
        for (int k = 0; k < 3; ++k) {
            m[k] += w * v[k];
            q[k] += w * v[k] * v[k];
        }
    }
    double var[3];
    for (int k = 0; k < 3; ++k)
        var[k] = q[k] - m[k] * m[k] / n;
    const int axis = var[0] >= var[1] && var[0] >= var[2] ? 0 : (var[1] >= var[2] ? 1 : 2);
    return {begin, end, var[0] + var[1] + var[2], axis};
}

// Median cut splits the box with the most error until there are maxColours boxes or no box can
// split. The boxes' weighted means then seed k-means. The returned palette can be shorter than the
// box count, because rounding may merge centres.
std::vector<PaletteColour> MedianCutKMeans(std::vector<Sample> samples, int maxColours) {
    std::vector<Box> boxes{MakeBox(samples, 0, samples.size())};
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split the box that carries the most error.
        int pick = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box of a single sample, or with zero error (all its samples the same colour), is
            // never picked.
            if (boxes[i].end - boxes[i].begin >= 2 && boxes[i].error > 0 &&
                (pick < 0 || boxes[i].error > boxes[pick].error))
                pick = static_cast<int>(i);
        }
        if (pick < 0)
            break;
        const Box box = boxes[pick];
        const int axis = box.axis;
        auto value = [axis](const Sample& x) {
            return axis == 0 ? x.r : axis == 1 ? x.g : x.b;
        };
        std::sort(samples.begin() + box.begin, samples.begin() + box.end,
                  [&](const Sample& a, const Sample& b) { return value(a) < value(b); });
        double total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += samples[i].count;
        // Cuts at the first sample where the running weight reaches half the box's weight, but
        // always leaves at least one sample on each side. For example, counts 1, 1, 6 end the loop
        // with cut = begin + 2, so the heavy sample forms a box of its own.
        double run = 0;
        size_t cut = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            run += samples[i].count;
            cut = i + 1;
            if (run >= total / 2)
                break;
        }
        // The picked box is replaced by its lower half and the upper half is appended, so the
        // ranges stay disjoint and still cover all samples.
        boxes[pick] = MakeBox(samples, box.begin, cut);
        boxes.push_back(MakeBox(samples, cut, box.end));
    }

    std::vector<std::array<double, 3>> centres;
    for (const Box& box : boxes) {
        double n = 0, r = 0, g = 0, b = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            n += samples[i].count;
            r += samples[i].count * samples[i].r;
            g += samples[i].count * samples[i].g;
            b += samples[i].count * samples[i].b;
        }
        centres.push_back({r / n, g / n, b / n});
    }

    // Rounds each centre to the nearest 0..255 value on every channel.
    auto toPalette = [&] {
        std::vector<PaletteColour> palette;
        for (const auto& c : centres)
            palette.push_back({uint8_t(std::clamp(c[0] + 0.5, 0.0, 255.0)),
                               uint8_t(std::clamp(c[1] + 0.5, 0.0, 255.0)),
                               uint8_t(std::clamp(c[2] + 0.5, 0.0, 255.0))});
        return palette;
    };

    // k-means passes move each colour to the centre of the samples nearest to it, until the
    // colours hardly move.
    for (int pass = 0; pass < 10; ++pass) {
        // Each pass rebuilds NearestColour from the rounded centres and assigns every sample, by
        // its own rounded colour, to the nearest one. A centre that receives no samples keeps its
        // position.
        const std::vector<PaletteColour> palette = toPalette();
        const NearestColour nearest(palette);
        std::vector<std::array<double, 4>> acc(centres.size(), {0, 0, 0, 0});
        for (const Sample& s : samples) {
            auto& a = acc[nearest.Find(int(s.r + 0.5f), int(s.g + 0.5f), int(s.b + 0.5f))];
            a[0] += s.count * double(s.r);
            a[1] += s.count * double(s.g);
            a[2] += s.count * double(s.b);
            a[3] += s.count;
        }
        double moved = 0;
        for (size_t i = 0; i < centres.size(); ++i) {
            if (acc[i][3] > 0) {
                const std::array<double, 3> c = {acc[i][0] / acc[i][3], acc[i][1] / acc[i][3],
                                                 acc[i][2] / acc[i][3]};
                moved = std::max({moved, std::abs(c[0] - centres[i][0]), std::abs(c[1] - centres[i][1]),
                                  std::abs(c[2] - centres[i][2])});
                centres[i] = c;
            }
        }
        // Ends after at most 10 passes, or sooner once no centre moved by a quarter step or more
        // on any channel.
        if (moved < 0.25)
            break;
    }
    std::vector<PaletteColour> palette = toPalette();
    // Sorting and then applying unique removes centres that rounded to the same colour.
    std::sort(palette.begin(), palette.end(), [](const PaletteColour& a, const PaletteColour& b) {
        return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
    });
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

} // namespace

namespace {
// An exact entry packs the colour into the high 32 bits and its count into the low 32. Counts
// saturate at this mask.
constexpr uint64_t kCountMask = 0xFFFFFFFFu;
} // namespace

// The default cell resolution: 6 bits per channel, giving 2^18 cells.
constexpr int kCellBits = 6;

// Keeps the top cellBits_ bits of each channel and concatenates them as r, g, b. At 6 bits, (200,
// 100, 50) becomes (50, 25, 12), which is cell 50*4096 + 25*64 + 12 = 206412.
size_t ColourHistogram::CellOf(uint32_t r, uint32_t g, uint32_t b) const {
    const int shift = 8 - cellBits_;
    return (size_t(r >> shift) << (2 * cellBits_)) | (size_t(g >> shift) << cellBits_) | size_t(b >> shift);
}

// Stores channel sums weighted by count rather than a single colour, so the cell's mean can be
// recovered and merged without loss.
void ColourHistogram::AddToCells(uint32_t rgb, uint64_t n) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    Cell& c = cells_[CellOf(r, g, b)];
    c.n += n;
    c.r += r * n;
    c.g += g * n;
    c.b += b * n;
}

// A cell of another histogram, into the cell of its mean colour.
void ColourHistogram::AddCell(const Cell& cell) {
    if (!cell.n)
        return;
    // Used when two histograms' cell sizes differ: the whole cell moves to wherever its mean falls
    // at this histogram's resolution, and its spread is lost.
    Cell& c = cells_[CellOf(uint32_t(cell.r / cell.n), uint32_t(cell.g / cell.n), uint32_t(cell.b / cell.n))];
    c.n += cell.n;
    c.r += cell.r;
    c.g += cell.g;
    c.b += cell.b;
}

// Once the histogram is coarse, later calls do nothing, so the first cell size chosen stays. The
// exact list is folded into cells and its memory released.
void ColourHistogram::MakeCoarse(int cellBits) {
    if (coarse_)
        return;
    cellBits_ = cellBits;
    cells_.assign(size_t(1) << (3 * cellBits_), Cell{});
    for (uint64_t e : exact_)
        AddToCells(uint32_t(e >> 32), e & kCountMask);
    exact_.clear();
    exact_.shrink_to_fit();
    coarse_ = true;
}

// A two-pointer merge of two lists, each sorted by colour with each colour at most once. Equal
// colours add their counts, saturating at kCountMask, so the result is again sorted and unique.
// Once it exceeds maxExact_ colours, the histogram turns coarse at 6 bits.
void ColourHistogram::MergeExact(const std::vector<uint64_t>& sorted) {
    std::vector<uint64_t> merged;
    merged.reserve(exact_.size() + sorted.size());
    size_t i = 0, j = 0;
    while (i < exact_.size() || j < sorted.size()) {
        if (j == sorted.size() || (i < exact_.size() && (exact_[i] >> 32) < (sorted[j] >> 32))) {
            merged.push_back(exact_[i++]);
        } else if (i == exact_.size() || (sorted[j] >> 32) < (exact_[i] >> 32)) {
            merged.push_back(sorted[j++]);
        } else {
            const uint64_t n =
                std::min<uint64_t>((exact_[i] & kCountMask) + (sorted[j] & kCountMask), kCountMask);
            merged.push_back((exact_[i] & ~kCountMask) | n);
            ++i;
            ++j;
        }
    }
    exact_ = std::move(merged);
    if (exact_.size() > maxExact_)
        MakeCoarse(kCellBits);
}

void ColourHistogram::Add(const uint32_t* pixels, size_t count, const uint8_t* skip, uint32_t weight) {
    weight = std::max<uint32_t>(weight, 1);
    // While the histogram is exact, any batch above 4096 pixels is sampled first: every
    // (count/4096 + 1)-th pixel, so at most 4096 of them.
    if (!coarse_ && count > 4096) {
        // A sample tells a photograph or noise (nearly every pixel its own colour) from flat
        // artwork before sorting all of it.
        std::vector<uint32_t> sample;
        const size_t step = count / 4096 + 1;
        for (size_t i = 0; i < count; i += step) {
            if (!(skip && skip[i]))
                sample.push_back(pixels[i] & 0xFFFFFFu);
        }
        std::sort(sample.begin(), sample.end());
        const size_t distinct = size_t(std::unique(sample.begin(), sample.end()) - sample.begin());
        // If more than half the samples are distinct and at least 1024 were taken, the histogram
        // switches to noiseCellBits_ cells before any run list is built.
        if (distinct * 2 > sample.size() && sample.size() >= 1024)
            MakeCoarse(noiseCellBits_);
    }
    if (coarse_) {
        for (size_t i = 0; i < count; ++i) {
            if (!(skip && skip[i]))
                AddToCells(pixels[i] & 0xFFFFFFu, weight);
        }
        return;
    }
    // Flat artwork repeats a colour along a row, so runs are counted rather than pixels.
    std::vector<uint64_t> runs;
    uint32_t current = 0;
    uint64_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        if (skip && skip[i])
            continue;
        const uint32_t rgb = pixels[i] & 0xFFFFFFu;
        // A run ends at a colour change or after kCountMask pixels. Skipped pixels do not break a
        // run.
        if (length > 0 && rgb == current && length < kCountMask) {
            ++length;
            continue;
        }
        if (length > 0)
            runs.push_back((uint64_t(current) << 32) | length);
        current = rgb;
        length = 1;
    }
    if (length > 0)
        runs.push_back((uint64_t(current) << 32) | length);
    // Sorting the packed values orders runs by colour, then by length, and the loop folds equal
    // colours together in place. Example: A A B A gives runs (A,2), (B,1), (A,1), which sort to
    // (A,1), (A,2), (B,1) and fold to (A,3), (B,1).
    std::sort(runs.begin(), runs.end());
    size_t out = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (out > 0 && (runs[out - 1] >> 32) == (runs[i] >> 32)) {
            const uint64_t n =
                std::min<uint64_t>((runs[out - 1] & kCountMask) + (runs[i] & kCountMask), kCountMask);
            runs[out - 1] = (runs[out - 1] & ~kCountMask) | n;
        } else {
            runs[out++] = runs[i];
        }
    }
    runs.resize(out);
    // The weight is applied once per colour after folding, saturating at kCountMask.
    if (weight > 1) {
        for (uint64_t& run : runs)
            run = (run & ~kCountMask) | std::min<uint64_t>((run & kCountMask) * weight, kCountMask);
    }
    MergeExact(runs);
}

void ColourHistogram::Merge(const ColourHistogram& other) {
    if (!coarse_ && !other.coarse_) {
        MergeExact(other.exact_);
        return;
    }
    // Otherwise the result is coarse: at the other histogram's cell size if that one is coarse,
    // else at 6 bits. If this histogram is already coarse, its own size stays.
    MakeCoarse(other.coarse_ ? other.cellBits_ : kCellBits);
    // Different cell sizes re-bin each cell by its mean, equal sizes add cell by cell, and an
    // exact other histogram adds colour by colour.
    if (other.coarse_ && other.cellBits_ != cellBits_) {
        for (const Cell& cell : other.cells_)
            AddCell(cell);
    } else if (other.coarse_) {
        for (size_t i = 0; i < cells_.size(); ++i) {
            cells_[i].n += other.cells_[i].n;
            cells_[i].r += other.cells_[i].r;
            cells_[i].g += other.cells_[i].g;
            cells_[i].b += other.cells_[i].b;
        }
    } else {
        for (uint64_t e : other.exact_)
            AddToCells(uint32_t(e >> 32), e & kCountMask);
    }
}

std::vector<PaletteColour> ColourHistogram::Palette(int maxColours) const {
    std::vector<Sample> samples;
    if (coarse_) {
        uint64_t total = 0;
        for (const Cell& c : cells_)
            total += c.n;
        // Weights stay within 32 bits however many pixels were counted.
        const uint64_t scale = (total >> 31) + 1;
        for (const Cell& c : cells_) {
            if (c.n)
                samples.push_back({float(double(c.r) / c.n), float(double(c.g) / c.n),
                                   float(double(c.b) / c.n), uint32_t(std::max<uint64_t>(1, c.n / scale))});
        }
    } else {
        samples.reserve(exact_.size());
        for (uint64_t e : exact_) {
            const uint32_t rgb = uint32_t(e >> 32);
            samples.push_back({float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF),
                               uint32_t(std::min<uint64_t>(e & kCountMask, 0x7FFFFFFFu))});
        }
    }
    if (samples.empty())
        return {};
    maxColours = std::clamp(maxColours, 1, 256);
    // When the exact colours fit, they are returned as they are, in colour order, with no
    // clustering.
    if (!coarse_ && static_cast<int>(samples.size()) <= maxColours) {
        std::vector<PaletteColour> exact;
        for (const Sample& x : samples)
            exact.push_back({uint8_t(x.r), uint8_t(x.g), uint8_t(x.b)});
        return exact;
    }
    return MedianCutKMeans(std::move(samples), maxColours);
}

double PaletteError(const uint32_t* pixels, size_t count, const uint8_t* skip,
                    const std::vector<PaletteColour>& palette) {
    if (palette.empty())
        return 0;
    // Looks at every step-th pixel and multiplies the sum by step. For example, 100000 pixels give
    // step 13, so 7693 pixels are examined and the sum is multiplied by 13.
    CachedNearest nearest(palette);
    double sum = 0;
    // An estimate is enough to compare palettes: at most about 8 K pixels are looked at.
    const size_t step = count / 8192 + 1;
    for (size_t i = 0; i < count; i += step) {
        if (skip && skip[i])
            continue;
        const uint32_t p = pixels[i];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const PaletteColour& c = palette[nearest.Find(r, g, b)];
        sum += double((c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b));
    }
    return sum * double(step);
}

std::vector<PaletteColour> BuildPalette(const uint32_t* pixels, size_t count, const uint8_t* skip,
                                        int maxColours) {
    maxColours = std::clamp(maxColours, 1, 256);
    // Returns the exact colours when they fit. Otherwise a histogram counts at most 2^15 exact
    // colours and uses 5-bit cells if the picture looks like noise.
    if (auto exact = DistinctColours(pixels, count, skip, maxColours))
        return *exact;
    // A picture with very many colours (photographs, noise) is served as well by cells, and
    // much faster. One picture's table, unlike one for a whole animation, loses next to nothing
    // with coarser cells for noise, and takes an eighth of the memory and far less time.
    ColourHistogram histogram(size_t(1) << 15, 5);
    histogram.Add(pixels, count, skip);
    return histogram.Palette(maxColours);
}

void MapToPalette(const uint32_t* pixels, int width, int height, int stride, const uint8_t* skip,
                  uint8_t skipIndex, const std::vector<PaletteColour>& palette, bool dither, uint8_t* out,
                  int ditherStrength) {
    // A non-positive strength turns dithering off. A non-empty block with an empty palette is
    // filled entirely with skipIndex.
    if (ditherStrength <= 0)
        dither = false;
    if (width <= 0 || height <= 0)
        return;
    if (palette.empty()) {
        std::memset(out, skipIndex, size_t(width) * height);
        return;
    }
    CachedNearest nearest(palette);
    // Without dithering, each pixel is looked up on its own. out is always indexed width-wise,
    // whatever stride the input has.
    if (!dither) {
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = pixels + size_t(y) * stride;
            for (int x = 0; x < width; ++x) {
                const size_t o = size_t(y) * width + x;
                if (skip && skip[o]) {
                    out[o] = skipIndex;
                    continue;
                }
                const uint32_t p = row[x];
                out[o] = nearest.Find((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        }
        return;
    }
    // Errors in 1/16 units, one spare cell on each side of a row.
    std::vector<int> cur(size_t(width + 2) * 3, 0), next(size_t(width + 2) * 3, 0);
    // Rows alternate direction: even rows run left to right, odd rows right to left, and dir
    // points ahead. Error for column x lives at x + 1 in cur (this row) and next (the row below),
    // so both neighbours of an edge pixel stay inside the padded buffers.
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * stride;
        const bool leftToRight = (y % 2) == 0;
        const int dir = leftToRight ? 1 : -1;
        // The row below starts with no error; the swap at the end of the row makes it current.
        std::fill(next.begin(), next.end(), 0);
        for (int i = 0; i < width; ++i) {
            const int x = leftToRight ? i : width - 1 - i;
            const size_t o = size_t(y) * width + x;
            if (skip && skip[o]) {
                out[o] = skipIndex;
                continue;
            }
            const uint32_t p = row[x];
            const int src[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
            int want[3];
            // The pixel takes the error accumulated for it, in sixteenths, and the result is
            // clamped to 0..255 before the lookup.
            int* e = &cur[size_t(x + 1) * 3];
            for (int k = 0; k < 3; ++k)
                want[k] = std::clamp(src[k] + e[k] / 16, 0, 255);
            const uint8_t index = nearest.Find(want[0], want[1], want[2]);
            out[o] = index;
            const PaletteColour& c = palette[index];
            const int got[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) {
                // The error is measured from the clamped target and scaled by ditherStrength/16.
                // It is then split 7/16 ahead on this row, and 3/16, 5/16 and 1/16 behind, below
                // and ahead on the next row. Example: want 100, got 90 and strength 12 give err =
                // 7, so the next pixel gains 49/16 = 3 from this one.
                const int err = (want[k] - got[k]) * ditherStrength / 16;
                cur[size_t(x + 1 + dir) * 3 + k] += err * 7;
                next[size_t(x + 1 - dir) * 3 + k] += err * 3;
                next[size_t(x + 1) * 3 + k] += err * 5;
                next[size_t(x + 1 + dir) * 3 + k] += err * 1;
            }
        }
        std::swap(cur, next);
    }
}

// Reads every (height/64)-th row (every row when height is below 128), about 64 rows in all, and
// averages the absolute per-channel difference between horizontal neighbours. Alpha is ignored. A
// row alternating black and white gives 255, and pictures narrower than 2 pixels give 0.
double Roughness(const QImage& picture) {
    const QImage argb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() < 2 || argb.height() < 1)
        return 0;
    uint64_t sum = 0, n = 0;
    const int step = std::max(1, argb.height() / 64);
    for (int y = 0; y < argb.height(); y += step) {
        const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        for (int x = 1; x < argb.width(); ++x) {
            const uint32_t a = line[x - 1], b = line[x];
            sum += uint64_t(std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF)) +
                            std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF)) +
                            std::abs(int(a & 0xFF) - int(b & 0xFF)));
            n += 3;
        }
    }
    return n ? double(sum) / double(n) : 0;
}

QImage ReduceColourDepth(const QImage& picture, int bitsPerPixel, bool dither) {
    if (picture.isNull())
        return picture;
    if (bitsPerPixel == 16)
        return picture.convertToFormat(QImage::Format_RGB555);
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        return picture;
    // Copies the pixels into a packed buffer and marks those with alpha below 128 as clear. Both
    // palette building and mapping skip clear pixels.
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    const int tableSize = 1 << bitsPerPixel;
    std::vector<uint32_t> pixels(size_t(w) * h);
    std::vector<uint8_t> clear(size_t(w) * h, 0);
    bool anyClear = false;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            pixels[size_t(y) * w + x] = line[x];
            if (qAlpha(line[x]) < 128) {
                clear[size_t(y) * w + x] = 1;
                anyClear = true;
            }
        }
    }
    // Clear pixels keep one table entry of their own, so they stay clear.
    const int visible = anyClear ? tableSize - 1 : tableSize;
    std::vector<PaletteColour> palette;
    // One bit gets a fixed palette: black alone when a clear entry is needed, otherwise black and
    // white. Other depths build an adaptive palette of visible colours.
    if (bitsPerPixel == 1)
        palette = anyClear ? std::vector<PaletteColour>{{0, 0, 0}}
                           : std::vector<PaletteColour>{{0, 0, 0}, {255, 255, 255}};
    else
        palette = BuildPalette(pixels.data(), pixels.size(), clear.data(), visible);
    // The clear index sits just after the visible colours, which is where the table below appends
    // the transparent entry.
    const uint8_t clearIndex = static_cast<uint8_t>(palette.size());
    std::vector<uint8_t> indices(size_t(w) * h);
    MapToPalette(pixels.data(), w, h, w, clear.data(), clearIndex, palette, dither, indices.data());

    QImage out(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const PaletteColour& c : palette)
        table.push_back(qRgb(c.r, c.g, c.b));
    if (anyClear)
        table.push_back(qRgba(0, 0, 0, 0));
    // Pads the table to 2^bitsPerPixel entries with black. No pixel is given a padding index.
    while (table.size() < tableSize)
        table.push_back(qRgb(0, 0, 0));
    out.setColorTable(table);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), indices.data() + size_t(y) * w, size_t(w));
    // Keeps the source's resolution.
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    return out;
}

} // namespace platform
