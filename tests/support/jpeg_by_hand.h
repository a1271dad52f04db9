#pragma once
// JPEG files no common writer makes, built segment by segment at test time (and by the
// benchmarks): grey pictures coded with the standard's adaptive arithmetic coder (sequential, one
// quantising step for every coefficient), and progressive pictures of many scans that spend next
// to no bytes on each.

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace jpeg_by_hand {

inline std::string Segment(unsigned char marker, const std::string& data) {
    const size_t length = data.size() + 2;
    std::string segment{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                        static_cast<char>(length & 0xFF)};
    return segment + data;
}

// Quantisation table 0, `step` for every coefficient.
inline std::string FlatQuantisation(int step) {
    return Segment(0xDB, std::string(1, '\0') + std::string(64, static_cast<char>(step)));
}

// A frame header (`marker` tells the coding) of one grey component sampled 1 x 1, table 0.
inline std::string GreyFrame(unsigned char marker, int width, int height) {
    const std::string data{'\x08',
                           static_cast<char>(height >> 8),
                           static_cast<char>(height & 0xFF),
                           static_cast<char>(width >> 8),
                           static_cast<char>(width & 0xFF),
                           '\x01',
                           '\x01',
                           '\x11',
                           '\x00'};
    return Segment(marker, data);
}

// A scan of the grey component with tables 0, over coefficients first..last at bits high/low.
inline std::string GreyScan(int first, int last, int high, int low) {
    return Segment(0xDA, std::string("\x01\x01\x00", 3) + static_cast<char>(first) + static_cast<char>(last) +
                             static_cast<char>(high << 4 | low));
}

// A Huffman table (0 of its class) whose one code, the single bit 0, stands for `symbol`.
inline std::string OneCodeHuffmanTable(int tableClass, unsigned char symbol) {
    return Segment(0xC4, std::string{static_cast<char>(tableClass << 4), '\x01'} + std::string(15, '\0') +
                             static_cast<char>(symbol));
}

// A grey progressive JPEG of side x side in `scans` scans (at most 127): a DC scan holding a
// quarter of the bit each block takes (the rest reads as grey), then AC scans whose one code (a
// run of 16,384 blocks without coefficients) covers the picture in 15 bits a run. The AC scans
// code one coefficient each, first passes and then refinements; or, with `wholeBands`, all of
// them, a first pass and then the same refinement again and again (the library warns of the
// repetition and decodes), each walking every coefficient of every block.
inline std::string ProgressiveJpegOfManyScans(int side, int scans, bool wholeBands = false) {
    const int blocks = ((side + 7) / 8) * ((side + 7) / 8);
    std::string jpeg = "\xFF\xD8" + FlatQuantisation(8) + GreyFrame(0xC2, side, side);
    jpeg += OneCodeHuffmanTable(0, 0x00); // a DC difference of 0
    jpeg += OneCodeHuffmanTable(1, 0xE0); // a run of 2^14 blocks ending their bands
    jpeg += GreyScan(0, 0, 0, 0) + std::string(static_cast<size_t>((blocks + 31) / 32), '\0');
    const std::string runs(static_cast<size_t>(((blocks + 16383) / 16384 * 15 + 7) / 8), '\0');
    for (int scan = 1; scan < scans; ++scan) {
        const int k = (scan - 1) % 63 + 1;
        if (wholeBands)
            jpeg += (scan == 1 ? GreyScan(1, 63, 0, 1) : GreyScan(1, 63, 1, 0)) + runs;
        else
            jpeg += (scan <= 63 ? GreyScan(k, k, 0, 1) : GreyScan(k, k, 1, 0)) + runs;
    }
    return jpeg + "\xFF\xD9";
}

// The adaptive binary arithmetic coder of JPEG: its probability estimates as the standard
// tabulates them (the last one fixed at one half), the interval kept in 16 bits, carries
// propagated through the bytes already written, and 0xFF stuffed at the end.
class ArithmeticCoder {
public:
    struct Context {
        uint8_t state = 0;
        int moreProbable = 0;
    };
    static constexpr uint8_t kFixedHalf = 113;

    void Code(Context& context, int bit) {
        const Estimate& e = kEstimates[context.state];
        interval_ -= e.lessProbable;
        if (bit != context.moreProbable) {
            if (interval_ >= e.lessProbable) {
                low_ += interval_;
                interval_ = e.lessProbable;
            }
            if (e.switchSense)
                context.moreProbable ^= 1;
            context.state = e.afterLess;
        } else {
            if (interval_ >= 0x8000)
                return;
            if (interval_ < e.lessProbable) {
                low_ += interval_;
                interval_ = e.lessProbable;
            }
            context.state = e.afterMore;
        }
        do {
            interval_ <<= 1;
            low_ <<= 1;
            if (--bitsToByte_ == 0) {
                Put(low_ >> 19);
                low_ &= 0x7FFFF;
                bitsToByte_ = 8;
            }
        } while (interval_ < 0x8000);
    }

    // The coded bytes, ended with the value of the last interval that has the most trailing
    // zeros, and stuffed.
    std::string Finish() {
        const uint32_t rounded = (low_ + interval_ - 1) & 0xFFFF0000u;
        low_ = rounded < low_ ? rounded + 0x8000 : rounded;
        low_ <<= bitsToByte_;
        Put(low_ >> 19);
        Put((low_ >> 11) & 0xFF);
        std::string stuffed;
        for (uint8_t byte : bytes_) {
            stuffed += static_cast<char>(byte);
            if (byte == 0xFF)
                stuffed += '\0';
        }
        return stuffed;
    }

private:
    struct Estimate {
        uint16_t lessProbable;
        uint8_t afterLess;
        uint8_t afterMore;
        bool switchSense;
    };
    static constexpr Estimate kEstimates[114] = {
        {0x5a1d, 1, 1, true},      {0x2586, 14, 2, false},    {0x1114, 16, 3, false},
        {0x080b, 18, 4, false},    {0x03d8, 20, 5, false},    {0x01da, 23, 6, false},
        {0x00e5, 25, 7, false},    {0x006f, 28, 8, false},    {0x0036, 30, 9, false},
        {0x001a, 33, 10, false},   {0x000d, 35, 11, false},   {0x0006, 9, 12, false},
        {0x0003, 10, 13, false},   {0x0001, 12, 13, false},   {0x5a7f, 15, 15, true},
        {0x3f25, 36, 16, false},   {0x2cf2, 38, 17, false},   {0x207c, 39, 18, false},
        {0x17b9, 40, 19, false},   {0x1182, 42, 20, false},   {0x0cef, 43, 21, false},
        {0x09a1, 45, 22, false},   {0x072f, 46, 23, false},   {0x055c, 48, 24, false},
        {0x0406, 49, 25, false},   {0x0303, 51, 26, false},   {0x0240, 52, 27, false},
        {0x01b1, 54, 28, false},   {0x0144, 56, 29, false},   {0x00f5, 57, 30, false},
        {0x00b7, 59, 31, false},   {0x008a, 60, 32, false},   {0x0068, 62, 33, false},
        {0x004e, 63, 34, false},   {0x003b, 32, 35, false},   {0x002c, 33, 9, false},
        {0x5ae1, 37, 37, true},    {0x484c, 64, 38, false},   {0x3a0d, 65, 39, false},
        {0x2ef1, 67, 40, false},   {0x261f, 68, 41, false},   {0x1f33, 69, 42, false},
        {0x19a8, 70, 43, false},   {0x1518, 72, 44, false},   {0x1177, 73, 45, false},
        {0x0e74, 74, 46, false},   {0x0bfb, 75, 47, false},   {0x09f8, 77, 48, false},
        {0x0861, 78, 49, false},   {0x0706, 79, 50, false},   {0x05cd, 48, 51, false},
        {0x04de, 50, 52, false},   {0x040f, 50, 53, false},   {0x0363, 51, 54, false},
        {0x02d4, 52, 55, false},   {0x025c, 53, 56, false},   {0x01f8, 54, 57, false},
        {0x01a4, 55, 58, false},   {0x0160, 56, 59, false},   {0x0125, 57, 60, false},
        {0x00f6, 58, 61, false},   {0x00cb, 59, 62, false},   {0x00ab, 61, 63, false},
        {0x008f, 61, 32, false},   {0x5b12, 65, 65, true},    {0x4d04, 80, 66, false},
        {0x412c, 81, 67, false},   {0x37d8, 82, 68, false},   {0x2fe8, 83, 69, false},
        {0x293c, 84, 70, false},   {0x2379, 86, 71, false},   {0x1edf, 87, 72, false},
        {0x1aa9, 87, 73, false},   {0x174e, 72, 74, false},   {0x1424, 72, 75, false},
        {0x119c, 74, 76, false},   {0x0f6b, 74, 77, false},   {0x0d51, 75, 78, false},
        {0x0bb6, 77, 79, false},   {0x0a40, 77, 48, false},   {0x5832, 80, 81, true},
        {0x4d1c, 88, 82, false},   {0x438e, 89, 83, false},   {0x3bdd, 90, 84, false},
        {0x34ee, 91, 85, false},   {0x2eae, 92, 86, false},   {0x299a, 93, 87, false},
        {0x2516, 86, 71, false},   {0x5570, 88, 89, true},    {0x4ca9, 95, 90, false},
        {0x44d9, 96, 91, false},   {0x3e22, 97, 92, false},   {0x3824, 99, 93, false},
        {0x32b4, 99, 94, false},   {0x2e17, 93, 86, false},   {0x56a8, 95, 96, true},
        {0x4f46, 101, 97, false},  {0x47e5, 102, 98, false},  {0x41cf, 103, 99, false},
        {0x3c3d, 104, 100, false}, {0x375e, 99, 93, false},   {0x5231, 105, 102, false},
        {0x4c0f, 106, 103, false}, {0x4639, 107, 104, false}, {0x415e, 103, 99, false},
        {0x5627, 105, 106, true},  {0x50e7, 108, 107, false}, {0x4b85, 109, 103, false},
        {0x5597, 110, 109, false}, {0x504f, 111, 107, false}, {0x5a10, 110, 111, true},
        {0x5522, 112, 109, false}, {0x59eb, 112, 111, true},  {0x5a1d, 113, 113, false},
    };

    void Put(uint32_t byte) {
        if (byte > 0xFF) // a carry into what is written
            for (size_t i = bytes_.size(); i-- > 0 && ++bytes_[i] == 0;) {
            }
        bytes_.push_back(static_cast<uint8_t>(byte & 0xFF));
    }

    std::vector<uint8_t> bytes_;
    uint32_t low_ = 0;
    uint32_t interval_ = 0x10000;
    int bitsToByte_ = 11;
};

// The quantised coefficients of one 8 x 8 block in zigzag order, the DC first.
using Block = std::array<int, 64>;

// Codes the blocks of one grey sequential scan as the standard's arithmetic coding does, with its
// default conditioning (DC bounds 0 and 1, AC bound 5).
class ArithmeticScan {
public:
    void Add(const Block& block) {
        const int difference = block[0] - previousDc_;
        previousDc_ = block[0];
        ArithmeticCoder::Context* dc = dc_.data() + dcCondition_;
        if (difference == 0) {
            coder_.Code(dc[0], 0);
            dcCondition_ = 0;
        } else {
            coder_.Code(dc[0], 1);
            coder_.Code(dc[1], difference < 0 ? 1 : 0);
            const int category = Magnitude(dc_.data(), dcCondition_ + (difference > 0 ? 2 : 3), 20, 21,
                                           std::abs(difference) - 1);
            dcCondition_ = (difference > 0 ? 4 : 8) + (category > 1 ? 8 : 0);
        }
        int end = 63;
        while (end > 0 && block[static_cast<size_t>(end)] == 0)
            --end;
        for (int k = 1; k <= end; ++k) {
            int at = 3 * (k - 1);
            coder_.Code(ac_[static_cast<size_t>(at)], 0); // not the end of the block
            for (; block[static_cast<size_t>(k)] == 0; ++k, at += 3)
                coder_.Code(ac_[static_cast<size_t>(at + 1)], 0);
            coder_.Code(ac_[static_cast<size_t>(at + 1)], 1);
            coder_.Code(fixedHalf_, block[static_cast<size_t>(k)] < 0 ? 1 : 0);
            Magnitude(ac_.data(), at + 2, at + 2, k <= 5 ? 189 : 217,
                      std::abs(block[static_cast<size_t>(k)]) - 1);
        }
        if (end < 63)
            coder_.Code(ac_[static_cast<size_t>(3 * end)], 1);
    }

    std::string Finish() { return coder_.Finish(); }

private:
    // Codes `value` (a magnitude less one): whether it is 0 in context `first`, its bit length in
    // contexts from `lengthFirst` (then `lengthNext` on), its bits below the top 14 contexts on.
    // Returns its magnitude category, the top bit.
    int Magnitude(ArithmeticCoder::Context* contexts, int first, int lengthFirst, int lengthNext, int value) {
        if (value == 0) {
            coder_.Code(contexts[first], 0);
            return 0;
        }
        coder_.Code(contexts[first], 1);
        int at = lengthFirst;
        int top = 1;
        for (int rest = value >> 1; rest != 0; rest >>= 1) {
            coder_.Code(contexts[at], 1);
            top <<= 1;
            at = at == lengthFirst ? lengthNext : at + 1;
        }
        coder_.Code(contexts[at], 0);
        for (int bit = top >> 1; bit != 0; bit >>= 1)
            coder_.Code(contexts[at + 14], (value & bit) != 0 ? 1 : 0);
        return top;
    }

    ArithmeticCoder coder_;
    std::array<ArithmeticCoder::Context, 64> dc_{};
    std::array<ArithmeticCoder::Context, 256> ac_{};
    ArithmeticCoder::Context fixedHalf_{ArithmeticCoder::kFixedHalf, 0};
    int previousDc_ = 0;
    int dcCondition_ = 0;
};

// A grey sequential arithmetic-coded JPEG of width x height whose block in column x and row y of
// blocks is blockAt(x, y), quantised by `step`.
template <typename BlockAt> std::string ArithmeticJpeg(int width, int height, int step, BlockAt blockAt) {
    ArithmeticScan scan;
    for (int y = 0; y < (height + 7) / 8; ++y)
        for (int x = 0; x < (width + 7) / 8; ++x)
            scan.Add(blockAt(x, y));
    return "\xFF\xD8" + FlatQuantisation(step) + GreyFrame(0xC9, width, height) + GreyScan(0, 63, 0, 0) +
           scan.Finish() + "\xFF\xD9";
}

// `image` in grey (qGray; edges repeated to whole blocks), transformed and quantised by `step`, coded so.
inline std::string ArithmeticJpegOf(const QImage& image, int step) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::array<int, 64> natural{}; // zigzag index to row * 8 + column
    for (int sum = 0, i = 0; sum < 15; ++sum) {
        const int low = std::max(0, sum - 7);
        const int high = std::min(sum, 7);
        for (int n = 0; n <= high - low; ++n) {
            const int row = sum % 2 == 0 ? high - n : low + n;
            natural[static_cast<size_t>(i++)] = row * 8 + (sum - row);
        }
    }
    double basis[8][8]; // basis[frequency][sample]
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x)
            basis[u][x] =
                std::cos((2 * x + 1) * u * std::acos(-1.0) / 16) * (u == 0 ? std::sqrt(0.5) : 1.0) / 2;
    return ArithmeticJpeg(rgb.width(), rgb.height(), step, [&](int bx, int by) {
        double samples[8][8];
        for (int y = 0; y < 8; ++y) {
            const auto* row =
                reinterpret_cast<const QRgb*>(rgb.constScanLine(std::min(by * 8 + y, rgb.height() - 1)));
            for (int x = 0; x < 8; ++x)
                samples[y][x] = qGray(row[std::min(bx * 8 + x, rgb.width() - 1)]) - 128.0;
        }
        Block block{};
        for (size_t i = 0; i < 64; ++i) {
            const int v = natural[i] / 8;
            const int u = natural[i] % 8;
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += samples[y][x] * basis[u][x] * basis[v][y];
            block[i] = static_cast<int>(std::lround(sum / step));
        }
        return block;
    });
}

} // namespace jpeg_by_hand
