/*
 * Builds the canvas brushes from one-bit 8×8 patterns. HatchRows gives a pattern's rows, built
 * from diagonal stripes, a dot threshold, one row repeated, or a literal table. CanvasBrush paints
 * the set bits in the brush colour into a transparent tile. BrushTypeNames holds the names in the
 * same index order, so a name's index is the type passed to the other two functions.
 */
#include "tools/draw_animation/hatch_brushes.h"

#include "tools/draw_animation/paint_canvas.h"

#include <QImage>

namespace {

using Rows = std::array<uint8_t, 8>;

// Diagonal stripes `thickness` wide every `period` pixels; `up` runs from bottom left to top right.
Rows Diagonal(int period, int thickness, bool up, bool dashed = false) {
    // A fresh all-zero pattern, so the bits set below are the whole pattern.
    Rows rows{};
    for (int y = 0; y < 8; ++y) {
        // Dashed stripes keep only the top four rows, so every stripe breaks off for the lower
        // half of the tile.
        if (dashed && y >= 4) {
            continue;
        }
        for (int x = 0; x < 8; ++x) {
            // A pixel is on a stripe when its diagonal index modulo period is below thickness. The
            // second modulo is needed because C++ % of a negative number stays negative: x=0, y=3,
            // period 8 gives −3, plus 8 gives 5.
            const int d = up ? (x + y) % period : ((x - y) % period + period) % period;
            if (d < thickness) {
                // Bit 7 is the leftmost pixel, so column x is the bit 0x80 >> x.
                rows[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
            }
        }
    }
    return rows;
}

// Ordered dots covering `percent` of the pixels.
Rows Dots(int percent) {
    static constexpr int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    Rows rows{};
    // Integer arithmetic: 25% gives 16 of the 64 cells and 5% gives 320/100 = 3. A cell is set
    // when its table entry is below this threshold.
    const int threshold = percent * 64 / 100;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (bayer[y][x] < threshold) {
                rows[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
            }
        }
    }
    return rows;
}

// The same row in all eight rows, which gives vertical lines or columns.
Rows Same(uint8_t row) {
    Rows rows;
    rows.fill(row);
    return rows;
}

} // namespace

// The order must match the type numbers HatchRows and CanvasBrush use: 56 names for
// kBrushTypeCount types. The list is built once, on the first call.
const QStringList& BrushTypeNames() {
    static const QStringList names = {
        "空刷子",     "颜色刷子",   "右斜线",       "直交叉线",     "斜交叉线",     "左斜线",
        "横线",       "竖线",       "5%色点",       "10%色点",      "20%色点",      "25%色点",
        "30%色点",    "40%色点",    "50%色点",      "60%色点",      "70%色点",      "75%色点",
        "80%色点",    "90%色点",    "浅色上对角线", "浅色下对角线", "深色上对角线", "深色下对角线",
        "宽上对角线", "宽下对角线", "浅色竖线",     "浅色横线",     "窄竖线",       "窄横线",
        "深色竖线",   "深色横线",   "上对角虚线",   "下对角虚线",   "横虚线",       "竖虚线",
        "小纸屑",     "大纸屑",     "之字形",       "波浪线",       "对角砖形",     "横向砖形",
        "纺织物",     "方格呢",     "草皮",         "虚格线",       "点式菱形",     "瓦形",
        "棚架",       "球体",       "小网络",       "大网络",       "小棋盘",       "大棋盘",
        "空心菱形",   "实心菱形"};
    return names;
}

Rows HatchRows(int type) {
    // Twelve percentages, one each for types 8 to 19: type 8 takes percents[0], which is 5.
    static constexpr int percents[12] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
    if (type >= 8 && type <= 19) {
        return Dots(percents[type - 8]);
    }
    switch (type) {
    case 2:
        return Diagonal(8, 1, true);
    case 3:
        return {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    // The cross is the bitwise union of the up and down single-pixel diagonals.
    case 4: {
        Rows a = Diagonal(8, 1, true);
        const Rows b = Diagonal(8, 1, false);
        for (size_t i = 0; i < 8; ++i) {
            a[i] |= b[i];
        }
        return a;
    }
    case 5:
        return Diagonal(8, 1, false);
    case 6:
        return {0xFF, 0, 0, 0, 0, 0, 0, 0};
    case 7:
        return Same(0x80);
    case 20:
        return Diagonal(4, 1, true);
    case 21:
        return Diagonal(4, 1, false);
    case 22:
        return Diagonal(4, 2, true);
    case 23:
        return Diagonal(4, 2, false);
    case 24:
        return Diagonal(8, 3, true);
    case 25:
        return Diagonal(8, 3, false);
    case 26:
        return Same(0x88);
    case 27:
        return {0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    case 28:
        return Same(0xAA);
    case 29:
        return {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    case 30:
        return Same(0xCC);
    case 31:
        return {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    case 32:
        return Diagonal(4, 1, true, true);
    case 33:
        return Diagonal(4, 1, false, true);
    case 34:
        return {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    case 35:
        return {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08};
    case 36:
        return {0x80, 0x04, 0x20, 0x01, 0x10, 0x02, 0x40, 0x08};
    case 37:
        return {0x98, 0x1A, 0xC1, 0x0C, 0x58, 0x1A, 0x83, 0x30};
    case 38:
        return {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18};
    case 39:
        return {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03};
    case 40:
        return {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81};
    case 41:
        return {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    case 42:
        return {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51};
    case 43:
        return {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0};
    case 44:
        return {0x80, 0x40, 0x00, 0x00, 0x08, 0x04, 0x00, 0x00};
    case 45:
        return {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00};
    case 46:
        return {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00};
    case 47:
        return {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01};
    case 48:
        return {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99};
    case 49:
        return {0x77, 0x98, 0xF8, 0xF8, 0x77, 0x89, 0x8F, 0x8F};
    case 50:
        return {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
    case 51:
        return {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    case 52:
        return {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
    case 53:
        return {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    case 54:
        return {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01};
    case 55:
        return {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00};
    // Types 0 and 1 have no pattern, and neither does any number outside 2..55, so they get
    // all-zero rows.
    default:
        return {};
    }
}

QBrush CanvasBrush(int type, int colour) {
    // Solid is tested before the range check, because type 1 lies below the hatch range.
    if (type == 1) {
        return QBrush(WindowColour(colour));
    }
    if (type < 2 || type >= kBrushTypeCount) {
        return Qt::NoBrush;
    }
    // The tile starts transparent, so the unset bits let whatever lies beneath show through.
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    const Rows rows = HatchRows(type);
    const QRgb ink = WindowColour(colour).rgba();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The same bit order as the rows were built with: bit 7 is x = 0.
            if ((rows[static_cast<size_t>(y)] & (0x80 >> x)) != 0) {
                tile.setPixel(x, y, ink);
            }
        }
    }
    // A brush made from an image tiles it across whatever it fills, repeating every 8 pixels.
    return QBrush(tile);
}
