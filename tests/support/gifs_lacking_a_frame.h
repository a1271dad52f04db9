#pragma once
// GIFs that hold no frame a reader can show, each for its own reason, and that reason as the
// user reads it after the name of what was refused ("GIF动画", "背景图片", …).

#include "support/gif_maker.h"

#include <string>
#include <vector>

struct GifLackingAFrame {
    const char* name;
    std::string gif;
    std::string reason;
};

inline std::vector<GifLackingAFrame> GifsLackingAFrame() {
    const auto le16 = [](int v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    };
    // A 4 x 3 screen with a two-colour table, then `body` and the trailer.
    const auto file = [&le16](const std::string& body) {
        return "GIF89a" + le16(4) + le16(3) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) + body + ";";
    };
    // A frame without a table of its own whose data (a clear code and index 0) holds 1 pixel.
    const auto frame = [&le16](int width, int height) {
        return "," + le16(0) + le16(0) + le16(width) + le16(height) + std::string("\0\x02\x01\x44\0", 5);
    };
    // A frame without pixels, then a whole 4 x 3 frame, written by giflib; the global table cut out.
    MadeGifFrame none;
    none.width = 0;
    MadeGifFrame whole;
    whole.width = 4;
    whole.height = 3;
    std::string tableless = MakeGif(4, 3, {none, whole});
    tableless[10] = static_cast<char>(tableless[10] & 0x70);
    tableless.erase(13, 3 * 256);
    return {
        {"no frame at all", file(""), "（4×3）中没有一帧图像。"},
        {"frames without pixels", file(frame(0, 3) + frame(4, 0)), "（4×3）中的 2 帧都没有一个像素。"},
        {"no whole frame", file(frame(4, 3)),
         "（4×3）的第一帧的图像数据不够填满这一帧，没有一帧完整的画面。"},
        {"no colour table", tableless,
         "（4×3）的第 2 帧没有颜色表：文件没有全局颜色表，这一帧也没有自己的颜色表。"},
    };
}
