#pragma once
// Colour reduction for GIF pictures: an adaptive palette (median cut refined by k-means) and the
// mapping of pixels onto a palette, with or without error diffusion.

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

struct PaletteColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const PaletteColour&) const = default;
};

// At most `maxColours` (1..256) colours for the pixels (0xAARRGGBB; alpha is ignored) whose
// `skip` entry is 0 (`skip` may be null). A picture with no more distinct colours than that gets
// exactly its own colours. No pixels give an empty palette.
std::vector<PaletteColour> BuildPalette(const uint32_t* pixels, size_t count, const uint8_t* skip,
                                        int maxColours);

// Colour statistics gathered over many pictures (or parts of them), for one palette. Colours
// are counted exactly while there are not too many of them, so that a palette can hit the exact
// colours of flat artwork; beyond that they are gathered into cells (every cell keeps the mean of
// its colours) of 6 bits per channel, or of `noiseCellBits` when a picture is seen to give
// nearly every pixel a colour of its own.
class ColourHistogram {
public:
    // `maxExact`: how many distinct colours are counted exactly before cells take over.
    explicit ColourHistogram(size_t maxExact = size_t(1) << 20, int noiseCellBits = 6)
        : maxExact_(maxExact), noiseCellBits_(std::clamp(noiseCellBits, 4, 6)) {}

    // Counts the pixels whose `skip` entry is 0 (`skip` may be null), each `weight` times.
    void Add(const uint32_t* pixels, size_t count, const uint8_t* skip, uint32_t weight = 1);
    void Merge(const ColourHistogram& other);
    // At most `maxColours` colours for everything counted; empty when nothing was.
    std::vector<PaletteColour> Palette(int maxColours) const;

private:
    struct Cell {
        uint64_t n = 0, r = 0, g = 0, b = 0;
    };
    void MergeExact(const std::vector<uint64_t>& sorted);
    void MakeCoarse(int cellBits);
    void AddToCells(uint32_t rgb, uint64_t n);
    void AddCell(const Cell& cell);
    size_t CellOf(uint32_t r, uint32_t g, uint32_t b) const;
    std::vector<uint64_t> exact_; // (rgb << 32) | count, sorted by colour
    std::vector<Cell> cells_;     // used once there are too many exact colours
    bool coarse_ = false;
    int cellBits_ = 6;
    size_t maxExact_;
    int noiseCellBits_;
};

// The sum of squared RGB distances of the pixels (those whose `skip` entry is 0) to their
// nearest palette colours: how well a palette suits them without dithering. Large pictures are
// sampled (about 8 K pixels) and the sum scaled up.
double PaletteError(const uint32_t* pixels, size_t count, const uint8_t* skip,
                    const std::vector<PaletteColour>& palette);

// Writes the palette index of every pixel of a width x height block (rows `stride` pixels apart)
// to `out` (width x height, row-major). Pixels whose `skip` entry (same layout as `out`) is
// non-zero get `skipIndex` and neither take nor pass on diffusion error. With `dither` the
// quantisation error is diffused to the neighbours (serpentine Floyd-Steinberg), `ditherStrength`
// sixteenths of it.
// Error diffusion passes on 12/16 of the error by default: full-strength diffusion adds more
// noise than it removes banding, and the noise costs the LZW coder bytes.
constexpr int kDefaultDitherStrength = 12;
void MapToPalette(const uint32_t* pixels, int width, int height, int stride, const uint8_t* skip,
                  uint8_t skipIndex, const std::vector<PaletteColour>& palette, bool dither, uint8_t* out,
                  int ditherStrength = kDefaultDitherStrength);

// How rough a picture is: the mean difference, per channel, between neighbouring pixels of a
// sample of its rows. Grain and noise hide banding as dithering would.
double Roughness(const QImage& picture);

// The picture reduced to `bitsPerPixel` bits as a bitmap conversion would leave it: 1 gives a
// black-and-white picture, 4 and 8 an indexed picture of at most 16 or 256 adaptive colours,
// 16 a picture of 5 bits per channel; any other value returns the picture unchanged.
QImage ReduceColourDepth(const QImage& picture, int bitsPerPixel, bool dither);

} // namespace platform
